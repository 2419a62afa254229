/*
 * Plays a new reader's first opening of the module through queued pointer input and checks it by
 * window state and reference pictures. The host's ForceInit starts the opening, the talk window
 * takes four taps, the guide window then points at a target, and a tap there opens the begin-read
 * window for level 1. The test is one chain in which each stage needs the window the last one
 * left, so the steps cannot be reordered.
 */
#include <gtest/gtest.h>

// Sections: fixture · the first visit.

#include <chrono>
#include <functional>
#include <string>

#include "SampleHostFlowFixture.h"
#include "app/host/sample_host.h"
#include "app/main_scene.h"
#include "engine/platform/application.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/pointer.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "screens/collection/UIFirstTalkWindow.h"
#include "screens/collection/UIGuideWindow.h"
#include "screens/map/UIBeginReadWindow.h"
#include "screens/map/UIMainMapWindow.h"
#include "support/reference_image.h"
#include "ui/UIManager.h"
#include "ui/WindowRoot.h"

namespace {

// ---- fixture ------------------------------------------------------------------------------------

class GuideFlowTest : public SampleHostFlowTest {
 protected:
  // Queues press and release at one point, then runs two frames so that the tap can be handled
  // before the caller checks its effect.
  void Tap(float x, float y) {
    engine::Pointer::QueueDown(engine::PointerButton::Primary, x, y);
    engine::Pointer::QueueUp(engine::PointerButton::Primary, x, y);
    Frames(2);
  }

  static bool Shown(const std::string& window) {
    return UIManager::Singleton()->GetWindowActive(window);
  }

  // Averages opposite corners, so (100, 200) and (300, 260) give (200, 230). The reference cast
  // throws std::bad_cast for a transform that is not a RectTransform.
  static engine::Vector2 CentreOf(const engine::Transform& transform) {
    const auto corners = dynamic_cast<const engine::RectTransform&>(transform).GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }

  static void ExpectLooksAs(const std::string& reference) {
    engine::UiRenderer renderer;
    renderer.Render();
    ExpectMatchesReference(renderer, reference);
  }
};

// ---- the first visit ----------------------------------------------------------------------------

TEST_F(GuideFlowTest, ANewReaderIsWelcomedAndGuidedToTheFirstLevel) {
  host.simulator().Send("ForceInit");
  ASSERT_TRUE(FramesUntil([] { return Shown("UIFirstTalkWindow"); }))
      << "the intro, the fly-over and the clouds ended with the first talk";
  auto* map = UIManager::Singleton()->GetWindow<UIMainMapWindow>("UIMainMapWindow", false);
  ASSERT_NE(map, nullptr);
  EXPECT_FALSE(map->FirstEnter());
  EXPECT_FALSE(map->backBtn->activeSelf());
  Frames(40);
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
  ExpectLooksAs("first_talk.png");

  // The window must still be up before each of the four taps; only after the last may it go.
  for (int page = 0; page < 4; ++page) {
    EXPECT_TRUE(Shown("UIFirstTalkWindow")) << page;
    Tap(375, 1100);
  }
  ASSERT_TRUE(FramesUntil([] { return !Shown("UIFirstTalkWindow"); }));
  EXPECT_TRUE(map->backBtn->activeSelf());
  auto* guide = UIManager::Singleton()->GetWindow<UIGuideWindow>("UIGuideWindow", false);
  ASSERT_NE(guide, nullptr) << "the guide's first step follows the talk";
  ASSERT_TRUE(guide->tmpTarget);
  Frames(30);
  ExpectLooksAs("guide_first_level.png");

  // Read after the 30 frames, so the tap lands where the target is now, not where it first
  // appeared.
  const engine::Vector2 level = CentreOf(*guide->tmpTarget);
  Tap(level.x, level.y);
  auto* read = UIManager::Singleton()->GetWindow<UIBeginReadWindow>("UIBeginReadWindow", false);
  ASSERT_NE(read, nullptr) << "the tap on the guide's copy reached the first level";
  EXPECT_EQ(read->taskID, 1);
  Frames(30);
  EXPECT_FALSE(Shown("UIGuideWindow"));
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
}

}  // namespace
