/*
 * Checks the transform tree: the order of siblings, moves between parents, conversion between
 * local and world space, and lookup by path. Tests build small hierarchies with
 * GameObject::Create, change them through the transforms and read the result back from the parent
 * or, for roots, from the active scene. A parameterised test covers the two ways of reparenting.
 * The last tests cover refused cycles and a detached hierarchy that joins the scene.
 */
#include "engine/scene/transform.h"

#include <gmock/gmock.h>

#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Scene;
using engine::Transform;
using engine::Vector3;
using testing::ElementsAre;

class TransformTest : public EngineTest {
 protected:
  // Reads the children by index, so the names come out in sibling order.
  std::vector<std::string> ChildNames(const Transform& parent) {
    std::vector<std::string> names;
    for (int i = 0; i < parent.childCount(); ++i)
      names.push_back(parent.GetChild(i)->gameObject().name());
    return names;
  }
};

TEST_F(TransformTest, SiblingOrderFollowsCreationAndMoves) {
  GameObject* parent = GameObject::Create("parent");
  Transform& p = parent->transform();
  Transform& a = GameObject::Create("a", &p)->transform();
  GameObject::Create("b", &p);
  Transform& c = GameObject::Create("c", &p)->transform();
  ASSERT_THAT(ChildNames(p), ElementsAre("a", "b", "c"));

  c.SetAsFirstSibling();
  EXPECT_THAT(ChildNames(p), ElementsAre("c", "a", "b"));
  // The index counts places after the move: taking c out of c, a, b leaves a, b, and putting it in
  // at 1 gives a, c, b.
  c.SetSiblingIndex(1);
  EXPECT_THAT(ChildNames(p), ElementsAre("a", "c", "b"));
  a.SetAsLastSibling();
  EXPECT_THAT(ChildNames(p), ElementsAre("c", "b", "a"));
  // A negative index is clamped to the front.
  a.SetSiblingIndex(-5);
  EXPECT_THAT(ChildNames(p), ElementsAre("a", "c", "b"));
  EXPECT_EQ(c.GetSiblingIndex(), 1);
}

TEST_F(TransformTest, RootsHaveASiblingOrderToo) {
  GameObject* first = GameObject::Create("first");
  GameObject* second = GameObject::Create("second");

  second->transform().SetAsFirstSibling();

  // Roots have no parent transform to hold their order, so the scene's root list does.
  EXPECT_THAT(Scene::Active().roots(), ElementsAre(second, first));
  EXPECT_EQ(first->transform().GetSiblingIndex(), 1);
}

TEST_F(TransformTest, ReparentingAppendsAndLeavesTheOldParent) {
  Transform& left = GameObject::Create("left")->transform();
  Transform& right = GameObject::Create("right")->transform();
  GameObject::Create("x", &right);
  Transform& moved = GameObject::Create("moved", &left)->transform();

  // The child goes to the end of the new parent's list, after x, and leaves the old one in the
  // same call.
  moved.SetParent(&right);

  EXPECT_EQ(left.childCount(), 0);
  EXPECT_THAT(ChildNames(right), ElementsAre("x", "moved"));
  EXPECT_EQ(moved.parent(), &right);

  moved.SetParent(nullptr);
  EXPECT_EQ(moved.parent(), nullptr);
  // With a null parent the object becomes a root and is appended after left and right.
  EXPECT_EQ(Scene::Active().roots().back(), &moved.gameObject());
}

// One way of reparenting and the pose it should give. When worldPositionStays is true the local
// values are recomputed; otherwise they are kept and the world pose changes.
struct ReparentCase {
  const char* name;
  bool worldPositionStays;
  Vector3 expectedLocalPosition;
  Vector3 expectedWorldPosition;
  Vector3 expectedLocalScale;
};

// EngineTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class ReparentTest : public EngineTest, public testing::WithParamInterface<ReparentCase> {};

TEST_P(ReparentTest, KeepsWorldOrLocalPose) {
  const ReparentCase& c = GetParam();
  Transform& parent = GameObject::Create("parent")->transform();
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalRotation(Quaternion::Euler(0, 0, 90));
  parent.SetLocalScale({2, 2, 2});
  Transform& child = GameObject::Create("child")->transform();
  child.SetLocalPosition({4, 0, 0});
  child.SetLocalScale({4, 4, 4});

  child.SetParent(&parent, c.worldPositionStays);

  EXPECT_EQ(child.localPosition(), c.expectedLocalPosition);
  EXPECT_EQ(child.position(), c.expectedWorldPosition);
  EXPECT_EQ(child.localScale(), c.expectedLocalScale);
}

// With the world pose kept, the scale becomes 4 / 2 = 2. With the local pose kept, (4,0,0) is
// scaled to (8,0,0), turned to (0,8,0) and moved by 10 to (10,8,0).
const ReparentCase kReparents[] = {
    // (4,0,0) seen from a parent at x=10, turned 90° about z, scaled 2: (0, 3, 0).
    {"KeepingWorldPosition", true, {0, 3, 0}, {4, 0, 0}, {2, 2, 2}},
    {"KeepingLocalPosition", false, {4, 0, 0}, {10, 8, 0}, {4, 4, 4}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReparentTest, testing::ValuesIn(kReparents),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, PointsGoToWorldSpaceAndBack) {
  Transform& root = GameObject::Create("root")->transform();
  root.SetLocalPosition({1, 2, 3});
  root.SetLocalRotation(Quaternion::Euler(30, 45, 60));
  // The uneven scale together with the rotation makes the order of steps matter: the inverse has
  // to undo them in reverse, or the round trip misses the point.
  root.SetLocalScale({2, 3, 4});
  Transform& leaf = GameObject::Create("leaf", &root)->transform();
  leaf.SetLocalPosition({-1, 0.5f, 2});
  leaf.SetLocalRotation(Quaternion::Euler(0, 90, 0));

  Vector3 point{0.25f, -3, 7};
  EXPECT_EQ(leaf.InverseTransformPoint(leaf.TransformPoint(point)), point);
  // A transform's local origin is its own position in the world.
  EXPECT_EQ(leaf.TransformPoint(Vector3::zero()), leaf.position());
  // The parent's rotation stands on the left because the leaf's local rotation is applied first.
  EXPECT_EQ(leaf.rotation(), root.rotation() * leaf.localRotation());

  // The world setters have to work back through the root's pose to a local value; reading the
  // world value again shows that they did.
  leaf.SetPosition({5, 5, 5});
  EXPECT_EQ(leaf.position(), Vector3(5, 5, 5));
  leaf.SetRotation(Quaternion::identity());
  EXPECT_EQ(leaf.rotation(), Quaternion::identity());
}

TEST_F(TransformTest, FindWalksNamesAndPathsIncludingInactive) {
  Transform& root = GameObject::Create("root")->transform();
  Transform& panel = GameObject::Create("panel", &root)->transform();
  GameObject::Create("other", &root);
  GameObject* button = GameObject::Create("button", &panel);
  panel.gameObject().SetActive(false);
  // A second "panel" without a "button": the path search goes on to the next match.
  GameObject::Create("panel", &root)->transform().SetAsFirstSibling();

  // The children are now the empty panel, the inactive panel with the button, and other, so
  // stopping at the first name match would give null.
  EXPECT_EQ(root.Find("panel/button"), &button->transform());
  EXPECT_EQ(root.Find("other")->gameObject().name(), "other");
  EXPECT_EQ(root.Find("button"), nullptr) << "only direct children by a bare name";
  EXPECT_EQ(root.Find("panel/missing"), nullptr);
  EXPECT_EQ(root.Find(""), nullptr);
}

TEST_F(TransformTest, ParentingUnderItsOwnDescendantIsRefused) {
  LogCapture log;
  Transform& root = GameObject::Create("root")->transform();
  Transform& child = GameObject::Create("child", &root)->transform();

  // Either call would close a loop in the tree, and a walk up the parents would then have no end.
  // Both leave the tree as it was and log one assert each.
  root.SetParent(&child);
  root.SetParent(&root);

  EXPECT_EQ(root.parent(), nullptr);
  EXPECT_EQ(child.parent(), &root);
  EXPECT_EQ(log.conditions(engine::LogType::Assert).size(), 2u);
}

TEST_F(TransformTest, DetachedHierarchiesStayOutOfTheScene) {
  std::unique_ptr<GameObject> tpl = GameObject::CreateDetached("tpl");
  // The scene isn't involved here: an object created under a detached parent is detached too.
  GameObject* inner = GameObject::Create("inner", &tpl->transform());
  GameObject* live = GameObject::Create("live");

  EXPECT_FALSE(inner->IsInScene());
  // Ownership passes to live, and tpl is null afterwards. The objects themselves are not
  // recreated, so inner stays valid and enters the scene with its parent.
  live->transform().AddChild(std::move(tpl));
  EXPECT_TRUE(inner->IsInScene());
  EXPECT_EQ(live->transform().Find("tpl/inner"), &inner->transform());
}

}  // namespace
