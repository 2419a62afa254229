/*
 * Checks how engine objects are identified, referred to and found. An object gets an id when it is
 * constructed, and handles and Object::Resolve look it up through that id, so they give null once
 * it is destroyed. The later tests search the live objects by type, covering detached, inactive
 * and dying ones. Recorder serves as a sample component and as a way to run code inside OnDestroy.
 */
#include "engine/scene/object.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

#include "engine/scene/scene.h"
#include "recorder.h"
#include "support/engine_fixture.h"

namespace {

using engine::Destroy;
using engine::DestroyImmediate;
using engine::GameObject;
using engine::Object;
using engine::ObjectId;
using engine::Ref;
using testing::Contains;
using testing::Not;

class Plain : public Object {};

using ObjectTest = EngineTest;

TEST_F(ObjectTest, HandleToDestroyedObjectStaysDeadAfterItsSlotIsReused) {
  GameObject* first = GameObject::Create("first");
  Ref<GameObject> stale(first);
  // Read before the destroy, because first dangles afterwards.
  ObjectId oldId = first->objectId();
  DestroyImmediate(first);

  GameObject* second = GameObject::Create("second");

  // A precondition of the checks below: if the new object had taken another slot, they would pass
  // without showing that a stale id is told apart from the slot's new owner.
  ASSERT_EQ(second->objectId().index, oldId.index) << "the freed slot is taken again";
  EXPECT_FALSE(stale);
  EXPECT_EQ(stale.get(), nullptr);
  EXPECT_EQ(Object::Resolve(oldId), nullptr);
  EXPECT_EQ(Ref<GameObject>(second).get(), second);
}

TEST_F(ObjectTest, HandlesOfADestroyedHierarchyAllDie) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child", &root->transform());
  Ref<Recorder> recorder(child->AddComponent<Recorder>());
  Ref<engine::Transform> transform(&child->transform());

  // Only the root is destroyed; the child, its transform and its recorder have to go with it.
  DestroyImmediate(root);

  EXPECT_FALSE(recorder);
  EXPECT_FALSE(transform);
  EXPECT_FALSE(Ref<GameObject>(nullptr));
}

TEST_F(ObjectTest, CopyIsANewObject) {
  Plain original;
  // The copy constructor must register the new object under its own id. Copying the id as plain
  // data would make Resolve return the wrong address for one of the two.
  Plain copy(original);

  EXPECT_NE(copy.objectId(), original.objectId());
  EXPECT_NE(copy.GetInstanceID(), original.GetInstanceID());
  EXPECT_EQ(Object::Resolve(copy.objectId()), &copy);
  EXPECT_EQ(Object::Resolve(original.objectId()), &original);
}

TEST_F(ObjectTest, InstanceIdsAreNeverReused) {
  int firstId = 0;
  {
    // The inner scope ends this object's life before the next one is made, so a number that could
    // be handed out again would show up here.
    Plain first;
    firstId = first.GetInstanceID();
  }
  Plain second;
  EXPECT_GT(second.GetInstanceID(), firstId);
}

TEST_F(ObjectTest, HandlesConvertAlongTheClassTree) {
  GameObject* object = GameObject::Create();
  Recorder* recorder = object->AddComponent<Recorder>();

  Ref<engine::Component> asComponent = recorder;
  Ref<engine::Behaviour> fromDerivedHandle = Ref<Recorder>(recorder);

  // As checks the real type: it gives the recorder back for a Recorder and an empty handle for a
  // Transform.
  EXPECT_EQ(asComponent.As<Recorder>().get(), recorder);
  EXPECT_FALSE(asComponent.As<engine::Transform>());
  EXPECT_EQ(fromDerivedHandle.get(), recorder);
  EXPECT_TRUE(asComponent == Ref<engine::Component>(recorder));
  EXPECT_EQ(&asComponent->gameObject(), object);

  asComponent.Reset();
  EXPECT_FALSE(asComponent);
  EXPECT_TRUE(fromDerivedHandle) << "resetting one handle leaves the object alone";
}

// ---- finding every object of a type ------------------------------------------------------------

template <class T>
std::vector<ObjectId> IdsOfAll() {
  // Ids can be compared after their object is gone, when a pointer would dangle. They also allow
  // looking for an object of an unrelated type, such as a Plain among components, where the
  // pointer types don't compare.
  std::vector<ObjectId> ids;
  for (T* object : Object::FindObjectsOfTypeAll<T>()) ids.push_back(object->objectId());
  return ids;
}

TEST_F(ObjectTest, FindObjectsOfTypeAllReachesDetachedAndInactiveObjects) {
  std::unique_ptr<GameObject> detached = GameObject::CreateDetached("template");
  GameObject* inactive = GameObject::Create("inactive");
  inactive->SetActive(false);
  GameObject* active = GameObject::Create("active");

  std::vector<GameObject*> found = Object::FindObjectsOfTypeAll<GameObject>();

  EXPECT_THAT(found, Contains(detached.get()));
  EXPECT_THAT(found, Contains(inactive));
  EXPECT_THAT(found, Contains(active));
}

TEST_F(ObjectTest, FindObjectsOfTypeAllMatchesDerivedTypesOnly) {
  GameObject* object = GameObject::Create("holder");
  Recorder* recorder = object->AddComponent<Recorder>();
  Plain plain;

  // A search for a base type returns objects of derived types, so the recorder counts as a
  // Behaviour and the transform as a Component. The reverse doesn't hold: a transform is not in
  // the list of Recorders.
  EXPECT_THAT(Object::FindObjectsOfTypeAll<engine::Behaviour>(), Contains(recorder));
  EXPECT_THAT(Object::FindObjectsOfTypeAll<engine::Component>(), Contains(&object->transform()));
  EXPECT_THAT(IdsOfAll<engine::Component>(), Not(Contains(plain.objectId())));
  EXPECT_THAT(Object::FindObjectsOfTypeAll<Plain>(), Contains(&plain));
  EXPECT_THAT(IdsOfAll<Recorder>(), Not(Contains(object->transform().objectId())));
}

TEST_F(ObjectTest, FindObjectsOfTypeAllLeavesOutWhatIsBeingOrWasDestroyed) {
  GameObject* gone = GameObject::Create("gone");
  const ObjectId goneId = gone->objectId();
  DestroyImmediate(gone);
  GameObject* queued = GameObject::Create("queued");
  Destroy(queued);
  GameObject* dying = GameObject::Create("dying");
  const ObjectId dyingId = dying->objectId();
  // Starts as true so that the final check also fails if OnDestroy is not called.
  bool foundWhileDying = true;
  dying->AddComponent<Recorder>()->On("OnDestroy", [&] {
    // Runs in the middle of the destroy, when the object still exists but must already be missing
    // from the search.
    foundWhileDying = testing::Value(IdsOfAll<GameObject>(), Contains(dyingId));
  });

  EXPECT_THAT(IdsOfAll<GameObject>(), Not(Contains(goneId)));
  // No frame has been stepped since Destroy, so the queued object is still alive and its pointer
  // may be used.
  EXPECT_THAT(IdsOfAll<GameObject>(), Contains(queued->objectId()))
      << "a deferred destroy keeps it until the end of the frame";
  DestroyImmediate(dying);
  EXPECT_FALSE(foundWhileDying);
}

}  // namespace
