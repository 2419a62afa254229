/*
 * Drives a WPanel through its show, hide, destroy and copy paths and checks what it does to its
 * own object and to the shared input switch. ProbePanel records the hooks in `calls`, so a test
 * can assert both their order and the frame in which they run. Time moves only through StepFrames:
 * Show or Hide starts the tweens and may switch input off, and the matching end call comes once
 * enough simulated seconds have been stepped. The input switch belongs to the event system object,
 * not to a panel, so tests that turn it off themselves can tell whether a panel touched it.
 */
#include "ui/WPanel.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "engine/tween/tween_set.h"
#include "ui/Content.h"

namespace {

using engine::TweenItem;
using engine::TweenSet;
using Calls = std::vector<std::string>;

// A panel under the root, not yet initialised, with its tween sets on its own object.
class WPanelTest : public WindowTest {
 protected:
  // Adding the component does not run Init; the first Show or SetActive does. The object is
  // already active by then, which is why the tests expect "Init:active".
  template <class T = ProbePanel>
  T* NewPanel(const std::string& name = "Panel") {
    return Stretched(name, rootObject)->AddComponent<T>();
  }

  // An item ends at delay + duration, counted from the start of its group; the scale values play
  // no part in the checks.
  static TweenItem Item(float delay, float duration) {
    return {{},
            engine::TweenProperty::LocalScale,
            {1, 1, 1},
            {2, 2, 2},
            engine::Ease::Linear,
            delay,
            duration};
  }

  bool InputOn() const { return WindowRoot::IsEventSystemEnabled(); }
};

TEST_F(WPanelTest, LongestTweenTimeSkipsRepeatingGroupsAndAbsentSets) {
  auto* set = rootObject->AddComponent<TweenSet>();
  set->AddGroup({false, 0.2f, {Item(0.1f, 0.3f), Item(0, 0.5f)}});
  set->AddGroup({true, 0, {Item(0, 5)}});
  auto* repeating = rootObject->AddComponent<TweenSet>();
  repeating->AddGroup({true, 0, {Item(0, 5)}});

  EXPECT_FLOAT_EQ(WPanel::GetMaxTweenTime(set), 0.7f);
  EXPECT_FLOAT_EQ(WPanel::GetMaxTweenTime(repeating), 0);
  EXPECT_FLOAT_EQ(WPanel::GetMaxTweenTime(static_cast<const TweenSet*>(nullptr)), 0);
  EXPECT_FLOAT_EQ(WPanel::GetMaxTweenTime({repeating, nullptr, set}), 0.7f);
  EXPECT_FLOAT_EQ(WPanel::GetMaxTweenTime(std::vector<engine::Ref<TweenSet>>{}), 0);
}

TEST_F(WPanelTest, ShowTweensHoldInputOffUntilTheLongestEnds) {
  ProbePanel* panel = NewPanel();
  auto* set = panel->gameObject().AddComponent<TweenSet>();
  set->AddGroup({false, 0.2f, {Item(0.1f, 0.3f), Item(0, 0.5f)}});
  set->AddGroup({true, 0, {Item(0, 5)}});
  panel->m_ShowTweens = {set};

  panel->Show(std::string("param"));
  EXPECT_EQ(std::any_cast<std::string>(panel->m_Param_), "param");
  EXPECT_FLOAT_EQ(panel->m_MaxShowTimeTweener_, 0.7f);
  EXPECT_TRUE(set->isPlaying());
  EXPECT_FALSE(InputOn());
  EXPECT_TRUE(panel->m_bStopEventing_);

  // Six steps reach 0.6 s, just short of the 0.7 s end, so OnShow must still be missing; the
  // seventh step below brings it.
  StepFrames(6, 0.1);
  EXPECT_FALSE(InputOn());
  EXPECT_EQ(panel->calls, (Calls{"Show", "Init:active"}));

  StepFrames(1, 0.1);
  EXPECT_TRUE(InputOn());
  EXPECT_FALSE(panel->m_bStopEventing_);
  EXPECT_EQ(panel->calls, (Calls{"Show", "Init:active", "OnShow"}));
}

// The longest time is 0 here, yet the end call is still deferred to the next frame instead of
// running inside Show, so input is off in between.
TEST_F(WPanelTest, ARepeatingOnlySetBlocksInputUntilTheNextUpdate) {
  ProbePanel* panel = NewPanel();
  auto* set = panel->gameObject().AddComponent<TweenSet>();
  set->AddGroup({true, 0, {Item(0, 5)}});
  panel->m_ShowTweens = {set};

  panel->Show();
  EXPECT_FALSE(InputOn());
  EXPECT_EQ(panel->calls, (Calls{"Show", "Init:active"}));

  StepFrames(1, 0.02);
  EXPECT_TRUE(InputOn());
  EXPECT_EQ(panel->calls.back(), "OnShow");
}

// Input is switched off beforehand by someone else, so a panel that touched it would show.
TEST_F(WPanelTest, APanelWithoutShowTweensShowsInTheSameCallAndLeavesInputAlone) {
  const struct {
    const char* name;
    bool withTweens;
    bool playTweens;
  } cases[] = {
      {"no tween sets", false, true},
      {"tween sets switched off", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProbePanel* panel = NewPanel(c.name);
    if (c.withTweens) panel->m_ShowTweens = {TweenOf(panel->gameObject(), 1)};
    panel->m_OnStartShowTween_ = c.playTweens;
    WindowRoot::SetEventSystemEnabled(false);

    panel->Show();
    EXPECT_EQ(panel->calls, (Calls{"Show", "Init:active", "OnShow"}));
    EXPECT_FALSE(panel->m_bStopEventing_);
    // 60 steps of 0.02 s make 1.2 s, longer than the 1 s tween set, so a late end call switching
    // input on would be caught.
    StepFrames(60, 0.02);
    EXPECT_FALSE(InputOn());
    // The switch outlives the loop pass, so it is put back for the next case.
    WindowRoot::SetEventSystemEnabled(true);
  }
}

TEST_F(WPanelTest, WithoutTheStopEventFlagTweensPlayWhileInputStaysOn) {
  ProbePanel* panel = NewPanel();
  panel->m_ShowTweens = {TweenOf(panel->gameObject(), 0.5f)};
  panel->m_PlayTweenStopEvent = false;

  panel->Show();
  EXPECT_TRUE(InputOn());
  EXPECT_FALSE(panel->m_bStopEventing_);
  // 25 steps of 0.02 s cover the 0.5 s tween; OnShow still waits for its end even though input was
  // never held.
  StepFrames(25, 0.02);
  EXPECT_EQ(panel->calls.back(), "OnShow");
}

TEST_F(WPanelTest, HideTweensRunBeforeThePanelGoes) {
  ProbePanel* panel = NewPanel();
  panel->m_HideTweens = {TweenOf(panel->gameObject(), 0.3f)};
  panel->Show();
  // Drops the entries made by Show, so the final check sees the hide alone.
  panel->calls.clear();

  panel->Hide();
  EXPECT_TRUE(panel->Hiding());
  EXPECT_FALSE(InputOn());
  EXPECT_TRUE(panel->gameObject().activeSelf());

  StepFrames(3, 0.1);
  EXPECT_FALSE(panel->Hiding());
  EXPECT_TRUE(InputOn());
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_EQ(panel->calls, Calls{"OnHide"});
}

// The hide starts while the show tweens run: the first end call switches input on, the later one
// finds the flag clear and leaves input as others set it.
TEST_F(WPanelTest, OnlyTheFirstPendingEndCallReleasesInput) {
  ProbePanel* panel = NewPanel();
  panel->m_ShowTweens = {TweenOf(panel->gameObject(), 0.7f)};
  panel->m_HideTweens = {TweenOf(panel->gameObject(), 0.3f)};
  panel->Show();
  // Hide starts at 0.2 s, so its end call is due at 0.5 s, ahead of the show's at 0.7 s.
  StepFrames(2, 0.1);
  panel->Hide();

  StepFrames(3, 0.1);
  EXPECT_TRUE(InputOn());
  EXPECT_FALSE(panel->gameObject().activeSelf());
  WindowRoot::SetEventSystemEnabled(false);

  // Goes on to 0.8 s, past the show's end call. OnShow still runs, although the panel is already
  // inactive, but input stays off.
  StepFrames(3, 0.1);
  EXPECT_FALSE(InputOn());
  EXPECT_EQ(panel->calls.back(), "OnShow");
}

TEST_F(WPanelTest, APanelDestroyedWhileHoldingInputOffSwitchesItOnAgain) {
  ProbePanel* panel = NewPanel();
  panel->m_ShowTweens = {TweenOf(panel->gameObject(), 1)};
  panel->Show();
  ASSERT_FALSE(InputOn());

  engine::Destroy(&panel->gameObject());
  // One 0.02 s step is far from the 1 s tween end, so input can only have come back through the
  // destruction.
  StepFrames(1, 0.02);
  EXPECT_TRUE(InputOn());
}

TEST_F(WPanelTest, TheFirstSetActiveInitialisesBeforeChangingTheFlag) {
  for (bool active : {true, false}) {
    SCOPED_TRACE(active);
    ProbePanel* panel = NewPanel();
    panel->transform().SetLocalPosition({3, 4, 0});
    // Taken after creation, so an enable caused by adding the component is not counted against
    // SetActive.
    const int enabledBefore = panel->enableCount;

    panel->SetActive(active);
    EXPECT_EQ(panel->calls, Calls{"Init:active"});
    EXPECT_TRUE(panel->IsStart());
    EXPECT_EQ(panel->m_Position_, engine::Vector3(3, 4, 0));
    EXPECT_EQ(panel->gameObject().activeSelf(), active);
    EXPECT_EQ(panel->activeInHierarchy(), active);
    EXPECT_EQ(panel->enableCount, enabledBefore) << "the same flag again changes nothing";
  }
}

// No show or hide tweens are set, so both calls finish at once and no frames need stepping.
TEST_F(WPanelTest, InitRunsOnceOverShowsAndHides) {
  ProbePanel* panel = NewPanel();
  for (int i = 0; i < 3; ++i) {
    panel->Show();
    panel->Hide();
  }
  EXPECT_EQ(panel->initCount, 1);
  EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(WPanelTest, ATopPanelMovesUnderTheTopLayerKeepingItsWorldPosition) {
  ProbePanel* panel = NewPanel();
  panel->isTopWindow = true;
  rootObject->transform().SetLocalPosition({0, 0, 0});
  // The layer sits at an offset from the root, so reparenting with the local position kept would
  // shift the panel by (10, 20) and fail the check.
  top->transform().SetLocalPosition({10, 20, 0});
  panel->transform().SetPosition({100, 200, 0});

  panel->Show();
  EXPECT_EQ(panel->transform().parent(), &top->transform());
  EXPECT_EQ(panel->transform().position(), engine::Vector3(100, 200, 0));
}

// Content ignores its 1 second hide set: no frame is stepped, yet the object is inactive, the set
// is not playing and input was not held.
TEST_F(WPanelTest, ContentHidesAtOnceEvenWithHideTweens) {
  auto* content = NewPanel<ProbeContent>("Item");
  content->m_HideTweens = {TweenOf(content->gameObject(), 1)};
  content->Show();
  content->SetContent({std::any(1), std::any(std::string("two"))});
  EXPECT_EQ(content->filledWith, 2u);

  content->Hide();
  EXPECT_FALSE(content->gameObject().activeSelf());
  EXPECT_FALSE(content->Hiding());
  EXPECT_TRUE(InputOn());
  EXPECT_FALSE(content->m_HideTweens.front()->isPlaying());
}

TEST_F(WPanelTest, ACopyKeepsTheAuthoredStateWithItsOwnTweenSetsAndStartsAfresh) {
  ProbePanel* panel = NewPanel();
  panel->m_ShowTweens = {TweenOf(panel->gameObject(), 0.4f)};
  panel->isTopWindow = true;
  panel->m_PlayTweenStopEvent = false;
  // Gives the source a parameter and starts it, so the checks below show that neither is carried
  // into the copy.
  panel->Show(7);

  auto* copy = engine::Instantiate(*panel, &rootObject->transform());
  EXPECT_FALSE(copy->IsStart());
  EXPECT_FALSE(copy->m_Param_.has_value());
  EXPECT_TRUE(copy->isTopWindow);
  EXPECT_FALSE(copy->m_PlayTweenStopEvent);
  ASSERT_EQ(copy->m_ShowTweens.size(), 1u);
  // The reference must lead to the set on the copy's object; one still pointing at the source
  // would play the wrong panel's tweens.
  EXPECT_EQ(copy->m_ShowTweens[0].get(), copy->gameObject().GetComponent<TweenSet>());
}

}  // namespace
