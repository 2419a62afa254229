/*
 * Checks the message panel from the raising call to the message's end. Toast keeps one shared
 * panel, so a test shapes the loaded template first, then raises messages, steps frames and
 * compares the panel's records with its child objects. A template changed after the panel exists
 * would come too late for that panel. Teardown removes the panel, so each test starts without one.
 */
#include "ui/Toast.h"

#include <gmock/gmock.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "config/TextInfoConfig.h"
#include "engine/platform/exceptions.h"
#include "engine/time/time.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "resources/RPrefab.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kToastPath = "Prefabs/UI/Common/Toast";

// The toast over the window fixture's root, from tests/fixtures/ui/dialog: minimum width 300,
// padding 40, no show tweens unless a test gives the template some. Every character is 10 units
// wide.
class ToastTest : public WindowTest {
 protected:
  ToastTest() {
    RegisterToastReader();
    engine::Resources::SetRoot(std::string(READINGMAP_FIXTURES_DIR) + "/ui/dialog/Resources");
    engine::Text::SetDefaultFont(std::make_shared<engine::FixedAdvanceFont>(10));
    // ShowWith takes its wording from this table, so it has to be loaded before a test raises a
    // message by id.
    TextInfoConfig::Singleton()->Init();
  }

  // The panel, the time scale and the default font are shared beyond one test. Left alone, a time
  // scale of 0 would freeze lifetimes in the tests that follow.
  void TearDown() override {
    Toast::Destory();
    engine::Time::SetTimeScale(1);
    engine::Text::SetDefaultFont(nullptr);
    WindowTest::TearDown();
  }

  // Makes every message live `seconds`, before the panel is first created.
  static void GiveLifetime(float seconds) {
    // Changes the loaded template itself, so the panel later made from it gets this single tween
    // as its show tweens, and the tween's length becomes the message lifetime.
    engine::GameObject* panelTemplate = RPrefab::Singleton()->Load(kToastPath).get();
    panelTemplate->GetComponent<Toast>()->m_ShowTweens = {TweenOf(*panelTemplate, seconds)};
  }

  static std::vector<std::string> RecordTexts() {
    std::vector<std::string> texts;
    for (const ToastData& record : Toast::Singleton()->toastDatas) texts.push_back(record.m_sText);
    return texts;
  }

  // The texts of the message items, in sibling order.
  static std::vector<std::string> ItemTexts() {
    std::vector<std::string> texts;
    engine::Transform& panel = Toast::Singleton()->cachedTransform();
    for (int i = 0; i < panel.childCount(); ++i) {
      texts.push_back(
          panel.GetChild(i)->gameObject().GetComponentInChildren<engine::Text>()->text());
    }
    return texts;
  }

  static float BackgroundWidth(int item) {
    engine::Transform& panel = Toast::Singleton()->cachedTransform();
    auto* image = panel.GetChild(item)->gameObject().GetComponentInChildren<engine::Image>();
    return static_cast<engine::RectTransform&>(image->transform()).rect().width;
  }
};

TEST_F(ToastTest, ThePanelIsCreatedOnceUnderTheTopLayer) {
  Toast* toast = Toast::Singleton();

  EXPECT_EQ(toast, Toast::Singleton());
  EXPECT_EQ(toast->cachedTransform().parent(), &top->transform());
  EXPECT_EQ(toast->cachedGameObject().name(), "Toast");
  EXPECT_TRUE(toast->activeInHierarchy());
}

TEST_F(ToastTest, TwoToastsInOneFrameShowNewestFirstAndLeaveOneLifetimeLater) {
  GiveLifetime(1.5f);
  Toast::Show("first");
  Toast::Show("second");

  // New records go in at the front while new items are appended as last sibling, so the two lists
  // run in opposite orders.
  EXPECT_THAT(RecordTexts(), ElementsAre("second", "first"));
  EXPECT_THAT(ItemTexts(), ElementsAre("first", "second"));
  EXPECT_NE(Toast::Singleton()->toastDatas.front().m_iInstanceID,
            Toast::Singleton()->toastDatas.back().m_iInstanceID);

  // Fourteen steps of 0.1 reach 1.4, short of the 1.5 lifetime. The next step completes it, and
  // both messages end in that same frame.
  StepFrames(14, 0.1);
  EXPECT_THAT(ItemTexts(), ElementsAre("first", "second"));

  StepFrames(1, 0.1);
  EXPECT_THAT(RecordTexts(), IsEmpty());
  EXPECT_EQ(Toast::Singleton()->cachedTransform().childCount(), 0);
}

TEST_F(ToastTest, LifetimeStandsStillWhileTheTimeScaleIsZero) {
  GiveLifetime(0.5f);
  Toast::Show("paused");
  engine::Time::SetTimeScale(0);

  StepFrames(10, 0.1);
  EXPECT_THAT(RecordTexts(), ElementsAre("paused"));

  engine::Time::SetTimeScale(1);
  // The ten paused frames must not count. Seven running steps give 0.7, which passes the 0.5
  // lifetime with some margin for rounding.
  StepFrames(7, 0.1);
  EXPECT_THAT(RecordTexts(), IsEmpty());
}

TEST_F(ToastTest, WithoutShowTweensMessagesGoAtTheNextUpdate) {
  Toast::Show("brief");
  EXPECT_THAT(ItemTexts(), ElementsAre("brief"));

  // The frame has zero length, so the message ends because an update ran and not because time
  // passed.
  StepFrames(1, 0);
  EXPECT_THAT(RecordTexts(), IsEmpty());
  EXPECT_EQ(Toast::Singleton()->cachedTransform().childCount(), 0);
}

struct WidthCase {
  const char* name;
  int characters;
  float width;
};

class ToastWidthTest : public ToastTest, public testing::WithParamInterface<WidthCase> {};

TEST_P(ToastWidthTest, BackgroundFitsTheTextOrTheMinimumBothPadded) {
  Toast::Show(std::string(GetParam().characters, 'x'));

  EXPECT_FLOAT_EQ(BackgroundWidth(0), GetParam().width);
}

// At 10 units a character the texts are 100, 280 and 300 wide. The expected backgrounds are 300 +
// 40, 280 + 40 and 300 + 40, so a text of 280 keeps its own width although it is below 300.
const WidthCase kWidthCases[] = {
    {"NarrowTextTakesTheMinimum", 10, 340},
    {"WideTextTakesItsOwnWidth", 28, 320},
    {"TextAtTheMinimumTakesItsOwnWidth", 30, 340},
};

INSTANTIATE_TEST_SUITE_P(Widths, ToastWidthTest, testing::ValuesIn(kWidthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToastTest, ShowWithFillsTheTableTextWithTheValues) {
  Toast::ShowWith(TEXT_TYPE::TEXT_INFO_UNLOCK_POP_0_TEXT, std::vector<std::any>{7});

  const ToastData& record = Toast::Singleton()->toastDatas.front();
  EXPECT_EQ(record.m_iId, static_cast<int>(TEXT_TYPE::TEXT_INFO_UNLOCK_POP_0_TEXT));
  EXPECT_EQ(record.m_sText, "第7关还没有开放，敬请期待！");
  EXPECT_THAT(ItemTexts(), ElementsAre(record.m_sText));
}

TEST_F(ToastTest, AnIdWithoutTextShowsTheKeyAndTheValues) {
  // The fallback text lists the number of the id and then each value with its index. Id 98 is
  // raised last, so its record comes first below.
  Toast::ShowWith(static_cast<TEXT_TYPE>(99), std::vector<std::any>{7, std::string("abc")});
  Toast::ShowWith(static_cast<TEXT_TYPE>(98));

  EXPECT_THAT(RecordTexts(), ElementsAre("key = 98,", "key = 99,values[0] = 7,values[1] = abc,"));
}

TEST_F(ToastTest, DestoryTakesTheItemsAndTheirPendingEnds) {
  GiveLifetime(0.5f);
  Toast::Show("kept?");
  engine::Ref<engine::GameObject> oldPanel = &Toast::Singleton()->cachedGameObject();

  Toast::Destory();
  // The second call finds no panel and must do nothing. The second of frames that follows outlasts
  // the 0.5 lifetime, so an end still pending would have come due.
  Toast::Destory();
  StepFrames(10, 0.1);

  EXPECT_FALSE(oldPanel);
  Toast* fresh = Toast::Singleton();
  EXPECT_THAT(fresh->toastDatas, IsEmpty());
  EXPECT_EQ(fresh->cachedTransform().childCount(), 0);
}

TEST_F(ToastTest, AMissingPanelResourceFailsTheRaisingCall) {
  engine::Resources::SetRoot(std::string(READINGMAP_FIXTURES_DIR) + "/ui/Resources");

  EXPECT_THROW(Toast::Show("lost"), engine::NullReferenceException);
}

TEST_F(ToastTest, OnFlinishedIgnoresAbsentAndForeignItems) {
  GiveLifetime(5);
  Toast::Show("stays");
  Toast* toast = Toast::Singleton();
  engine::GameObject* stranger = engine::GameObject::Create("Stranger");

  toast->OnFlinished(nullptr);
  toast->OnFlinished(stranger);

  EXPECT_THAT(RecordTexts(), ElementsAre("stays"));
}

}  // namespace
