/*
 * Exercises copying templates into the scene, finding objects by tag, delayed destruction, and
 * looking up materials and shaders by name. The asset map is empty here, so loads come from the
 * files written into the built-in folder. The copying overloads place their result differently
 * under a parent, so the shared parent is moved, turned and scaled to make local and world values
 * disagree.
 */
#include "resources/RPrefab.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ResourcesFixture.h"
#include "engine/platform/exceptions.h"
#include "engine/resources/material.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_prefab_readers.h"
#include "resources/RMaterial.h"
#include "resources/RShader.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

// Built-in templates and assets; a parent in the scene, moved, turned and scaled.
class RPrefabTest : public ResourcesFixture {
 protected:
  RPrefabTest() {
    dir_.WriteFile("Resources/Prefabs/UI/Card.json", R"({
      "transform": {"position": [1, 2, 0], "rotation": [0, 0, 30], "scale": [2, 2, 2]},
      "children": [{"name": "Face"}]})");
    dir_.WriteFile("Resources/Materials/Gray.mat",
                   R"({"shader": "Shaders/Gray", "color": [0.5, 0.5, 0.5]})");
    dir_.WriteFile("Resources/Shaders/Gray.shader", R"({"name": "UI/Gray"})");
    parent = GameObject::Create("Parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    parent->transform().SetLocalScale({3, 3, 3});
  }

  RPrefab& prefab = *RPrefab::Singleton();
  GameObject* parent = nullptr;
};

// Some constants end in a slash and some do not, so code that appends a name has to know which:
// "Prefabs/" but "Materials".
TEST_F(RPrefabTest, PathConstants) {
  EXPECT_EQ(RPrefab::kPrefabPath, "Prefabs/");
  EXPECT_EQ(RPrefab::kPreFabTexturePath, "Prefabs/Textures/");
  EXPECT_EQ(RPrefab::kPrefabUIPath, "Prefabs/UI");
  EXPECT_EQ(RPrefab::kPrefabAnimPath, "Prefabs/Animation/");
  EXPECT_EQ(RPrefab::kPrefabItemPath, "Prefabs/UI/Items");
  EXPECT_EQ(RMaterial::kMaterialsPath, "Materials");
  EXPECT_EQ(RShader::kShaderPath, "Shaders");
}

TEST_F(RPrefabTest, LoadGivesOnlyObjectTemplates) {
  EXPECT_TRUE(prefab.Load("Prefabs/UI/Card"));
  EXPECT_FALSE(prefab.Load("Materials/Gray"));
  EXPECT_FALSE(prefab.Load("Prefabs/UI/None"));
}

// The template's local position and rotation become world values. Taken as local under this
// parent, (1, 2, 0) would scale to (3, 6, 0), turn to (-6, 3, 0) and land at (4, 3, 0). The scale
// stays local, at 2.
TEST_F(RPrefabTest, InstantiateByPathPlacesTheTemplatesLocalValuesInTheWorld) {
  GameObject* card = prefab.Instantiate("Prefabs/UI/Card", &parent->transform());
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->name(), "Card(Clone)");
  EXPECT_EQ(card->transform().parent(), &parent->transform());
  EXPECT_EQ(card->transform().position(), Vector3(1, 2, 0));
  EXPECT_EQ(card->transform().rotation(), Quaternion::Euler(0, 0, 30));
  EXPECT_EQ(card->transform().localScale(), Vector3(2, 2, 2));
  EXPECT_TRUE(card->IsInScene());
  EXPECT_EQ(card->transform().Find("Face")->gameObject().name(), "Face");
  EXPECT_EQ(prefab.Instantiate("Prefabs/UI/None", &parent->transform()), nullptr);
  EXPECT_EQ(prefab.Instantiate(static_cast<GameObject*>(nullptr), &parent->transform()), nullptr);
}

TEST_F(RPrefabTest, InstantiateByPathKeepsAUiTemplatesLayoutUnderItsParent) {
  // Must come before the load, which needs a reader for the RectTransform type.
  engine::RegisterUiPrefabReaders();
  dir_.WriteFile("Resources/Prefabs/UI/Bar.json", R"({
      "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                    "sizeDelta": [0, 80], "anchoredPosition": [0, -40]}})");
  GameObject* screen = GameObject::CreateWith<engine::RectTransform>("Screen");
  auto& screenRect = static_cast<engine::RectTransform&>(screen->transform());
  screenRect.SetSizeDelta({750, 1334});
  screenRect.SetLocalPosition({375, 667, 0});

  // A UI template keeps its local layout instead. Its anchors span the full width at the top edge,
  // so the width is 750 + 0, and its centre lies 40 below that edge: 1334 - 40 = 1294.
  GameObject* bar = prefab.Instantiate("Prefabs/UI/Bar", &screen->transform());
  ASSERT_NE(bar, nullptr);
  auto& rect = static_cast<engine::RectTransform&>(bar->transform());
  EXPECT_EQ(rect.anchoredPosition(), engine::Vector2(0, -40));
  EXPECT_EQ(rect.rect().width, 750);
  EXPECT_EQ(rect.position(), Vector3(375, 667 + 667 - 40, 0)) << "the top 80 units of the screen";
}

// The same template passed as a plain Object takes another overload: the world placement is kept
// as by path, but the local scale becomes 1 instead of the template's 2.
TEST_F(RPrefabTest, InstantiateAnAssetUnderAParentKeepsItsWorldPlacementAndScalesToOne) {
  Ref<GameObject> card = prefab.Load("Prefabs/UI/Card");
  GameObject* copy =
      prefab.Instantiate(static_cast<engine::Object*>(card.get()), &parent->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().parent(), &parent->transform());
  EXPECT_EQ(copy->transform().position(), Vector3(1, 2, 0));
  EXPECT_EQ(copy->transform().rotation(), Quaternion::Euler(0, 0, 30));
  EXPECT_EQ(copy->transform().localScale(), Vector3::one());
}

TEST_F(RPrefabTest, InstantiateAnAssetWithoutAParentOrAtAPlace) {
  // The temporary Ref does not own the template, so the raw pointer stays usable after the Ref is
  // gone.
  engine::Object* card = prefab.Load("Prefabs/UI/Card").get();
  GameObject* loose = prefab.Instantiate(card);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->transform().parent(), nullptr);
  EXPECT_EQ(loose->transform().position(), Vector3(1, 2, 0));

  GameObject* placed = prefab.Instantiate(card, Vector3(5, 6, 7), Quaternion::Euler(0, 90, 0));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->transform().position(), Vector3(5, 6, 7));
  EXPECT_EQ(placed->transform().rotation(), Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(prefab.Instantiate(static_cast<engine::Object*>(nullptr)), nullptr);
}

// The Object overload hands back a GameObject, so a copied material comes out as null, and with a
// parent there is no transform to place, which throws. Passing the pointer as a Material returns
// the copied material.
TEST_F(RPrefabTest, ACopyThatIsNoSceneObject) {
  engine::Object* gray = RMaterial::Singleton()->Load("Gray").get();
  ASSERT_NE(gray, nullptr);
  EXPECT_EQ(prefab.Instantiate(gray), nullptr);
  EXPECT_THROW(prefab.Instantiate(gray, &parent->transform()), engine::NullReferenceException);

  engine::Material* copy = prefab.Instantiate(static_cast<engine::Material*>(gray));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, gray);
  EXPECT_EQ(copy->color, engine::Color(0.5f, 0.5f, 0.5f, 1));
}

// A tag shared by two objects is ambiguous and gives null, just like a tag nobody has; adding the
// name settles it.
TEST_F(RPrefabTest, FindByTagNeedsExactlyOneObject) {
  GameObject* event = GameObject::Create("EventSystem");
  event->SetTag("event");
  EXPECT_EQ(prefab.Find("event"), event);
  EXPECT_EQ(prefab.Find("event", "EventSystem"), event);
  EXPECT_EQ(prefab.Find("event", "Other"), nullptr);

  GameObject* second = GameObject::Create("Second");
  second->SetTag("event");
  EXPECT_EQ(prefab.Find("event"), nullptr);
  EXPECT_EQ(prefab.Find("event", "Second"), second);
  EXPECT_EQ(prefab.Find("none"), nullptr);
}

// The Ref is the probe: still true right after Destroy, false once a frame has run.
TEST_F(RPrefabTest, DestroyWaitsForTheEndOfTheFrame) {
  Ref<GameObject> card(prefab.Instantiate("Prefabs/UI/Card", &parent->transform()));
  prefab.Destroy(card.get());
  EXPECT_TRUE(card);
  StepFrames(1, 0.016);
  EXPECT_FALSE(card);
}

// shaderName is the name field inside the file, not the name used to load it. The last name,
// joined to the Shaders folder, would point at an existing material and must give no shader.
TEST_F(RPrefabTest, MaterialsAndShadersByName) {
  Ref<engine::Material> gray = RMaterial::Singleton()->Load("Gray");
  ASSERT_TRUE(gray);
  EXPECT_EQ(gray->shader, RShader::Singleton()->Load("Gray"));
  EXPECT_EQ(gray->shader->shaderName, "UI/Gray");
  EXPECT_FALSE(RMaterial::Singleton()->Load("None"));
  EXPECT_FALSE(RShader::Singleton()->Load("../Materials/Gray"));
}

}  // namespace
