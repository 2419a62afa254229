#include "engine/render/dirty_region.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

using engine::Backdrop;
using engine::DirtyRegion;

constexpr long kSurfaceArea = 100 * 100;

DirtyRegion Painting(int width, int height) {
  DirtyRegion region;
  region.Add({0, 0, width, height});
  return region;
}

struct Frame {
  std::size_t unchanged;
  int paintedSide;
  bool keep;
  std::size_t keptAfter;
};

const struct {
  const char* name;
  std::vector<Frame> frames;
} kCases[] = {
    // Each frame is compared with the one before.
    {"KeptOnceTheDrawsStayedTheSameOverThreeFrames", {{5, 60, false, 0}, {5, 60, true, 5}}},
    {"OnlyTheDrawsThatStayedTheSame",
     {{5, 60, false, 0}, {2, 60, true, 2}, {5, 60, false, 2}, {5, 60, true, 5}}},
    // A quarter of the surface exactly is enough.
    {"NotForASmallArea", {{5, 49, false, 0}, {5, 49, false, 0}, {5, 50, true, 5}}},
    {"DroppedWhenItsDrawsChange", {{5, 60, false, 0}, {5, 60, true, 5}, {4, 40, false, 0}}},
    {"GrownWhenMoreDrawsStay",
     {{5, 60, false, 0}, {5, 60, true, 5}, {7, 60, false, 5}, {7, 60, true, 7}}},
    {"KeptWhileOnlyTheDrawsAboveItChange",
     {{5, 60, false, 0}, {5, 60, true, 5}, {6, 60, false, 5}, {5, 60, false, 5}}},
    {"NeverWithNothingToKeep", {{0, 60, false, 0}, {0, 60, false, 0}}},
};

TEST(BackdropTest, KeepsTheDrawsThatStayTheSame) {
  for (const auto& data : kCases) {
    SCOPED_TRACE(data.name);
    Backdrop backdrop;
    for (std::size_t i = 0; i < data.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      const Frame& frame = data.frames[i];
      const bool keep = backdrop.Update(
          frame.unchanged, Painting(frame.paintedSide, frame.paintedSide), kSurfaceArea);
      EXPECT_EQ(keep, frame.keep);
      if (keep) backdrop.Kept(frame.unchanged);
      EXPECT_EQ(backdrop.draws(), frame.keptAfter);
    }
  }
}

TEST(BackdropTest, DroppedItKeepsNothingUntilTheDrawsStayTheSameAgain) {
  Backdrop backdrop;
  const DirtyRegion whole = Painting(100, 100);
  for (int frame = 0; frame < 2; ++frame) {
    if (backdrop.Update(5, whole, kSurfaceArea)) backdrop.Kept(5);
  }
  ASSERT_EQ(backdrop.draws(), 5u);
  backdrop.Drop();
  EXPECT_EQ(backdrop.draws(), 0u);
  EXPECT_FALSE(backdrop.Update(5, whole, kSurfaceArea));
  EXPECT_TRUE(backdrop.Update(5, whole, kSurfaceArea));
}

}  // namespace
