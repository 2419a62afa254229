/*
 * Checks how the map window places its list, flies over it on a first visit, and answers the back
 * key and its buttons. A test stores map data with SetMap or SetMapData, opens the window with
 * ShowMap, then drives it by direct calls, broadcast keys and stepped frames. The data must be
 * stored before the show, because a show without it leaves the window hidden. Results are read
 * from the list, the dialog box, the log and the recorded host calls.
 */
#include "screens/map/UIMainMapWindow.h"

// Sections: offsets · show · fly-over · back key · buttons.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "MainMapFixture.h"
#include "engine/ui/scroll_rect.h"
#include "screens/map/MapEnumContent.h"
#include "screens/map/MapitemPanel.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// ---- offsets ------------------------------------------------------------------------------------

const struct {
  std::int32_t level;
  // An item index kept as a float, so that make_pair below builds the same pair of floats the
  // function's result is compared with.
  float item;
  float offset;
} kOffsets[] = {
    {0, 1, 1400}, {1, 0, 0},     {2, 1, 1000}, {7, 1, 0},    {8, 2, 800},
    {16, 3, 200}, {17, 4, 1000}, {26, 5, 200}, {28, 6, 800},
};

// Covers both sides of each change of map: level 7 still belongs to item 1 at offset 0, while
// level 8 moves on to item 2 at offset 800.
TEST(MainMapOffsets, EachLevelHasItsMapAndOffset) {
  for (const auto& row : kOffsets) {
    SCOPED_TRACE(row.level);
    EXPECT_EQ(UIMainMapWindow::GetCurrentMapOffsize(row.level),
              std::make_pair(row.item, row.offset));
  }
}

// How far the bottom edge of the shown item sits above the viewport's bottom edge.
float BottomOffset(const engine::ListView& list, const engine::ListItem& item) {
  // Corner 0 serves as a bottom corner, and both heights are in the viewport's space, so the
  // difference needs no conversion. It is positive when the item starts above the viewport's lower
  // edge.
  return list.ItemCornersInViewport(item)[0].y - list.viewport()->rect().y;
}

// The placed list must agree with GetCurrentMapOffsize, except at level 28. There the function
// names item 6, but the list ends at item 5, and that item is the one found at 800.
TEST_F(MainMapTest, ShowPutsTheCurrentLevelsMapAtItsOffset) {
  const struct {
    int level;
    int item;
    float offset;
  } rows[] = {{2, 1, 1000},  {7, 1, 0},    {8, 2, 800}, {16, 3, 200},
              {17, 4, 1000}, {26, 5, 200}, {28, 5, 800}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.level);
    SetMap(row.level);
    UIMainMapWindow* window = ShowMap(false);
    ASSERT_NE(window, nullptr);
    engine::ListItem* item = window->mLoopListView->GetShownItemByIndex(row.item);
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(BottomOffset(*window->mLoopListView, *item), row.offset, 0.5f);
  }
}

// ---- show ---------------------------------------------------------------------------------------

TEST_F(MainMapTest, TheLockMarkShowsUnlessTheMapLockIsZero) {
  const struct {
    const char* name;
    // An absent field and an empty string are separate rows; both must count as locked, as just
    // the exact text "0" hides the mark.
    std::optional<std::string> mapLock;
    bool shown;
  } rows[] = {{"zero", "0", false},
              {"empty", "", true},
              {"one", "1", true},
              {"absent", std::nullopt, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetMapData("3", "0", row.mapLock, {});
    UIMainMapWindow* window = ShowMap();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->lockObj->activeSelf(), row.shown);
  }
}

TEST_F(MainMapTest, TheLastItemIsTheFinalMapItem) {
  SetMap(28);
  UIMainMapWindow* window = ShowMap();
  ASSERT_NE(window, nullptr);
  std::vector<std::string> templates;
  for (engine::ListItem* item : window->mLoopListView->shownItems())
    templates.push_back(std::to_string(item->index()) + ":" + item->templateName());
  // Index and template name are joined into one string, so a wrong item, a wrong template or an
  // extra item all fail the same check.
  EXPECT_THAT(templates, ElementsAre("4:MapItem", "5:MapItemFinal"));
  EXPECT_EQ(window->mLoopListView->shownItems().back()->rectTransform().rect().height, 1400)
      << "the item takes its map's height";
}

TEST_F(MainMapTest, PlayingMusicIsNotRestarted) {
  PlayMusic();
  // Thirty frames of 1/60 s put the music at about 0.5 s. A restart during the show would bring
  // the time back near zero, under the 0.4 checked below.
  StepFrames(30, 1.0 / 60);
  SetMap(3);
  ShowMap();
  auto sources =
      engine::GameObject::Find("Main")->GetComponentsInChildren<engine::AudioSource>(true);
  // One source, inactive ones included, also rules out a second copy started beside the first.
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_GT(sources.front()->time(), 0.4) << "still the first play";
}

TEST_F(MainMapTest, WithoutMapDataTheWindowStaysHidden) {
  UIMainMapWindow* window = ShowMap(true);
  // The window object is still created and returned; what the missing data prevents is its
  // becoming active.
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->activeInHierarchy());
}

TEST_F(MainMapTest, AShowAfterAReadingBringsTheShownLevelsUpToDate) {
  SetMap(2);
  UIMainMapWindow* window = ShowMap(false);
  ASSERT_NE(window, nullptr);
  // The new level is stored while the window already exists, so the second show has to refresh
  // items the list built for level 2.
  SetMap(3);
  ShowMap();
  auto* panel =
      window->mLoopListView->GetShownItemByIndex(0)->gameObject().GetComponent<MapitemPanel>();
  // The level's button is the slot's first child, so the slot is found by path and the button
  // through it.
  engine::Transform* slot = panel->trans->Find("Btn/Slot2");
  ASSERT_NE(slot, nullptr);
  auto* button = slot->GetChild(0)->gameObject().GetComponent<MapBtnContent>();
  EXPECT_TRUE(button->Open->gameObject().activeSelf()) << "level 2 reads as read now";
}

// ---- fly-over -----------------------------------------------------------------------------------

TEST_F(MainMapTest, AFirstVisitFliesFromTheFarEndToTheStartThenClosesTheClouds) {
  // The second argument "1" makes this a first visit, which the window reports through FirstEnter
  // below.
  SetMap(1, "1");
  UIMainMapWindow* window = ShowMap(true);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->FirstEnter());
  EXPECT_NE(window->mLoopListView->GetShownItemByIndex(5), nullptr) << "opens at the far end";

  window->DoFirstEnter();
  // Input and the back button go off as soon as the flight starts, so nothing can interrupt it;
  // both must be back by the end of the test.
  EXPECT_FALSE(WindowRoot::IsEventSystemEnabled());
  EXPECT_FALSE(window->backBtn->activeSelf());
  const float before = window->mLoopListView->contentAnchoredPosition().y;
  // A half-second frame still moves the content by 12.8, the step is not scaled by the time
  // passed. The flight's length therefore depends on the number of frames.
  StepFrames(1, 0.5);
  EXPECT_NEAR(window->mLoopListView->contentAnchoredPosition().y - before, 12.8f, 0.01f)
      << "one step a frame, whatever the frame's length";

  while (window->bShowMapMove) StepFrames(1, 1.0 / 60);
  // Zero is the bottom of the scroll range. The last whole step may carry the content past it, so
  // values below zero are accepted too.
  EXPECT_LE(window->mLoopListView->scrollRect()->verticalNormalizedPosition(), 0);
  EXPECT_TRUE(window->FirstEnter()) << "the clouds are still closing";
  EXPECT_FALSE(WindowRoot::IsEventSystemEnabled());
  // Forty frames of 1/60 s are about 0.67 s, enough for the clouds to finish, which is when the
  // first visit ends and input returns.
  StepFrames(40, 1.0 / 60);
  EXPECT_FALSE(window->FirstEnter());
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
  // The first talk has no prefab here, so each request for it leaves one log line, and counting
  // the lines counts the requests.
  EXPECT_THAT(log.texts(engine::LogType::Log),
              testing::Contains("prefab is not found! path=UIFirstTalkWindow").Times(1))
      << "only the first map to close asks for the first talk";
  EXPECT_TRUE(window->backBtn->activeSelf()) << "without a first talk the map brings it back";
}

TEST_F(MainMapTest, AFirstVisitWithEveryShownMapReachedDoesNotLeaveInputOff) {
  SetMap(22, "1");
  UIMainMapWindow* window = ShowMap(true);
  ASSERT_NE(window, nullptr);
  window->DoFirstEnter();
  while (window->bShowMapMove) StepFrames(1, 1.0 / 60);
  // No frames are stepped after the flight, unlike the 40 in the test above. With no clouds left
  // to close, the end of the move itself must finish the visit and turn input on.
  EXPECT_FALSE(window->FirstEnter());
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
}

// ---- back key -----------------------------------------------------------------------------------

TEST_F(MainMapTest, TheBackKeyOpensOneExitDialogAtATime) {
  SetMap(3);
  UIMainMapWindow* window = ShowMap();
  ASSERT_NE(window, nullptr);
  StepFrames(1, 1);
  manager.BroadCast("Escape");
  ASSERT_TRUE(DialogBox::Singleton()->dialogData);
  // dialogData is the open dialog and dialogDatas the waiting ones, so a second question would
  // show up as an entry in the queue.
  manager.BroadCast("Escape");
  EXPECT_THAT(DialogBox::Singleton()->dialogDatas, IsEmpty()) << "no second dialog waits";

  DialogBox::Singleton()->OnCancel();
  StepFrames(1, 1);
  // The flag has to be cleared on cancel; if it stayed set, the back key would be ignored from
  // then on.
  EXPECT_FALSE(window->bExitPress);
  manager.BroadCast("Escape");
  EXPECT_TRUE(DialogBox::Singleton()->dialogData) << "the question opens again";
}

TEST_F(MainMapTest, ConfirmingTheExitStopsTheMusicAndHandsBackToTheHost) {
  PlayMusic();
  SetMap(3);
  ShowMap();
  StepFrames(1, 1);
  manager.BroadCast("Escape");
  DialogBox::Singleton()->OnConfirm();
  StepFrames(1, 1);
  EXPECT_THAT(HostCalls("OnBackClient"), ElementsAre("unity://method/OnBackClient"));
  EXPECT_FALSE(AudioManager::Singleton()->IsPlay("bgm"));
}

TEST_F(MainMapTest, TheBackKeyDoesNothingWhileInputIsOffOrAnotherWindowIsOnTop) {
  SetMap(3);
  ShowMap();
  StepFrames(1, 1);
  WindowRoot::SetEventSystemEnabled(false);
  manager.BroadCast("Escape");
  // Input is turned on again so that the second key press tests the covering window alone. The
  // single check at the end serves both presses, as nothing here closes a dialog.
  WindowRoot::SetEventSystemEnabled(true);
  manager.ShowWindow("UIBeginReadWindow", std::int32_t(3));
  manager.BroadCast("Escape");
  EXPECT_FALSE(DialogBox::Singleton()->dialogData);
}

// ---- buttons ------------------------------------------------------------------------------------

TEST_F(MainMapTest, EachButtonOpensItsWindowAndReportsItsEvent) {
  const struct {
    const char* name;
    void (UIMainMapWindow::*click)();
    const char* opened;
    const char* event;
  } rows[] = {
      {"bag", &UIMainMapWindow::OnBagClick, "UIUserBagWindow", "b_famous_book_item"},
      {"report", &UIMainMapWindow::OnUserClick, "UIUserAbilityWindow", "b_famous_book_my"},
      {"course", &UIMainMapWindow::OnBuyClick, "UIBuyDetailWindow", "b_famous_book_unlock"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetMap(3);
    UIMainMapWindow* window = ShowMap();
    ASSERT_NE(window, nullptr);
    // Drops the calls made while showing the map, leaving those caused by the click.
    hostCalls.clear();
    (window->*row.click)();
    EXPECT_THAT(HostCalls("mobclick"),
                ElementsAre(std::string("unity://method/mobclick?eventid=") + row.event));
    // The window may need some frames to open, so the test runs them until it is active instead of
    // checking at once.
    EXPECT_TRUE(FramesUntil(Client(), [&] { return manager.GetWindowActive(row.opened); }));
    manager.HideWindow(row.opened);
  }
  // Reads the state left by the last row, so the course row has to stay last: another row would
  // show the map again.
  EXPECT_FALSE(manager.GetWindowActive("UIMainMapWindow")) << "the course replaces the map";
}

}  // namespace
