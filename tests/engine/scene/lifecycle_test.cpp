/*
 * Runs short scenarios on recorders and compares the complete list of hooks with the expected one,
 * which covers order, repeats and hooks that must not run. Each table entry holds a scenario and
 * its expected journal, and one parameterised test runs them all. A scenario advances time through
 * the frame function it is given, and may put marks in the journal to separate its phases or clear
 * it to drop the setup. The fixture empties the shared journal before each scenario starts.
 */
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "recorder.h"
#include "support/engine_fixture.h"

namespace {

using engine::Destroy;
using engine::DestroyImmediate;
using engine::GameObject;
using engine::Scene;

using StepFrame = std::function<void()>;

// The leading dashes keep a mark apart from hook entries, which have the form "name:Hook". Where a
// mark lands shows whether a hook ran before or after that step.
void Mark(const std::string& what) {
  Journal().push_back("--" + what);
}

// For recorders that must be disabled or given a callback before they wake, since attaching to an
// active object runs Awake at once. Ownership passes to the object. The result is null if the
// recorder is destroyed during its own Awake.
Recorder* AttachRecorder(GameObject* object, std::unique_ptr<Recorder> recorder) {
  return static_cast<Recorder*>(object->AttachComponent(std::move(recorder)));
}

struct LifecycleCase {
  const char* name;
  // A plain function pointer, so the scenarios can't capture anything and receive the frame
  // function as an argument.
  void (*run)(const StepFrame& frame);
  std::vector<std::string> expected;

  // GoogleTest finds this function when it prints a parameter, and shows the name in place of raw
  // bytes.
  friend void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }
};

const LifecycleCase kCases[] = {
    {"AddedToActiveObject",
     [](const StepFrame& frame) {
       GameObject::Create("a")->AddComponent<Recorder>();
       frame();
       frame();
     },
     {"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Update"}},

    {"AddedToInactiveObjectWakesOnFirstActivation",
     [](const StepFrame& frame) {
       GameObject* a = GameObject::Create("a");
       a->SetActive(false);
       a->AddComponent<Recorder>();
       frame();
       Mark("activate");
       a->SetActive(true);
       frame();
     },
     {"--activate", "a:Awake", "a:OnEnable", "a:Start", "a:Update"}},

    {"NeverActiveGetsNoHookAtAll",
     [](const StepFrame& frame) {
       GameObject* a = GameObject::Create("a");
       a->SetActive(false);
       a->AddComponent<Recorder>();
       frame();
       // The recorder never woke, so destroying it doesn't even run OnDestroy.
       DestroyImmediate(a);
     },
     {}},

    {"InactiveParentHoldsBackChild",
     [](const StepFrame& frame) {
       GameObject* parent = GameObject::Create("p");
       GameObject* child = GameObject::Create("c", &parent->transform());
       // The child's own flag stays on; the parent alone keeps it from waking when the recorder is
       // added.
       parent->SetActive(false);
       child->AddComponent<Recorder>();
       frame();
       Mark("activate parent");
       parent->SetActive(true);
       frame();
     },
     {"--activate parent", "c:Awake", "c:OnEnable", "c:Start", "c:Update"}},

    {"AddedDisabledWakesButWaitsForEnable",
     [](const StepFrame& frame) {
       auto recorder = std::make_unique<Recorder>();
       // Disabled before it is attached, so it wakes without OnEnable, and Start waits until it is
       // enabled.
       recorder->SetEnabled(false);
       Recorder* added = AttachRecorder(GameObject::Create("a"), std::move(recorder));
       frame();
       Mark("enable");
       added->SetEnabled(true);
       frame();
     },
     {"a:Awake", "--enable", "a:OnEnable", "a:Start", "a:Update"}},

    {"ReactivationNeitherWakesNorStartsAgain",
     [](const StepFrame& frame) {
       GameObject* a = GameObject::Create("a");
       a->AddComponent<Recorder>();
       frame();
       Mark("deactivate");
       a->SetActive(false);
       // This frame adds nothing to the journal, as an inactive object isn't updated.
       frame();
       a->SetActive(true);
       frame();
     },
     {"a:Awake", "a:OnEnable", "a:Start", "a:Update", "--deactivate", "a:OnDisable", "a:OnEnable",
      "a:Update"}},

    {"EnableHooksRunOnChangesOnly",
     [](const StepFrame&) {
       Recorder* recorder = GameObject::Create("a")->AddComponent<Recorder>();
       recorder->SetEnabled(false);
       // Setting the value it already has runs no hook, here and in the second call with true.
       recorder->SetEnabled(false);
       recorder->SetEnabled(true);
       recorder->SetEnabled(true);
     },
     {"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable"}},

    {"AddedDuringUpdateIsFirstUpdatedNextFrame",
     [](const StepFrame& frame) {
       GameObject* b = GameObject::Create("b");
       Recorder* a = GameObject::Create("a")->AddComponent<Recorder>();
       a->On("Update", [b] {
         // The callback runs again in the second frame, and without this check it would add
         // another recorder. The new one wakes inside the running update but is started and
         // updated in the next frame.
         if (!b->GetComponent<Recorder>()) b->AddComponent<Recorder>();
       });
       frame();
       Mark("next frame");
       frame();
     },
     {"a:Awake", "a:OnEnable", "a:Start", "a:Update", "b:Awake", "b:OnEnable", "--next frame",
      "b:Start", "a:Update", "b:Update"}},

    {"UpdatesFollowCreationOrderNotHierarchy",
     [](const StepFrame& frame) {
       GameObject* y = GameObject::Create("y");
       GameObject* z = GameObject::Create("z");
       // The recorder on z is added first although y is the older object, and z updates first. It
       // still does so after it becomes a child of y, so the order follows the components'
       // creation.
       z->AddComponent<Recorder>();
       y->AddComponent<Recorder>();
       Journal().clear();
       frame();
       z->transform().SetParent(&y->transform());
       frame();
     },
     {"z:Start", "y:Start", "z:Update", "y:Update", "z:Update", "y:Update"}},

    {"DeferredDestroyDisablesThenDestroysWithChildren",
     [](const StepFrame& frame) {
       GameObject* parent = GameObject::Create("p");
       parent->AddComponent<Recorder>();
       GameObject::Create("c", &parent->transform())->AddComponent<Recorder>();
       frame();
       Journal().clear();
       Destroy(parent);
       // Both objects update once more, then both are disabled before either is destroyed. The
       // second frame shows that nothing runs again afterwards.
       frame();
       frame();
     },
     {"p:Update", "c:Update", "p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}},

    {"DisabledBehaviourGetsOnlyOnDestroy",
     [](const StepFrame&) {
       GameObject* a = GameObject::Create("a");
       // AddComponent wakes and enables the recorder before SetEnabled is reached, hence the
       // OnEnable and OnDisable pair. Being disabled already, it gets no second OnDisable when it
       // is destroyed.
       a->AddComponent<Recorder>()->SetEnabled(false);
       Mark("destroy");
       DestroyImmediate(a);
     },
     {"a:Awake", "a:OnEnable", "a:OnDisable", "--destroy", "a:OnDestroy"}},

    {"DetachedTemplateRunsNoHooksUntilAdded",
     [](const StepFrame& frame) {
       std::unique_ptr<GameObject> t = GameObject::CreateDetached("t");
       t->AddComponent<Recorder>();
       // Switching a detached object off and on runs no hooks, and neither does the frame that
       // follows.
       t->SetActive(false);
       t->SetActive(true);
       frame();
       Mark("add");
       // The scene takes over ownership here, and `t` is null from this line on.
       Scene::Active().AddRoot(std::move(t));
       frame();
     },
     {"--add", "t:Awake", "t:OnEnable", "t:Start", "t:Update"}},

    {"ReparentingThroughInactiveParentDisablesAndEnables",
     [](const StepFrame& frame) {
       GameObject* hidden = GameObject::Create("hidden");
       hidden->SetActive(false);
       GameObject* a = GameObject::Create("a");
       a->AddComponent<Recorder>();
       frame();
       Journal().clear();
       // Moving below an inactive parent disables the recorder, and moving back out enables it
       // again. It has started already, so it goes straight on to Update.
       a->transform().SetParent(&hidden->transform());
       frame();
       a->transform().SetParent(nullptr);
       frame();
     },
     {"a:OnDisable", "a:OnEnable", "a:Update"}},

    {"DeactivatedInAwakeIsNotEnabled",
     [](const StepFrame& frame) {
       GameObject* a = GameObject::Create("a");
       auto recorder = std::make_unique<Recorder>();
       // The object is inactive by the time Awake returns, so OnEnable is held back until it is
       // activated. No frame follows the activation, which is why Start isn't expected.
       recorder->On("Awake", [a] { a->SetActive(false); });
       AttachRecorder(a, std::move(recorder));
       frame();
       Mark("activate");
       a->SetActive(true);
     },
     {"a:Awake", "--activate", "a:OnEnable"}},

    {"DestroyedInAwakeIsGoneAtOnce",
     [](const StepFrame& frame) {
       GameObject* a = GameObject::Create("a");
       auto recorder = std::make_unique<Recorder>();
       // The pointer is taken before the recorder is moved away, because the callback needs it
       // while AttachRecorder is still running.
       Recorder* self = recorder.get();
       recorder->On("Awake", [self] { DestroyImmediate(self); });
       // The recorder was never enabled, so it gets OnDestroy without OnDisable.
       EXPECT_EQ(AttachRecorder(a, std::move(recorder)), nullptr);
       EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
       frame();
     },
     {"a:Awake", "a:OnDestroy"}},
};

class LifecycleTest : public EngineTest, public testing::WithParamInterface<LifecycleCase> {
 protected:
  LifecycleTest() { Journal().clear(); }
};

TEST_P(LifecycleTest, RunsHooksInOrder) {
  // Each call of the function runs a single frame of 0.1. The lambda binds the fixture, because
  // the scenarios have no access to StepFrames themselves.
  GetParam().run([this] { StepFrames(1, 0.1); });
  EXPECT_EQ(Journal(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, LifecycleTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
