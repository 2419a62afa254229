/*
 * Copies templates, live objects and single components with Instantiate and checks what the copy
 * takes over and what starts anew. Link carries a plain value and handles into and out of its
 * hierarchy, to show which of them are redirected to the copy. Recorder hooks in the shared
 * journal show that a copy goes through its own life from Awake on. The placement table covers the
 * position of a copy with and without a parent.
 */
#include <gmock/gmock.h>

#include "engine/scene/clone_map.h"
#include "engine/scene/scene.h"
#include "recorder.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Instantiate;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using testing::ElementsAre;

// Authored state and handles that point inside and outside its hierarchy.
class Link : public engine::Cloneable<Link, engine::Behaviour> {
 public:
  // Handles are copied as they are and would still point into the template, so each one has to go
  // through the map. A handle to something that wasn't copied comes back unchanged, so `outside`
  // can be passed like the others. A new handle in this class must be added here as well.
  void RemapReferences(const engine::CloneMap& map) override {
    target = map.Remap(target);
    peer = map.Remap(peer);
    outside = map.Remap(outside);
  }

  int authored = 0;
  Ref<GameObject> target;
  Ref<Link> peer;
  Ref<GameObject> outside;
};

// State on the transform itself, to show that a copy keeps both the derived type and its fields.
class Rect : public engine::Cloneable<Rect, Transform> {
 public:
  float width = 0;
};

class InstantiateTest : public EngineTest {
 protected:
  InstantiateTest() { Journal().clear(); }

  // "Window" with a child "Button"; the window's Link points at the button, the button's Link
  // and an object outside.
  void BuildTemplate() {
    // The fixture owns the window, as it isn't part of a scene. The button is created below it and
    // is therefore outside the scene too, whereas `outside` is an ordinary scene object.
    window = GameObject::CreateDetached("Window");
    button = GameObject::Create("Button", &window->transform());
    outside = GameObject::Create("Outside");
    link = window->AddComponent<Link>();
    link->authored = 7;
    link->target = button;
    link->peer = button->AddComponent<Link>();
    link->outside = outside;
  }

  std::unique_ptr<GameObject> window;
  GameObject* button = nullptr;
  GameObject* outside = nullptr;
  Link* link = nullptr;
};

TEST_F(InstantiateTest, CopyRemapsInsideHandlesAndKeepsOutsideOnes) {
  BuildTemplate();

  GameObject* copy = Instantiate(*window);

  ASSERT_NE(copy, nullptr);
  // Just the top object of the copy gets the suffix; the button below keeps its name.
  EXPECT_EQ(copy->name(), "Window(Clone)");
  ASSERT_EQ(copy->transform().childCount(), 1);
  GameObject& copiedButton = copy->transform().GetChild(0)->gameObject();
  EXPECT_EQ(copiedButton.name(), "Button");
  Link* copied = copy->GetComponent<Link>();
  // The copy's Link must be another object than the template's, or the checks that follow would be
  // comparing the template with itself.
  ASSERT_NE(copied, link);
  EXPECT_EQ(copied->authored, 7);
  EXPECT_EQ(copied->target.get(), &copiedButton);
  EXPECT_EQ(copied->peer.get(), copiedButton.GetComponent<Link>());
  EXPECT_EQ(copied->outside.get(), outside);
  EXPECT_EQ(link->target.get(), button) << "the template is untouched";
  EXPECT_TRUE(copy->IsInScene());
  EXPECT_FALSE(window->IsInScene());
}

TEST_F(InstantiateTest, CopyOfATemplateRunsItsHooksAsANewObject) {
  std::unique_ptr<GameObject> tpl = GameObject::CreateDetached("Tpl");
  tpl->AddComponent<Recorder>();
  GameObject* hidden = GameObject::Create("Hidden", &tpl->transform());
  hidden->SetActive(false);
  hidden->AddComponent<Recorder>();
  GameObject* shown = GameObject::Create("Shown", &tpl->transform());
  shown->AddComponent<Recorder>()->SetEnabled(false);
  // Objects in a detached hierarchy run no hooks, so everything in the journal later comes from
  // the copy.
  ASSERT_TRUE(Journal().empty());

  GameObject* copy = Instantiate(*tpl);
  StepFrames(1, 0.1);

  EXPECT_FALSE(copy->transform().GetChild(0)->gameObject().activeSelf());
  EXPECT_FALSE(copy->transform().GetChild(1)->gameObject().GetComponent<Recorder>()->enabled());
  // Hidden is inactive in the copy as well and gets no hook. Shown is active but its recorder is
  // disabled, so it wakes without being enabled, started or updated.
  EXPECT_THAT(Journal(), ElementsAre("Tpl(Clone):Awake", "Tpl(Clone):OnEnable", "Shown:Awake",
                                     "Tpl(Clone):Start", "Tpl(Clone):Update"));
}

TEST_F(InstantiateTest, CopyOfALiveObjectStartsAfresh) {
  GameObject* original = GameObject::Create("Live");
  original->AddComponent<Recorder>();
  // The original wakes and starts here, and the journal is then cleared. Awake and Start after
  // this point can come from the copy alone, which must not inherit that the original has already
  // started.
  StepFrames(1, 0.1);
  Journal().clear();

  Instantiate(*original);
  StepFrames(1, 0.1);

  EXPECT_THAT(Journal(), ElementsAre("Live(Clone):Awake", "Live(Clone):OnEnable",
                                     "Live(Clone):Start", "Live:Update", "Live(Clone):Update"));
}

TEST_F(InstantiateTest, ComponentCopyReturnsTheCopysCounterpart) {
  BuildTemplate();
  Link* buttonLink = button->GetComponent<Link>();

  // Copying a component copies the object it sits on and returns the matching component there. The
  // window above the button isn't copied, so the button is the top object and gets the suffix.
  Link* copied = Instantiate(*buttonLink);

  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, buttonLink);
  EXPECT_EQ(copied->gameObject().name(), "Button(Clone)");
  EXPECT_EQ(copied->gameObject().GetComponent<Link>(), copied);
}

TEST_F(InstantiateTest, TransformTypeAndStateAreCopied) {
  std::unique_ptr<GameObject> tpl = GameObject::CreateDetachedWith<Rect>("Panel");
  // The cast is valid because the template was created with Rect as its transform.
  static_cast<Rect&>(tpl->transform()).width = 5;

  GameObject* copy = Instantiate(*tpl);

  auto* rect = dynamic_cast<Rect*>(&copy->transform());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->width, 5);
}

struct PlacementCase {
  const char* name;
  bool withParent;
  // Chooses which position of the template is kept under a parent: false keeps the local one, true
  // keeps the world one.
  bool worldPositionStays;
  Vector3 expectedLocal;
  Vector3 expectedWorld;
};

class PlacementTest : public EngineTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, PlacesTheCopy) {
  const PlacementCase& c = GetParam();
  std::unique_ptr<GameObject> tpl = GameObject::CreateDetached("Tpl");
  tpl->transform().SetLocalPosition({1, 2, 0});
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  // The offset and scale make local and world positions differ. Local (1, 2, 0) lies at 10 + 2 * 1
  // = 12 and 2 * 2 = 4 in the world. To stay at world (1, 2, 0), the local position must be (1 -
  // 10) / 2 = -4.5 and 2 / 2 = 1.
  parent->transform().SetLocalScale({2, 2, 2});

  GameObject* copy =
      Instantiate(*tpl, c.withParent ? &parent->transform() : nullptr, c.worldPositionStays);

  EXPECT_EQ(copy->transform().parent(), c.withParent ? &parent->transform() : nullptr);
  EXPECT_EQ(copy->transform().localPosition(), c.expectedLocal);
  EXPECT_EQ(copy->transform().position(), c.expectedWorld);
}

const PlacementCase kPlacements[] = {
    {"NoParent", false, false, {1, 2, 0}, {1, 2, 0}},
    {"UnderParentKeepingLocal", true, false, {1, 2, 0}, {12, 4, 0}},
    {"UnderParentKeepingWorld", true, true, {-4.5f, 1, 0}, {1, 2, 0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PlacementTest, testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstantiateTest, CopyOfANestedLiveObjectWithoutParentTakesItsWorldPosition) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  GameObject* child = GameObject::Create("Child", &parent->transform());
  child->transform().SetLocalPosition({1, 0, 0});

  GameObject* copy = Instantiate(*child);

  EXPECT_EQ(copy->transform().parent(), nullptr);
  // The child lies at 10 + 1 = 11 in the world. Its copy has no parent to add the 10, so keeping
  // the local position would have put it at 1.
  EXPECT_EQ(copy->transform().position(), Vector3(11, 0, 0));
}

}  // namespace
