/*
 * Compares two RGBA pictures channel by channel and leaves the counts in one struct, from which
 * the fraction, the pass test and the message are derived.
 */
#include "engine/render/image_compare.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace engine {

double ImageComparison::differingFraction() const {
  if (!sameSize) return 1;
  // Without this, 0 / 0 would give NaN and Within would fail two matching empty pictures.
  if (pixelCount == 0) return 0;
  return static_cast<double>(differingPixels) / static_cast<double>(pixelCount);
}

bool ImageComparison::Within(double fraction) const {
  return sameSize && differingFraction() <= fraction;
}

std::string ImageComparison::Describe() const {
  if (!sameSize) return "the pictures differ in size";
  std::ostringstream text;
  text << differingPixels << " of " << pixelCount << " pixels (" << differingFraction() * 100
       << "%) differ beyond the tolerance; largest channel difference " << largestChannelDifference;
  return text.str();
}

ImageComparison CompareImages(const PixelData& actual, const PixelData& expected,
                              int channelTolerance) {
  ImageComparison comparison;
  // Negative sizes count as zero here, so the product cannot wrap round to a huge byte count.
  std::size_t bytes = std::size_t(std::max(actual.width, 0)) * std::max(actual.height, 0) * 4;
  comparison.sameSize = actual.width == expected.width && actual.height == expected.height &&
                        actual.rgba.size() >= bytes && expected.rgba.size() >= bytes;
  if (!comparison.sameSize) return comparison;
  comparison.pixelCount = bytes / 4;
  for (std::size_t pixel = 0; pixel < bytes; pixel += 4) {
    int largest = 0;
    for (std::size_t channel = pixel; channel < pixel + 4; ++channel) {
      // The bytes are promoted to int before subtracting, so 10 against 250 gives 240.
      largest = std::max(largest, std::abs(actual.rgba[channel] - expected.rgba[channel]));
    }
    comparison.largestChannelDifference = std::max(comparison.largestChannelDifference, largest);
    // A difference equal to the tolerance still passes.
    if (largest > channelTolerance) ++comparison.differingPixels;
  }
  return comparison;
}

}  // namespace engine
