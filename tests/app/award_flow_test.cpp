/*
 * Plays a user's session from start to finish: reading levels, confirming awards, buying the
 * course, watching the award animation, then opening the bag and the report. The test calls the
 * windows' click handlers directly and runs frames until the result shows, since answers from the
 * service and the host arrive some frames later. The steps build on each other: the purchase opens
 * level 2, and reading level 3 decides the award, the figure's dress and the bag's item that are
 * checked afterwards.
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
#include "config/TextInfoConfig.h"
#include "data/DataManager.h"
#include "data/MapDataSetting.h"
#include "engine/platform/application.h"
#include "engine/platform/host_bridge.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "screens/collection/UIBagWindow.h"
#include "screens/collection/UIBuyDetailWindow.h"
#include "screens/collection/UIUserAbilityWindow.h"
#include "screens/map/UIAwardAnimationWindow.h"
#include "screens/map/UIBeginReadWindow.h"
#include "screens/map/UIGetAwardWindow.h"
#include "screens/map/UIMainMapWindow.h"
#include "ui/UIManager.h"

namespace {

// The shipped scene against the sample service and the simulated host, on the real clock at the
// module's frame rate, as a user's session runs it: each reading takes the host's two seconds.
class AwardFlowTest : public testing::Test {
 protected:
  // The bridge is set before the scene loads, so that the scene's first calls already reach the
  // simulated host.
  AwardFlowTest() {
    engine::SetHostBridge(host.simulator().bridge());
    LoadMainScene(READINGMAP_ASSETS_DIR);
    engine::Application::SetConsoleLogging(false);
    loop.Run(1);
  }

  // The members are destroyed after this body, so the windows, the scene and the bridge let go of
  // the host while it still exists.
  ~AwardFlowTest() override {
    UIManager::Singleton()->DestroyWindows();
    engine::Scene::Active().Clear();
    UIManager::Singleton()->PopWindow();
    engine::SetHostBridge(nullptr);
    engine::Time::Reset();
  }

  // False after ten seconds of real time without `done`.
  bool FramesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the clock, so one that already holds succeeds without running
    // a frame.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      loop.Run(1);
    }
    return true;
  }

  // Searches the whole call history, so a call made before the wait began counts as well.
  bool HostWasCalled(const std::string& call) {
    const auto& calls = host.simulator().calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  // Null as long as there is no such window; callers have to check.
  static UIGetAwardWindow* ShownAwards() {
    return UIManager::Singleton()->GetWindow<UIGetAwardWindow>("UIGetAwardWindow", false);
  }

  // Starts the reading of the level and waits for its awards; null when they never came.
  UIGetAwardWindow* Read(std::int32_t level) {
    auto* window = dynamic_cast<UIBeginReadWindow*>(
        UIManager::Singleton()->ShowWindow("UIBeginReadWindow", level));
    // A locked level cannot be started, so this gives up at once instead of waiting ten seconds
    // for awards.
    if (!window || window->bLock) return nullptr;
    window->OnBeginClick();
    // The window of an earlier reading may still be there. Without the comparison of taskID,
    // Read(2) could return at once with the awards of level 1.
    if (!FramesUntil([&] { return ShownAwards() && ShownAwards()->taskID == level; }))
      return nullptr;
    return ShownAwards();
  }

  // Looks for an active award item whose root object has the slot's name, such as "common" or
  // "rare". Inactive ones are skipped, and "" means that the slot shows nothing.
  static std::string ShownName(const UIGetAwardWindow& window, const std::string& slot) {
    for (const AwardItem& item : window.awardItems) {
      if (item.rootObj->name() == slot && item.rootObj->activeSelf()) return item.itemName->text();
    }
    return "";
  }

  // Gives "" while the record, its data or the lock field is absent, so a wait for "0" simply goes
  // on until the map has arrived.
  static std::string MapLock() {
    std::shared_ptr<MapDataSetting> setting = DataManager::Singleton()->GetData<MapDataSetting>();
    if (!setting || !setting->mapData()->data) return "";
    return setting->mapData()->data->mapLock.value_or("");
  }

  // Declared in order of dependence: the loop uses the clock and the host uses the loop, and
  // destruction runs in reverse.
  engine::RealClock clock;
  engine::FrameLoop loop{clock};
  SampleHost host{std::string(READINGMAP_ASSETS_DIR) + "/sample-service", loop};
};

TEST_F(AwardFlowTest, ReadingsAwardTheirItemsTheWearableOnePlaysAndTheMapOpensBagAndReport) {
  // The session starts with a message from the host, and the module's answering call shows that it
  // is ready for the readings.
  host.simulator().Send("ForceInit");
  ASSERT_TRUE(FramesUntil([&] { return HostWasCalled("unity://method/OnUnityInitComplete"); }));

  UIGetAwardWindow* awards = Read(1);
  ASSERT_NE(awards, nullptr) << "the first reading's awards came";
  EXPECT_EQ(ShownName(*awards, "common"), "橡果徽章");
  EXPECT_FALSE(awards->bHaveRate);
  awards->OnComfireClick();
  // Level 1 gives an ordinary item, so confirming it must not open the animation; level 3 below is
  // the opposite case.
  EXPECT_FALSE(UIManager::Singleton()->GetWindowActive("UIAwardAnimationWindow"));

  // The course opens the levels after the first.
  UIManager::Singleton()->ShowWindow("UIBuyDetailWindow");
  UIManager::Singleton()->GetWindow<UIBuyDetailWindow>("UIBuyDetailWindow", false)->OnBuyClick();
  // The purchase takes effect only some frames after the click. Going on at once could find level
  // 2 still locked, and Read would return null.
  ASSERT_TRUE(FramesUntil([] { return MapLock() == "0"; }));
  ASSERT_NE(awards = Read(2), nullptr);
  awards->OnComfireClick();

  ASSERT_NE(awards = Read(3), nullptr);
  EXPECT_EQ(ShownName(*awards, "rare"), "森林探险帽");
  EXPECT_EQ(awards->btnName->text(),
            TextInfoConfig::Singleton()->GetText(TEXT_TYPE::TEXT_INFO_USE_ITEM_RATE));
  awards->OnComfireClick();
  auto* animation =
      UIManager::Singleton()->GetWindow<UIAwardAnimationWindow>("UIAwardAnimationWindow", false);
  // These are fatal checks because the lines below dereference the window and its figure.
  ASSERT_NE(animation, nullptr);
  ASSERT_TRUE(animation->anim);
  EXPECT_EQ(animation->anim->name(), "actor3") << "dressed in the hat of level 3";
  ASSERT_TRUE(FramesUntil([&] {
    return animation->text->text() == "又点亮了一颗星星，继续加油哦！";
  })) << "the talk line of level 3 after the guide's animation";

  // Going back has to close two windows, the animation and the guide that played with it, and
  // leave the map on top.
  animation->ToBack();
  UIManager& windows = *UIManager::Singleton();
  EXPECT_FALSE(windows.GetWindowActive("UIAwardAnimationWindow"));
  EXPECT_FALSE(windows.GetWindowActive("UIGuideWindow"));
  auto* map = windows.GetWindow<UIMainMapWindow>("UIMainMapWindow", false);
  ASSERT_NE(map, nullptr) << "back on the map";
  EXPECT_EQ(windows.GetCurrentHighestWindow(), "UIMainMapWindow");
  EXPECT_EQ(DataManager::Singleton()->GetData<MapDataSetting>()->GetLevelState(4),
            LevelState::CanRead)
      << "the next level is open";

  map->OnBagClick();
  // The click only starts the opening; the window becomes active some frames later, as does the
  // report below.
  ASSERT_TRUE(FramesUntil([&] { return windows.GetWindowActive("UIUserBagWindow"); }));
  auto* bag = windows.GetWindow<UIBagWindow>("UIUserBagWindow", false);
  // Level 3 was the last one read, so the bag opens on its hat, 森林探险帽.
  EXPECT_EQ(bag->itemName->text(), "森林探险帽") << "the item of the user's current level";
  EXPECT_EQ(bag->mPageCount, 4) << "the 28 items of the journey";
  bag->ToBack();

  map->OnUserClick();
  ASSERT_TRUE(FramesUntil([&] { return windows.GetWindowActive("UIUserAbilityWindow"); }));
  auto* report = windows.GetWindow<UIUserAbilityWindow>("UIUserAbilityWindow", false);
  EXPECT_NEAR(report->progress->value(), 0.02f, 1e-5) << "the first of five milestones reached";
  // Fatal, since GetChild(0) needs a child; exactly one also shows that no second figure was
  // added.
  ASSERT_EQ(report->animParent->childCount(), 1);
  EXPECT_EQ(report->animParent->GetChild(0)->gameObject().name(), "actor3");
}

}  // namespace
