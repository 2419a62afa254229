/*
 * Checks events that hold two kinds of listeners: authored ones, stored as a target, a type name,
 * an action name and an argument, and run-time ones, which are plain callables. Authored calls
 * find their code through ActionRegistry, so SetUpTestSuite registers Counter's actions before a
 * test binds to them. The tests raise events directly or through Button::Press and read the effect
 * from Counter, Slider or the object's own state.
 */
#include "engine/ui/persistent_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/action_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "support/engine_fixture.h"

namespace {

using engine::ActionRegistry;
using engine::Button;
using engine::ClickEvent;
using engine::GameObject;

// Counts its calls; registered as "Counter.Add" (by an int) and "Counter.Note" (a text).
class Counter : public engine::Cloneable<Counter, engine::Behaviour> {
 public:
  int total = 0;
  std::vector<std::string> notes;
};

class PersistentEventTest : public EngineTest {
 protected:
  // Registration is done once for the suite because the registry is a single shared instance. The
  // template arguments fix the component and argument types that a later binding is checked
  // against.
  static void SetUpTestSuite() {
    ActionRegistry::Instance().Register<Counter, int>(
        "Counter", "Add", [](Counter& counter, int amount) { counter.total += amount; });
    ActionRegistry::Instance().Register<Counter, std::string>(
        "Counter", "Note",
        [](Counter& counter, const std::string& note) { counter.notes.push_back(note); });
  }

  PersistentEventTest() : target(GameObject::Create("Target")) {
    counter = target->AddComponent<Counter>();
  }

  GameObject* target;
  Counter* counter;
};

TEST_F(PersistentEventTest, CallsAuthoredListenersThenRunTimeOnesInOrder) {
  ClickEvent event;
  // The explicit std::string gives the argument the type that Note was registered with.
  event.AddPersistentListener(*target, "Counter", "Note", std::string("authored"));
  event.AddListener([&] { counter->notes.push_back("first"); });
  event.AddListener([&] { counter->notes.push_back("second"); });
  event.Invoke();
  EXPECT_EQ(counter->notes, (std::vector<std::string>{"authored", "first", "second"}));
}

TEST_F(PersistentEventTest, RemovingRunTimeListenersKeepsTheAuthoredOnes) {
  ClickEvent event;
  event.AddPersistentListener(*target, "Counter", "Add", 1);
  engine::ListenerId tens = event.AddListener([&] { counter->total += 10; });
  event.AddListener([&] { counter->total += 100; });
  // Removing by id takes out just the listener that adds 10, so the first Invoke gives 1 + 100 =
  // 101. After RemoveAllListeners the authored call still adds its 1, giving 102.
  event.RemoveListener(tens);
  event.Invoke();
  EXPECT_EQ(counter->total, 101);
  event.RemoveAllListeners();
  event.Invoke();
  EXPECT_EQ(counter->total, 102);
}

TEST_F(PersistentEventTest, ChangesDuringAnInvokeApplyFromTheNextOne) {
  ClickEvent event;
  event.AddListener([&] {
    ++counter->total;
    // The first Invoke must not run the listener it has just added, so the total is 1. The second
    // adds 1 + 10, giving 12, and adds one more listener that would wait for a third Invoke.
    event.AddListener([&] { counter->total += 10; });
  });
  event.Invoke();
  EXPECT_EQ(counter->total, 1);
  event.Invoke();
  EXPECT_EQ(counter->total, 12);
}

TEST_F(PersistentEventTest, BuiltInActionsRunOnTheObjectOrItsComponent) {
  ClickEvent event;
  // "Behaviour" names a base class, and Counter is the component on the target that satisfies it.
  // "GameObject" addresses the target object itself.
  event.AddPersistentListener(*target, "Behaviour", "SetEnabled", false);
  event.AddPersistentListener(*target, "GameObject", "SetActive", false);
  event.Invoke();
  EXPECT_FALSE(counter->enabled());
  EXPECT_FALSE(target->activeSelf());
}

TEST_F(PersistentEventTest, ADeadTargetIsSkipped) {
  GameObject* other = GameObject::Create("Other");
  ClickEvent event;
  event.AddPersistentListener(*other, "GameObject", "SetActive", false);
  event.AddPersistentListener(*target, "Counter", "Add", 1);
  // The binding outlives its target. Invoke passes over it and still reaches the next call, so
  // Counter ends at 1.
  engine::DestroyImmediate(other);
  event.Invoke();
  EXPECT_EQ(counter->total, 1);
}

const struct {
  const char* name;
  const char* type;
  const char* action;
  // Empty braces stand for no argument, which is an error for an action that takes one.
  engine::ActionArgument argument;
  const char* message;
} kBindingFaults[] = {
    {"UnknownAction", "Counter", "Reset", {}, "no action Counter.Reset"},
    {"NoSuchComponent", "Button", "Press", {}, "'Target' has no Button"},
    {"MissingArgument", "Counter", "Add", {}, "Counter.Add takes an int, not no argument"},
    {"ArgumentOfAnotherKind", "GameObject", "SetActive", std::string("yes"),
     "GameObject.SetActive takes a bool, not a string"},
};

TEST_F(PersistentEventTest, RefusesBindingsThatCannotRun) {
  for (const auto& c : kBindingFaults) {
    SCOPED_TRACE(c.name);
    ClickEvent event;
    try {
      event.AddPersistentListener(*target, c.type, c.action, c.argument);
      // Reaching this line means that the bad binding was accepted. The try block is used so that
      // the exact message can be compared too.
      ADD_FAILURE() << "bound";
    } catch (const engine::ArgumentException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // A refused binding must leave no entry behind, or a later Invoke would find a call it cannot
    // run.
    EXPECT_EQ(event.persistentCalls().size(), 0u);
  }
}

TEST_F(PersistentEventTest, AnIntPassesForAFloat) {
  auto* slider = target->AddComponent<engine::Slider>();
  // The higher maximum keeps 3 inside the slider's range, so clamping cannot hide the converted
  // value.
  slider->SetMaxValue(10);
  ClickEvent event;
  event.AddPersistentListener(*target, "Slider", "SetValue", 3);
  event.Invoke();
  EXPECT_FLOAT_EQ(slider->value(), 3);
}

TEST_F(PersistentEventTest, TwoButtonsCanShareOneEvent) {
  auto* first = GameObject::Create("First")->AddComponent<Button>();
  auto* second = GameObject::Create("Second")->AddComponent<Button>();
  // Both buttons now hold the same event, so a listener added through the first also runs when the
  // second is pressed: one call for each press.
  second->SetOnClick(first->onClick());
  first->onClick()->AddListener([&] { ++counter->total; });
  first->Press();
  second->Press();
  EXPECT_EQ(counter->total, 2);
}

TEST_F(PersistentEventTest, AButtonsCopyGetsItsOwnEventAimedInsideTheCopy) {
  GameObject* window = GameObject::Create("Window");
  GameObject* label = GameObject::Create("Label", &window->transform());
  auto* labelCounter = label->AddComponent<Counter>();
  auto* button = window->AddComponent<Button>();
  // Label lies inside the window that is copied, so the copy's call must be redirected to the
  // copied Label. That is why the copied counter reaches 1 and the original stays at 0.
  button->onClick()->AddPersistentListener(*label, "Counter", "Add", 1);
  // Run-time listeners are not carried into the copy; otherwise pressing the copied button would
  // add 100 here.
  button->onClick()->AddListener([&] { counter->total += 100; });

  GameObject* copy = engine::Instantiate(*window);
  auto* copiedButton = copy->GetComponent<Button>();
  auto* copiedCounter = copy->transform().Find("Label")->gameObject().GetComponent<Counter>();
  ASSERT_NE(copiedButton->onClick(), button->onClick());
  copiedButton->Press();
  EXPECT_EQ(copiedCounter->total, 1);
  EXPECT_EQ(labelCounter->total, 0);
  EXPECT_EQ(counter->total, 0);
}

TEST_F(PersistentEventTest, AButtonThatCannotBeUsedRaisesNothing) {
  auto* button = target->AddComponent<Button>();
  button->onClick()->AddListener([&] { ++counter->total; });
  button->SetInteractable(false);
  button->Press();
  // Interactable is restored before the button is disabled, so each condition is shown to block
  // Press by itself.
  button->SetInteractable(true);
  button->SetEnabled(false);
  button->Press();
  EXPECT_EQ(counter->total, 0);
}

}  // namespace
