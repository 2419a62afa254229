/*
 * Checks scrolling by normalised position, drag, velocity and spring-back, with the content's
 * anchored y as the measure. Input or a velocity is set first, and the ScrollRect then acts on it
 * as frames are stepped. Horizontal movement is off, so the tests deal with one axis.
 */
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/pointer.h"
#include "engine/ui/rect_mask.h"
#include "ui_test_scene.h"

namespace {

using engine::Pointer;
using engine::PointerButton;
using engine::RectTransform;
using engine::ScrollRect;
using engine::Vector2;

// A 300 x 300 viewport at the screen's corner scrolling a 300 x 900 content hung from its top:
// the content's top meets the viewport's top at anchored y 0 and its bottom at 600.
class ScrollRectTest : public UiTest {
 protected:
  ScrollRectTest() {
    engine::GameObject* viewport = Target("Viewport", nullptr, 0, 0, 300, 300);
    viewport->AddComponent<engine::RectMask>();
    scroll = viewport->AddComponent<ScrollRect>();
    engine::GameObject* contentObject = Box("Content", viewport, 0, 0, 300, 900);
    content = &static_cast<RectTransform&>(contentObject->transform());
    // These anchors and the pivot make the anchored y the distance of the content's top above the
    // viewport's top, with a range of 900 - 300 = 600.
    content->SetAnchors({0, 1}, {0, 1});
    content->SetPivot({0, 1});
    content->SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
  }

  float y() const { return content->anchoredPosition().y; }

  ScrollRect* scroll;
  RectTransform* content;
};

TEST_F(ScrollRectTest, NormalisedPositionRunsFromTheBottomToTheTop) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  scroll->SetVerticalNormalizedPosition(0);
  // The anchored y runs opposite to the normalised position: y = (1 - position) * 600.
  EXPECT_FLOAT_EQ(y(), 600);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(y(), 300);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
}

TEST_F(ScrollRectTest, DraggingMovesTheContentFromWhereTheDragBegan) {
  Frame();
  Pointer::QueueDown(PointerButton::Primary, 150, 150);
  // This move of 15 starts the drag but does not scroll. The content is then measured from 165,
  // not from the press at 150, so the move to 265 gives 100.
  Pointer::QueueMove(150, 165);
  Frame();
  EXPECT_TRUE(scroll->dragging());
  EXPECT_FLOAT_EQ(y(), 0);
  Pointer::QueueMove(150, 265);
  Frame();
  EXPECT_FLOAT_EQ(y(), 100);
  Pointer::QueueUp(PointerButton::Primary, 150, 265);
  Frame();
  EXPECT_FALSE(scroll->dragging());
  EXPECT_GT(scroll->velocity().y, 0);
}

TEST_F(ScrollRectTest, VelocityDecaysByTheDecelerationRatePerSecond) {
  Frame();
  scroll->SetVelocity({0, 200});
  // One frame of a full second. The velocity decays to 27 first and the content then moves by the
  // decayed value, so both checks expect the same number.
  StepFrames(1, 1.0);
  EXPECT_FLOAT_EQ(scroll->velocity().y, 200 * 0.135f);
  EXPECT_FLOAT_EQ(y(), 200 * 0.135f);
  // Five more seconds of decay alone would leave about 0.001, so a remainder that small has to be
  // set to zero for this to hold.
  StepFrames(100, 0.05);
  EXPECT_EQ(scroll->velocity(), Vector2::zero());
}

TEST_F(ScrollRectTest, WithoutInertiaTheContentStops) {
  scroll->SetInertia(false);
  Frame();
  scroll->SetVelocity({0, 200});
  Frame();
  EXPECT_FLOAT_EQ(y(), 0);
}

TEST_F(ScrollRectTest, ElasticContentSpringsBackInside) {
  Frame();
  // At -80 the content's top hangs below the viewport's top, outside the range. One short frame
  // must bring it part of the way without overshooting, and a full second must settle it.
  content->SetAnchoredPosition({0, -80});
  StepFrames(1, 0.02);
  EXPECT_GT(y(), -80);
  EXPECT_LT(y(), 0);
  StepFrames(50, 0.02);
  EXPECT_NEAR(y(), 0, 0.01);
}

TEST_F(ScrollRectTest, ClampedContentNeverLeaves) {
  scroll->SetMovementType(ScrollRect::MovementType::Clamped);
  Frame();
  // Unclamped, this would push the content 100 units out of range in each frame of 0.02 seconds.
  scroll->SetVelocity({0, -5000});
  StepFrames(5, 0.02);
  EXPECT_FLOAT_EQ(y(), 0);
}

TEST_F(ScrollRectTest, ReportsTheNormalisedPositionWhenTheContentMoves) {
  std::vector<float> reported;
  scroll->onValueChanged()->AddListener([&](Vector2 position) { reported.push_back(position.y); });
  // The first frame reports the starting position 1 and the second adds nothing. The change to 0.5
  // is likewise reported once over two frames.
  Frame();
  Frame();
  scroll->SetVerticalNormalizedPosition(0.5f);
  Frame();
  Frame();
  EXPECT_EQ(reported, (std::vector<float>{1, 0.5f}));
}

}  // namespace
