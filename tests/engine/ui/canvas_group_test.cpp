/*
 * Checks how nested canvas groups combine into one alpha and one interaction flag, and that the
 * alpha reaches an image's drawn colour. The table test builds an outer, an inner and a leaf
 * object for each row, puts them into the active scene and asks from the leaf, which has no group
 * of its own.
 */
#include "engine/ui/canvas_group.h"

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace {

using engine::CanvasGroup;
using engine::GameObject;
using engine::RectTransform;

struct GroupSettings {
  float alpha;
  bool interactable;
  bool ignoreParentGroups;
  bool enabled;
};

const struct {
  const char* name;
  // Ignoring parents cuts off both values: the fourth row gives 0.8 rather than 0.4 and drops the
  // outer ban on interaction. In the last row the disabled inner group would otherwise give 0.05
  // and forbid interaction.
  GroupSettings outer, inner;
  float alpha;
  bool interactable;
} kNestingCases[] = {
    {"AlphasMultiply", {0.5f, true, false, true}, {0.5f, true, false, true}, 0.25f, true},
    {"OuterForbidsInteraction", {1, false, false, true}, {1, true, false, true}, 1, false},
    {"InnerForbidsInteraction", {1, true, false, true}, {1, false, false, true}, 1, false},
    {"InnerIgnoresItsParents", {0.5f, false, false, true}, {0.8f, true, true, true}, 0.8f, true},
    {"DisabledInnerCountsForNothing",
     {0.5f, true, false, true},
     {0.1f, false, false, false},
     0.5f,
     true},
};

using CanvasGroupTest = EngineTest;

TEST_F(CanvasGroupTest, CombinesEnclosingGroupsUpToOneIgnoringItsParents) {
  for (const auto& c : kNestingCases) {
    SCOPED_TRACE(c.name);
    // Owned here until AddRoot takes it over. The inner object and the leaf are plain pointers
    // into its tree.
    auto outerObject = GameObject::CreateDetachedWith<RectTransform>("Outer");
    GameObject* innerObject =
        GameObject::CreateWith<RectTransform>("Inner", &outerObject->transform());
    GameObject* leaf = GameObject::CreateWith<RectTransform>("Leaf", &innerObject->transform());
    for (auto [object, settings] :
         {std::pair{outerObject.get(), c.outer}, std::pair{innerObject, c.inner}}) {
      auto* group = object->AddComponent<CanvasGroup>();
      group->SetAlpha(settings.alpha);
      group->SetInteractable(settings.interactable);
      group->SetIgnoreParentGroups(settings.ignoreParentGroups);
      group->SetEnabled(settings.enabled);
    }
    // Behaviours count once they are live: move the tree into the scene.
    engine::Scene::Active().AddRoot(std::move(outerObject));
    EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(*leaf), c.alpha);
    EXPECT_EQ(CanvasGroup::GroupsAllowInteraction(*leaf), c.interactable);
    // Empties the scene before the next row; the pointers into this row's tree must not be used
    // after it.
    engine::Scene::Active().Clear();
  }
}

TEST_F(CanvasGroupTest, AppliesItsAlphaToTheDrawnColour) {
  GameObject* panel = GameObject::CreateWith<RectTransform>("Panel");
  panel->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  GameObject* icon = GameObject::CreateWith<RectTransform>("Icon", &panel->transform());
  auto* image = icon->AddComponent<engine::Image>();
  image->SetColor({1, 0, 0, 0.8f});
  // Only alpha is scaled, 0.8 * 0.5 = 0.4; red stays at 1.
  EXPECT_EQ(image->drawnColor(), engine::Color(1, 0, 0, 0.4f));
}

}  // namespace
