/*
 * Drives a button through queued pointer input and checks the events it raises, then its label,
 * its prefab reader and its static helpers. The pointer tests share a fixture whose listeners
 * write to a journal. Input is only queued at first and takes effect when a frame runs, so each
 * press or move is followed by one. Reader tests build objects straight from JSON, and the lookup
 * tests add a temporary resource folder to that.
 */
#include "ui/UIButtonExtension.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioManager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_decoder.h"
#include "engine/platform/exceptions.h"
#include "engine/platform/pointer.h"
#include "engine/resources/prefab_reader.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab_readers.h"
#include "engine/ui/ui_test_scene.h"
#include "support/temp_dir.h"

namespace {

using engine::GameObject;
using engine::PointerButton;
using testing::ElementsAre;

// Stands in for the main application component on the object "Main".
class MainBehaviour : public engine::Cloneable<MainBehaviour, engine::Behaviour> {};

// The point (150, 150) lies inside the button's rectangle, so input queued there hits it.
constexpr float kX = 150;
constexpr float kY = 150;

// A button over 100..300 x 100..200 of the canvas, whose six events write their names into
// `journal`; long clicks also note the game time they came at.
class UIButtonExtensionTest : public UiTest {
 protected:
  UIButtonExtensionTest() {
    GameObject* box = Target("Button", nullptr, 100, 100, 200, 100);
    button = box->AddComponent<UIButtonExtension>();
    Journal(*button->onClick(), "click");
    Journal(*button->onDown(), "down");
    Journal(*button->onUp(), "up");
    Journal(*button->onEnter(), "enter");
    Journal(*button->onExit(), "exit");
    // Long clicks are kept out of the journal, so tests can compare the exact order of the other
    // events whether or not a long click came.
    button->onLongClick()->AddListener([this] { longClicks.push_back(engine::Time::time()); });
  }

  void Journal(ButtonClickedEvent& event, std::string name) {
    // The listener outlives this call, so it keeps its own copy of the name.
    event.AddListener([this, name] { journal.push_back(name); });
  }

  // Leaves the primary button pressed when it returns. A test that needs the up or the click must
  // call Release afterwards.
  void Hold(double seconds) {
    engine::Pointer::QueueDown(PointerButton::Primary, kX, kY);
    Frame();
    // Adding 0.5 rounds to the nearest whole step, since the cast alone would cut 199.99 down to
    // 199. Four seconds become 200 steps and half a second becomes 25.
    StepFrames(static_cast<int>(seconds / 0.02 + 0.5), 0.02);
  }

  void Release() {
    // The pointer goes up where it went down, which is what lets the release count as a click.
    engine::Pointer::QueueUp(PointerButton::Primary, kX, kY);
    Frame();
  }

  UIButtonExtension* button = nullptr;
  std::vector<std::string> journal;
  std::vector<float> longClicks;
};

TEST_F(UIButtonExtensionTest, TapRaisesEnterDownUpClickThenExit) {
  engine::Pointer::QueueMove(kX, kY);
  Frame();
  Tap(kX, kY);
  EXPECT_TRUE(button->isEnter());
  EXPECT_FALSE(button->isDown());
  // The point (10, 10) is outside the button. Until this move the pointer still rests on it after
  // the tap, which is why isEnter holds above and the exit comes last.
  engine::Pointer::QueueMove(10, 10);
  Frame();
  EXPECT_THAT(journal, ElementsAre("enter", "down", "up", "click", "exit"));
  EXPECT_TRUE(longClicks.empty());
}

struct LongPressCase {
  const char* name;
  bool onLongContinue;
  std::vector<float> lowerBounds;  // of each long click's delay after the press
};

// GoogleTest finds this by argument lookup and prints the case's name in failure messages in place
// of its raw bytes.
void PrintTo(const LongPressCase& c, std::ostream* out) {
  *out << c.name;
}

class UIButtonExtensionLongPress : public UIButtonExtensionTest,
                                   public testing::WithParamInterface<LongPressCase> {};

TEST_P(UIButtonExtensionLongPress, HoldingForFourSeconds) {
  button->onLongContinue = GetParam().onLongContinue;
  // Read before the press is queued. The added 0.02 accounts for the frame in which Hold delivers
  // the press, so delays are measured from that frame.
  const float pressedAt = engine::Time::time() + 0.02f;
  Hold(4);
  EXPECT_TRUE(button->isDown());
  // Stops the test on a different count, because the loop below uses the same index for both
  // vectors.
  ASSERT_EQ(longClicks.size(), GetParam().lowerBounds.size());
  for (std::size_t i = 0; i < longClicks.size(); ++i) {
    // The long click comes in the first frame past the wait, never early. The upper bound leaves
    // 0.1, or five steps of 0.02, so for a wait of 1.5 the delay must lie between 1.5 and 1.6.
    EXPECT_GT(longClicks[i] - pressedAt, GetParam().lowerBounds[i]);
    EXPECT_LT(longClicks[i] - pressedAt, GetParam().lowerBounds[i] + 0.1f);
  }
  Release();
  // A long click does not use up the press: the release still raises both the up and the ordinary
  // click.
  EXPECT_THAT(journal, ElementsAre("enter", "down", "up", "click"));
}

INSTANTIATE_TEST_SUITE_P(Cases, UIButtonExtensionLongPress,
                         testing::Values(LongPressCase{"Once", false, {1.5f}},
                                         LongPressCase{"Repeating", true, {1.5f, 3.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIButtonExtensionTest, SecondaryButtonRaisesNothing) {
  engine::Pointer::QueueDown(PointerButton::Secondary, kX, kY);
  Frame();
  // Two seconds of holding exceed the 1.5 wait, so a long press started by this button would have
  // shown up.
  StepFrames(100, 0.02);
  engine::Pointer::QueueUp(PointerButton::Secondary, kX, kY);
  Frame();
  // Only the press events are ruled out. The pointer is over the button, so an enter may be in the
  // journal.
  EXPECT_THAT(journal, testing::Not(testing::Contains(testing::AnyOf("down", "up", "click"))));
  EXPECT_TRUE(longClicks.empty());
  EXPECT_FALSE(button->isDown());
}

TEST_F(UIButtonExtensionTest, DisablingWhileHeldEndsTheLongPressAndTheUp) {
  button->onLongContinue = true;
  // Half a second is well short of the 1.5 wait, so the long press is still pending when the
  // button is disabled.
  Hold(0.5);
  button->SetEnabled(false);
  EXPECT_FALSE(button->isDown());
  StepFrames(100, 0.02);
  button->SetEnabled(true);
  // Two seconds pass while disabled and two more once enabled again. Either stretch would be
  // enough for a long click if the interrupted press were kept or resumed.
  StepFrames(100, 0.02);
  Release();
  EXPECT_TRUE(longClicks.empty());
  EXPECT_THAT(journal, testing::Not(testing::Contains("up")));
}

TEST_F(UIButtonExtensionTest, NotInteractableIgnoresPressesButNotEnter) {
  button->SetInteractable(false);
  engine::Pointer::QueueMove(kX, kY);
  Frame();
  // Held beyond the long click's wait, so the button's refusal is checked for the long press as
  // well as for the release and the later tap.
  Hold(2);
  Release();
  Tap(kX, kY);
  EXPECT_THAT(journal, ElementsAre("enter"));
  EXPECT_TRUE(longClicks.empty());
}

TEST_F(UIButtonExtensionTest, SubmitClicks) {
  engine::SubmitEventData submit;
  // Submit bypasses the pointer, so the click comes without a down or an up before it.
  button->OnSubmit(submit);
  EXPECT_THAT(journal, ElementsAre("click"));
}

TEST_F(UIButtonExtensionTest, ClickPlaysItsSoundBeforeTheListeners) {
  // The decoders have to be registered before the sound is played, since the clip must be decoded
  // first.
  engine::RegisterClipDecoders();
  GameObject::Create("Main")->AddComponent<MainBehaviour>();
  AudioManager& audio = *AudioManager::Singleton();
  audio.Init();
  button->clickAuidoName = "getaward";
  std::vector<bool> playingAtClick;
  // The listener samples the playing state at the moment of the click. Checking only after the tap
  // could not tell whether the sound started before or after the listeners ran.
  button->onClick()->AddListener([&] { playingAtClick.push_back(audio.IsPlay("getaward")); });

  Tap(kX, kY);
  EXPECT_THAT(playingAtClick, ElementsAre(true));
  // The sound and the loaded clips would otherwise remain for later tests, so playback stops
  // before its resources are unloaded.
  audio.StopAll(false);
  engine::Resources::UnloadAll();
}

struct LabelCase {
  const char* name;
  // Children of the button: a name, and the text of its Text component if it has one.
  std::vector<std::pair<std::string, std::optional<std::string>>> children;
  // Without a value, the button is expected to have no label at all, which differs from a label
  // holding an empty text.
  std::optional<std::string> label;
};

void PrintTo(const LabelCase& c, std::ostream* out) {
  *out << c.name;
}

class UIButtonExtensionLabel : public UIButtonExtensionTest,
                               public testing::WithParamInterface<LabelCase> {};

TEST_P(UIButtonExtensionLabel, TextIsTheLabelsText) {
  for (const auto& [name, text] : GetParam().children) {
    GameObject* child = Box(name, &button->gameObject(), 0, 0, 10, 10);
    if (text) {
      child->AddComponent<engine::Text>()->SetText(*text);
    } else {
      child->AddComponent<engine::Image>();
    }
  }
  // Without a Text among the children, reading answers nullopt and SetText changes nothing, so the
  // second check still expects nullopt.
  EXPECT_EQ(button->text(), GetParam().label);
  button->SetText("changed");
  EXPECT_EQ(button->text(),
            GetParam().label ? std::optional<std::string>("changed") : std::nullopt);
}

// A child named "Text" wins even when another label stands before it, as in the third case. If
// that child has no Text component, the search falls back to the first label found, here "Title".
INSTANTIATE_TEST_SUITE_P(
    Cases, UIButtonExtensionLabel,
    testing::Values(LabelCase{"NoChildren", {}, std::nullopt},
                    LabelCase{"OnlyAnImage", {{"Icon", std::nullopt}}, std::nullopt},
                    LabelCase{"NamedText", {{"Title", "first"}, {"Text", "named"}}, "named"},
                    LabelCase{"FirstChildWhenTextHasNone",
                              {{"Title", "first"}, {"Text", std::nullopt}},
                              "first"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIButtonExtensionTest, CreateUITextStretchesAGreyLabelOnTheParentsLayer) {
  GameObject* parent = UIButtonExtension::CreateUIElementRoot("Root", 300, 80);
  // Set before the label is created, because the label takes its parent's layer at that moment.
  parent->SetLayer(5);
  GameObject* label = UIButtonExtension::CreateUIText("Label", "hello", parent);

  EXPECT_EQ(&label->transform().parent()->gameObject(), parent);
  EXPECT_EQ(label->layer(), 5);
  auto* text = label->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "hello");
  EXPECT_EQ(text->alignment(), engine::TextAnchor::MiddleCenter);
  EXPECT_FLOAT_EQ(text->color().r, 50.0f / 255);
  auto& rect = static_cast<engine::RectTransform&>(label->transform());
  EXPECT_EQ(rect.anchorMax(), engine::Vector2(1, 1));
  // A zero size delta means the label adds nothing to the span of its anchors, so with stretched
  // anchors it follows the parent's size.
  EXPECT_EQ(rect.sizeDelta(), engine::Vector2(0, 0));
}

class UIButtonExtensionReader : public EngineTest {
 protected:
  // Both readers are needed before the first Read. The registration serves the whole suite, so it
  // runs once and not for each test.
  static void SetUpTestSuite() {
    engine::RegisterUiPrefabReaders();
    RegisterUIButtonExtensionReader();
  }

  static std::unique_ptr<GameObject> Read(std::string_view json) {
    // The reader takes bytes with a length, so the text needs no terminator. The second argument
    // is the path the prefab is read as.
    return engine::ReadPrefab({reinterpret_cast<const std::uint8_t*>(json.data()), json.size()},
                              "Prefabs/UI/Button");
  }
};

TEST_F(UIButtonExtensionReader, DefaultsWhenNothingIsAuthored) {
  std::unique_ptr<GameObject> prefab = Read(R"({"components": [{"type": "UIButtonExtension"}]})");
  auto* button = prefab->GetComponent<UIButtonExtension>();
  ASSERT_NE(button, nullptr);
  EXPECT_FLOAT_EQ(button->onLongWaitTime, 1.5f);
  EXPECT_FALSE(button->onLongContinue);
  EXPECT_EQ(button->clickAuidoName, "");
  EXPECT_TRUE(button->interactable());
}

TEST_F(UIButtonExtensionReader, AuthoredFieldsAndListeners) {
  std::unique_ptr<GameObject> prefab = Read(R"({
    "components": [{"type": "UIButtonExtension", "onLongWaitTime": 0.5, "onLongContinue": true,
                    "clickAuidoName": "click", "interactable": false,
                    "m_OnLongClick": [{"target": "Mark", "component": "GameObject",
                                       "action": "SetActive", "argument": false}]}],
    "children": [{"name": "Mark"}]})");
  auto* button = prefab->GetComponent<UIButtonExtension>();
  ASSERT_NE(button, nullptr);
  EXPECT_FLOAT_EQ(button->onLongWaitTime, 0.5f);
  EXPECT_TRUE(button->onLongContinue);
  EXPECT_EQ(button->clickAuidoName, "click");
  EXPECT_FALSE(button->interactable());
  // The authored listener is resolved to the child "Mark" while the prefab is read, so invoking
  // the event deactivates that child even though the prefab was never instantiated.
  button->onLongClick()->Invoke();
  EXPECT_FALSE(prefab->transform().Find("Mark")->gameObject().activeSelf());
  // Listeners authored for one event must not end up on another.
  EXPECT_EQ(button->onClick()->persistentCalls().size(), 0u);
}

TEST_F(UIButtonExtensionReader, RefusesANegativeWait) {
  EXPECT_THROW(Read(R"({"components": [{"type": "UIButtonExtension", "onLongWaitTime": -1}]})"),
               engine::FormatException);
}

// Templates load from built-in resources in a temporary folder.
class UIButtonExtensionFindRes : public UIButtonExtensionReader {
 protected:
  UIButtonExtensionFindRes() { engine::Resources::SetRoot(dir_.Child("Resources")); }

  // Members are destroyed only after TearDown, so the temporary folder still exists while the
  // resources read from it are unloaded.
  void TearDown() override {
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot("");
    UIButtonExtensionReader::TearDown();
  }

  TempDir dir_;
};

TEST_F(UIButtonExtensionFindRes, FindsLoadedTemplatesTheirComponentsAndAssets) {
  dir_.WriteFile("Resources/Prefabs/UI/PlayButton.json",
                 R"({"name": "PlayButton", "components": [{"type": "UIButtonExtension"}]})");
  // findRes searches what is already loaded, so the template is loaded first and held by this
  // reference.
  engine::Ref<GameObject> loaded =
      engine::Resources::Load<GameObject>("Prefabs/UI/PlayButton", engine::AssetKind::Template);
  ASSERT_TRUE(loaded);
  engine::AudioClip clip(nullptr);
  clip.SetName("welcome");

  EXPECT_EQ(UIButtonExtension::findRes<GameObject>("PlayButton"), loaded.get());
  EXPECT_EQ(UIButtonExtension::findRes<UIButtonExtension>("PlayButton"),
            loaded->GetComponent<UIButtonExtension>());
  EXPECT_EQ(UIButtonExtension::findRes<engine::AudioClip>("welcome"), &clip);
  // The name exists but belongs to a template, so both the name and the type have to match.
  EXPECT_EQ(UIButtonExtension::findRes<engine::AudioClip>("PlayButton"), nullptr);
}

TEST_F(UIButtonExtensionFindRes, FindsInactiveSceneObjectsAndAnswersNullForAnAbsentName) {
  GameObject* hidden = GameObject::Create("Hidden");
  // A search limited to active objects would miss this one.
  hidden->SetActive(false);

  EXPECT_EQ(UIButtonExtension::findRes<GameObject>("Hidden"), hidden);
  EXPECT_EQ(UIButtonExtension::findRes<engine::Transform>("Hidden"), &hidden->transform());
  EXPECT_EQ(UIButtonExtension::findRes<UIButtonExtension>("Hidden"), nullptr);
  EXPECT_EQ(UIButtonExtension::findRes<GameObject>("Nowhere"), nullptr);
}

TEST_F(UIButtonExtensionReader, CanvasLookupAnswersNullAndEventSystemCreatesNothing) {
  GameObject* parent = GameObject::Create("Parent");
  EXPECT_EQ(UIButtonExtension::GetOrCreateCanvasGameObject(), nullptr);
  UIButtonExtension::CreateEventSystem(true, parent);
  EXPECT_EQ(parent->transform().childCount(), 0);
  // The one root is "Parent" itself, so the event system was not created beside it either.
  EXPECT_EQ(engine::Scene::Active().roots().size(), 1u);
}

}  // namespace
