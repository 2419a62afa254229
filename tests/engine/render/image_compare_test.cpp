/*
 * Compares four-pixel pictures through CompareImages and checks the pixel counts, the largest
 * channel difference and the limit applied to the differing fraction. The tests alter a copy of
 * one grey picture, or turn its sides round, so the expected numbers can be worked out by hand.
 */
#include "engine/render/image_compare.h"

#include <gtest/gtest.h>

#include "engine/ui/texture.h"

namespace {

using engine::CompareImages;
using engine::PixelData;

// 4 x 1, mid grey and opaque.
PixelData Gray() {
  return {4, 1, std::vector<std::uint8_t>(16, 128)};
}

const struct {
  const char* name;
  // Changes one channel of one pixel by `by`.
  std::size_t channel;
  int by;
  int tolerance;
  std::size_t differing;
  int largest;
} kChannelCases[] = {
    {"Identical", 0, 0, 0, 0, 0},
    {"AtTheToleranceStillMatches", 1, 5, 5, 0, 5},
    {"BeyondTheToleranceDiffers", 1, -6, 5, 1, 6},
    {"AlphaCounts", 3, 20, 5, 1, 20},
};

TEST(ImageCompareTest, CountsPixelsWithAChannelBeyondTheTolerance) {
  for (const auto& c : kChannelCases) {
    SCOPED_TRACE(c.name);
    PixelData changed = Gray();
    // Byte 4 starts the second pixel, so -6 on channel 1 turns byte 5 from 128 into 122.
    changed.rgba[4 + c.channel] = static_cast<std::uint8_t>(128 + c.by);
    engine::ImageComparison comparison = CompareImages(changed, Gray(), c.tolerance);
    EXPECT_TRUE(comparison.sameSize);
    EXPECT_EQ(comparison.pixelCount, 4u);
    EXPECT_EQ(comparison.differingPixels, c.differing);
    EXPECT_EQ(comparison.largestChannelDifference, c.largest);
  }
}

TEST(ImageCompareTest, WithinComparesTheFractionOfDifferingPixels) {
  PixelData changed = Gray();
  // One pixel of four now differs: 1 / 4 = 0.25, which a limit of 0.25 accepts and 0.2 refuses.
  changed.rgba[0] = 0;
  engine::ImageComparison comparison = CompareImages(changed, Gray(), 0);
  EXPECT_DOUBLE_EQ(comparison.differingFraction(), 0.25);
  EXPECT_TRUE(comparison.Within(0.25));
  EXPECT_FALSE(comparison.Within(0.2));
}

TEST(ImageCompareTest, PicturesOfDifferentSizesNeverMatch) {
  PixelData tall{1, 4, std::vector<std::uint8_t>(16, 128)};
  // A tolerance of 255 forgives any channel difference, so only the sizes can fail this.
  engine::ImageComparison comparison = CompareImages(tall, Gray(), 255);
  EXPECT_FALSE(comparison.sameSize);
  EXPECT_DOUBLE_EQ(comparison.differingFraction(), 1);
  EXPECT_FALSE(comparison.Within(1));
}

}  // namespace
