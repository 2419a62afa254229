#pragma once

#include <cstddef>
#include <string>

#include "engine/ui/texture.h"

namespace engine {

// How far a picture is from the one it should be, pixel by pixel.
struct ImageComparison {
  bool sameSize = false;
  std::size_t pixelCount = 0;
  // Pixels with at least one channel (alpha included) off by more than the tolerance.
  std::size_t differingPixels = 0;
  int largestChannelDifference = 0;

  // 1 for pictures of different sizes.
  double differingFraction() const;
  // Of the same size, with at most `fraction` of the pixels differing.
  bool Within(double fraction) const;
  // For a failing test's message.
  std::string Describe() const;
};

ImageComparison CompareImages(const PixelData& actual, const PixelData& expected,
                              int channelTolerance);

}  // namespace engine
