#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Sections: fixture · the first visit · pictures · closing and opening again.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

#include "SampleHostFlowFixture.h"
#include "app/host/sample_host.h"
#include "app/main_scene.h"
#include "engine/platform/application.h"
#include "engine/platform/host_bridge.h"
#include "engine/render/ui_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "screens/map/BtnIndex.h"
#include "screens/map/MapBtnContent.h"
#include "screens/map/MapitemPanel.h"
#include "screens/map/UIBeginReadWindow.h"
#include "screens/map/UIMainMapWindow.h"
#include "support/reference_image.h"
#include "ui/UIManager.h"
#include "ui/WindowRoot.h"

namespace {

// ---- fixture ------------------------------------------------------------------------------------

int ObjectsBelow(const engine::Transform& transform) {
  int count = 1;
  for (int i = 0; i < transform.childCount(); ++i) count += ObjectsBelow(*transform.GetChild(i));
  return count;
}

int SceneObjects() {
  int count = 0;
  for (engine::GameObject* root : engine::Scene::Active().roots())
    count += ObjectsBelow(root->transform());
  return count;
}

class MapFlowTest : public SampleHostFlowTest {
 protected:
  std::size_t HostCalls(const std::string& call) {
    const auto& calls = host.simulator().calls();
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
  }

  bool Opened(std::size_t before) {
    return FramesUntil([&] { return HostCalls("unity://method/OnUnityInitComplete") > before; });
  }

  static UIMainMapWindow* Map() {
    return UIManager::Singleton()->GetWindow<UIMainMapWindow>("UIMainMapWindow", false);
  }

  // The level button of a level on a shown map; nullptr when none is shown.
  static MapBtnContent* LevelButton(int level) {
    for (engine::ListItem* item : Map()->mLoopListView->shownItems()) {
      auto* panel = item->gameObject().GetComponent<MapitemPanel>();
      if (!panel || !panel->trans) continue;
      for (BtnIndex* slot : panel->trans->gameObject().GetComponentsInChildren<BtnIndex>()) {
        if (slot->btnName == level && slot->transform().childCount() > 0)
          return slot->transform().GetChild(0)->gameObject().GetComponent<MapBtnContent>();
      }
    }
    return nullptr;
  }
};

// ---- the first visit ----------------------------------------------------------------------------

TEST_F(MapFlowTest, ANewReaderFliesToTheStartAndATappedLevelReachesTheHost) {
  host.simulator().Send("ForceInit");
  ASSERT_TRUE(Opened(0));
  ASSERT_NE(Map(), nullptr);
  ASSERT_TRUE(Map()->FirstEnter()) << "the service's first map reply is a first visit";
  ASSERT_TRUE(FramesUntil([] { return !Map()->FirstEnter(); }))
      << "the intro, the fly-over and the clouds came to their end";
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());

  MapBtnContent* first = LevelButton(1);
  ASSERT_NE(first, nullptr) << "level 1 is on screen at the start of the journey";
  first->btn->onClick()->Invoke();
  auto* level = UIManager::Singleton()->GetWindow<UIBeginReadWindow>("UIBeginReadWindow", false);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->taskID, 1);
  level->OnBeginClick();
  EXPECT_EQ(HostCalls("unity://method/OnBeginRead?CategoryId=2&TaskID=1"), 1u);
}

// ---- pictures -----------------------------------------------------------------------------------

class MapPictureTest : public MapFlowTest {
 protected:
  // The reader has read these levels, once each, in order; the first map reply of the user, a
  // first visit, is spent on an opening cleared at once.
  void ReadLevels(std::initializer_list<int> levels) {
    const std::size_t before = HostCalls("unity://method/OnUnityInitComplete");
    host.simulator().Send("ForceInit");
    ASSERT_TRUE(Opened(before));
    host.simulator().Send("ClearClient");
    Frames(3);
    for (int level : levels) ASSERT_TRUE(host.service().MarkLevelRead("10001", level)) << level;
  }

  // The map once the intro has ended and the clouds have settled.
  void OpenAfterTheIntro() {
    const std::size_t before = HostCalls("unity://method/OnUnityInitComplete");
    host.simulator().Send("ForceInit");
    ASSERT_TRUE(Opened(before));
    ASSERT_TRUE(FramesUntil([] { return !Map()->bHideYunAnim; }));
    Frames(60);
  }

  static void ExpectLooksAs(const std::string& reference) {
    engine::UiRenderer renderer;
    renderer.Render();
    ExpectMatchesReference(renderer, reference);
  }
};

TEST_F(MapPictureTest, AFirstVisitOpensAtTheFarEndOfTheJourney) {
  host.simulator().Send("ForceInit");
  ASSERT_TRUE(Opened(0));
  ASSERT_TRUE(FramesUntil([] { return Map()->bShowMapMove; })) << "the intro has ended";
  ExpectLooksAs("map_first_visit.png");
}

TEST_F(MapPictureTest, AtAMiddleLevelTheUnreachedMapsStayUnderClouds) {
  ReadLevels({1, 2, 3, 4, 5, 6, 7});
  OpenAfterTheIntro();
  ExpectLooksAs("map_level_8.png");
}

TEST_F(MapPictureTest, AMapShowsTheFourLevelStates) {
  // Level 4 with all its stars, 5 read once, 6 to read, 7 and on locked.
  ReadLevels({1, 2, 3, 4, 4, 4, 5});
  OpenAfterTheIntro();
  ExpectLooksAs("map_level_states.png");
}

// ---- closing and opening again ------------------------------------------------------------------

TEST_F(MapFlowTest, ClearClientAtAnyMomentOfTheOpeningLeavesTheSceneAsBefore) {
  // Frames after ForceInit before ClearClient: replies still out, within the intro's wait,
  // the intro playing, the fly-over, the map at rest.
  const int moments[] = {0, 20, 90, 400, 900};
  int baseline = -1;
  std::size_t opened = 0;
  for (int round = 0; round < 2; ++round) {
    for (int moment : moments) {
      SCOPED_TRACE(moment);
      host.simulator().Send("ForceInit");
      if (moment > 0) {
        ASSERT_TRUE(Opened(opened++));
        Frames(moment);
      } else {
        Frames(1);
      }
      host.simulator().Send("ClearClient");
      Frames(3);
      if (baseline < 0) baseline = SceneObjects();
      EXPECT_EQ(SceneObjects(), baseline);
      EXPECT_EQ(Map(), nullptr);
    }
  }
  // The first opening may have been cancelled with its replies out; let it land.
  Frames(30);
  EXPECT_EQ(SceneObjects(), baseline) << "a cancelled opening shows nothing later";
}

}  // namespace
