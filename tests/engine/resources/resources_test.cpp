/*
 * Tests loading of assets by kind and extensionless path, from folders and from inside zip
 * archives. Resources keeps its root, overlay, resolver and loaded assets as static state, so the
 * fixture sets a root before each test and unloads afterwards; tests that write their own files
 * move the root to a temporary folder. Failed loads return an empty reference, and the captured
 * log tells a plain miss, which is silent, from a refused path or a faulty file.
 */
#include "engine/resources/resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/resources/asset_decoders.h"
#include "engine/resources/material.h"
#include "engine/resources/shader.h"
#include "engine/resources/zip_archive.h"
#include "engine/scene/scene.h"
#include "probe.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::AssetKind;
using engine::GameObject;
using engine::Ref;
using engine::Resources;
using testing::ElementsAre;
using testing::HasSubstr;

const std::string kFixtureRoot =
    std::string(READINGMAP_FIXTURES_DIR) + "/resources/builtin/Resources";

class ResourcesTest : public EngineTest {
 protected:
  void SetUp() override {
    Probe::Register();
    Resources::SetRoot(kFixtureRoot);
  }
  // Cached assets and the root would otherwise reach the next test. The temporary folder still
  // exists at this point, since members are destroyed after TearDown.
  void TearDown() override {
    Resources::UnloadAll();
    Resources::SetRoot("");
    EngineTest::TearDown();
  }

  TempDir dir_;
  LogCapture log_;
};

TEST_F(ResourcesTest, LoadsEachKindByPathWithoutExtension) {
  Ref<GameObject> panel = Resources::Load<GameObject>("Prefabs/UI/Panel", AssetKind::Template);
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->name(), "Panel");
  EXPECT_EQ(panel->transform().childCount(), 2);

  Ref<engine::Material> gray =
      Resources::Load<engine::Material>("Materials/Gray", AssetKind::Material);
  ASSERT_TRUE(gray);
  EXPECT_EQ(gray->name(), "Gray");
  EXPECT_EQ(gray->color, engine::Color(0.5f, 0.5f, 0.5f, 1));
  ASSERT_TRUE(gray->shader);
  EXPECT_EQ(gray->shader->shaderName, "UI/Gray");
  EXPECT_EQ(gray->GetFloat("_Amount"), 0.75f);
  EXPECT_EQ(gray->GetFloat("_Edge"), 0.25f);
  EXPECT_EQ(gray->GetFloat("_None"), std::nullopt);
  // Equality means that the material's shader and a direct load share one cached object.
  EXPECT_EQ(gray->shader, Resources::Load("Shaders/UIGray", AssetKind::Shader));
}

TEST_F(ResourcesTest, AKindLooksOnlyAtItsOwnExtensions) {
  EXPECT_FALSE(Resources::Load("Prefabs/UI/Panel", AssetKind::Material));
  EXPECT_FALSE(Resources::Load("Materials/Gray", AssetKind::Template));
  EXPECT_FALSE(Resources::Load("Prefabs/UI/Missing", AssetKind::Template));
  // A miss is no error: nothing is logged for a wrong kind or an absent file.
  EXPECT_TRUE(log_.entries().empty());
}

TEST_F(ResourcesTest, TemplateIsCachedDetachedUntilUnloaded) {
  Ref<GameObject> first = Resources::Load<GameObject>("Prefabs/UI/Panel", AssetKind::Template);
  // The doubled slash and the dot segment are cleaned away before the cache lookup, so both
  // spellings give one object.
  EXPECT_EQ(first, Resources::Load<GameObject>("Prefabs//UI/./Panel", AssetKind::Template));
  EXPECT_FALSE(first->IsInScene());
  EXPECT_TRUE(engine::Scene::Active().roots().empty());

  GameObject* copy = engine::Instantiate(*first);
  EXPECT_TRUE(copy->IsInScene());
  Resources::UnloadAll();
  // A Ref does not keep its asset alive; it turns empty once UnloadAll destroys the template.
  EXPECT_FALSE(first);
  EXPECT_NE(Resources::Load("Prefabs/UI/Panel", AssetKind::Template), first);
}

struct UnsafePath {
  const char* name;
  const char* path;
  const char* reason;
};

// "Prefabs/../../secret" goes one level down and two up, so it ends above the root even though it
// starts inside.
const UnsafePath kUnsafePaths[] = {
    {"ParentSegment", "../secret", "path leaves the resource root"},
    {"ParentInside", "Prefabs/../../secret", "path leaves the resource root"},
    {"Absolute", "/etc/passwd", "absolute path"},
    {"Drive", "C:/secret", "drive or scheme prefix"},
    {"Scheme", "file:///etc/passwd", "drive or scheme prefix"},
    {"Backslash", "..\\secret", "backslash in path"},
    {"ControlCharacter", "Prefabs/\nsecret", "control character in path"},
    {"Empty", "", "empty path"},
    {"OnlySeparators", "/", "absolute path"},
};

class UnsafePathTest : public ResourcesTest, public testing::WithParamInterface<UnsafePath> {};

TEST_P(UnsafePathTest, LoadsNothingAndIsLogged) {
  // Lies one level above the root, so "../secret" would find a real file if the path were
  // followed; a missing file cannot explain the empty result.
  dir_.WriteFile("secret.json", "{}");
  Resources::SetRoot(dir_.Child("Resources"));
  dir_.WriteFile("Resources/Prefabs/keep.json", "{}");

  EXPECT_FALSE(Resources::Load(GetParam().path, AssetKind::Template));
  EXPECT_THAT(log_.conditions(engine::LogType::Error),
              ElementsAre(std::string("Resources: refused '") + GetParam().path +
                          "': " + GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(Paths, UnsafePathTest, testing::ValuesIn(kUnsafePaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourcesTest, ALinkOutOfTheRootIsNotFollowed) {
  const std::string outside = dir_.WriteFile("outside/Secret.json", "{}");
  dir_.WriteFile("Resources/Prefabs/Real.json", "{}");
  // The requested path has no unusual segment; only the file system shows that the link ends
  // outside the root. Real.json is the control, proving that the folder itself loads.
  std::filesystem::create_symlink(outside, dir_.Child("Resources/Prefabs/Secret.json"));
  Resources::SetRoot(dir_.Child("Resources"));

  EXPECT_TRUE(Resources::Load("Prefabs/Real", AssetKind::Template));
  EXPECT_FALSE(Resources::Load("Prefabs/Secret", AssetKind::Template));
}

TEST_F(ResourcesTest, AFaultyFileIsLoggedWithItsPlaceAndNotCached) {
  Resources::SetRoot(dir_.Child("Resources"));
  dir_.WriteFile("Resources/Prefabs/UI/X.json",
                 R"({"children": [{"components": [{"type": "Foo"}]}]})");

  EXPECT_FALSE(Resources::Load("Prefabs/UI/X", AssetKind::Template));
  EXPECT_THAT(log_.conditions(engine::LogType::Error),
              ElementsAre("Resources: Prefabs/UI/X.json: /children/0/components/0/type: unknown "
                          "component type 'Foo'"));
  EXPECT_TRUE(engine::Scene::Active().roots().empty());

  dir_.WriteFile("Resources/Prefabs/UI/X.json",
                 R"({"children": [{"components": [{"type": "Probe"}]}]})");
  // Loads without UnloadAll in between, which shows that the failed attempt was not remembered.
  EXPECT_TRUE(Resources::Load("Prefabs/UI/X", AssetKind::Template));
}

TEST_F(ResourcesTest, ATemplateThatNeedsItselfDoesNotRecurse) {
  Resources::SetRoot(dir_.Child("Resources"));
  dir_.WriteFile("Resources/Loop.json", R"({"components": [{"type": "Probe", "prefab": "Loop"}]})");

  EXPECT_FALSE(Resources::Load("Loop", AssetKind::Template));
  // The inner load is logged first: reading Loop asks for Loop again, which is refused and returns
  // nothing, and the outer read then fails at its prefab field for want of that asset.
  EXPECT_THAT(log_.conditions(engine::LogType::Error),
              ElementsAre("Resources: 'Loop' refers to itself",
                          "Resources: Loop.json: /components/0/prefab: no Template at 'Loop'"));
}

TEST_F(ResourcesTest, RootMayLieInsideAPackage) {
  // The archive must be closed before it is read, because a zip's central directory is written
  // last.
  engine::ZipWriter package(dir_.Child("app.zip"));
  package.Add("assets/Resources/Shaders/Packed.shader", {'{', '}'});
  package.Close();
  // The exclamation mark parts the archive's path from the folder inside it.
  Resources::SetRoot(dir_.Child("app.zip") + "!assets/Resources");

  Ref<engine::Shader> shader = Resources::Load<engine::Shader>("Shaders/Packed", AssetKind::Shader);
  ASSERT_TRUE(shader);
  // The packed shader is an empty JSON object, so its name falls back to the file's stem.
  EXPECT_EQ(shader->shaderName, "Packed");
}

TEST_F(ResourcesTest, AnOverlayStandsInFrontOfItsRootOnly) {
  dir_.WriteFile("source/Shaders/Both.shader", R"({"name": "FromSource"})");
  dir_.WriteFile("source/Shaders/SourceOnly.shader", "{}");
  engine::ZipWriter generated(dir_.Child("generated.zip"));
  generated.Add("Resources/Shaders/Both.shader", {'{', '}'});
  generated.Close();
  // The overlay is set before its root is chosen, and the extra "/./" shows that the two folders
  // are matched after the path is cleaned.
  Resources::SetOverlay(dir_.Child("source") + "/./", dir_.Child("generated.zip") + "!Resources");
  Resources::SetRoot(dir_.Child("source"));

  EXPECT_THAT(Resources::roots(),
              ElementsAre(dir_.Child("generated.zip") + "!Resources", dir_.Child("source")));
  Ref<engine::Shader> both = Resources::Load<engine::Shader>("Shaders/Both", AssetKind::Shader);
  ASSERT_TRUE(both);
  // The overlay's file declares no name and so is called "Both"; "FromSource" here would mean that
  // the root was searched first.
  EXPECT_EQ(both->shaderName, "Both");
  EXPECT_TRUE(Resources::Load("Shaders/SourceOnly", AssetKind::Shader));

  Resources::UnloadAll();
  Resources::SetRoot(kFixtureRoot);
  EXPECT_THAT(Resources::roots(), ElementsAre(kFixtureRoot));
  Resources::SetRoot(dir_.Child("source"));
  // Takes effect on the root already in use, without a further SetRoot.
  Resources::SetOverlay(dir_.Child("source"), "");
  EXPECT_THAT(Resources::roots(), ElementsAre(dir_.Child("source")));
}

// A stand-in for the picture decoders that register at start-up.
class Note final : public engine::CloneableAsset<Note> {
 public:
  std::string text;
};

TEST_F(ResourcesTest, DecodersArePluggablePerKind) {
  engine::AssetDecoders::Instance().Register(
      AssetKind::Sprite, "note", [](std::span<const std::uint8_t> bytes, std::string_view) {
        auto note = std::make_unique<Note>();
        note->text.assign(bytes.begin(), bytes.end());
        return note;
      });
  Resources::SetRoot(dir_.Child("Resources"));
  dir_.WriteFile("Resources/Icons/Star.note", "five points");

  Ref<Note> star = Resources::Load<Note>("Icons/Star", AssetKind::Sprite);
  ASSERT_TRUE(star);
  EXPECT_EQ(star->text, "five points");
  // The decoder fills only the text; the name is added while loading, from the last part of the
  // path.
  EXPECT_EQ(star->name(), "Star");
  EXPECT_FALSE(Resources::Load("Icons/Star", AssetKind::Texture));
}

TEST_F(ResourcesTest, ResolverDecidesWhereReferencedAssetsComeFrom) {
  Resources::SetRoot(dir_.Child("Resources"));
  dir_.WriteFile("Resources/Materials/Red.mat", R"({"color": [1, 0, 0]})");
  dir_.WriteFile("Resources/Tinted.json",
                 R"({"components": [{"type": "Probe", "material": "Elsewhere/Red"}]})");
  std::vector<std::string> asked;
  // The lambda holds asked by reference, so the resolver must be cleared before the test ends.
  // That happens ahead of ASSERT_TRUE, whose early return would skip it.
  Resources::SetResolver([&](std::string_view path, AssetKind kind) {
    asked.emplace_back(path);
    return Resources::Load("Materials/Red", kind);
  });

  Ref<GameObject> tinted = Resources::Load<GameObject>("Tinted", AssetKind::Template);
  Resources::SetResolver(nullptr);
  ASSERT_TRUE(tinted);
  // One entry means that the resolver is consulted for references inside a file, not for direct
  // Load calls; otherwise the Load within it would call it again without end.
  EXPECT_THAT(asked, ElementsAre("Elsewhere/Red"));
  EXPECT_EQ(tinted->GetComponent<Probe>()->material,
            Resources::Load("Materials/Red", AssetKind::Material));
}

TEST_F(ResourcesTest, CopiesOfAssetsAreNewObjectsKeptUntilUnload) {
  Ref<engine::Material> gray =
      Resources::Load<engine::Material>("Materials/Gray", AssetKind::Material);
  // InstantiateAsset returns a base pointer, hence the cast. UnloadAll destroys the copy along
  // with the loaded assets, so a caller must not delete it.
  Ref<engine::Material> copy(dynamic_cast<engine::Material*>(engine::InstantiateAsset(*gray)));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, gray);
  EXPECT_EQ(copy->color, gray->color);
  EXPECT_EQ(copy->shader, gray->shader);
  Resources::UnloadAll();
  EXPECT_FALSE(copy);
}

}  // namespace
