/*
 * Checks how the pieces of the main map are filled and how they move: which maps are uncovered,
 * the clouds over them, the level buttons, the book at the current level and the intro. A typical
 * test stores a user level, takes a map from the pool or a piece from its template, calls
 * SetContent with a list of std::any values, and then reads the scene objects. Movement is checked
 * by stepping frames of a chosen length, so no test waits in real time. The expected numbers come
 * from the fixture's map table, and a change to its levels or sizes shows up here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Sections: uncovered maps · clouds · fills · book · level buttons · intro.

#include <cstdint>
#include <memory>
#include <string>

#include "MainMapFixture.h"
#include "data/LevelState.h"
#include "engine/widgets/skeleton_view.h"
#include "screens/map/MapBtnContent.h"
#include "screens/map/MapEnumContent.h"
#include "screens/map/MapitemPanel.h"
#include "screens/map/UIMainMapWindow.h"
#include "screens/map/UIMapAnimControl.h"

namespace {

using testing::ElementsAre;

// A map picture from the pool under the root, filled for the list index.
MapEnumContent& FilledMap(engine::Transform& parent, int index, bool holdCloudsOpen) {
  // Spawns through the pool of the current window root, so that root must be initialised. Index 1
  // loads "Map2Enum".
  engine::GameObject* map = WindowRoot::s_Current->UIPool->Spawn(
      *engine::Resources::Load("Prefabs/UI/Items/Map" + std::to_string(index + 1) + "Enum",
                               engine::AssetKind::Template)
           .As<engine::GameObject>(),
      &parent, engine::Vector3::zero(), engine::Quaternion::identity());
  auto& content = *map->GetComponent<MapEnumContent>();
  // The index is wrapped as an int32_t and the flag as a bool on purpose: std::any keeps the exact
  // type, and a cast to another integer type would fail.
  content.SetContent({std::any(std::int32_t(index)), std::any(holdCloudsOpen)});
  return content;
}

// 0 means shut and -375 open: the half is 375 wide, so it has moved aside by its own width. The
// right half mirrors this with +375.
float LeftX(const MapEnumContent& map) {
  return map.yunLeft->localPosition().x;
}
float RightX(const MapEnumContent& map) {
  return map.yunRight->localPosition().x;
}

// ---- uncovered maps -----------------------------------------------------------------------------

TEST_F(MainMapTest, TheUncoveredMapFollowsTheLevel) {
  // The rows stand at the edges of the maps' level ranges: 10 is the last level of map 2 and 11
  // the first of map 3. Level 22 lies on map 5, index 4, yet the expected index is 5, because maps
  // 4 and 5 (by index) are uncovered in one step.
  const struct {
    int level;
    int index;
  } rows[] = {{3, 0}, {4, 1}, {10, 1}, {11, 2}, {15, 2}, {16, 3}, {21, 3}, {22, 5}, {28, 5}};
  EXPECT_EQ(MapEnumContent::GetCurrentShowIndex(), 0) << "without map data";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.level);
    SetMap(row.level);
    EXPECT_EQ(MapEnumContent::GetCurrentShowIndex(), row.index);
    EXPECT_NE(MapEnumContent::GetCurrentShowIndex(), 4) << "maps 4 and 5 open together";
  }
}

// ---- clouds -------------------------------------------------------------------------------------

TEST_F(MainMapTest, CloudsAreOpenOverReachedOrHeldMapsAndShutOverOthers) {
  // Index 1 starts at level 4, so a user at level 3 hasn't reached it and a user at level 4 has.
  // The hold flag opens the clouds whatever the level.
  const struct {
    const char* name;
    int level;
    int index;
    bool hold;
    float left;
  } rows[] = {{"unreached", 3, 1, false, 0},
              {"held open", 3, 1, true, -375},
              {"reached", 3, 0, false, -375},
              {"reached later", 4, 1, false, -375}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetMap(row.level);
    MapEnumContent& map = FilledMap(rootObject->transform(), row.index, row.hold);
    EXPECT_FLOAT_EQ(LeftX(map), row.left);
    EXPECT_FLOAT_EQ(RightX(map), -row.left);
    EXPECT_FLOAT_EQ(map.yunLeft->localPosition().y, 40) << "each half keeps its height";
  }
}

TEST_F(MainMapTest, HeldCloudsOfAnUnreachedMapSlideShutWhenTheMovementEnds) {
  // Level 3 ends map 1, so the map at index 1 is unreached and its clouds are open just because
  // they are held.
  SetMap(3);
  MapEnumContent& map = FilledMap(rootObject->transform(), 1, true);
  auto* idle = map.Yun->GetComponent<engine::Animator>();
  map.YunAnimation();
  EXPECT_FALSE(idle->enabled()) << "the idle clip waits while the clouds move";
  // Half of the 0.5 s movement: the cloud must be strictly between open and shut. The second 0.25
  // s brings it to the end, where the idle animator is switched on again.
  StepFrames(1, 0.25);
  EXPECT_GT(LeftX(map), -375);
  EXPECT_LT(LeftX(map), 0);
  StepFrames(1, 0.25);
  EXPECT_FLOAT_EQ(LeftX(map), 0);
  EXPECT_FLOAT_EQ(RightX(map), 0);
  EXPECT_TRUE(idle->enabled());
}

TEST_F(MainMapTest, AtLevel22NoCloudCloses) {
  // At level 22 the uncovered index is 5, the last one, so all six maps count as reached and
  // YunAnimation has nothing to shut. The 1 s step is longer than the 0.5 s a closing takes.
  SetMap(22);
  for (int index = 0; index < 6; ++index) {
    SCOPED_TRACE(index);
    MapEnumContent& map = FilledMap(rootObject->transform(), index, true);
    map.YunAnimation();
    StepFrames(1, 1);
    EXPECT_FLOAT_EQ(LeftX(map), -375);
    EXPECT_FALSE(map.Yun->GetComponent<engine::Animator>()->enabled())
        << "a reached map's idle clip stays off";
  }
}

// ---- fills --------------------------------------------------------------------------------------

TEST_F(MainMapTest, FillingAMapTwiceLeavesOneButtonPerSlot) {
  SetMap(9);
  MapEnumContent& map = FilledMap(rootObject->transform(), 1, false);
  // Fills the same picture again without returning it to the pool. Buttons left from the first
  // fill would give a plain slot two children, and Slot9 more than its button and book.
  map.SetContent({std::any(std::int32_t(1)), std::any(false)});
  engine::Transform& slots = map.Btn->transform();
  for (int i = 0; i < slots.childCount(); ++i) {
    engine::Transform& slot = *slots.GetChild(i);
    SCOPED_TRACE(slot.gameObject().name());
    const int expected = slot.gameObject().name() == "Slot9" ? 2 : 1;
    EXPECT_EQ(slot.childCount(), expected) << "a button, and the book at the current level";
  }
  EXPECT_EQ(root->UIPool->FindTemplate("MapBtn") != nullptr, true);
}

TEST_F(MainMapTest, TheSameListIndexTwiceBuildsThePictureOnce) {
  SetMap(3);
  engine::GameObject* item =
      engine::GameObject::CreateWith<engine::RectTransform>("Item", &rootObject->transform());
  auto* panel = item->AddComponent<MapitemPanel>();
  EXPECT_EQ(panel->mapID, -1);
  panel->SetContent({std::any(std::int32_t(1)), std::any(false)});
  engine::Ref<engine::Transform> first = panel->trans;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->gameObject().name(), "Map2Enum");
  panel->SetContent({std::any(std::int32_t(1)), std::any(false)});
  EXPECT_EQ(panel->trans, first);
  // Map 2 carries levels 4 to 10, hence seven buttons. The user's level 3 is on map 1, so no book
  // is involved, and a rebuilt picture that left the old one out would raise the count.
  EXPECT_EQ(root->UIPool->spawnedCount(), 1u + 7u) << "one map and its seven buttons";

  panel->SetContent({std::any(std::int32_t(2)), std::any(false)});
  EXPECT_EQ(panel->trans->gameObject().name(), "Map3Enum");
  // `first` still refers to the old map, so the test can see that it was switched off, not
  // destroyed. The item also takes the new map's height, 1200 for map 3.
  EXPECT_FALSE(first->gameObject().activeSelf()) << "the earlier map went back to the pool";
  EXPECT_FLOAT_EQ(static_cast<engine::RectTransform&>(item->transform()).rect().height, 1200);
}

TEST_F(MainMapTest, AShortParameterChangesNothing) {
  engine::GameObject* item =
      engine::GameObject::CreateWith<engine::RectTransform>("Item", &rootObject->transform());
  auto* panel = item->AddComponent<MapitemPanel>();
  // One value instead of two: the panel must leave its index at -1 and build no picture.
  panel->SetContent({std::any(std::int32_t(1))});
  EXPECT_EQ(panel->mapID, -1);
  EXPECT_FALSE(panel->trans);
}

// ---- book ---------------------------------------------------------------------------------------

TEST_F(MainMapTest, OnlyTheCurrentLevelGetsTheBookWhichArrivesThenLoops) {
  SetMap(5);
  MapEnumContent& map = FilledMap(rootObject->transform(), 1, false);
  std::vector<std::string> withBook;
  engine::SkeletonView* view = nullptr;
  for (auto* found : map.Btn->GetComponentsInChildren<engine::SkeletonView>()) {
    // The view sits on "Book", its parent is the "bookmove" piece, and the parent of that is the
    // slot.
    withBook.push_back(found->transform().parent()->parent()->gameObject().name());
    view = found;
  }
  EXPECT_THAT(withBook, ElementsAre("Slot5"));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->GetCurrent(0));
  EXPECT_EQ(view->GetCurrent(0)->animationName(), "1");
  EXPECT_FALSE(view->GetCurrent(0)->loop());
  // Clip "1" lasts 0.8 s, so 0.9 s goes past its end; another short frame runs before the change
  // to the looping clip "2" is checked.
  StepFrames(1, 0.9);
  StepFrames(1, 0.1);
  ASSERT_TRUE(view->GetCurrent(0));
  EXPECT_EQ(view->GetCurrent(0)->animationName(), "2");
  EXPECT_TRUE(view->GetCurrent(0)->loop());
}

// ---- level buttons ------------------------------------------------------------------------------

TEST_F(MainMapTest, ALevelButtonShowsItsState) {
  const struct {
    const char* name;
    LevelState state;
    bool open;
    const char* sprite;
    bool mark;
  } rows[] = {
      {"locked", LevelState::Lock, false, "unbtn2", true},
      {"can read", LevelState::CanRead, false, "unbtn2", false},
      {"read", LevelState::AlreadyRead, true, "btn2", false},
      {"all stars", LevelState::ReadFull, true, "btn2", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto& button = *Piece("Prefabs/UI/Items/MapBtn")->GetComponent<MapBtnContent>();
    // Level 7 with picture 2: the two numbers differ so that a mix-up of text and picture would be
    // noticed. The mark is the padlock on the closed face and the flag on the open one.
    button.SetContent({std::any(row.state), std::any(std::int32_t(7)), std::any(std::int32_t(2))});
    EXPECT_EQ(button.taskID, 7);
    EXPECT_EQ(button.Open->gameObject().activeSelf(), row.open);
    EXPECT_EQ(button.Lock->gameObject().activeSelf(), !row.open);
    const engine::Ref<engine::Image>& face = row.open ? button.Open : button.Lock;
    ASSERT_TRUE(face->sprite());
    EXPECT_EQ(face->sprite()->name(), row.sprite);
    EXPECT_EQ((row.open ? button.OpenText : button.LockText)->text(), "7");
    EXPECT_EQ((row.open ? button.flagSprite : button.lockSprite)->activeSelf(), row.mark);
  }
  EXPECT_EQ(root->UIPool->spawnedCount(), 0u) << "the pictures went back to the pool";
}

TEST_F(MainMapTest, AMissingPictureIsLoggedAndLeavesTheButtonBlank) {
  auto& button = *Piece("Prefabs/UI/Items/MapBtn")->GetComponent<MapBtnContent>();
  // CanRead uses the "unbtn" pictures, so number -1 asks for "unbtn-1", which the fixture doesn't
  // write. The fill must carry on and leave the sprite empty.
  button.SetContent(
      {std::any(LevelState::CanRead), std::any(std::int32_t(3)), std::any(std::int32_t(-1))});
  EXPECT_FALSE(button.Lock->sprite());
  EXPECT_TRUE(log.Contains("map button picture is not found! name=unbtn-1"));
}

TEST_F(MainMapTest, TappingALevelOpensItsBeginReadWindow) {
  auto& button = *Piece("Prefabs/UI/Items/MapBtn")->GetComponent<MapBtnContent>();
  button.SetContent(
      {std::any(LevelState::CanRead), std::any(std::int32_t(5)), std::any(std::int32_t(5))});
  // Goes through the template's click list to OnBtnClick instead of calling it directly, so the
  // wiring is tested too. The window's parameter must be an int32_t, or the any_cast below throws.
  button.btn->onClick()->Invoke();
  auto* window = Probed(manager.GetWindow("UIBeginReadWindow"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(std::any_cast<std::int32_t>(window->m_Param_), 5);
  EXPECT_TRUE(button.btn->enabled());
}

// ---- intro --------------------------------------------------------------------------------------

TEST_F(MainMapTest, TheIntroWaitsThenPlaysAndEndsInTheMapsEntryMovement) {
  SetMap(3);
  UIMainMapWindow* window = ShowMap(true);
  ASSERT_NE(window, nullptr);
  engine::GameObject* introObject =
      engine::GameObject::CreateWith<engine::RectTransform>("Intro", &rootObject->transform());
  auto* animator = introObject->AddComponent<engine::Animator>();
  engine::AnimatorState intro;
  intro.name = "mapanim";
  intro.length = 2.0f;
  animator->AddState(intro);
  auto* control = introObject->AddComponent<UIMapAnimControl>();
  control->animator = animator;
  engine::Ref<engine::GameObject> introRef(introObject);
  // A frame of zero length lets the new components start before time is counted. At 0.4 s the
  // animator must still be off, and at 0.8 s it plays.
  StepFrames(1, 0);
  StepFrames(1, 0.4);
  EXPECT_FALSE(animator->enabled());
  StepFrames(1, 0.4);
  EXPECT_TRUE(animator->IsPlaying("mapanim")) << "after 0.8 s";

  // Called by hand, so the test needn't run the 2 s clip to its end. It must release the held
  // clouds and destroy the intro object, which makes introRef false.
  control->Hide();
  EXPECT_FALSE(window->bHideYunAnim) << "the clouds may close now";
  StepFrames(1, 0.5);
  EXPECT_FALSE(introRef);
  // List index 1 is map 2, whose first level is 4; the user is at 3, so after the 0.5 s movement
  // its left cloud is back at 0.
  MapitemPanel* second =
      window->mLoopListView->GetShownItemByIndex(1)->gameObject().GetComponent<MapitemPanel>();
  EXPECT_FLOAT_EQ(second->trans->Find("Yun/Left")->localPosition().x, 0)
      << "the unreached map closed its clouds";
}

}  // namespace
