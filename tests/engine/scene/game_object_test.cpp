/*
 * Builds one small tree and checks lookups by name, path, tag and component against it, along with
 * object defaults and the choice of transform type. The inactive panel with an active button below
 * it is the centre of most checks: a search has to judge an object by its ancestors and not just
 * by its own flag. Tests add Marker components where they need something to find.
 */
#include "engine/scene/game_object.h"

#include <gmock/gmock.h>

#include "engine/scene/scene.h"
#include "recorder.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Transform;
using testing::ElementsAre;

// Has no behaviour of its own and serves as a component the searches can find.
class Marker : public engine::Cloneable<Marker, engine::Behaviour> {};

// A distinct transform type, so a test can tell which one an object was created with.
class Rect : public engine::Cloneable<Rect, Transform> {};

class GameObjectTest : public EngineTest {
 protected:
  // root
  //   panel           (inactive)
  //     button
  //   list
  //     item
  GameObjectTest() {
    root = GameObject::Create("root");
    panel = GameObject::Create("panel", &root->transform());
    button = GameObject::Create("button", &panel->transform());
    list = GameObject::Create("list", &root->transform());
    item = GameObject::Create("item", &list->transform());
    // Changes the panel's own flag alone. The button below keeps activeSelf true but is no longer
    // active in the hierarchy.
    panel->SetActive(false);
  }

  GameObject* root;
  GameObject* panel;
  GameObject* button;
  GameObject* list;
  GameObject* item;
};

TEST_F(GameObjectTest, ActiveInHierarchyNeedsEveryAncestorActive) {
  EXPECT_TRUE(button->activeSelf());
  EXPECT_FALSE(button->activeInHierarchy());
  EXPECT_TRUE(item->activeInHierarchy());
  root->SetActive(false);
  EXPECT_FALSE(item->activeInHierarchy());
}

TEST_F(GameObjectTest, FindSeesActiveObjectsOnly) {
  EXPECT_EQ(GameObject::Find("item"), item);
  EXPECT_EQ(GameObject::Find("root/list/item"), item);
  // A leading slash makes no difference to a path from a root.
  EXPECT_EQ(GameObject::Find("/root/list"), list);
  // The button's own flag is on, so it is the panel above that hides it, by name here and by path
  // in the next line.
  EXPECT_EQ(GameObject::Find("button"), nullptr);
  EXPECT_EQ(GameObject::Find("root/panel/button"), nullptr);
  EXPECT_EQ(GameObject::Find("list/item"), nullptr) << "a path starts at a root";
}

TEST_F(GameObjectTest, FindGameObjectsWithTagSkipsInactive) {
  // The button gets the tag too, so its absence from the result shows that inactive objects are
  // left out.
  for (GameObject* object : {root, button, item}) object->SetTag("Target");
  GameObject* later = GameObject::Create("later");
  later->SetTag("Target");

  EXPECT_THAT(GameObject::FindGameObjectsWithTag("Target"), ElementsAre(root, item, later));
  // The list object was never given a tag and is active, so the default tag finds at least that
  // one.
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Untagged").size() > 0);
}

TEST_F(GameObjectTest, ComponentsInChildrenHonourIncludeInactive) {
  Marker* onButton = button->AddComponent<Marker>();
  Marker* onItem = item->AddComponent<Marker>();

  EXPECT_EQ(root->GetComponentInChildren<Marker>(), onItem);
  // The panel is the first child of root, so its button comes before the item once inactive
  // objects count.
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), onButton);
  EXPECT_THAT(root->GetComponentsInChildren<Marker>(), ElementsAre(onItem));
  EXPECT_THAT(root->GetComponentsInChildren<Marker>(true), ElementsAre(onButton, onItem));
  // The search starts at the panel itself, and neither it nor the button below is active.
  EXPECT_EQ(panel->GetComponentInChildren<Marker>(), nullptr) << "an inactive object itself";
}

TEST_F(GameObjectTest, ComponentInParentSearchesUpwards) {
  Marker* onRoot = root->AddComponent<Marker>();
  Marker* onPanel = panel->AddComponent<Marker>();

  EXPECT_EQ(item->GetComponentInParent<Marker>(), onRoot);
  // The way up from the button passes the panel's Marker, which doesn't count because the panel is
  // inactive, and ends at the active root.
  EXPECT_EQ(button->GetComponentInParent<Marker>(), onRoot) << "inactive ones are skipped";
  EXPECT_EQ(button->GetComponentInParent<Marker>(true), onPanel);
  // The search begins with the object itself, so the item's own transform is found before that of
  // its parent.
  EXPECT_EQ(item->GetComponentInParent<Transform>(), &item->transform());
}

TEST_F(GameObjectTest, ComponentsKeepAttachmentOrderAfterTheTransform) {
  Marker* first = item->AddComponent<Marker>();
  Marker* second = item->AddComponent<Marker>();

  EXPECT_THAT(item->GetComponents<Marker>(), ElementsAre(first, second));
  // Asking for the base type matches any component, so the answer is the first one attached, the
  // transform.
  EXPECT_EQ(item->GetComponent<engine::Component>(), &item->transform());
  EXPECT_EQ(&first->gameObject(), item);
  EXPECT_EQ(&first->transform(), &item->transform());
}

TEST_F(GameObjectTest, CreateWithChoosesTheTransformType) {
  GameObject* panelWithRect = GameObject::CreateWith<Rect>("rect", &root->transform());
  // A detached object belongs to the caller through the unique_ptr, whereas the one created above
  // is handed out as a plain pointer.
  std::unique_ptr<GameObject> detached = GameObject::CreateDetachedWith<Rect>("detached");

  EXPECT_NE(dynamic_cast<Rect*>(&panelWithRect->transform()), nullptr);
  EXPECT_NE(detached->GetComponent<Rect>(), nullptr);
  EXPECT_EQ(panelWithRect->transform().parent(), &root->transform());
}

TEST_F(GameObjectTest, DefaultsOfANewObject) {
  GameObject* fresh = GameObject::Create();

  EXPECT_EQ(fresh->name(), "GameObject");
  EXPECT_EQ(fresh->tag(), "Untagged");
  EXPECT_EQ(fresh->layer(), 0);
  EXPECT_TRUE(fresh->activeSelf());
  EXPECT_TRUE(fresh->IsInScene());
  EXPECT_FALSE(fresh->dontDestroyOnLoad());
  fresh->MarkDontDestroyOnLoad();
  EXPECT_TRUE(fresh->dontDestroyOnLoad());
}

}  // namespace
