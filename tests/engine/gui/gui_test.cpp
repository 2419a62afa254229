/*
 * Drives the immediate-mode GUI through a probe whose draw function is swapped by the tests, with
 * a screen fixed at 400 by 600. A test sets the function, steps frames so that it runs, queues
 * pointer input where needed, steps again and then reads counters, recorded label rectangles or
 * rendered pixels.
 */
#include "engine/gui/gui.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/gui/gui_overlay.h"
#include "engine/platform/pointer.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/ui/screen.h"
#include "gui_probe.h"
#include "support/engine_fixture.h"

namespace {

using engine::Gui;
using engine::GuiRect;

class GuiTest : public EngineTest {
 protected:
  GuiTest() {
    engine::Screen::SetSize(400, 600);
    probe = engine::GameObject::Create("probe")->AddComponent<GuiProbe>();
  }

  void TearDown() override {
    EngineTest::TearDown();
    // The screen size is static and outlasts the test, so the default is put back after the base
    // teardown.
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  // GUI coordinates (y down) to the pointer's screen pixels (y up).
  static engine::Vector2 ToScreen(float x, float y) {
    // At height 600, a GUI y of 140 becomes 460 on the screen.
    return {x, static_cast<float>(engine::Screen::height()) - y};
  }
  static void Tap(float x, float y) {
    engine::Vector2 at = ToScreen(x, y);
    engine::Pointer::QueueDown(engine::PointerButton::Primary, at.x, at.y);
    engine::Pointer::QueueUp(engine::PointerButton::Primary, at.x, at.y);
  }

  GuiProbe* probe = nullptr;
};

TEST_F(GuiTest, AButtonIsPressedOnceByATapOverItOnly) {
  const struct {
    const char* name;
    float x, y;
    int presses;
  } cases[] = {
      {"centre", 150, 140, 1},
      {"just inside the corner", 101, 101, 1},
      {"beside it", 310, 140, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int presses = 0;
    // The sum counts the calls that returned true, so a tap reported in two passes would give 2.
    probe->draw = [&] { presses += Gui::Button(GuiRect{100, 100, 200, 80}, "Go"); };
    StepFrames(2, 0.02);
    Tap(c.x, c.y);
    StepFrames(4, 0.02);
    EXPECT_EQ(presses, c.presses);
  }
}

TEST_F(GuiTest, ARepeatButtonIsHeldEveryPassWhileThePressLasts) {
  int held = 0;
  probe->draw = [&] { held += Gui::RepeatButton(GuiRect{0, 0, 200, 200}, "", false); };
  StepFrames(2, 0.02);
  engine::Vector2 at = ToScreen(50, 50);
  engine::Pointer::QueueDown(engine::PointerButton::Primary, at.x, at.y);
  StepFrames(5, 0.02);
  // The press lasts five frames; requiring four leaves one frame for it to take effect.
  EXPECT_GE(held, 4);
  engine::Pointer::QueueUp(engine::PointerButton::Primary, at.x, at.y);
  StepFrames(2, 0.02);
  // The count is taken two frames after the release, so a pass that still sees the press is not
  // held against the button. From here it must stand still.
  const int afterRelease = held;
  StepFrames(3, 0.02);
  EXPECT_EQ(held, afterRelease);
}

TEST_F(GuiTest, AtFontSizeZeroNothingIsDrawnOrPressed) {
  int presses = 0;
  probe->draw = [&] {
    // The size is set inside the draw function because a pass starts again from the default style,
    // as a later test shows.
    Gui::SetFontSize(0);
    Gui::Label("hidden");
    presses += Gui::Button("Go", 100, 50);
    presses += Gui::Button(GuiRect{0, 0, 0, 0}, "Empty");
  };
  StepFrames(2, 0.02);
  // The point (20, 20) would fall within a 100 by 50 button laid out at the top left.
  Tap(20, 20);
  StepFrames(3, 0.02);
  EXPECT_EQ(presses, 0);
  EXPECT_FALSE(Gui::LastRectOf("hidden"));
  EXPECT_FALSE(Gui::LastRectOf("Go"));
}

TEST_F(GuiTest, FlexibleSpaceSetsTheRestOfAnAreaAtItsEnd) {
  probe->draw = [] {
    Gui::BeginArea(GuiRect{0, 0, 400, 600});
    Gui::FlexibleSpace();
    Gui::Label("bottom line");
    Gui::EndArea();
  };
  StepFrames(3, 0.02);
  auto rect = Gui::LastRectOf("bottom line");
  ASSERT_TRUE(rect);
  // The label's bottom edge, not its top, is compared with the area's height, with 4 pixels of
  // tolerance.
  EXPECT_NEAR(rect->y + rect->height, 600, 4);
  EXPECT_EQ(rect->x, 0);
}

TEST_F(GuiTest, EachOnGuiLaysOutFromTheTopLeftWithTheDefaultStyle) {
  auto* second = engine::GameObject::Create("second")->AddComponent<GuiProbe>();
  int secondFont = 0;
  probe->draw = [] {
    Gui::SetFontSize(30);
    Gui::Label("first");
    Gui::Label("first again");
  };
  second->draw = [&] {
    secondFont = Gui::fontSize();
    Gui::Label("second");
  };
  StepFrames(2, 0.02);
  auto first = Gui::LastRectOf("first");
  auto other = Gui::LastRectOf("second");
  ASSERT_TRUE(first && other);
  // The first probe emits two labels at size 30, so a layout position carried over would push the
  // second probe's label down.
  EXPECT_EQ(other->y, first->y);
  EXPECT_EQ(secondFont, Gui::kDefaultFontSize);
}

TEST_F(GuiTest, ThePassIsDrawnOverTheUiUntilAPassDrawsNothing) {
  probe->draw = [] { Gui::Button(GuiRect{0, 0, 120, 60}, "Go"); };
  StepFrames(2, 0.02);
  ASSERT_NE(engine::LastGuiOverlay(), nullptr);
  engine::UiRenderer renderer;
  renderer.SetClearColor({1, 1, 1, 1});
  renderer.Render();
  // The point lies within the 120 by 60 button. White ground reads 255 in red, so a value under
  // 200 shows that something was drawn over it.
  const engine::Color32 inside = renderer.PixelAt(60, 55);
  EXPECT_LT(inside.r, 200) << "the button's face covers the white ground";

  probe->draw = nullptr;
  StepFrames(1, 0.02);
  EXPECT_EQ(engine::LastGuiOverlay(), nullptr);
  renderer.Render();
  EXPECT_EQ(renderer.PixelAt(60, 55).r, 255);
}

}  // namespace
