/*
 * Checks how a Canvas derives its scale from Screen, how anchored children follow a change of
 * screen size, and which canvases are listed as roots. The tests set the screen size, build
 * canvases through MakeCanvas and read back scale and world corners. Screen's size is static state
 * shared by the tests, so TearDown puts the default back.
 */
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "support/engine_fixture.h"

namespace {

using engine::Canvas;
using engine::GameObject;
using engine::RectTransform;
using engine::Screen;
using engine::Vector2;
using engine::Vector3;

class CanvasTest : public EngineTest {
 protected:
  void TearDown() override {
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    EngineTest::TearDown();
  }

  GameObject* MakeCanvas(float match = 0) {
    GameObject* object = GameObject::CreateWith<RectTransform>("Canvas");
    object->AddComponent<Canvas>()->SetMatchWidthOrHeight(match);
    return object;
  }
};

// The scale blends the two ratios to 750 x 1334 as powers: width ratio to (1 - match), times
// height ratio to match. NarrowBlended has ratios 0.5 and 1, so 0.5^0.5 * 1^0.5 = 0.7071, where a
// plain average would give 0.75.
const struct {
  const char* name;
  int width, height;
  float match;
  float scale;
} kScaleCases[] = {
    {"ReferenceSize", 750, 1334, 0, 1},
    {"Doubled", 1500, 2668, 0.5f, 2},
    {"NarrowMatchingWidth", 375, 1334, 0, 0.5f},
    {"NarrowMatchingHeight", 375, 1334, 1, 1},
    {"NarrowBlended", 375, 1334, 0.5f, 0.70710678f},
};

TEST_F(CanvasTest, ScalesTheReferenceResolutionToTheScreen) {
  for (const auto& c : kScaleCases) {
    SCOPED_TRACE(c.name);
    Screen::SetSize(c.width, c.height);
    GameObject* canvas = MakeCanvas(c.match);
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-5);
    auto& rect = static_cast<RectTransform&>(canvas->transform());
    EXPECT_EQ(Vector2(rect.lossyScale()), Vector2(c.scale, c.scale));
    EXPECT_EQ(rect.GetWorldCorners()[0], Vector3(0, 0, 0));
    EXPECT_EQ(rect.GetWorldCorners()[2], Vector3(c.width, c.height, 0));
  }
}

TEST_F(CanvasTest, FollowsTheScreenAndItsChildrenKeepTheirAnchors) {
  GameObject* canvas = MakeCanvas();
  GameObject* corner = GameObject::CreateWith<RectTransform>("Corner", &canvas->transform());
  auto& rect = static_cast<RectTransform&>(corner->transform());
  rect.SetAnchors({1, 1}, {1, 1});
  rect.SetPivot({1, 1});
  rect.SetSizeDelta({100, 50});

  // The resize comes after the canvas and child exist, so both must pick it up. At scale 2 the 100
  // x 50 child covers 200 x 100 pixels, which puts its lower left corner at (1500 - 200, 2668 -
  // 100).
  Screen::SetSize(1500, 2668);
  EXPECT_EQ(rect.GetWorldCorners()[2], Vector3(1500, 2668, 0));
  EXPECT_EQ(rect.GetWorldCorners()[0], Vector3(1300, 2568, 0));
}

TEST_F(CanvasTest, OnlyEnabledCanvasesWithoutACanvasAboveAreRoots) {
  GameObject* back = MakeCanvas();
  back->GetComponent<Canvas>()->SetSortingOrder(-1);
  GameObject* front = MakeCanvas();
  GameObject* nested = GameObject::CreateWith<RectTransform>("Nested", &front->transform());
  nested->AddComponent<Canvas>();
  GameObject* disabled = MakeCanvas();
  disabled->GetComponent<Canvas>()->SetEnabled(false);

  std::vector<Canvas*> expected{back->GetComponent<Canvas>(), front->GetComponent<Canvas>()};
  EXPECT_EQ(Canvas::RootCanvases(), expected);
}

}  // namespace
