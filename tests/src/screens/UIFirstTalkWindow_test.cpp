/*
 * Taps through the first talk's pages and checks text, sounds and what opens afterwards. The
 * window's type field names the current page, and the tests compare it and the displayed text with
 * the configuration. Taps go through screen coordinates, and closing needs several frames before
 * its result can be checked.
 */
#include "screens/collection/UIFirstTalkWindow.h"

#include <gtest/gtest.h>

#include "GuideFixture.h"
#include "screens/collection/UIGuideWindow.h"

namespace {

// The shipped first talk over the shipped map at the end of a first visit's fly-over: the map's
// back button hidden.
class FirstTalkWindowTest : public GuideTest {
 protected:
  FirstTalkWindowTest() { map->SetBack(false); }

  static std::string Page(TEXT_TYPE page) { return TextInfoConfig::Singleton()->GetText(page); }
};

TEST_F(FirstTalkWindowTest, FourTapsTurnThePagesThenOpenTheGuideAndBringTheBackButtonBack) {
  auto* talk = Open<UIFirstTalkWindow>("UIFirstTalkWindow");
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(talk->text->text(), Page(TEXT_TYPE::TEXT_INFO_GUIDE_0));
  EXPECT_NE(talk->text->text(), "");
  EXPECT_TRUE(AudioManager::Singleton()->IsPlay("welcome"));

  const struct {
    TEXT_TYPE shown;
  } taps[] = {{TEXT_TYPE::TEXT_INFO_GUIDE_1},
              {TEXT_TYPE::TEXT_INFO_GUIDE_2},
              {TEXT_TYPE::TEXT_INFO_GUIDE_3}};
  // The talk opens on GUIDE_0, so three taps reach GUIDE_3 with the window still open and the
  // fourth closes it.
  for (const auto& tap : taps) {
    SCOPED_TRACE(static_cast<int>(tap.shown));
    // Silences everything first, so a sound found after the tap was started by that tap.
    AudioManager::Singleton()->StopAll(false);
    Tap(375, 1100);
    EXPECT_TRUE(AudioManager::Singleton()->IsPlay("click"));
    EXPECT_FALSE(AudioManager::Singleton()->IsPlay("welcome")) << "the welcome is spoken once";
    EXPECT_EQ(talk->type, tap.shown);
    EXPECT_EQ(talk->text->text(), Page(tap.shown));
    EXPECT_TRUE(talk->activeInHierarchy());
    EXPECT_FALSE(map->backBtn->activeSelf());
    EXPECT_FALSE(manager.GetWindowActive("UIGuideWindow"));
  }

  Tap(375, 1100);
  StepFrames(5, 0.1);
  EXPECT_FALSE(talk->activeInHierarchy());
  EXPECT_TRUE(map->backBtn->activeSelf());
  auto* guide = manager.GetWindow<UIGuideWindow>("UIGuideWindow", false);
  ASSERT_NE(guide, nullptr) << "the guide opens with its first chain";
  EXPECT_EQ(guide->target->gameObject().tag(), "GuideMapItem");
}

TEST_F(FirstTalkWindowTest, ShowingTheTalkAgainStartsAtItsFirstPage) {
  auto* talk = Open<UIFirstTalkWindow>("UIFirstTalkWindow");
  Tap(375, 1100);
  Tap(375, 1100);
  // Leaves on the third page, GUIDE_2, so a talk that resumed where it stopped would fail the
  // checks below.
  talk->ToBack();
  StepFrames(5, 0.1);
  Open<UIFirstTalkWindow>("UIFirstTalkWindow");
  EXPECT_EQ(talk->type, TEXT_TYPE::TEXT_INFO_GUIDE_0);
  EXPECT_EQ(talk->text->text(), Page(TEXT_TYPE::TEXT_INFO_GUIDE_0));
  Tap(375, 1100);
  EXPECT_EQ(talk->text->text(), Page(TEXT_TYPE::TEXT_INFO_GUIDE_1));
}

}  // namespace
