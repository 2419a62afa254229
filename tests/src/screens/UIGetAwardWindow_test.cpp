/*
 * Fills the bag with awards for several levels, opens the award list for one of them and checks
 * the two slots, the button label and where confirming leads. The bag has to be stored before the
 * list is opened, since the list reads it on showing. Awards are taken in bag order, so a later
 * one decides the label and overwrites an earlier one in the same slot.
 */
#include "screens/map/UIGetAwardWindow.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "AfterReadingFixture.h"

namespace {

using MessageData::UserBagDataJsonTypes::Map;

std::string Label(TEXT_TYPE key) {
  return TextInfoConfig::Singleton()->GetText(key);
}

// The shipped award list, with a stand-in for the award animation.
class GetAwardWindowTest : public AfterReadingTest {
 protected:
  GetAwardWindowTest() : AfterReadingTest({"UIAwardAnimationWindow"}) {}

  // As the read-complete flow opens it: the level as text.
  UIGetAwardWindow* ShowLevel(const std::string& level) {
    return Open<UIGetAwardWindow>("UIGetAwardWindow", level);
  }

  // Finds a slot by its object's name instead of its position. The reference points into the
  // window's own list, and a missing name throws, which fails the test at once.
  static const AwardItem& SlotNamed(const UIGetAwardWindow& window, const std::string& name) {
    for (const AwardItem& slot : window.awardItems) {
      if (slot.rootObj->name() == name) return slot;
    }
    throw std::runtime_error("no slot " + name);
  }
};

// Both cases hold the same two awards in opposite order. With the hat last the label is the RATE
// one and the animation opens; with the bookmark last it is the COMMON one and the list just
// closes.
const struct {
  const char* name;
  std::vector<Map> awards;
  TEXT_TYPE label;
  bool animationOpens;
} kConfirmCases[] = {
    {"WearableLast",
     {BagEntry(102, 3, false, "树叶书签"), BagEntry(103, 3, true, "森林探险帽")},
     TEXT_TYPE::TEXT_INFO_USE_ITEM_RATE,
     true},
    {"WearableFirst",
     {BagEntry(103, 3, true, "森林探险帽"), BagEntry(102, 3, false, "树叶书签")},
     TEXT_TYPE::TEXT_INFO_USE_ITEM_COMMON,
     false},
};

TEST_F(GetAwardWindowTest, TheLastAwardDecidesTheLabelAndWhetherConfirmingGoesOn) {
  for (const auto& c : kConfirmCases) {
    SCOPED_TRACE(c.name);
    // An entry of level 1 comes first and must not appear, because the list is opened for level 3.
    std::vector<Map> bag{BagEntry(101, 1, false)};
    bag.insert(bag.end(), c.awards.begin(), c.awards.end());
    StoreBag("4", bag);
    UIGetAwardWindow* window = ShowLevel("3");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->taskID, 3);
    EXPECT_EQ(window->btnName->text(), Label(c.label));
    const AwardItem& common = SlotNamed(*window, "common");
    const AwardItem& rare = SlotNamed(*window, "rare");
    EXPECT_TRUE(common.rootObj->activeSelf());
    EXPECT_EQ(common.itemName->text(), "树叶书签");
    EXPECT_TRUE(rare.rootObj->activeSelf());
    EXPECT_EQ(rare.itemName->text(), "森林探险帽");

    window->OnComfireClick();
    EXPECT_TRUE(AudioManager::Singleton()->IsPlay("getaward"));
    StepFrames(1, 0.5);
    EXPECT_FALSE(manager.GetWindowActive("UIGetAwardWindow"));
    EXPECT_EQ(manager.GetWindowActive("UIAwardAnimationWindow"), c.animationOpens);
    if (c.animationOpens) {
      // The level went in as the text "3" and goes on as a 32-bit integer; the any_cast throws if
      // another type was passed.
      EXPECT_EQ(std::any_cast<std::int32_t>(StandIn("UIAwardAnimationWindow")->m_Param_), 3);
    }
    // Puts windows and sounds back, so the next case can't pass on what this one left open or
    // playing.
    manager.HideWindow("UIAwardAnimationWindow");
    AudioManager::Singleton()->StopAll(false);
  }
}

TEST_F(GetAwardWindowTest, TwoAwardsOfOneKindShareTheSlotAndTheLaterStays) {
  StoreBag("9", {BagEntry(104, 4, false, "荷叶小伞"), BagEntry(105, 4, false, "松果铃铛")});
  // Both awards are of the common kind, so the second name replaces the first and the rare slot
  // stays hidden.
  UIGetAwardWindow* window = ShowLevel("4");
  EXPECT_EQ(SlotNamed(*window, "common").itemName->text(), "松果铃铛");
  EXPECT_FALSE(SlotNamed(*window, "rare").rootObj->activeSelf());
  EXPECT_FALSE(window->bHaveRate);
}

TEST_F(GetAwardWindowTest, ALevelWithoutAwardsShowsNoSlotAndKeepsTheLabel) {
  StoreBag("9", {BagEntry(103, 3, true), BagEntry(104, 4, false)});
  // Level 3 is shown first to set the RATE label and the flag. Level 6 has no entries, so nothing
  // replaces them, and the slot filled before has to be hidden again.
  UIGetAwardWindow* window = ShowLevel("3");
  manager.HideWindow("UIGetAwardWindow");
  window = ShowLevel("6");
  ASSERT_TRUE(manager.GetWindowActive("UIGetAwardWindow"));
  for (const AwardItem& slot : window->awardItems) EXPECT_FALSE(slot.rootObj->activeSelf());
  EXPECT_EQ(window->btnName->text(), Label(TEXT_TYPE::TEXT_INFO_USE_ITEM_RATE));
  EXPECT_TRUE(window->bHaveRate) << "the flag follows the label";
}

TEST_F(GetAwardWindowTest, WithoutBagDataTheListStaysClosed) {
  // The window object is still returned although it doesn't stay open, so the closed state has to
  // be checked separately.
  EXPECT_NE(ShowLevel("3"), nullptr);
  EXPECT_FALSE(manager.GetWindowActive("UIGetAwardWindow"));
}

}  // namespace
