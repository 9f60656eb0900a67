// SPDX-License-Identifier: GPL-3.0-or-later
// The last 512 samples a stream played, mixed to mono, and their spectrum: 256 linear
// magnitudes of a Hann-windowed 512-point FFT. Tested by tests/audio/fft_tap_test.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>

struct _GstFFTF32;

namespace tavimo {

constexpr std::size_t kFftSamples = 512;
constexpr std::size_t kFftBins = 256;

class TFftTap {
 public:
  TFftTap();  // the FFT's state, made once; throws std::runtime_error when it cannot be
  ~TFftTap();
  TFftTap(const TFftTap&) = delete;
  TFftTap& operator=(const TFftTap&) = delete;

  // Interleaved 32-bit float frames of `channels` channels, as they go to the output.
  // Runs on a streaming thread.
  void Push(std::span<const float> interleaved, int channels);

  // Bins 0 (DC) to 255 of the last 512 samples, fewer ones padded with silence in front.
  // |X[k]| / 256, so a full-scale sine in the middle of a bin reads 0.5; silence reads 0.
  void Spectrum(std::span<float, kFftBins> magnitudes) const;

 private:
  struct FftDeleter {
    void operator()(_GstFFTF32* fft) const;
  };

  mutable std::mutex mutex_;  // guards samples_ and next_
  std::array<float, kFftSamples> samples_{};  // a ring; next_ is the oldest sample
  std::size_t next_ = 0;
  mutable std::mutex fft_mutex_;  // guards fft_, whose state each transform reuses
  std::unique_ptr<_GstFFTF32, FftDeleter> fft_;
};

}  // namespace tavimo
