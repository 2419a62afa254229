/*
 * Tests the two decisions behind reusing a painted backdrop. CountSteady compares two frames' draw
 * lists and tells how many draws from the bottom can stay; Backdrop takes such counts frame by
 * frame and decides when keeping those draws pays off. Update only answers whether to keep, and
 * the caller confirms with Kept, after which draws() reports the kept number. The Backdrop tests
 * feed in counts directly, so they don't depend on CountSteady.
 */
#include "engine/render/dirty_region.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using engine::Backdrop;
using engine::DirtyRegion;
using engine::DrawCommand;
using engine::PixelRect;

// A quarter of this, 2500, is the limit in both tables: a square of side 50 reaches it, one of
// side 49 (2401) does not.
constexpr long kSurfaceArea = 100 * 100;

DirtyRegion Painting(int width, int height) {
  DirtyRegion region;
  region.Add({0, 0, width, height});
  return region;
}

DirtyRegion Nothing() {
  return {};
}

// One call of Update and what must follow it. The sides are of squares at the origin, and
// drawCount defaults to more than any steady count here, so that only a row setting it tests a
// shrinking frame.
struct Frame {
  std::size_t steady;
  int paintedSide;
  int belowSide;
  bool keep;
  std::size_t keptAfter;
  std::size_t drawCount = 10;
};

// The number worth keeping is the smaller of the last two steady counts, and it must exceed what
// is kept already. With counts 5, 2, 5, 5 that gives 2 at the second frame, still 2 at the third,
// so nothing new, and 5 at the fourth.
const struct {
  const char* name;
  std::vector<Frame> frames;
} kCases[] = {
    // Each frame is compared with the one before.
    {"KeptOnceTheDrawsStayedTheSameOverThreeFrames", {{5, 60, 0, false, 0}, {5, 60, 0, true, 5}}},
    {"OnlyTheDrawsThatStayedTheSame",
     {{5, 60, 0, false, 0}, {2, 60, 0, true, 2}, {5, 60, 0, false, 2}, {5, 60, 0, true, 5}}},
    // A quarter of the surface exactly is enough.
    {"NotForASmallArea", {{5, 49, 0, false, 0}, {5, 49, 0, false, 0}, {5, 50, 0, true, 5}}},
    {"KeptThroughSmallChangesBelowIt",
     {{5, 60, 0, false, 0}, {5, 60, 0, true, 5}, {3, 60, 20, false, 5}, {3, 60, 20, false, 5}}},
    {"DroppedWhenAQuarterOfTheSurfaceChangesBelowIt",
     {{5, 60, 0, false, 0}, {5, 60, 0, true, 5}, {3, 40, 50, false, 0}}},
    {"DroppedWhenTheFrameHasFewerDraws",
     {{5, 60, 0, false, 0}, {5, 60, 0, true, 5}, {4, 40, 0, false, 0, 4}}},
    {"GrownWhenMoreDrawsStay",
     {{5, 60, 0, false, 0}, {5, 60, 0, true, 5}, {7, 60, 0, false, 5}, {7, 60, 0, true, 7}}},
    {"NeverWithNothingToKeep", {{0, 60, 0, false, 0}, {0, 60, 0, false, 0}}},
};

// A fill over `bounds`, told apart from others by its red.
DrawCommand FillOver(PixelRect bounds, std::uint8_t red = 0) {
  DrawCommand command;
  command.color = {red, 0, 0, 255};
  command.target = bounds;
  command.clip = {0, 0, 100, 100};
  command.bounds = bounds;
  return command;
}

constexpr PixelRect kSmall{0, 0, 10, 10};
// A quarter of the surface exactly is wide.
constexpr PixelRect kWide{0, 0, 50, 50};

// The count ends at the draw whose change brings the total to 2500. Two apart make 1600 + 900, so
// the second ends it at 1. Overlapping strips of 500 each count as their bounding box, 50 by 50,
// though they cover just 900 pixels.
const struct {
  const char* name;
  std::vector<DrawCommand> before;
  std::vector<DrawCommand> after;
  std::size_t steady;
} kSteadyCases[] = {
    {"AllTheSame", {FillOver(kWide), FillOver(kSmall)}, {FillOver(kWide), FillOver(kSmall)}, 2},
    {"SmallChangesBelowAWideOne",
     {FillOver(kWide), FillOver(kSmall), FillOver(kWide), FillOver(kWide)},
     {FillOver(kWide), FillOver(kSmall, 9), FillOver(kWide), FillOver({0, 0, 50, 49})},
     3},
    // Apart they add up; overlapping, their union counts.
    {"SmallChangesAddingUp",
     {FillOver({0, 0, 40, 40}), FillOver({60, 60, 30, 30}), FillOver(kSmall)},
     {FillOver({0, 0, 40, 40}, 1), FillOver({60, 60, 30, 30}, 1), FillOver(kSmall, 1)},
     1},
    {"SmallChangesSpanningMuch",
     {FillOver({0, 0, 50, 10}), FillOver(kSmall), FillOver({40, 0, 10, 50})},
     {FillOver({0, 0, 50, 10}, 1), FillOver(kSmall), FillOver({40, 0, 10, 50}, 1)},
     2},
    {"ShrunkFromWide",
     {FillOver(kSmall), FillOver(kWide)},
     {FillOver(kSmall), FillOver(kSmall)},
     1},
    {"AWindowAdded", {FillOver(kWide)}, {FillOver(kWide), FillOver(kSmall), FillOver(kWide)}, 2},
    {"AWindowGone", {FillOver(kWide), FillOver(kWide)}, {FillOver(kWide)}, 1},
};

TEST(CountSteadyTest, CountsTheDrawsBelowWhereTheChangesBecomeWide) {
  for (const auto& data : kSteadyCases) {
    SCOPED_TRACE(data.name);
    DirtyRegion changed;
    EXPECT_EQ(engine::CountSteady(data.before, data.after, kSurfaceArea / 4, changed), data.steady);
  }
}

TEST(BackdropTest, KeepsTheDrawsThatStayTheSame) {
  for (const auto& data : kCases) {
    SCOPED_TRACE(data.name);
    Backdrop backdrop;
    for (std::size_t i = 0; i < data.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      const Frame& frame = data.frames[i];
      const DirtyRegion below =
          frame.belowSide > 0 ? Painting(frame.belowSide, frame.belowSide) : Nothing();
      const bool keep =
          backdrop.Update(frame.steady, frame.drawCount,
                          Painting(frame.paintedSide, frame.paintedSide), below, kSurfaceArea);
      EXPECT_EQ(keep, frame.keep);
      // Passing this frame's count is right because no row expecting true has a higher count than
      // the frame before.
      if (keep) backdrop.Kept(frame.steady);
      EXPECT_EQ(backdrop.draws(), frame.keptAfter);
    }
  }
}

TEST(BackdropTest, DroppedItKeepsNothingUntilTheDrawsStayTheSameAgain) {
  Backdrop backdrop;
  const DirtyRegion whole = Painting(100, 100);
  for (int frame = 0; frame < 2; ++frame) {
    if (backdrop.Update(5, 10, whole, Nothing(), kSurfaceArea)) backdrop.Kept(5);
  }
  ASSERT_EQ(backdrop.draws(), 5u);
  backdrop.Drop();
  EXPECT_EQ(backdrop.draws(), 0u);
  // Drop also forgets the previous count, so a single matching frame is not enough and the second
  // one is needed.
  EXPECT_FALSE(backdrop.Update(5, 10, whole, Nothing(), kSurfaceArea));
  EXPECT_TRUE(backdrop.Update(5, 10, whole, Nothing(), kSurfaceArea));
}

}  // namespace
