// SPDX-License-Identifier: GPL-3.0-or-later
// TFftTap: a ring of mono samples and GStreamer's real FFT over it, its state made once.
#include "audio/fft_tap.h"

#include <cmath>
#include <complex>
#include <stdexcept>

#include <gst/fft/gstfftf32.h>

namespace tavimo {

void TFftTap::FftDeleter::operator()(GstFFTF32* fft) const { gst_fft_f32_free(fft); }

TFftTap::TFftTap() : fft_(gst_fft_f32_new(kFftSamples, FALSE)) {
  if (!fft_) throw std::runtime_error("gst_fft_f32_new failed");
}

TFftTap::~TFftTap() = default;

void TFftTap::Push(std::span<const float> interleaved, int channels) {
  if (channels <= 0) return;
  const std::size_t step = static_cast<std::size_t>(channels);
  std::size_t frames = interleaved.size() / step;
  std::size_t first = 0;
  if (frames > kFftSamples) {  // only the newest 512 frames can matter
    first = frames - kFftSamples;
    frames = kFftSamples;
  }
  std::lock_guard lock(mutex_);
  for (std::size_t frame = first; frame < first + frames; ++frame) {
    float sum = 0;
    for (std::size_t channel = 0; channel < step; ++channel) sum += interleaved[frame * step + channel];
    samples_[next_] = sum / static_cast<float>(channels);
    next_ = (next_ + 1) % kFftSamples;
  }
}

void TFftTap::Spectrum(std::span<float, kFftBins> magnitudes) const {
  std::array<gfloat, kFftSamples> window;
  {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < kFftSamples; ++i) window[i] = samples_[(next_ + i) % kFftSamples];
  }
  std::array<GstFFTF32Complex, kFftSamples / 2 + 1> bins;
  {
    std::lock_guard lock(fft_mutex_);
    gst_fft_f32_window(fft_.get(), window.data(), GST_FFT_WINDOW_HANN);
    gst_fft_f32_fft(fft_.get(), window.data(), bins.data());
  }
  for (std::size_t k = 0; k < kFftBins; ++k) {
    magnitudes[k] = std::hypot(bins[k].r, bins[k].i) / static_cast<float>(kFftSamples / 2);
  }
}

}  // namespace tavimo
