// SPDX-License-Identifier: GPL-3.0-or-later
// The FFT tap: a sine peaks in its bin, silence reads zero, and the transform's state,
// made once per tap, gives the same spectrum for the same samples.
#include "audio/fft_tap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace tavimo {
namespace {

TEST(FftTapTest, ASinePeaksInItsBinAndSilenceGivesZeros) {
  TFftTap tap;
  std::array<float, kFftBins> magnitudes{};
  tap.Spectrum(magnitudes);
  for (const float m : magnitudes) EXPECT_EQ(m, 0.0f);  // nothing yet: silence

  std::vector<float> stereo;
  for (int i = 0; i < 2048; ++i) {
    const float v = static_cast<float>(std::sin(2 * std::numbers::pi * 1000 * i / 44100.0));
    stereo.push_back(v);
    stereo.push_back(v);
  }
  tap.Push(stereo, 2);
  tap.Spectrum(magnitudes);
  const auto peak = std::max_element(magnitudes.begin(), magnitudes.end()) - magnitudes.begin();
  EXPECT_TRUE(peak == 11 || peak == 12) << peak;
  EXPECT_GT(magnitudes[static_cast<std::size_t>(peak)], 0.25f);
  EXPECT_LT(magnitudes[100], 0.01f);

  std::array<float, kFftBins> again{};
  tap.Spectrum(again);  // the FFT's state is reused: the same input, the same spectrum
  EXPECT_EQ(again, magnitudes);

  tap.Push(std::vector<float>(1024, 0.0f), 2);  // 512 silent frames push the sine out
  tap.Spectrum(magnitudes);
  for (const float m : magnitudes) EXPECT_EQ(m, 0.0f);
}

}  // namespace
}  // namespace tavimo
