/*
 * Builds asset bundles in a temporary folder, opens them again and checks what loads, what is
 * refused and what is logged. The fixture supplies source assets, Build packs a choice of them,
 * and Package wraps a finished bundle in a zip. Failures come in three kinds: a missing bundle
 * gives null silently, an unusable one gives null with an error in the log, and a malformed asset
 * or a bad build request throws. Two tables drive the parameterized tests, and dependency order is
 * checked on a manifest made in memory.
 */
#include "engine/resources/asset_bundle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/exceptions.h"
#include "engine/render/png_file.h"
#include "engine/resources/asset_bundle_build.h"
#include "engine/resources/material.h"
#include "engine/resources/picture_decoder.h"
#include "engine/resources/png_text.h"
#include "engine/resources/resources.h"
#include "engine/resources/shader.h"
#include "engine/resources/zip_archive.h"
#include "engine/scene/game_object.h"
#include "engine/ui/texture.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::AssetBundle;
using engine::AssetBundleBuild;
using engine::GameObject;
using engine::Ref;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

class AssetBundleTest : public EngineTest {
 protected:
  void SetUp() override {
    dir_.WriteFile("Resources/Prefabs/UI/Main.json", R"({"children": [{"name": "Title"}]})");
    dir_.WriteFile("Resources/Shaders/Flat.shader", R"({"name": "UI/Flat"})");
    // A lone brace is malformed JSON. It can be packed like the others and fails only when the
    // asset is loaded.
    dir_.WriteFile("Resources/Broken/Bad.json", "{");
  }
  void TearDown() override {
    // Resources is static state shared between tests, so its assets are dropped while the engine
    // fixture is still up.
    engine::Resources::UnloadAll();
    EngineTest::TearDown();
  }

  // Packs the builds with the Resources folder as asset root and returns the output folder, not a
  // bundle path: the bundle "ui" then lies at the result plus "/ui".
  std::string Build(const std::string& out, std::vector<AssetBundleBuild> builds) {
    engine::BuildAssetBundles(dir_.Child(out), {dir_.Child("Resources")}, builds);
    return dir_.Child(out);
  }

  // A package holding the file at `bundle` under assets/Android/.
  std::string Package(const std::string& bundle) {
    // The member takes only the file name of `bundle`, so out/ui becomes assets/Android/ui. The
    // writer is closed before the path is returned, because callers open the archive at once.
    engine::ZipWriter package(dir_.Child("app.zip"));
    package.Add("assets/Android/" + std::filesystem::path(bundle).filename().string(),
                ReadAll(bundle));
    package.Close();
    return dir_.Child("app.zip");
  }

  // A file that cannot be opened gives an empty vector, not an error.
  static std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  TempDir dir_;
  LogCapture log_;
};

TEST_F(AssetBundleTest, AssetsAreFoundByBareNameAndDecodedOnce) {
  // Each build lists the bundle name, its assets relative to the resource root, and the bundles it
  // depends on.
  const std::string out =
      Build("bundles", {{"ui", {"Prefabs/UI/Main.json", "Shaders/Flat.shader"}, {}}});
  std::unique_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(out + "/ui");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name(), "ui");
  EXPECT_THAT(bundle->GetAllAssetNames(),
              ElementsAre("Prefabs/UI/Main.json", "Shaders/Flat.shader"));

  // The bare name is the file name without folder and extension, so "Main" finds
  // Prefabs/UI/Main.json.
  Ref<GameObject> main = bundle->LoadAsset("Main").As<GameObject>();
  ASSERT_TRUE(main);
  EXPECT_EQ(main->name(), "Main");
  // Loading yields a template that stays outside the scene.
  EXPECT_FALSE(main->IsInScene());
  // Equal references mean the second call returned the same object and did not decode again.
  EXPECT_EQ(bundle->LoadAsset("Main"), main);
  // The asset is looked up by its file name, Flat, while shaderName comes from the JSON inside it.
  EXPECT_EQ(bundle->LoadAsset("Flat").As<engine::Shader>()->shaderName, "UI/Flat");
  EXPECT_FALSE(bundle->LoadAsset("Missing"));
  EXPECT_FALSE(bundle->LoadAsset("Prefabs/UI/Main")) << "asked for by bare name only";
}

TEST_F(AssetBundleTest, ASlicedPictureKeepsItsBorderInABundle) {
  engine::RegisterPictureDecoders();
  // 20 by 10 pixels of four bytes each, every byte 200.
  const engine::PixelData panel{20, 10, std::vector<std::uint8_t>(20 * 10 * 4, 200)};
  // The border travels as text inside the PNG, in the order left, bottom, right, top: "4 3 8 2"
  // must come back as left 4, bottom 3, right 8, top 2.
  const std::vector<std::uint8_t> png = engine::WithPngText(
      engine::EncodePng(panel), engine::kSpriteBorderKeyword, "4 3 8 2", "panel.png");
  dir_.WriteFile("Resources/Textures/panel.png", std::string(png.begin(), png.end()));
  const std::string out = Build("bundles", {{"art", {"Textures/panel.png"}, {}}});
  std::unique_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(out + "/art");
  ASSERT_TRUE(bundle);
  Ref<engine::Sprite> sprite = bundle->LoadAsset("panel").As<engine::Sprite>();
  ASSERT_TRUE(sprite);
  EXPECT_FLOAT_EQ(sprite->border().left, 4);
  EXPECT_FLOAT_EQ(sprite->border().bottom, 3);
  EXPECT_FLOAT_EQ(sprite->border().right, 8);
  EXPECT_FLOAT_EQ(sprite->border().top, 2);
}

TEST_F(AssetBundleTest, ClosingTheBundleUnloadsItsAssets) {
  const std::string out = Build("bundles", {{"ui", {"Prefabs/UI/Main.json"}, {}}});
  std::unique_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(out + "/ui");
  Ref<engine::Object> main = bundle->LoadAsset("Main");
  ASSERT_TRUE(main);
  // The test still holds `main` here. A Ref does not keep its object alive, so it turns false once
  // the bundle has destroyed the asset.
  bundle.reset();
  EXPECT_FALSE(main);
}

TEST_F(AssetBundleTest, OpensFromAMemberOfAZipPackageOrAPackageFolder) {
  const std::string out = Build("bundles", {{"ui", {"Prefabs/UI/Main.json"}, {}}});
  const std::string zipped = Package(out + "/ui");
  // In such a location the part before '!' names the package and the part after it the path
  // inside.
  std::unique_ptr<AssetBundle> fromZip = AssetBundle::LoadFromFile(zipped + "!assets/Android/ui");
  ASSERT_TRUE(fromZip);
  EXPECT_TRUE(fromZip->LoadAsset("Main"));

  // Building straight into folder/assets/Android gives an unpacked folder the same layout as the
  // zip, so the same member path works for both.
  Build("folder/assets/Android", {{"ui", {"Prefabs/UI/Main.json"}, {}}});
  std::unique_ptr<AssetBundle> fromFolder =
      AssetBundle::LoadFromFile(dir_.Child("folder") + "!assets/Android/ui");
  ASSERT_TRUE(fromFolder);
  EXPECT_TRUE(fromFolder->LoadAsset("Main"));
  EXPECT_THAT(log_.entries(), IsEmpty());
}

TEST_F(AssetBundleTest, NothingThereGivesNoBundleSilently) {
  const std::string out = Build("bundles", {{"ui", {"Prefabs/UI/Main.json"}, {}}});
  const std::string zipped = Package(out + "/ui");
  // Three ways of being absent: no such file in an existing folder, no such member in an existing
  // package, and no package at all.
  EXPECT_FALSE(AssetBundle::LoadFromFile(out + "/other"));
  EXPECT_FALSE(AssetBundle::LoadFromFile(zipped + "!assets/Android/other"));
  EXPECT_FALSE(AssetBundle::LoadFromFile(dir_.Child("none.zip") + "!assets/Android/ui"));
  EXPECT_THAT(log_.entries(), IsEmpty());
}

TEST_F(AssetBundleTest, AnUnusableBundleIsLoggedAndGivesNoBundle) {
  dir_.WriteFile("junk", "not a zip archive");
  EXPECT_FALSE(AssetBundle::LoadFromFile(dir_.Child("junk")));
  // The same junk file is now opened as a package. Each of the two calls logs one error, in call
  // order, which the indexes below rely on.
  EXPECT_FALSE(AssetBundle::LoadFromFile(dir_.Child("junk") + "!assets/Android/ui"));
  std::vector<std::string> errors = log_.conditions(engine::LogType::Error);
  // Asserted, not just expected, because reading errors[1] from a shorter vector would be
  // undefined.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors[0], HasSubstr("AssetBundle: cannot open '" + dir_.Child("junk") + "'"));
  EXPECT_THAT(errors[1], HasSubstr("not a readable zip archive"));
}

// `name` becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores; `member` is the path put into the archive.
struct UnsafeMember {
  const char* name;
  const char* member;
};

// Each path breaks a different rule. The last one would stay inside the bundle, yet its doubled
// slash is enough for a refusal.
const UnsafeMember kUnsafeMembers[] = {
    {"ParentSegment", "../evil.json"},   {"Absolute", "/etc/evil.json"},
    {"Backslash", "Prefabs\\evil.json"}, {"Drive", "C:/evil.json"},
    {"NotNormal", "Prefabs//evil.json"},
};

class UnsafeMemberTest : public AssetBundleTest,
                         public testing::WithParamInterface<UnsafeMember> {};

TEST_P(UnsafeMemberTest, RefusesTheWholeBundle) {
  // Written with ZipWriter directly, since Build takes assets from disk and refuses paths that
  // leave the resource root.
  engine::ZipWriter bundle(dir_.Child("hostile"));
  // A well-formed member comes first to show that one bad path costs the whole bundle, not just
  // that member.
  bundle.Add("Prefabs/UI/Fine.json", Bytes("{}"));
  bundle.Add(GetParam().member, Bytes("{}"));
  bundle.Close();

  EXPECT_FALSE(AssetBundle::LoadFromFile(dir_.Child("hostile")));
  EXPECT_THAT(log_.conditions(engine::LogType::Error),
              ElementsAre(HasSubstr(std::string("refused member '") + GetParam().member + "'")));
}

INSTANTIATE_TEST_SUITE_P(Members, UnsafeMemberTest, testing::ValuesIn(kUnsafeMembers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetBundleTest, ALocationThatLeavesThePackageReadsNothing) {
  // The file exists exactly where app/assets/../secret leads, so the null result comes from the
  // refusal and not from a missing file.
  dir_.WriteFile("app/secret", "{}");
  EXPECT_FALSE(AssetBundle::LoadFromFile(dir_.Child("app") + "!assets/../secret"));
  EXPECT_THAT(log_.conditions(engine::LogType::Error),
              ElementsAre(HasSubstr("refused member 'assets/../secret'")));
}

TEST_F(AssetBundleTest, AMemberThatDoesNotDecodeFailsNamingBundleAndMember) {
  const std::string out = Build("bundles", {{"broken", {"Broken/Bad.json"}, {}}});
  std::unique_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(out + "/broken");
  // Opening succeeds because members are decoded only when asked for; the malformed one throws
  // from LoadAsset below.
  ASSERT_TRUE(bundle);
  try {
    bundle->LoadAsset("Bad");
    FAIL() << "decoded a malformed template";
  } catch (const engine::FormatException& e) {
    // The message runs from the outside in: bundle name, member path, then the reason.
    EXPECT_THAT(e.what(), testing::StartsWith("broken: Broken/Bad.json: malformed JSON"));
  }
}

// "ui" reaches "base" both directly and through "common". It is listed once, and before "common",
// which needs it, although "ui" names "common" first. "left" and "right" need each other: the walk
// must end despite the cycle and leave out the bundle it started from.
TEST(AssetBundleManifestTest, DependenciesComeDeepestFirstOnceAndNeverTheBundleItself) {
  const engine::AssetBundleManifest manifest({{"base", {"a"}, {}},
                                              {"common", {"b"}, {"base"}},
                                              {"ui", {"c"}, {"common", "base"}},
                                              {"left", {"d"}, {"right"}},
                                              {"right", {"e"}, {"left"}}});
  EXPECT_THAT(manifest.GetAllAssetBundles(), ElementsAre("base", "common", "ui", "left", "right"));
  EXPECT_THAT(manifest.GetAllDependencies("ui"), ElementsAre("base", "common"));
  EXPECT_THAT(manifest.GetAllDependencies("base"), IsEmpty());
  EXPECT_THAT(manifest.GetAllDependencies("left"), ElementsAre("right"));
  // An unknown name gives an empty list instead of an error.
  EXPECT_THAT(manifest.GetAllDependencies("unknown"), IsEmpty());
}

struct BadBuild {
  const char* name;
  std::vector<AssetBundleBuild> builds;
  const char* message;
};

// Each entry breaks one rule of a build request, and `message` is the part of the exception text
// that names the offender.
const BadBuild kBadBuilds[] = {
    {"UnknownDependency",
     {{"ui", {"Prefabs/UI/Main.json"}, {"nowhere"}}},
     "bundle 'ui' needs unknown bundle 'nowhere'"},
    {"NamedTwice",
     {{"ui", {"Prefabs/UI/Main.json"}, {}}, {"ui", {"Shaders/Flat.shader"}, {}}},
     "bundle 'ui' named twice"},
    {"NameWithFolder",
     {{"sub/ui", {"Prefabs/UI/Main.json"}, {}}},
     "bundle name 'sub/ui' is not a file name"},
    {"NoAssets", {{"ui", {}, {}}}, "bundle 'ui' holds no assets"},
    {"MissingAsset",
     {{"ui", {"Prefabs/UI/None.json"}, {}}},
     "asset 'Prefabs/UI/None.json' not found"},
    {"AssetOutsideTheRoot",
     {{"ui", {"../outside.json"}, {}}},
     "asset '../outside.json': path leaves the resource root"},
};

class BadBuildTest : public AssetBundleTest, public testing::WithParamInterface<BadBuild> {};

TEST_P(BadBuildTest, IsRefused) {
  // Puts a real file one level above Resources, so "../outside.json" can only be refused for
  // leaving the root, not for being absent.
  dir_.WriteFile("outside.json", "{}");
  try {
    Build("bundles", GetParam().builds);
    FAIL() << "built";
  } catch (const engine::ArgumentException& e) {
    EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, BadBuildTest, testing::ValuesIn(kBadBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
