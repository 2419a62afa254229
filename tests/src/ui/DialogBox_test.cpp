/*
 * Checks the shared dialog box: its queue, texts, templates, filters and failure handling. Show
 * raises a dialog from given texts and ShowWith from a type's template; the first opens at once
 * and later ones wait. A button, or a direct OnConfirm, OnCancel or OnClose, hides the open
 * dialog, runs its callback and brings up the next. The box is a singleton built on first use, so
 * resources and readers must be set up before a test touches it, and it is destroyed after each
 * test.
 */
#include "ui/DialogBox.h"
#include "engine/ui/texture.h"

#include <gmock/gmock.h>

#include <any>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "config/TextInfoConfig.h"
#include "engine/platform/exceptions.h"
#include "engine/tween/tween_prefab_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/event_data.h"
#include "resources/RPrefab.h"
#include "ui/Toast.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Button values are flags: kConfirm | kCancel raises a dialog with both buttons.
constexpr DIALOG_BOTTON_TYPE kConfirm = DIALOG_BOTTON_TYPE::CONFIRM;
constexpr DIALOG_BOTTON_TYPE kCancel = DIALOG_BOTTON_TYPE::CANCEL;
constexpr DIALOG_BOTTON_TYPE kClose = DIALOG_BOTTON_TYPE::CLOSE;
constexpr DIALOG_TYPE kExitGame = DIALOG_TYPE::EXIT_GAME;

std::string ButtonName(DIALOG_BOTTON_TYPE button) {
  switch (button) {
    case DIALOG_BOTTON_TYPE::CONFIRM:
      return "CONFIRM";
    case DIALOG_BOTTON_TYPE::CANCEL:
      return "CANCEL";
    case DIALOG_BOTTON_TYPE::CLOSE:
      return "CLOSE";
  }
  // Reached by a value that is not one single button, such as a combination of flags.
  return "?";
}

// The dialog box over the window fixture's root, from tests/fixtures/ui/dialog, with the shipped
// text and dialog tables unless a test loads the fixture's own. Callbacks write
// "<name>:<button>" into `calls`.
class DialogBoxTest : public WindowTest {
 protected:
  // Building the box needs its prefab reader and a resource root that holds the prefab. Both are
  // set here, while the box itself is not yet made, so a test can still change the root.
  DialogBoxTest() {
    RegisterDialogBoxReader();
    engine::Resources::SetRoot(Fixtures() + "/Resources");
    TextInfoConfig::Singleton()->Init();
  }

  void TearDown() override {
    // The box goes before the window fixture is taken down, since it hangs under that fixture's
    // top layer. Init then restores the shipped tables for later tests, in case this one loaded
    // the fixture's.
    DialogBox::Destory();
    TextInfoConfig::Singleton()->Init();
    WindowTest::TearDown();
  }

  static std::string Fixtures() { return std::string(READINGMAP_FIXTURES_DIR) + "/ui/dialog"; }

  // Confirm and cancel labels "OK" and "Cancel"; EXIT_GAME: no title, all three buttons, body
  // "第%1关&n共%2本", confirm "去第%1关", default cancel, closed by a background tap.
  static void UseFixtureTables() {
    TextInfoConfig::Singleton()->ReInit(Fixtures() + "/config/textinfo.xml",
                                        Fixtures() + "/config/dialog.xml");
  }

  // The callback holds a pointer to the test. That is sound because TearDown destroys the box,
  // which drops dialogs still open or waiting without calling them back.
  DialogBoxCallback Record(const std::string& name) {
    return [this, name](DIALOG_BOTTON_TYPE button,
                        const std::optional<std::vector<std::any>>& values) {
      calls.push_back(name + ":" + ButtonName(button));
      // Stays without a value when the dialog was raised by plain texts, which differs from an
      // empty list.
      lastValues = values;
    };
  }

  // The first call builds the box, so even reading a title through these helpers can create it.
  static DialogBox& Box() { return *DialogBox::Singleton(); }
  static std::string Title() { return Box().labelTitle->text(); }
  static std::string Body() { return Box().labelText->text(); }
  static bool Shown(const engine::Ref<engine::GameObject>& button) { return button->activeSelf(); }

  std::vector<std::string> calls;
  std::optional<std::vector<std::any>> lastValues;
};

TEST_F(DialogBoxTest, TheWindowIsMadeInactiveUnderTheTopLayerOutsideTheManagersList) {
  DialogBox& box = Box();

  EXPECT_EQ(&box, DialogBox::Singleton());
  EXPECT_EQ(box.cachedTransform().parent(), &top->transform());
  EXPECT_EQ(box.cachedGameObject().name(), "DialogBox");
  EXPECT_FALSE(box.activeInHierarchy());
  EXPECT_THAT(manager.Windows(), IsEmpty());
}

TEST_F(DialogBoxTest, ThreeDialogsOpenInRaisingOrderEachAfterThePreviousCallback) {
  DialogBox::Show(kConfirm, Record("one"), {"t1", "b1"});
  DialogBox::Show(kConfirm, Record("two"), {"t2", "b2"});
  DialogBox::Show(kConfirm, Record("three"), {"t3", "b3"});
  EXPECT_EQ(Title(), "t1");
  // The open dialog is not counted: of three raised, two wait.
  EXPECT_EQ(Box().dialogDatas.size(), 2u);

  Box().OnConfirm();
  EXPECT_THAT(calls, ElementsAre("one:CONFIRM"));
  EXPECT_EQ(Title(), "t2");
  EXPECT_TRUE(Box().activeInHierarchy());

  // The second dialog asked for a confirm button only, yet cancel is reported. These methods pass
  // on their own button and do not check which ones are shown.
  Box().OnCancel();
  EXPECT_EQ(Body(), "b3");
  Box().OnClose();

  EXPECT_THAT(calls, ElementsAre("one:CONFIRM", "two:CANCEL", "three:CLOSE"));
  EXPECT_FALSE(Box().dialogData);
  EXPECT_FALSE(Box().activeInHierarchy());
}

TEST_F(DialogBoxTest, TheCallbackRunsWhenTheHideTweensEnd) {
  engine::GameObject* boxTemplate = RPrefab::Singleton()->Load("Prefabs/UI/Common/DialogBox").get();
  // The tween is put on the template before the first Show, because the box is made from that
  // template and would otherwise have no hide tween.
  boxTemplate->GetComponent<DialogBox>()->m_HideTweens = {TweenOf(*boxTemplate, 0.5f)};
  DialogBox::Show(kConfirm, Record("slow"), {"t", "b"});

  Box().OnConfirm();
  // Four frames of 0.1 s reach 0.4 s of the 0.5 s tween, so the callback must still wait; two more
  // pass the end.
  StepFrames(4, 0.1);
  EXPECT_THAT(calls, IsEmpty());

  StepFrames(2, 0.1);
  EXPECT_THAT(calls, ElementsAre("slow:CONFIRM"));
}

TEST_F(DialogBoxTest, ConfirmAndCancelWithOnlyTitleAndBodyTakeTheDefaultLabels) {
  DialogBox::Show(kConfirm | kCancel, Record("ask"), {"title", "body"});
  DialogBox& box = Box();

  EXPECT_TRUE(Shown(box.confirm));
  EXPECT_TRUE(Shown(box.cancel));
  EXPECT_FALSE(Shown(box.close));
  // The two labels were not given, so they come from the shipped text table.
  EXPECT_EQ(box.mTextConfirm->text(), "确定");
  EXPECT_EQ(box.mTextCancel->text(), "取消");

  box.cancel->GetComponent<engine::Button>()->Press();
  EXPECT_THAT(calls, ElementsAre("ask:CANCEL"));
  EXPECT_FALSE(lastValues);
}

TEST_F(DialogBoxTest, PlainTextsFillTheLabelsAndEmptyOnesKeepThePreviousText) {
  // Texts are taken in the order title, body, confirm, cancel; a fifth has no label to go to.
  DialogBox::Show(kClose, {"first title", "first body", "yes", "no", "ignored"});
  EXPECT_EQ(Box().mTextConfirm->text(), "yes");
  EXPECT_EQ(Box().mTextCancel->text(), "no");
  EXPECT_TRUE(Shown(Box().close));
  EXPECT_FALSE(Shown(Box().confirm));
  // Waits behind the first dialog. Its empty title leaves "first title" standing, but the missing
  // confirm label goes back to the default instead of keeping "yes".
  DialogBox::Show(kConfirm, {"", "second body", std::nullopt});

  Box().OnClose();
  EXPECT_EQ(Title(), "first title");
  EXPECT_EQ(Body(), "second body");
  EXPECT_EQ(Box().mTextConfirm->text(), "确定");
}

TEST_F(DialogBoxTest, ATemplateIsFormattedWithItsValuesAndABackgroundTapReportsClose) {
  UseFixtureTables();
  // The values fill the numbered places: %1 becomes 3 and %2 becomes 5, while &n turns into a line
  // break, giving "第3关\n共5本". The confirm label is formatted with the same values.
  DialogBox::ShowWith(kExitGame, Record("exit"), {3, 5});
  DialogBox& box = Box();

  // The template has no title, so the text authored in the prefab remains.
  EXPECT_EQ(Title(), "authored title");
  EXPECT_EQ(Body(), "第3关\n共5本");
  EXPECT_EQ(box.mTextConfirm->text(), "去第3关");
  EXPECT_EQ(box.mTextCancel->text(), "Cancel");
  EXPECT_TRUE(Shown(box.confirm) && Shown(box.cancel) && Shown(box.close));
  EXPECT_TRUE(box.m_ClickToBack);

  engine::PointerEventData tap;
  // The hit object is the box itself and not a button on it, which is what makes this a tap on the
  // background.
  tap.hitObject = &box.cachedGameObject();
  box.OnPointerClick(tap);

  EXPECT_THAT(calls, ElementsAre("exit:CLOSE"));
  ASSERT_TRUE(lastValues);
  // The values given to ShowWith are handed back to the callback unchanged, in their order.
  EXPECT_EQ(lastValues->size(), 2u);
  EXPECT_EQ(std::any_cast<int>((*lastValues)[1]), 5);
}

TEST_F(DialogBoxTest, TheShippedExitDialogBreaksItsLineAndTakesItsOwnLabels) {
  DialogBox::ShowWith(kExitGame);

  EXPECT_EQ(Title(), "提示");
  EXPECT_EQ(Body(), "要离开阅读地图吗？\n今天的阅读进度已经保存好了。");
  EXPECT_EQ(Box().mTextConfirm->text(), "离开");
  EXPECT_EQ(Box().mTextCancel->text(), "再读一会");
  EXPECT_FALSE(Box().m_ClickToBack);
  EXPECT_FALSE(Shown(Box().close));
}

TEST_F(DialogBoxTest, ATypeWithoutTemplateShowsTheFallbackTextAndNoButton) {
  // Without a template there is no body to format, so the text lists the type and each value, and
  // no button is chosen.
  DialogBox::ShowWith(5, Record("unknown"), {1});

  EXPECT_EQ(Body(), "key = 5,values[0] = 1,");
  EXPECT_EQ(Title(), "authored title");
  EXPECT_FALSE(Shown(Box().confirm) || Shown(Box().cancel) || Shown(Box().close));
}

TEST_F(DialogBoxTest, AFilterLetsTheFirstThroughAndDropsRepeatsUntilReset) {
  DialogBox& box = Box();
  // The first call installs the filter, and the second returns false because the type already has
  // one.
  EXPECT_TRUE(box.AppendFilter(kExitGame));
  EXPECT_FALSE(box.AppendFilter(kExitGame));

  DialogBox::ShowWith(kExitGame, Record("a"));
  DialogBox::ShowWith(kExitGame, Record("dropped while open"));
  DialogBox::Show(kConfirm, Record("plain"), {"t", "b"});
  // Just "plain" waits: the repeated exit dialog was dropped and not queued, and a plain dialog
  // has no type for the filter to stop.
  EXPECT_EQ(box.dialogDatas.size(), 1u);
  box.OnConfirm();
  box.OnConfirm();
  // The filter remembers that one dialog has passed even after it closed, so an idle box still
  // drops the next.
  DialogBox::ShowWith(kExitGame, Record("dropped while idle"));
  EXPECT_FALSE(box.dialogData);

  // A reset keeps the filter but lets one more dialog through; removing it, further down, ends the
  // limit, so "free 1" and "free 2" both run.
  EXPECT_TRUE(box.ResetFilter(kExitGame));
  DialogBox::ShowWith(kExitGame, Record("after reset"));
  box.OnConfirm();
  EXPECT_TRUE(box.RemoveFilter(kExitGame));
  DialogBox::ShowWith(kExitGame, Record("free 1"));
  DialogBox::ShowWith(kExitGame, Record("free 2"));
  box.OnConfirm();
  box.OnConfirm();

  EXPECT_THAT(calls, ElementsAre("a:CONFIRM", "plain:CONFIRM", "after reset:CONFIRM",
                                 "free 1:CONFIRM", "free 2:CONFIRM"));
  // Both calls return false once the type has no filter.
  EXPECT_FALSE(box.RemoveFilter(kExitGame));
  EXPECT_FALSE(box.ResetFilter(kExitGame));
}

TEST_F(DialogBoxTest, RemoveFiltersClearsEveryFilter) {
  DialogBox& box = Box();
  box.AppendFilter(kExitGame);
  box.RemoveFilters();

  EXPECT_THAT(box.mFilters, IsEmpty());
  // True again, as for a type that never had a filter.
  EXPECT_TRUE(box.AppendFilter(kExitGame));
}

TEST_F(DialogBoxTest, AFailingCallbackIsLoggedAndTheQueueGoesOn) {
  LogCapture capture;
  DialogBox::Show(kConfirm,
                  [](DIALOG_BOTTON_TYPE, const std::optional<std::vector<std::any>>&) {
                    // The exception must not leave OnConfirm: it is logged, and the next dialog
                    // opens as if the callback had returned normally.
                    throw std::runtime_error("callback broke");
                  },
                  {"t1", "b1"});
  DialogBox::Show(kConfirm, Record("next"), {"t2", "b2"});

  Box().OnConfirm();
  EXPECT_TRUE(capture.Contains("callback broke"));
  EXPECT_EQ(Title(), "t2");

  Box().OnConfirm();
  EXPECT_THAT(calls, ElementsAre("next:CONFIRM"));
}

TEST_F(DialogBoxTest, DestoryEndsTheQueueWithoutCallbacks) {
  DialogBox::Show(kConfirm, Record("open"), {"t1", "b1"});
  DialogBox::Show(kConfirm, Record("waiting"), {"t2", "b2"});
  Box().AppendFilter(kExitGame);
  // A Ref turns false once its object is destroyed, so it can be tested after the box is gone,
  // where a plain pointer could not.
  engine::Ref<engine::GameObject> old = &Box().cachedGameObject();

  DialogBox::Destory();
  // A second call with no box left must do nothing. The frame after it lets the destruction take
  // effect before the Ref is checked.
  DialogBox::Destory();
  StepFrames(1, 0.1);

  EXPECT_FALSE(old);
  EXPECT_THAT(calls, IsEmpty());
  // Builds a new box, which must start with no open dialog, no queue and no filters from the old
  // one.
  DialogBox& fresh = Box();
  EXPECT_FALSE(fresh.dialogData);
  EXPECT_THAT(fresh.dialogDatas, IsEmpty());
  EXPECT_THAT(fresh.mFilters, IsEmpty());
}

TEST_F(DialogBoxTest, AMissingWindowResourceIsLoggedAndFailsTheRaisingCall) {
  LogCapture capture;
  // Points to a root without the dialog prefab. This works because the box has not been built yet;
  // the failed load is logged, and the call that needed the box throws.
  engine::Resources::SetRoot(std::string(READINGMAP_FIXTURES_DIR) + "/ui/Resources");

  EXPECT_THROW(DialogBox::Show(kConfirm, {"t", "b"}), engine::NullReferenceException);
  EXPECT_TRUE(capture.Contains("prefab is not found! path=Prefabs/UI/Common/DialogBox"));
}

// ---- shipped templates
// ---------------------------------------------------------------------------

class ShippedDialogTemplatesTest : public DialogBoxTest {
 protected:
  // Runs after the base constructor and replaces its fixture root with the shipped assets. The
  // shipped prefabs also need the tween and toast readers and the picture decoders, registered
  // before the first load.
  ShippedDialogTemplatesTest() {
    engine::RegisterTweenPrefabReaders();
    RegisterToastReader();
    engine::RegisterPictureDecoders();
    engine::Resources::SetRoot(std::string(READINGMAP_ASSETS_DIR) + "/Resources");
  }

  void TearDown() override {
    // The toast is a singleton as well, so it is destroyed here, before the base takes the windows
    // down.
    Toast::Destory();
    DialogBoxTest::TearDown();
  }
};

TEST_F(ShippedDialogTemplatesTest, TheExitDialogOverAToastClosesThroughItsConfirmButton) {
  Toast::Show("阅读进度已保存");
  DialogBox::ShowWith(kExitGame, Record("exit"));
  // Gives the dialog 0.3 s to appear; input must be enabled by then, or the button could not be
  // used.
  StepFrames(3, 0.1);
  DialogBox& box = Box();
  EXPECT_EQ(Title(), "提示");
  EXPECT_EQ(box.mTextConfirm->text(), "离开");
  EXPECT_TRUE(Shown(box.confirm) && Shown(box.cancel));
  EXPECT_FALSE(Shown(box.close));
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());

  box.confirm->GetComponent<engine::Button>()->Press();
  StepFrames(2, 0.1);
  EXPECT_THAT(calls, ElementsAre("exit:CONFIRM"));
  EXPECT_FALSE(box.activeInHierarchy());
  // About 0.5 s have passed and the toast is still listed, so closing the dialog did not take it
  // along. Another 1.6 s, 2.1 s in all, let it run out by itself.
  EXPECT_EQ(Toast::Singleton()->toastDatas.size(), 1u);

  StepFrames(16, 0.1);
  EXPECT_THAT(Toast::Singleton()->toastDatas, IsEmpty());
}

}  // namespace
