/*
 * Checks how RectTransform turns anchors, pivot, size delta and anchored position into a
 * rectangle, a local position and world corners. Most tests hang children made by Child under a
 * 400 x 200 parent and compare exact coordinates. The rest change something after that, such as
 * the parent's size, the pose or the hierarchy, and check which values stay fixed and which are
 * worked out again.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "support/engine_fixture.h"

namespace {

using engine::Axis;
using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// The cast is unchecked, so the object must have been created with a RectTransform as its
// transform.
RectTransform& RectOf(GameObject* object) {
  return static_cast<RectTransform&>(object->transform());
}

// A 400 x 200 root centred on its pivot: its rectangle spans (-200, -100) to (200, 100).
class RectTransformTest : public EngineTest {
 protected:
  RectTransformTest() : parent(GameObject::CreateWith<RectTransform>("Parent")) {
    RectOf(parent).SetSizeDelta({400, 200});
  }

  // Without an object in under, the child goes below the fixture's parent. Passing another one
  // builds deeper chains.
  RectTransform& Child(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta,
                       Vector2 anchored, GameObject* under = nullptr) {
    GameObject* child =
        GameObject::CreateWith<RectTransform>("Child", &(under ? under : parent)->transform());
    RectTransform& rect = RectOf(child);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(sizeDelta);
    rect.SetAnchoredPosition(anchored);
    return rect;
  }

  GameObject* parent;
};

const struct {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
  // Measured from the child's own pivot. StretchedWithInset has size (400 - 20, 200 - 10) = (380,
  // 190) and starts half of that below and left of its pivot. A pivot of 2 on a width of 10 lies
  // 20 right of the left edge, so that rectangle starts at x = -20.
  Rect rect;
  // The child's pivot measured from the parent's pivot: the anchor point plus the anchored
  // position. For TopLeftCorner this is (-200, 100) + (10, -20) = (-190, 80).
  Vector2 localPosition;
} kLayoutCases[] = {
    {"CentredPoint",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, 50},
     {10, 20},
     {-50, -25, 100, 50},
     {10, 20}},
    {"StretchedWithInset",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-20, -10},
     {0, 0},
     {-190, -95, 380, 190},
     {0, 0}},
    {"TopLeftCorner", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -20}, {0, -50, 100, 50}, {-190, 80}},
    {"HorizontalBandFromItsBottom",
     {0, 0.5f},
     {1, 0.5f},
     {0.5f, 0},
     {0, 40},
     {0, 5},
     {-200, 0, 400, 40},
     {0, 5}},
    {"BottomRightCorner", {1, 0}, {1, 0}, {1, 0}, {60, 30}, {-5, 5}, {-60, 0, 60, 30}, {195, -95}},
    {"PivotOutsideItsRectangle",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {2, 0.5f},
     {10, 10},
     {0, 0},
     {-20, -5, 10, 10},
     {0, 0}},
};

TEST_F(RectTransformTest, LaysOutInTheParentRectangle) {
  for (const auto& c : kLayoutCases) {
    SCOPED_TRACE(c.name);
    RectTransform& child = Child(c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchored);
    EXPECT_EQ(child.rect(), c.rect);
    EXPECT_EQ(Vector2(child.localPosition()), c.localPosition);
    EXPECT_EQ(child.anchoredPosition(), c.anchored);
  }
}

const struct {
  const char* name;
  Vector2 anchorMin, anchorMax;
  Axis axis;
  float size;
  // The requested size less the part of the parent that the anchors span. StretchedHorizontal
  // gives 150 - 400 = -250, and HalfSpanVertical gives 130 - 0.5 * 200 = 30. The other axis keeps
  // its starting 100 or 50.
  Vector2 sizeDelta;
} kSizeCases[] = {
    {"PointAnchorsHorizontal", {0.5f, 0.5f}, {0.5f, 0.5f}, Axis::Horizontal, 150, {150, 50}},
    {"StretchedHorizontal", {0, 0}, {1, 1}, Axis::Horizontal, 150, {-250, 50}},
    {"StretchedVertical", {0, 0}, {1, 1}, Axis::Vertical, 80, {100, -120}},
    {"HalfSpanVertical", {0, 0.25f}, {1, 0.75f}, Axis::Vertical, 130, {100, 30}},
};

TEST_F(RectTransformTest, SetSizeWithCurrentAnchorsKeepsThePivotInPlace) {
  for (const auto& c : kSizeCases) {
    SCOPED_TRACE(c.name);
    // The pivot is at the top left corner, so a resize about the centre would shift it and fail
    // the position check.
    RectTransform& child = Child(c.anchorMin, c.anchorMax, {0, 1}, {100, 50}, {7, -3});
    Vector3 pivotBefore = child.position();
    child.SetSizeWithCurrentAnchors(c.axis, c.size);
    EXPECT_EQ(child.sizeDelta(), c.sizeDelta);
    float measured = c.axis == Axis::Horizontal ? child.rect().width : child.rect().height;
    EXPECT_FLOAT_EQ(measured, c.size);
    EXPECT_EQ(child.anchoredPosition(), Vector2(7, -3));
    EXPECT_EQ(child.position(), pivotBefore);
  }
}

TEST_F(RectTransformTest, WorldCornersFollowTheParentsPoseAndViewportCornersDoNot) {
  // The parent is both moved and scaled, so either one leaking into the viewport's coordinates
  // would show in the corners below.
  RectOf(parent).SetLocalPosition({1000, 500, 0});
  RectOf(parent).SetLocalScale({2, 2, 1});
  RectTransform& viewport = Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {200, 100}, {-100, 50});
  RectTransform& item = Child({0, 1}, {0, 1}, {0, 1}, {50, 20}, {10, -30}, &viewport.gameObject());

  // Corners run from bottom left through top left and top right to bottom right. They are measured
  // from the viewport's pivot, its top left corner: the item starts at (10, -30) and extends 50
  // right and 20 down.
  RectTransform::Corners inViewport = item.GetCornersIn(viewport);
  EXPECT_EQ(inViewport[0], Vector3(10, -50, 0));
  EXPECT_EQ(inViewport[1], Vector3(10, -30, 0));
  EXPECT_EQ(inViewport[2], Vector3(60, -30, 0));
  EXPECT_EQ(inViewport[3], Vector3(60, -50, 0));
  // Viewport pivot at (1000 - 200, 500 + 100); the item's top-left 10 and -30 units from it.
  EXPECT_EQ(item.GetWorldCorners()[1], Vector3(820, 540, 0));
}

TEST_F(RectTransformTest, ParentResizeKeepsTheAnchoredPosition) {
  RectTransform& corner = Child({0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -20});
  RectTransform& stretched = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0});
  // The parent now spans (-300, -150) to (300, 150). The corner child stays 10 right of and 20
  // below the new top left, at (-290, 130), and the stretched one grows to 600 - 20 by 300 - 20.
  RectOf(parent).SetSizeDelta({600, 300});
  EXPECT_EQ(corner.anchoredPosition(), Vector2(10, -20));
  EXPECT_EQ(corner.GetWorldCorners()[1], Vector3(-290, 130, 0));
  EXPECT_EQ(stretched.rect(), Rect(-290, -140, 580, 280));
}

TEST_F(RectTransformTest, MovingTheLocalPositionMovesTheAnchoredPosition) {
  RectTransform& child = Child({0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -20});
  // The anchors stay where they are, so a shift of the local position passes straight into the
  // anchored position: 10 + 5 = 15.
  child.SetLocalPosition(child.localPosition() + Vector3(5, 0, 0));
  EXPECT_EQ(child.anchoredPosition(), Vector2(15, -20));
}

TEST_F(RectTransformTest, InstantiatingUnderAParentKeepsTheAuthoredAnchoredPosition) {
  // The prefab has no parent while its values are set, so its local position cannot yet refer to
  // the parent's corner. It must be worked out on instantiation: (-200 + 10, 100 - 20).
  std::unique_ptr<GameObject> prefab = GameObject::CreateDetachedWith<RectTransform>("Item");
  RectTransform& authored = RectOf(prefab.get());
  authored.SetAnchors({0, 1}, {0, 1});
  authored.SetPivot({0, 1});
  authored.SetSizeDelta({50, 20});
  authored.SetAnchoredPosition({10, -20});

  GameObject* copy = engine::Instantiate(*prefab, &parent->transform());
  EXPECT_EQ(RectOf(copy).anchoredPosition(), Vector2(10, -20));
  EXPECT_EQ(Vector2(RectOf(copy).localPosition()), Vector2(-190, 80));
}

TEST_F(RectTransformTest, ReparentingThatKeepsTheWorldPoseKeepsTheCorners) {
  GameObject* other = GameObject::CreateWith<RectTransform>("Other");
  RectOf(other).SetSizeDelta({100, 100});
  RectOf(other).SetLocalPosition({30, 40, 0});
  RectTransform& child = Child({0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -20});
  RectTransform::Corners before = child.GetWorldCorners();

  // With true, the world pose is kept and the anchored position is recomputed for the new parent.
  // Nothing is rotated, so two opposite corners are enough to pin down the rectangle.
  child.SetParent(&other->transform(), true);
  EXPECT_EQ(child.GetWorldCorners()[0], before[0]);
  EXPECT_EQ(child.GetWorldCorners()[2], before[2]);
  // Its top-left corner (-190, 80) seen from the other's top-left corner (-20, 90).
  EXPECT_EQ(child.anchoredPosition(), Vector2(-170, -10));
}

}  // namespace

// A rectangle read once must follow every later change that moves it, however far up.
TEST_F(RectTransformTest, ARectangleReadBeforeALayoutChangeFollowsIt) {
  // Middle is 400 - 100 = 300 wide and 200 high, and leaf is as wide but 100 lower, so 300 x 100
  // about its centre. The first read of leaf gives it a value that the later changes must replace.
  RectTransform& middle = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, 0}, {0, 0});
  RectTransform& leaf =
      Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -100}, {0, 0}, &middle.gameObject());
  EXPECT_EQ(leaf.rect(), Rect(-150, -50, 300, 100));

  // The change is two levels above leaf: middle becomes 500 x 300 and leaf 500 x 200.
  RectOf(parent).SetSizeDelta({600, 300});
  EXPECT_EQ(leaf.rect(), Rect(-250, -100, 500, 200));

  // Half of the parent's width less 100 leaves middle 200 wide, and leaf follows.
  middle.SetAnchors({0, 0}, {0.5f, 1});
  EXPECT_EQ(leaf.rect(), Rect(-100, -100, 200, 200));

  GameObject* small = GameObject::CreateWith<RectTransform>("Small");
  RectOf(small).SetSizeDelta({300, 400});
  EXPECT_EQ(middle.rect().size(), Vector2(200, 300));
  // With false, the layout values are kept instead of the world pose. Under the 300 x 400 object
  // middle is 0.5 * 300 - 100 = 50 wide and 400 high, so leaf is 50 x 300.
  middle.SetParent(&small->transform(), false);
  EXPECT_EQ(leaf.rect(), Rect(-25, -150, 50, 300));

  // The copy is taken while middle is under the smaller object but placed under the 600 x 300
  // parent, so the copied leaf must return to 200 x 200 and not keep the 50 x 300 just read.
  GameObject* copy = engine::Instantiate(middle.gameObject(), &parent->transform());
  const RectTransform& copiedLeaf = static_cast<RectTransform&>(*copy->transform().GetChild(0));
  EXPECT_EQ(copiedLeaf.rect(), Rect(-100, -100, 200, 200));
}
