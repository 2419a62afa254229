/*
 * Shows the award animation window for a level and follows it through stepped frames. The guide
 * character in yunAnim plays first; then it is hidden and the speech bubble appears with the
 * level's line and its sound. Meanwhile the level's own character stands under animParent. Leaving
 * through ToBack closes the window, and after level 1 it also marks the map and opens the guide.
 */
#include "screens/map/UIAwardAnimationWindow.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <string>

#include "AfterReadingFixture.h"

namespace {

// The shipped animation window with the sample service's wearable items in the bag, and
// stand-ins for the guide and the map.
class AwardAnimationWindowTest : public AfterReadingTest {
 protected:
  AwardAnimationWindowTest() : AfterReadingTest({"UIGuideWindow", "UIMainMapWindow"}) {
    StoreBag("4", {BagEntry(101, 1, false), BagEntry(103, 3, true), BagEntry(107, 7, true)});
  }

  // The frame stepped here counts towards the animation's time, so a test that steps 22 more
  // stands at 2.3 s.
  UIAwardAnimationWindow* ShowLevel(std::int32_t level) {
    auto* window =
        dynamic_cast<UIAwardAnimationWindow*>(manager.ShowWindow("UIAwardAnimationWindow", level));
    StepFrames(1, 0.1);
    return window;
  }

  // The bubble is the text's parent, and it is the parent that is switched; the text's own active
  // flag would not tell.
  static bool BubbleShown(const UIAwardAnimationWindow& window) {
    return window.text->transform().parent()->gameObject().activeSelf();
  }
};

TEST_F(AwardAnimationWindowTest, TheGuideCharacterPlaysThenTheLevelsLineIsSpoken) {
  UIAwardAnimationWindow* window = ShowLevel(3);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->taskID, 3);
  ASSERT_TRUE(window->anim);
  EXPECT_EQ(window->anim->name(), "actor3");
  EXPECT_EQ(window->anim->transform().parent(), window->animParent.get());
  EXPECT_FALSE(BubbleShown(*window));
  EXPECT_TRUE(window->yunAnim->gameObject().activeSelf());
  ASSERT_TRUE(window->yunAnim->GetCurrent(0));
  EXPECT_EQ(window->yunAnim->GetCurrent(0)->animationName(), "houzi");

  StepFrames(22, 0.1);
  EXPECT_FALSE(BubbleShown(*window)) << "2.3 s: houzi still plays";
  // Reaches 2.5 s, so the change from character to bubble must fall between 2.3 s and here.
  StepFrames(2, 0.1);
  EXPECT_FALSE(window->yunAnim->gameObject().activeSelf());
  EXPECT_TRUE(BubbleShown(*window));
  EXPECT_EQ(window->text->text(), "又点亮了一颗星星，继续加油哦！");
  EXPECT_TRUE(AudioManager::Singleton()->IsPlay("talk_3"));
}

TEST_F(AwardAnimationWindowTest, ASecondShowPlaysAgainWithOneCharacter) {
  UIAwardAnimationWindow* window = ShowLevel(3);
  StepFrames(30, 0.1);
  // The longer frame lets the window finish leaving before it is shown again.
  window->ToBack();
  StepFrames(1, 0.5);

  ShowLevel(7);
  EXPECT_TRUE(window->yunAnim->gameObject().activeSelf()) << "the guide character is back";
  // The manager reuses the window, so actor3 from the first show must be gone before actor7 is
  // added.
  ASSERT_EQ(window->animParent->childCount(), 1);
  EXPECT_EQ(window->animParent->GetChild(0)->gameObject().name(), "actor7");
  StepFrames(30, 0.1);
  EXPECT_TRUE(BubbleShown(*window));
  EXPECT_EQ(window->text->text(), "坚持读书的你，闪闪发光！");
}

TEST_F(AwardAnimationWindowTest, ALevelWithoutALineEndsWithTheBubbleHiddenAndSilent) {
  UIAwardAnimationWindow* window = ShowLevel(40);
  StepFrames(30, 0.1);
  EXPECT_FALSE(window->yunAnim->gameObject().activeSelf());
  EXPECT_FALSE(BubbleShown(*window));
  EXPECT_FALSE(AudioManager::Singleton()->IsPlay("talk_40"));
}

TEST_F(AwardAnimationWindowTest, AMissingCharacterLeavesTheStageEmpty) {
  // The bag does hold an entry for level 5, so a missing entry is not what leaves the stage empty.
  StoreBag("9", {BagEntry(105, 5, true)});
  UIAwardAnimationWindow* window = ShowLevel(5);
  EXPECT_FALSE(window->anim);
  EXPECT_EQ(window->animParent->childCount(), 0);
}

const struct {
  const char* name;
  std::int32_t level;
  bool guide;
} kLeavingCases[] = {
    {"TheFirstLevelLeadsIntoTheGuide", 1, true},
    {"AnotherLevelOnlyCloses", 3, false},
};

// The guide goes on from the report once the first level's animation marked the map.

TEST_F(AwardAnimationWindowTest, LeavingTheFirstLevelsAnimationOpensTheGuideAtStepTwo) {
  for (const auto& c : kLeavingCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(MainMap(), nullptr);
    // Cleared for each case, or the mark set by level 1 would still stand when level 3 is checked.
    MainMap()->bBagGuide = false;
    // Leaves after a single frame, so the guide does not depend on the animation having played to
    // its end.
    ShowLevel(c.level)->ToBack();
    StepFrames(1, 0.5);
    EXPECT_FALSE(manager.GetWindowActive("UIAwardAnimationWindow"));
    EXPECT_EQ(manager.GetWindowActive("UIGuideWindow"), c.guide);
    EXPECT_EQ(MainMap()->bBagGuide, c.guide);
    if (c.guide) {
      // The any_cast needs the exact type: a step passed as anything but std::int32_t throws.
      EXPECT_EQ(std::any_cast<std::int32_t>(StandIn("UIGuideWindow")->m_Param_), 2);
    }
    // Closed again so that the next case does not find the guide still open from this one.
    manager.HideWindow("UIGuideWindow");
  }
}

}  // namespace
