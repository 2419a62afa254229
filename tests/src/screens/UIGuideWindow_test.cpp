#include "screens/collection/UIGuideWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "GuideFixture.h"
#include "screens/collection/UIUserAbilityWindow.h"
#include "screens/map/UIAwardAnimationWindow.h"

namespace {

// Sections: a forced step · a free step · chains · missing targets · where the guide starts.

class GuideWindowTest : public GuideTest {
 protected:
  // The key has to be passed as a 32-bit integer, the type the window parameter carries here. The
  // extra frame lets the step settle before the tests look at it.
  UIGuideWindow* ShowGuide(std::int32_t key) {
    auto* guide = dynamic_cast<UIGuideWindow*>(manager.ShowWindow("UIGuideWindow", key));
    StepFrames(1, 0.1);
    return guide;
  }

  UIGuideWindow* Guide() { return manager.GetWindow<UIGuideWindow>("UIGuideWindow", true); }

  int BeginReadShows() {
    ProbeWindow* level = StandIn("UIBeginReadWindow");
    return static_cast<int>(std::count(level->calls.begin(), level->calls.end(), "Show"));
  }

  // Searches the children of targetParent for the first text, skipping the lifted copy because a
  // copied control can contain text of its own. Gives an empty string when no hint is there.
  static std::string HintText(const UIGuideWindow& guide) {
    for (int i = 0; i < guide.targetParent->childCount(); ++i) {
      engine::GameObject& child = guide.targetParent->GetChild(i)->gameObject();
      if (&child.transform() == guide.tmpTarget.get()) continue;
      if (auto* text = child.GetComponentInChildren<engine::Text>()) return text->text();
    }
    return "";
  }
};

// ---- a forced step ------------------------------------------------------------------------------

TEST_F(GuideWindowTest, AForcedStepDimsTheScreenAndLiftsACopyOfTheLevelWithItsHint) {
  engine::GameObject* slot = LevelSlot();
  ASSERT_NE(slot, nullptr);
  // Slot and centre are taken before the guide starts, because the guide hides the real level and
  // the copy has to be compared with where it was.
  const engine::Vector2 slotCentre = CentreOf(slot->transform());
  UIGuideWindow* guide = ShowGuide(1);
  ASSERT_NE(guide, nullptr);
  ASSERT_TRUE(guide->activeInHierarchy());

  // A forced step dims with black at alpha 176 of 255, about 0.69; a free step leaves the
  // background at alpha 0.
  EXPECT_FLOAT_EQ(guide->bg->color().a, 176.0f / 255);
  EXPECT_EQ(guide->bg->color().r, 0);
  EXPECT_FALSE(guide->m_ClickToBack);
  EXPECT_FALSE(slot->activeSelf()) << "the real level hides while its copy shows";
  ASSERT_TRUE(guide->tmpTarget);
  EXPECT_EQ(guide->tmpTarget->parent(), guide->targetParent.get());
  const engine::Vector2 copyCentre = CentreOf(*guide->tmpTarget);
  EXPECT_FLOAT_EQ(copyCentre.x, slotCentre.x);
  EXPECT_FLOAT_EQ(copyCentre.y, slotCentre.y);
  EXPECT_EQ(HintText(*guide), "点这里，开始<color=#B5500B>第一关</color>的阅读吧！");
  ASSERT_TRUE(guide->action);
}

TEST_F(GuideWindowTest, AForcedStepIgnoresTapsBesideTheCopyAndPassesATapOnItOnce) {
  engine::GameObject* slot = LevelSlot();
  UIGuideWindow* guide = ShowGuide(1);
  // Holding the event here keeps it readable after the guide has closed, so its listeners can
  // still be counted.
  const std::shared_ptr<ButtonClickedEvent> realClick = guide->action;

  // The last point has the level's own x and lies 120 units away in y, so it checks the edge of
  // the copy and not just distant spots.
  for (const engine::Vector2 beside : {engine::Vector2{100, 1000}, engine::Vector2{660, 300},
                                       engine::Vector2{kLevelX, kLevelY + 120}}) {
    Tap(beside.x, beside.y);
    EXPECT_EQ(BeginReadShows(), 0);
    EXPECT_TRUE(guide->activeInHierarchy());
  }

  Tap(kLevelX, kLevelY);
  // One tap must reach the level exactly once: the guide both listens to the real event and passes
  // the tap on, which could otherwise double or loop.
  EXPECT_EQ(BeginReadShows(), 1) << "the real level's handler ran once";
  EXPECT_EQ(std::any_cast<std::int32_t>(StandIn("UIBeginReadWindow")->m_Param_), 1);
  StepFrames(5, 0.1);
  EXPECT_FALSE(guide->activeInHierarchy()) << "the chain's only step was taken";
  EXPECT_TRUE(slot->activeSelf());
  EXPECT_EQ(realClick->listenerCount(), 0u) << "the guide no longer listens to the real level";
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
}

TEST_F(GuideWindowTest, AGuideDestroyedDuringAStepGivesTheLevelBack) {
  engine::GameObject* slot = LevelSlot();
  UIGuideWindow* guide = ShowGuide(1);
  const std::shared_ptr<ButtonClickedEvent> realClick = guide->action;
  // Destroys the window in the middle of a step, without a tap. The cleanup then has to come from
  // the destruction itself, or the level would stay hidden on the map.
  manager.DestroyWindow(guide);
  StepFrames(1, 0.1);
  EXPECT_TRUE(slot->activeSelf());
  EXPECT_EQ(realClick->listenerCount(), 0u);
}

// ---- a free step --------------------------------------------------------------------------------

TEST_F(GuideWindowTest, AFreeLastStepIsClearAndAnyTapBesideTheCopyEndsIt) {
  engine::GameObject& bag = MapControl("Bar/BagBtn").gameObject();
  const engine::Vector2 bagCentre = CentreOf(bag.transform());
  UIGuideWindow* guide = ShowGuide(3);
  ASSERT_TRUE(guide->activeInHierarchy());
  EXPECT_EQ(guide->bg->color().a, 0);
  EXPECT_TRUE(guide->m_ClickToBack);
  EXPECT_FALSE(bag.activeSelf());
  const engine::Vector2 copyCentre = CentreOf(*guide->tmpTarget);
  EXPECT_FLOAT_EQ(copyCentre.x, bagCentre.x);
  EXPECT_FLOAT_EQ(copyCentre.y, bagCentre.y);

  // A point away from the bag's copy. In a forced step this tap would be ignored; here it closes
  // the guide without pressing the bag button.
  Tap(200, 900);
  StepFrames(5, 0.1);
  EXPECT_FALSE(guide->activeInHierarchy());
  EXPECT_TRUE(bag.activeSelf()) << "the real bag button is back";
  EXPECT_EQ(bag.GetComponent<UIButtonExtension>()->onClick()->listenerCount(), 0u);
}

// ---- chains -------------------------------------------------------------------------------------

TEST_F(GuideWindowTest, TheNextStepOfAChainFollowsATapOnTheCopyAtOnce) {
  // A chain of two: step 7 is forced and points at the level, its nextid leads to the free step 8
  // on the bag button, and -1 ends the chain.
  UseGuide(R"(<s id="7" nextid="8" bforce="true" targetname="GuideMapItem"
                 prefabname="Prefabs/UI/Items/GuideHint" content="one"/>
              <s id="8" nextid="-1" bforce="false" targetname="GuideBagBtn"
                 prefabname="Prefabs/UI/Items/GuideHintRight" content="two"/>)");
  engine::GameObject* slot = LevelSlot();
  engine::GameObject& bag = MapControl("Bar/BagBtn").gameObject();
  UIGuideWindow* guide = ShowGuide(7);
  EXPECT_EQ(HintText(*guide), "one");

  Tap(kLevelX, kLevelY);
  EXPECT_EQ(BeginReadShows(), 1);
  EXPECT_TRUE(guide->activeInHierarchy());
  // A higher sibling index is drawn later and so on top. The tap has just opened the level window,
  // and the guide has to move above it for the second step to be seen.
  EXPECT_GT(guide->cachedTransform().GetSiblingIndex(),
            StandIn("UIBeginReadWindow")->cachedTransform().GetSiblingIndex())
      << "the next step shows above the window the level opened";
  EXPECT_TRUE(slot->activeSelf());
  EXPECT_FALSE(bag.activeSelf());
  EXPECT_EQ(guide->bg->color().a, 0);
  EXPECT_EQ(HintText(*guide), "two");
  // The first step's objects are gone only after a frame. The two children left are the second
  // step's copy and its hint.
  StepFrames(1, 0.1);
  EXPECT_EQ(guide->targetParent->childCount(), 2) << "the first step's copy and hint are gone";

  Tap(200, 900);
  StepFrames(5, 0.1);
  EXPECT_FALSE(guide->activeInHierarchy());
  EXPECT_TRUE(bag.activeSelf());
}

TEST_F(GuideWindowTest, AChainWithoutStepsLeftOrUnknownShowsNothing) {
  const struct {
    const char* name;
    std::int32_t key;
    bool takenBefore;
    const char* warning;
  } cases[] = {
      {"a key guide.xml does not define", 99, false, "UIGuideWindow: no guide chain 99"},
      {"a chain whose steps were all taken", 1, true,
       "UIGuideWindow: the guide chain 1 has no steps left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a freshly initialised configuration; only the second uses its chain up
    // first, by walking through the single step of chain 1.
    GuideConfig::Singleton()->Init();
    if (c.takenBefore) {
      ShowGuide(c.key);
      Tap(kLevelX, kLevelY);
      StepFrames(5, 0.1);
    }
    // Cleared after the first walk, so the warning must come from the call being checked.
    log.Clear();
    UIGuideWindow* guide = ShowGuide(c.key);
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(guide->activeInHierarchy());
    EXPECT_TRUE(log.Contains(c.warning));
    EXPECT_TRUE(LevelSlot()) << "the level stays on the map";
    // A guide that shows nothing must not leave input switched off, or the map would no longer
    // react to taps.
    EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
  }
}

// ---- missing targets ----------------------------------------------------------------------------

TEST_F(GuideWindowTest, AStepWhoseControlIsNotOnScreenIsSkipped) {
  engine::GameObject* far =
      engine::GameObject::CreateWith<engine::RectTransform>("FarAway", &rootObject->transform());
  auto& farRect = static_cast<engine::RectTransform&>(far->transform());
  farRect.SetSizeDelta({100, 100});
  farRect.SetAnchoredPosition({-900, 0});
  engine::GameObject* hidden =
      engine::GameObject::CreateWith<engine::RectTransform>("Hidden", &rootObject->transform());
  hidden->SetActive(false);
  // Four ways for a target to be unavailable: no such object, outside the screen, inactive, and no
  // name given.
  const char* targets[] = {"NoSuchControl", "FarAway", "Hidden", ""};
  for (const char* missing : targets) {
    SCOPED_TRACE(missing);
    // Forced steps matter most here: skipping one must not leave the player behind a dimmed screen
    // that waits for a tap on a copy that isn't there.
    for (const bool forced : {true, false}) {
      UseGuide(std::string(R"(<s id="1" nextid="-1" bforce=")") + (forced ? "true" : "false") +
               R"(" targetname=")" + missing +
               R"(" prefabname="Prefabs/UI/Items/GuideHint" content="x"/>)");
      log.Clear();
      UIGuideWindow* guide = ShowGuide(1);
      EXPECT_FALSE(guide->activeInHierarchy());
      EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
      EXPECT_TRUE(log.Contains(std::string("UIGuideWindow: step 1 skipped, '") + missing +
                               "' is not on screen"));
    }
  }

  // The first step's control is off screen, so it is passed over and step 2 runs from the same
  // ShowGuide call.
  UseGuide(R"(<s id="1" nextid="2" bforce="true" targetname="FarAway" prefabname="" content="x"/>
              <s id="2" nextid="-1" bforce="true" targetname="GuideMapItem" prefabname=""
                 content="y"/>)");
  UIGuideWindow* guide = ShowGuide(1);
  EXPECT_TRUE(guide->activeInHierarchy()) << "the chain goes on with the next step";
  // The level can't be found on the map while the guide hides it, which shows that the second step
  // really took hold.
  EXPECT_FALSE(LevelSlot());
}

TEST_F(GuideWindowTest, ACopyOfAControlWithoutAButtonStillEndsTheStep) {
  // The target is given as a path, parent and child. The child has no button, so there is no click
  // event to forward and action stays empty; the tap on the copy must still end the step.
  engine::GameObject* holder = Stretched("Holder", rootObject);
  engine::GameObject* plain =
      engine::GameObject::CreateWith<engine::RectTransform>("Plain", &holder->transform());
  static_cast<engine::RectTransform&>(plain->transform()).SetSizeDelta({200, 200});
  UseGuide(
      R"(<s id="1" nextid="-1" bforce="true" targetname="Holder/Plain" prefabname="" content="x"/>)");
  UIGuideWindow* guide = ShowGuide(1);
  ASSERT_TRUE(guide->activeInHierarchy());
  EXPECT_FALSE(guide->action);
  Tap(375, 667);
  StepFrames(5, 0.1);
  EXPECT_FALSE(guide->activeInHierarchy());
  EXPECT_TRUE(plain->activeSelf());
}

// ---- where the guide starts ---------------------------------------------------------------------

TEST_F(GuideWindowTest, LeavingTheFirstLevelsAwardAnimationPointsAtTheReport) {
  // The award animation is opened for level 1, the case that starts the guide when the window is
  // left.
  StoreBag("2", {BagEntry(101, 1, true)});
  auto* animation = Open<UIAwardAnimationWindow>("UIAwardAnimationWindow", std::int32_t{1});
  animation->ToBack();
  StepFrames(1, 0.1);
  UIGuideWindow* guide = Guide();
  ASSERT_NE(guide, nullptr);
  ASSERT_TRUE(guide->activeInHierarchy());
  EXPECT_EQ(guide->target.get(), &MapControl("Bar/ReportBtn"));
  EXPECT_FLOAT_EQ(guide->bg->color().a, 176.0f / 255);
  // The map remembers that the bag is still to be explained; leaving the report uses this flag to
  // decide whether to go on.
  EXPECT_TRUE(map->bBagGuide);
}

TEST_F(GuideWindowTest, TheReportContinuesWithTheBagOnlyWhenTheBagGuideIsPending) {
  auto ability = std::make_shared<MessageData::UserAbilityData>();
  MessageData::UserAbilityDataJsonTypes::Data data;
  data.userCurrent = "2";
  ability->data = data;
  Store<UserAbilityDataSetting>(ability);
  StoreBag("2", {});
  // The pending case comes second, so the first run can't be satisfied or spoiled by a guide
  // opened earlier in the loop.
  for (const bool pending : {false, true}) {
    SCOPED_TRACE(pending);
    map->bBagGuide = pending;
    auto* report = Open<UIUserAbilityWindow>("UIUserAbilityWindow");
    ASSERT_TRUE(report->activeInHierarchy());
    report->ToBack();
    StepFrames(5, 0.1);
    UIGuideWindow* guide = Guide();
    // The guide may not exist yet when nothing was pending, so a null pointer counts as not shown.
    EXPECT_EQ(guide && guide->activeInHierarchy(), pending);
    if (pending) {
      EXPECT_EQ(guide->target.get(), &MapControl("Bar/BagBtn"));
    }
    // Holds for both cases: leaving the report uses the flag up, so a later visit to the report
    // doesn't start the bag guide again.
    EXPECT_FALSE(map->bBagGuide);
  }
}

}  // namespace
