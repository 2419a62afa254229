/*
 * Destroys objects and components, deferred or at once, and checks when they go and which hooks
 * run on the way. Recorders write their hooks to a shared journal, which the tests compare in
 * full, and can run a callback inside a hook to destroy something in the middle of a frame. Ref
 * handles tell whether an object still exists, as the raw pointers can't be used once it is gone.
 * Deferred requests take effect when StepFrames runs the next frame.
 */
#include <gmock/gmock.h>

#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "recorder.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::Destroy;
using engine::DestroyImmediate;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using testing::ElementsAre;

class DestroyTest : public EngineTest {
 protected:
  // The journal is shared between tests, so entries from an earlier one must go first.
  DestroyTest() { Journal().clear(); }

  // Two recorders: "killer" created first, so it updates before "victim".
  void CreatePair() {
    killer = GameObject::Create("killer")->AddComponent<Recorder>();
    victim = GameObject::Create("victim");
    victim->AddComponent<Recorder>();
    // One frame gets the Awake, OnEnable and Start entries out of the way, so the journal
    // afterwards holds just what the test causes.
    StepFrames(1, 0.1);
    Journal().clear();
  }

  Recorder* killer = nullptr;
  GameObject* victim = nullptr;
};

TEST_F(DestroyTest, DeferredDestroyKeepsTheObjectAliveUntilTheDestructionPhase) {
  CreatePair();
  Ref<GameObject> handle(victim);
  killer->On("Update", [&] {
    Destroy(handle.get());
    EXPECT_TRUE(handle) << "alive until the end of the frame";
  });

  StepFrames(1, 0.1);

  EXPECT_FALSE(handle);
  // The victim still updates in the frame in which its destruction was requested, and is disabled
  // and destroyed after the updates.
  EXPECT_THAT(Journal(), ElementsAre("killer:Update", "victim:Update", "victim:OnDisable",
                                     "victim:OnDestroy"));
}

TEST_F(DestroyTest, ImmediateDestroyDuringAnotherUpdateSkipsTheVictimsUpdate) {
  CreatePair();
  Ref<GameObject> handle(victim);
  // The killer updates first, so the victim is gone before its own turn in the same frame.
  killer->On("Update", [&] { DestroyImmediate(handle.get()); });

  StepFrames(1, 0.1);

  EXPECT_FALSE(handle);
  EXPECT_THAT(Journal(), ElementsAre("killer:Update", "victim:OnDisable", "victim:OnDestroy"));
}

TEST_F(DestroyTest, DestroyingTwiceRunsTheHooksOnce) {
  CreatePair();
  Destroy(victim);
  Destroy(victim);
  StepFrames(1, 0.1);
  // Both calls accept null and do nothing, so the journal below is the same as without them.
  Destroy(nullptr);
  DestroyImmediate(nullptr);

  EXPECT_THAT(Journal(), ElementsAre("killer:Update", "victim:Update", "victim:OnDisable",
                                     "victim:OnDestroy"));
}

TEST_F(DestroyTest, ChildrenGoWithTheirParent) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", &parent->transform());
  GameObject* grandchild = GameObject::Create("grandchild", &child->transform());
  grandchild->AddComponent<Recorder>();
  Ref<GameObject> childHandle(child);
  Ref<GameObject> grandchildHandle(grandchild);

  // The grandchild hasn't started yet at this point. It still gets Start and Update in the coming
  // frame, because the request takes effect after the updates.
  Destroy(parent);
  StepFrames(1, 0.1);

  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(grandchildHandle);
  EXPECT_TRUE(Scene::Active().roots().empty());
  EXPECT_THAT(Journal(),
              ElementsAre("grandchild:Awake", "grandchild:OnEnable", "grandchild:Start",
                          "grandchild:Update", "grandchild:OnDisable", "grandchild:OnDestroy"));
}

TEST_F(DestroyTest, DestroyingAComponentLeavesItsObject) {
  GameObject* object = GameObject::Create("object");
  Ref<Recorder> recorder(object->AddComponent<Recorder>());
  Journal().clear();

  Destroy(recorder.get());
  // The component stays attached until the frame has run, which is why Start and Update still
  // appear in the journal.
  EXPECT_TRUE(recorder);
  StepFrames(1, 0.1);

  EXPECT_FALSE(recorder);
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(GameObject::Find("object"), object);
  EXPECT_THAT(Journal(),
              ElementsAre("object:Start", "object:Update", "object:OnDisable", "object:OnDestroy"));
}

TEST_F(DestroyTest, DestroyRequestedByOnDestroyRunsInTheSameFrame) {
  CreatePair();
  Ref<GameObject> handle(victim);
  // This handler runs while the killer is being destroyed, so the request for the victim arrives
  // in the middle of that phase. A single frame must be enough to carry out both.
  killer->On("OnDestroy", [&] { Destroy(handle.get()); });

  Destroy(&killer->gameObject());
  StepFrames(1, 0.1);

  EXPECT_FALSE(handle);
}

TEST_F(DestroyTest, ATransformOrADetachedRootIsNotDestroyed) {
  LogCapture log;
  GameObject* object = GameObject::Create("object");
  std::unique_ptr<GameObject> detached = GameObject::CreateDetached("template");

  DestroyImmediate(&object->transform());
  Destroy(detached.get());
  StepFrames(1, 0.1);

  EXPECT_TRUE(Ref<engine::Transform>(&object->transform()));
  EXPECT_TRUE(Ref<GameObject>(detached.get()));
  // One assert comes from each refused call. The capture is created before them so that it sees
  // both.
  EXPECT_EQ(log.conditions(engine::LogType::Assert).size(), 2u);
}

TEST_F(DestroyTest, ClearDestroysEverythingWithItsHooks) {
  GameObject::Create("a")->AddComponent<Recorder>();
  GameObject* inactive = GameObject::Create("b");
  inactive->AddComponent<Recorder>();
  // "b" was active when its recorder was added, so it is disabled here, before the journal is
  // cleared. Clear therefore leaves it with OnDestroy alone, while "a" gets both hooks.
  inactive->SetActive(false);
  Journal().clear();

  Scene::Active().Clear();

  EXPECT_TRUE(Scene::Active().roots().empty());
  EXPECT_THAT(Journal(), ElementsAre("a:OnDisable", "a:OnDestroy", "b:OnDestroy"));
}

}  // namespace
