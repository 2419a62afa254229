/*
 * Tests how window coordinates and SDL events reach the engine. A table of points checks the
 * mapping with no window open; the other tests build a DesktopWindow, push made-up events into
 * SDL's queue and look for them in Pointer, Input and the loop. The events wait in that queue
 * until PumpEvents is called or frames are stepped with the window attached.
 */
#include "engine/render/desktop_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/platform/input.h"
#include "engine/platform/pointer.h"
#include "engine/render/ui_renderer.h"
#include "support/engine_fixture.h"

namespace {

using engine::PointerButton;
using engine::PointerEvent;
using engine::Vector2;

// Window points count y down from the top left; expected ones count y up on a 750 by 1334 screen.
struct PointCase {
  const char* name;
  Vector2 window;
  Vector2 windowSize;
  Vector2 expected;
};

// In the 1000 by 667 window the scale is min(1000/750, 667/1334) = 0.5, so the screen is 375 wide
// with bars of (1000 - 375) / 2 = 312.5. Ten pixels into the left bar gives -10 / 0.5 = -20:
// points beside the screen are not clamped.
const PointCase kPointCases[] = {
    {"topLeftOfAHalfSizeWindow", {0, 0}, {375, 667}, {0, 1334}},
    {"bottomRightOfAHalfSizeWindow", {375, 667}, {375, 667}, {750, 0}},
    {"centreOfAWideWindow", {500, 333.5f}, {1000, 667}, {375, 667}},
    {"leftBarOfAWideWindow", {312.5f - 10, 0}, {1000, 667}, {-20, 1334}},
    {"topOfATallWindow", {375, 1000 - 1334 / 2.0f}, {750, 2000}, {375, 1334}},
};

class WindowToScreenPointTest : public testing::TestWithParam<PointCase> {};

TEST_P(WindowToScreenPointTest, FitsTheScreenCentredAndTurnsYUp) {
  const Vector2 at =
      engine::WindowToScreenPoint(GetParam().window, GetParam().windowSize, {750, 1334});
  EXPECT_NEAR(at.x, GetParam().expected.x, 1e-3);
  EXPECT_NEAR(at.y, GetParam().expected.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Points, WindowToScreenPointTest, testing::ValuesIn(kPointCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A half-size window on SDL's dummy video driver, which needs no display (the offscreen one
// loads EGL, whose driver leaks).
class DesktopWindowTest : public EngineTest {
 protected:
  void SetUp() override { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }
  void TearDown() override {
    // SDL hints are process-wide, so without the reset this driver would carry over into later
    // tests.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    EngineTest::TearDown();
  }

  // SDL copies the event, so passing a local is fine. A failed ASSERT leaves this helper but not
  // the test that called it.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  static void PushButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    Push(event);
  }
  static void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    Push(event);
  }
};

TEST_F(DesktopWindowTest, MouseKeysAndClosingBecomeTheEnginesInput) {
  engine::DesktopWindow window("Reading Map", 375, 667);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 10;
  move.motion.y = 20;
  Push(move);
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200);
  PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 200);
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 100, 200);
  PushKey(SDL_KEYDOWN, SDLK_AC_BACK);
  PushKey(SDL_KEYDOWN, SDLK_F1);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);

  window.PumpEvents(loop);

  std::vector<PointerEvent> events;
  engine::Pointer::TakeQueued(events);
  ASSERT_EQ(events.size(), 3u) << "the middle button is no pointer button";
  EXPECT_EQ(events[0].kind, PointerEvent::Kind::Move);
  EXPECT_FLOAT_EQ(events[0].x, 20);
  EXPECT_FLOAT_EQ(events[0].y, 1334 - 40);
  EXPECT_EQ(events[1].kind, PointerEvent::Kind::Down);
  EXPECT_EQ(events[1].button, PointerButton::Primary);
  EXPECT_FLOAT_EQ(events[1].x, 200);
  EXPECT_FLOAT_EQ(events[1].y, 1334 - 400);
  EXPECT_EQ(events[2].kind, PointerEvent::Kind::Up);
  EXPECT_EQ(events[2].button, PointerButton::Secondary);
  EXPECT_TRUE(loop.quitRequested());
  StepFrames(1, 0.02);
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Escape)) << "the back key is Escape";
}

TEST_F(DesktopWindowTest, AnAttachedWindowShowsEachFrameAndStopsWhenDetached) {
  engine::UiRenderer renderer;
  renderer.AttachTo(loop);
  engine::DesktopWindow window("Reading Map", 375, 667);
  // PumpEvents is not called by hand in this test: stepping the frames has to fetch the key press.
  window.AttachTo(loop, renderer);
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  StepFrames(1, 0.02);
  StepFrames(1, 0.02);
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Escape));

  // The release pushed next stays in SDL's queue, so Escape still counts as held.
  window.Detach();
  PushKey(SDL_KEYUP, SDLK_ESCAPE);
  StepFrames(2, 0.02);
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::Escape)) << "nobody took the release";
  renderer.Detach();
}

TEST_F(DesktopWindowTest, WithoutADisplayTheWindowIsRefused) {
  // Replaces the hint from SetUp, and must come before the window is built, since SDL picks its
  // driver when video starts.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "no-such-driver");
  EXPECT_THROW(engine::DesktopWindow("Reading Map", 375, 667), engine::InvalidOperationException);
}

}  // namespace
