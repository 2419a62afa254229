/*
 * Checks that the layout group places its active children in a centred row when a frame runs, and
 * places them again once a hidden child becomes active.
 */
#include "engine/ui/horizontal_layout_group.h"

#include <gtest/gtest.h>

#include "ui_test_scene.h"

namespace {

using engine::RectTransform;

class HorizontalLayoutGroupTest : public UiTest {
 protected:
  static float X(engine::GameObject* object) {
    return static_cast<RectTransform&>(object->transform()).anchoredPosition().x;
  }
};

TEST_F(HorizontalLayoutGroupTest, ActiveChildrenLineUpCentredWithTheSpacing) {
  engine::GameObject* row = Box("Row", nullptr, 0, 0, 300, 40);
  row->AddComponent<engine::HorizontalLayoutGroup>()->SetSpacing(10);
  engine::GameObject* first = Box("First", row, 0, 0, 30, 30);
  engine::GameObject* hidden = Box("Hidden", row, 0, 0, 30, 30);
  engine::GameObject* wide = Box("Wide", row, 0, 0, 50, 30);
  hidden->SetActive(false);
  Frame();
  // 30 + 10 + 50 wide, centred; a box's pivot is its left edge.
  EXPECT_FLOAT_EQ(X(first), -45);
  // The first box's left edge plus its width and the spacing: -45 + 30 + 10.
  EXPECT_FLOAT_EQ(X(wide), -5);

  hidden->SetActive(true);
  Frame();
  // The row is now 30 + 10 + 30 + 10 + 50 = 130 wide, so it starts at -65, and the later boxes
  // start at -65 + 40 and -25 + 40.
  EXPECT_FLOAT_EQ(X(first), -65);
  EXPECT_FLOAT_EQ(X(hidden), -25);
  EXPECT_FLOAT_EQ(X(wide), 15);
}

}  // namespace
