/*
 * Opens the bag window on made-up bags and checks its paged list, its dots and its details panel.
 * The items fill pages of nine cells; the window keeps one chosen item, which decides the opening
 * page, the details and the marks on pages built later. A release of the finger picks the page to
 * snap to from its speed and the page's place. The user's current level divides the items into won
 * and locked ones, which show as silhouettes without a name.
 */
#include "screens/collection/UIBagWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfterReadingFixture.h"
#include "engine/ui/scroll_rect.h"
#include "resources/RMaterial.h"
#include "screens/collection/BagItem.h"

namespace {

using MessageData::UserBagDataJsonTypes::Map;

std::string Label(TEXT_TYPE key) {
  return TextInfoConfig::Singleton()->GetText(key);
}

// Items 101, 102, … awarded by levels 1, 2, …, the level of index 13 being `level13`.
std::vector<Map> Items(int count, int level13 = 14) {
  // The third argument is the wearable flag, set on index 2 alone, so item 103 is the one wearable
  // item.
  std::vector<Map> items;
  for (int i = 0; i < count; ++i)
    items.push_back(BagEntry(101 + i, i == 13 ? level13 : i + 1, i == 2));
  return items;
}

class BagWindowTest : public AfterReadingTest {
 protected:
  // The window is registered as "UIUserBagWindow", which differs from its class name.
  UIBagWindow* ShowBag() { return Open<UIBagWindow>("UIUserBagWindow"); }

  // Null when the page is not among the items the list currently shows, so tests first move the
  // list to the page they want.
  static BagItem* Page(UIBagWindow& window, int index) {
    engine::ListItem* item = window.mLoopListView->GetShownItemByIndex(index);
    return item ? item->gameObject().GetComponent<BagItem>() : nullptr;
  }

  // The indices count through the whole bag and not within the page: the first cell of page 2
  // gives 18.
  static std::vector<int> FilledCells(const BagItem& page) {
    std::vector<int> indices;
    for (const ListItemElem& cell : page.mElemItemList) {
      if (cell.mRootObj->activeSelf()) indices.push_back(cell.index);
    }
    return indices;
  }

  // A mark counts only on a cell in use, since the mark's own active flag says nothing about
  // whether its cell is shown.
  static std::vector<int> SelectedCells(const BagItem& page) {
    std::vector<int> indices;
    for (const ListItemElem& cell : page.mElemItemList) {
      if (cell.mRootObj->activeSelf() && cell.mSelect->gameObject().activeSelf())
        indices.push_back(cell.index);
    }
    return indices;
  }

  static std::vector<bool> BigDots(const UIBagWindow& window) {
    std::vector<bool> big;
    for (const DotElem& dot : window.mDotElemList) big.push_back(dot.mDotBig->activeSelf());
    return big;
  }

  // Invokes the button's listeners directly, so no pointer event or hit test is involved.
  static void Tap(const ListItemElem& cell) {
    cell.mRootObj->GetComponent<UIButtonExtension>()->onClick()->Invoke();
  }
};

TEST_F(BagWindowTest, NineteenItemsMakeThreePagesWithADotEachAndTheLastPageHoldsOne) {
  StoreBag("1", Items(19));
  UIBagWindow* window = ShowBag();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->mItemCount, 19);
  EXPECT_EQ(window->mItemPerPage, 9);
  EXPECT_EQ(window->mPageCount, 3);
  EXPECT_EQ(window->mLoopListView->itemCount(), 3);
  EXPECT_EQ(BigDots(*window), (std::vector<bool>{true, false, false}));

  // Jumps without a snap animation; the frame after it lets the page and the dots catch up.
  window->mLoopListView->MovePanelToItemIndex(2, 0);
  StepFrames(1, 0.02);
  BagItem* last = Page(*window, 2);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(FilledCells(*last), (std::vector<int>{18}));
  // The page keeps its nine cells and hides the eight it has no item for.
  EXPECT_EQ(last->mElemItemList.size(), 9u);
  EXPECT_EQ(BigDots(*window), (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(window->mDotElemList[2].mDotSmall->activeSelf());
}

const struct {
  const char* name;
  const char* userCurrent;
  // The level given to index 13. With 5 it matches the current level, and the item is 101 + 13 =
  // 114 on page 13 / 9 = 1.
  int level13;
  std::string shownName;
  int page;
} kDefaultCases[] = {
    {"TheCurrentLevelsItemOnTheSecondPage", "5", 5, "道具114", 1},
    {"NoItemOfTheCurrentLevelShowsTheFirst", "40", 14, "道具101", 0},
};

TEST_F(BagWindowTest, TheWindowOpensOnTheItemOfTheUsersCurrentLevel) {
  for (const auto& c : kDefaultCases) {
    SCOPED_TRACE(c.name);
    std::vector<Map> items = Items(19, c.level13);
    // Only index 13 belongs to the current level.
    items[4].taskId = "50";
    StoreBag(c.userCurrent, items);
    UIBagWindow* window = ShowBag();
    EXPECT_EQ(window->itemName->text(), c.shownName);
    EXPECT_EQ(window->mLoopListView->currentSnapNearestItemIndex(), c.page);
    engine::ListItem* page = window->mLoopListView->GetShownItemByIndex(c.page);
    ASSERT_NE(page, nullptr);
    // The page must stand flush with the viewport's left edge, not merely be the nearest one.
    EXPECT_NEAR(window->mLoopListView->ItemCornersInViewport(*page)[1].x, 0, 0.01);
    // Hidden between cases, so the next show has to choose its item and page afresh.
    manager.HideWindow("UIUserBagWindow");
    StepFrames(1, 0.5);
  }
}

// Page 1 stands `left` units right of the viewport's left edge when the finger leaves.
const struct {
  const char* name;
  float left;
  // Positive is rightwards. 50 already counts as a turn and 49 does not, in either direction.
  float speed;
  int target;
} kReleaseCases[] = {
    {"SlowSnapsBackToTheNearest", 100, 49, 1},
    {"SlowLeftwardsSnapsBackToTheNearest", -100, -49, 1},
    {"AtTheTurningSpeedRightwardsTurnsBack", 100, 50, 0},
    {"RightwardsWithTheEdgeInsideTurnsBack", 100, 60, 0},
    {"LeftwardsWithTheEdgeInsideStays", 100, -60, 1},
    {"RightwardsWithTheEdgeOutsideStays", -100, 60, 1},
    {"LeftwardsWithTheEdgeOutsideTurnsOn", -100, -60, 2},
    {"RightwardsFromTheEdgeTurnsBack", 0, 60, 0},
    {"LeftwardsFromTheEdgeTurnsOn", 0, -60, 2},
};

TEST_F(BagWindowTest, TheReleaseSpeedAndThePagesPlaceChooseThePageToSnapTo) {
  // Three full pages, so page 1 has a neighbour on both sides to turn to.
  StoreBag("1", Items(27));
  UIBagWindow* window = ShowBag();
  engine::ListView& list = *window->mLoopListView;
  for (const auto& c : kReleaseCases) {
    SCOPED_TRACE(c.name);
    // A page is 630 wide, so content at -630 puts page 1 at the left edge; a left of 100 gives
    // -530.
    list.content()->SetAnchoredPosition({c.left - 630, 0});
    // A frame of no length updates the list's positions without letting time move the content.
    StepFrames(1, 0);
    // An offset of 100 is under half a page, so page 1 is the nearest in every case, and a
    // different target can come only from the release.
    ASSERT_EQ(list.currentSnapNearestItemIndex(), 1);
    list.scrollRect()->SetVelocity({c.speed, 0});
    window->OnEndDrag();
    EXPECT_EQ(list.snapTargetItemIndex(), c.target);
    // Drops the target so that the list does not carry this case's snap into the next.
    list.ClearSnapData();
  }
}

TEST_F(BagWindowTest, ASnappedPageTurnMovesTheBigDot) {
  StoreBag("1", Items(27));
  UIBagWindow* window = ShowBag();
  window->mLoopListView->SetSnapTargetItemIndex(1);
  // 1.5 s, enough for the snap to come to rest on page 1.
  StepFrames(30, 0.05);
  EXPECT_EQ(BigDots(*window), (std::vector<bool>{false, true, false}));
}

TEST_F(BagWindowTest, ItemsOfLevelsNotReachedShowGreyedLockedAndUnnamed) {
  // The current level is 2, so index 1 (level 2) is the last one won and index 2 (level 3) the
  // first one locked.
  StoreBag("2", Items(9));
  UIBagWindow* window = ShowBag();
  BagItem* page = Page(*window, 0);
  ASSERT_NE(page, nullptr);
  const ListItemElem& won = page->mElemItemList[1];
  const ListItemElem& locked = page->mElemItemList[2];
  EXPECT_FALSE(won.mLock->gameObject().activeSelf());
  EXPECT_FALSE(won.mIcon->material());
  EXPECT_EQ(won.mName->text(), "道具102");
  EXPECT_FALSE(won.mSpIcon->gameObject().activeSelf());
  EXPECT_TRUE(locked.mLock->gameObject().activeSelf());
  ASSERT_TRUE(locked.mIcon->material());
  EXPECT_EQ(locked.mIcon->material(), RMaterial::Singleton()->Load("singlecolor"));
  EXPECT_EQ(locked.mName->text(), Label(TEXT_TYPE::TEXT_INFO_UNKNOW_0_TEXT));
  EXPECT_TRUE(locked.mSpIcon->gameObject().activeSelf()) << "item 103 is wearable";

  Tap(locked);
  EXPECT_EQ(window->itemName->text(), Label(TEXT_TYPE::TEXT_INFO_UNKNOW_0_TEXT));
  ASSERT_TRUE(window->itemImage->material());
  // The details use singlecolor1, a different material from the singlecolor of the cells.
  EXPECT_EQ(window->itemImage->material(), RMaterial::Singleton()->Load("singlecolor1"));
  // A locked item's text starts with how to get it, filled with its level "3", and ends with the
  // unknown text in place of its story.
  const std::string condition =
      Label(TEXT_TYPE::TEXT_INFO_ITEM_GET_LEVEL) +
      TextInfoConfig::Singleton()->GetText(TEXT_TYPE::TEXT_INFO_LEVEL_TEXT,
                                           std::vector<std::any>{std::string("3")}) +
      "\n" + Label(TEXT_TYPE::TEXT_INFO_ITEM_DES);
  EXPECT_EQ(window->itemDes->text(), condition + Label(TEXT_TYPE::TEXT_INFO_UNKNOW_1_TEXT));

  Tap(won);
  EXPECT_EQ(window->itemName->text(), "道具102");
  // Choosing a won item must take the silhouette material off again, as the same image serves
  // both.
  EXPECT_FALSE(window->itemImage->material());
  EXPECT_NE(window->itemDes->text().find("道具102的故事"), std::string::npos);
}

TEST_F(BagWindowTest, TappingMovesTheMarkWithinItsPageAndRebuiltPagesFollowIt) {
  // No item belongs to level 30, so the window opens with index 0 chosen, which is the mark
  // checked first.
  StoreBag("30", Items(27));
  UIBagWindow* window = ShowBag();
  engine::ListView& list = *window->mLoopListView;
  list.content()->SetAnchoredPosition({-315, 0});
  StepFrames(1, 0);
  BagItem* first = Page(*window, 0);
  BagItem* second = Page(*window, 1);
  ASSERT_TRUE(first && second) << "both pages half in view";
  EXPECT_EQ(SelectedCells(*first), (std::vector<int>{0}));

  // Cell 4 of page 1 is index 9 + 4 = 13, which is item 114.
  Tap(second->mElemItemList[4]);
  EXPECT_EQ(SelectedCells(*second), (std::vector<int>{13}));
  EXPECT_EQ(SelectedCells(*first), (std::vector<int>{0})) << "the other page keeps its mark";
  EXPECT_EQ(window->itemName->text(), "道具114");

  // Going away to page 2 and back makes the list build page 0 again. The new page takes its mark
  // from the window's chosen index, now 13, so its old mark is gone.
  list.MovePanelToItemIndex(2, 0);
  list.MovePanelToItemIndex(0, 0);
  StepFrames(1, 0);
  EXPECT_EQ(SelectedCells(*Page(*window, 0)), std::vector<int>{});
  list.MovePanelToItemIndex(1, 0);
  StepFrames(1, 0);
  // The page is looked up again, because the list may have given its object to another page
  // meanwhile.
  EXPECT_EQ(SelectedCells(*Page(*window, 1)), (std::vector<int>{13}));
}

TEST_F(BagWindowTest, AnEmptyBagShowsNoPageNoDotAndEmptyDetails) {
  // An empty list is still bag data, so the window opens; the next test has no data at all and it
  // does not stay open.
  StoreBag("3", {});
  UIBagWindow* window = ShowBag();
  ASSERT_TRUE(manager.GetWindowActive("UIUserBagWindow"));
  EXPECT_EQ(window->mPageCount, 0);
  EXPECT_TRUE(window->mDotElemList.empty());
  EXPECT_FALSE(window->itemImage->gameObject().activeSelf());
  EXPECT_EQ(window->itemName->text(), "");
  EXPECT_EQ(window->itemDes->text(), "");
}

TEST_F(BagWindowTest, WithoutBagDataTheWindowStaysClosed) {
  ShowBag();
  EXPECT_FALSE(manager.GetWindowActive("UIUserBagWindow"));
}

}  // namespace
