/*
 * Runs a reader's session in the shipped scene, from opening a level to handing over the reading
 * or buying the course. OpenLevel starts the module and shows a level's window; the tests then
 * wait with FramesUntil, because replies and covers arrive in real time, and look at window flags,
 * map data, the host's recorded calls and a reference picture. The host bridge, active scene,
 * window manager and time are shared by the whole process, so the fixture sets them up and clears
 * them around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "app/host/sample_host.h"
#include "app/main_scene.h"
#include "data/DataManager.h"
#include "data/MapDataSetting.h"
#include "engine/platform/application.h"
#include "engine/platform/host_bridge.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "screens/collection/UIBuyDetailWindow.h"
#include "screens/map/UIBeginReadWindow.h"
#include "support/reference_image.h"
#include "ui/UIManager.h"
#include "ui/WindowRoot.h"

namespace {

// The shipped scene against the sample service and the simulated host, on the real clock with
// frames unpaced, as a user's session runs it.
class ReadingFlowTest : public testing::Test {
 protected:
  // The bridge is in place before the scene loads, so calls made during start-up already reach the
  // simulated host. The frame rate is set after the first frame, so that it overrides whatever
  // rate start-up may have chosen.
  ReadingFlowTest() {
    engine::SetHostBridge(host.simulator().bridge());
    LoadMainScene(READINGMAP_ASSETS_DIR);
    // The application turns the console on in debug builds; the test's report stays readable.
    engine::Application::SetConsoleLogging(false);
    loop.Run(1);
    engine::Time::SetTargetFrameRate(-1);
  }

  // Members are destroyed only after this body, so the loop and host still exist while windows and
  // scene are torn down, and the bridge is detached before the simulator behind it goes.
  ~ReadingFlowTest() override {
    UIManager::Singleton()->DestroyWindows();
    engine::Scene::Active().Clear();
    UIManager::Singleton()->PopWindow();
    engine::SetHostBridge(nullptr);
    engine::Time::Reset();
  }

  // False after five seconds of real time without `done`.
  bool FramesUntil(const std::function<bool()>& done) {
    // The condition is tested before the deadline, so one that already holds runs no frame. The
    // deadline is looked at only between frames, so a single slow frame can overrun it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      loop.Run(1);
    }
    return true;
  }

  // Opens the module and the window of the level; null when either did not come.
  UIBeginReadWindow* OpenLevel(std::int32_t level) {
    host.simulator().Send("ForceInit");
    if (!FramesUntil([&] { return HostWasCalled("unity://method/OnUnityInitComplete"); }))
      return nullptr;
    // The cast also turns a window of another type into null, which callers check with ASSERT_NE.
    return dynamic_cast<UIBeginReadWindow*>(
        UIManager::Singleton()->ShowWindow("UIBeginReadWindow", level));
  }

  // Gives an empty string while any part of the map data is missing as well as when the lock is
  // unset, so a wait for "0" simply goes on until a full reply is there.
  static std::string MapLock() {
    std::shared_ptr<MapDataSetting> setting = DataManager::Singleton()->GetData<MapDataSetting>();
    if (!setting || !setting->mapData() || !setting->mapData()->data) return "";
    return setting->mapData()->data->mapLock.value_or("");
  }

  // A texture alone is not enough, since the loading sprite is one too; the cover counts as
  // arrived once the texture has another name. Missing parts give false, which lets FramesUntil
  // poll this from the start.
  static bool CoverArrived(const engine::Ref<engine::Transform>& slot) {
    auto* book = slot->gameObject().GetComponent<BookItem>();
    return book && book->image && book->image->texture() &&
           book->image->texture()->name() != BookItem::kLoadingSprite;
  }

  // Searches the whole record, so a call made earlier in the test counts as well. OpenLevel's wait
  // therefore only holds back the first opening of a test.
  bool HostWasCalled(const std::string& call) {
    const auto& calls = host.simulator().calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  // Declaration order matters: the loop is built on the clock and the host on the loop, and they
  // are destroyed in reverse.
  engine::RealClock clock;
  engine::FrameLoop loop{clock};
  SampleHost host{std::string(READINGMAP_ASSETS_DIR) + "/sample-service", loop};
};

TEST_F(ReadingFlowTest, ALevelOpensWithItsCoversAndHandsTheReadingToTheHost) {
  UIBeginReadWindow* window = OpenLevel(1);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->bLock) << "the first level is open to a new reader";
  ASSERT_FALSE(window->books.empty());
  ASSERT_TRUE(FramesUntil([&] { return CoverArrived(window->books[0]); }))
      << "the first cover came from the service";

  window->OnBeginClick();
  EXPECT_TRUE(HostWasCalled("unity://method/OnBeginRead?CategoryId=2&TaskID=1"));
}

TEST_F(ReadingFlowTest, ACourseLockedLevelLeadsToThePurchaseWhichOpensTheMap) {
  UIBeginReadWindow* level = OpenLevel(2);
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->bMapLock) << "a new reader has not bought the course";
  EXPECT_EQ(MapLock(), "1");

  level->OnBeginClick();
  auto* course = UIManager::Singleton()->GetWindow<UIBuyDetailWindow>("UIBuyDetailWindow", false);
  ASSERT_NE(course, nullptr) << "the course window is shown";
  course->OnBuyClick();
  EXPECT_TRUE(
      HostWasCalled("unity://method/OnBuy?CategoryId=2&ProductId=readingmap.course.full&Price=30"));

  // The purchase is answered in later frames, so the lock is polled until it turns from "1" to
  // "0".
  ASSERT_TRUE(FramesUntil([] { return MapLock() == "0"; }))
      << "the host reported the purchase and the map was fetched again";
  level = dynamic_cast<UIBeginReadWindow*>(
      UIManager::Singleton()->ShowWindow("UIBeginReadWindow", std::int32_t(2)));
  ASSERT_NE(level, nullptr);
  // The two locks are independent: buying the course clears bMapLock, while bLock stays set until
  // the level before has been read.
  EXPECT_FALSE(level->bMapLock);
  EXPECT_TRUE(level->bLock) << "level 2 still waits for level 1 to be read";
}

TEST_F(ReadingFlowTest, TheFirstLevelLooksAsItShould) {
  UIBeginReadWindow* window = OpenLevel(1);
  ASSERT_NE(window, nullptr);
  ASSERT_GE(window->books.size(), 2u);
  // Start of the half second allowed for the show tween. Unscaled time is used, so a changed time
  // scale cannot stretch or shorten the wait.
  const double shown = engine::Time::unscaledTimeAsDouble();
  // Both covers, and the show tween over.
  ASSERT_TRUE(FramesUntil([&] {
    return CoverArrived(window->books[0]) && CoverArrived(window->books[1]) &&
           engine::Time::unscaledTimeAsDouble() - shown > 0.5;
  }));

  engine::UiRenderer renderer;
  // The clear colour shows wherever the interface leaves the screen uncovered, so it is part of
  // the reference picture and must change together with it.
  renderer.SetClearColor({0.85f, 0.9f, 0.8f, 1});
  renderer.Render();
  ExpectMatchesReference(renderer, "begin_read_level_1.png");
}

}  // namespace
