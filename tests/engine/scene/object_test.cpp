#include "engine/scene/object.h"

#include <gmock/gmock.h>

#include "engine/scene/scene.h"
#include "recorder.h"
#include "support/engine_fixture.h"

namespace {

using engine::DestroyImmediate;
using engine::GameObject;
using engine::Object;
using engine::ObjectId;
using engine::Ref;

class Plain : public Object {};

using ObjectTest = EngineTest;

TEST_F(ObjectTest, HandleToDestroyedObjectStaysDeadAfterItsSlotIsReused) {
  GameObject* first = GameObject::Create("first");
  Ref<GameObject> stale(first);
  ObjectId oldId = first->objectId();
  DestroyImmediate(first);

  GameObject* second = GameObject::Create("second");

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

  DestroyImmediate(root);

  EXPECT_FALSE(recorder);
  EXPECT_FALSE(transform);
  EXPECT_FALSE(Ref<GameObject>(nullptr));
}

TEST_F(ObjectTest, CopyIsANewObject) {
  Plain original;
  Plain copy(original);

  EXPECT_NE(copy.objectId(), original.objectId());
  EXPECT_NE(copy.GetInstanceID(), original.GetInstanceID());
  EXPECT_EQ(Object::Resolve(copy.objectId()), &copy);
  EXPECT_EQ(Object::Resolve(original.objectId()), &original);
}

TEST_F(ObjectTest, InstanceIdsAreNeverReused) {
  int firstId = 0;
  {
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

  EXPECT_EQ(asComponent.As<Recorder>().get(), recorder);
  EXPECT_FALSE(asComponent.As<engine::Transform>());
  EXPECT_EQ(fromDerivedHandle.get(), recorder);
  EXPECT_TRUE(asComponent == Ref<engine::Component>(recorder));
  EXPECT_EQ(&asComponent->gameObject(), object);

  asComponent.Reset();
  EXPECT_FALSE(asComponent);
  EXPECT_TRUE(fromDerivedHandle) << "resetting one handle leaves the object alone";
}

}  // namespace
