/*
 * Checks whether an asset comes from a bundle or from the built-in resources when both hold a file
 * of the same name. A test fills the asset map, in most cases by building real bundles first, and
 * then loads through a singleton. The tag or shader name tells which copy answered, and the
 * captured log tells which bundles were tried and in what order. Map and open bundles outlive a
 * test, so the base fixture clears both before and after.
 */
#include "resources/RBundleManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ResourcesFixture.h"
#include "engine/resources/asset_bundle_build.h"
#include "engine/resources/material.h"
#include "resources/RAssetMap.h"
#include "resources/RPrefab.h"
#include "resources/RShader.h"

namespace {

using engine::AssetBundleBuild;
using engine::AssetKind;
using engine::GameObject;
using engine::Ref;
using Entry = RAssetMapData::AssetMapEntry;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Bundles built into the package from "source", the same names also built in under
// "Resources" with other contents, and an asset map describing the bundles.
class RBundleManagerTest : public ResourcesFixture {
 protected:
  RBundleManagerTest() {
    // Both roots get the same relative paths and differ in the origin word: Main.json has the tag
    // "bundle" under source and "built-in" under Resources. Red.mat is identical in both, so its
    // origin shows only through its shader.
    for (const char* root : {"source", "Resources"}) {
      const std::string origin = std::string(root) == "source" ? "bundle" : "built-in";
      dir_.WriteFile(std::string(root) + "/Prefabs/UI/Main.json",
                     R"({"tag": ")" + origin + R"("})");
      dir_.WriteFile(
          std::string(root) + "/Prefabs/UI/Tinted.json",
          R"({"tag": ")" + origin +
              R"(", "components": [{"type": "TintProbe", "material": "Materials/Red"}]})");
      dir_.WriteFile(std::string(root) + "/Materials/Red.mat",
                     R"({"shader": "Shaders/Flat", "color": [1, 0, 0]})");
      dir_.WriteFile(std::string(root) + "/Shaders/Flat.shader",
                     R"({"name": ")" + origin + R"("})");
    }
  }

  // Builds the bundles into the package and records them in the map.
  void BuildBundles(const std::vector<AssetBundleBuild>& builds) {
    const engine::AssetBundleManifest manifest = engine::BuildAssetBundles(
        PackagePath() + "/assets/Android", {dir_.Child("source")}, builds);
    RAssetMap* map = RAssetMap::Singleton();
    map->AddManiFestEntry(&manifest, "");
    for (const AssetBundleBuild& build : builds) {
      for (const std::string& file : build.assetNames) {
        // Requests carry no extension, so the map key drops it: "Prefabs/UI/Main.json" is recorded
        // as "Prefabs/UI/Main".
        map->AddAssetEntry(Entry(file.substr(0, file.rfind('.')), build.assetBundleName));
      }
    }
    // Drops whatever was logged while building, so that the exact log comparisons see loading
    // alone.
    log_.Clear();
  }

  void BuildLayeredBundles() {
    BuildBundles({{"shaders", {"Shaders/Flat.shader"}, {}},
                  {"materials", {"Materials/Red.mat"}, {"shaders"}},
                  {"windows", {"Prefabs/UI/Main.json", "Prefabs/UI/Tinted.json"}, {"materials"}}});
  }

  std::string LoadLine(const std::string& bundle) const {
    return "LoadLocalAB=" + BundleLocation(bundle);
  }

  RBundleManager& manager = *RBundleManager::Singleton();
};

TEST_F(RBundleManagerTest, AnEmptyMapServesEverythingBuiltIn) {
  Ref<GameObject> main = RPrefab::Singleton()->Load("Prefabs/UI/Main");
  ASSERT_TRUE(main);
  EXPECT_EQ(main->tag(), "built-in");
  EXPECT_EQ(RShader::Singleton()->Load("Flat")->shaderName, "built-in");
  EXPECT_THAT(LogLines(), IsEmpty());
}

// A bundle opens after those it needs: windows leads to materials, which leads to shaders. Main
// itself refers to no material, so the manifest decides what opens, not the asset's content.
TEST_F(RBundleManagerTest, ABundleOpensItsDependenciesFirstEachLoggedOnce) {
  BuildLayeredBundles();
  Ref<GameObject> main = RPrefab::Singleton()->Load("Prefabs/UI/Main");
  ASSERT_TRUE(main);
  EXPECT_EQ(main->tag(), "bundle");
  EXPECT_THAT(LogLines(),
              ElementsAre(LoadLine("shaders"), LoadLine("materials"), LoadLine("windows")));
}

// The shader was not asked for before, but its bundle is already open as a dependency of windows,
// so finding it adds no log line.
TEST_F(RBundleManagerTest, ASecondRequestOpensNothing) {
  BuildLayeredBundles();
  Ref<GameObject> first = RPrefab::Singleton()->Load("Prefabs/UI/Main");
  log_.Clear();
  EXPECT_EQ(RPrefab::Singleton()->Load("Prefabs/UI/Main"), first);
  EXPECT_EQ(RShader::Singleton()->Load("Flat")->shaderName, "bundle");
  EXPECT_THAT(LogLines(), IsEmpty());
}

// A Ref turns false when its object is destroyed, so holding one does not keep an asset alive
// across UnLoadResource. The three lines of the reopening show that the dependencies were closed
// too.
TEST_F(RBundleManagerTest, AfterUnloadingTheBundleAssetsAreGoneAndTheNextRequestReopens) {
  BuildLayeredBundles();
  Ref<GameObject> first = RPrefab::Singleton()->Load("Prefabs/UI/Main");
  Ref<engine::Shader> shader = RShader::Singleton()->Load("Flat");
  manager.UnLoadResource();
  EXPECT_FALSE(first);
  EXPECT_FALSE(shader) << "a shader of an unloaded bundle is a destroyed object";
  log_.Clear();

  EXPECT_TRUE(RPrefab::Singleton()->Load("Prefabs/UI/Main"));
  EXPECT_THAT(LogLines(),
              ElementsAre(LoadLine("shaders"), LoadLine("materials"), LoadLine("windows")));
}

// Opening left leads to right, whose dependency left is already under way and must not be followed
// again, or the walk would not end.
TEST_F(RBundleManagerTest, ADependencyCycleOpensEachBundleOnce) {
  BuildBundles({{"left", {"Prefabs/UI/Main.json"}, {"right"}},
                {"right", {"Shaders/Flat.shader"}, {"left"}}});
  EXPECT_TRUE(RPrefab::Singleton()->Load("Prefabs/UI/Main"));
  EXPECT_THAT(LogLines(), ElementsAre(LoadLine("right"), LoadLine("left")));
  log_.Clear();
  EXPECT_EQ(RShader::Singleton()->Load("Flat")->shaderName, "bundle");
  EXPECT_THAT(LogLines(), IsEmpty());
}

TEST_F(RBundleManagerTest, ABundleListingItselfAsADependencyOpensOnce) {
  RAssetMapData data;
  RAssetMapData::PlatFormManiFestEntry self;
  self.bundleName = "windows";
  self.Dependencies = {"windows"};
  data.maniFestList = {self};
  // Has to run before Init: it writes the bundle file and the asset entries, which are then copied
  // into the data whose manifest makes windows its own dependency.
  BuildBundles({{"windows", {"Prefabs/UI/Main.json"}, {}}});
  data.assetEntryList = RAssetMap::Singleton()->GetAssetMapData().assetEntryList;
  RAssetMap::Singleton()->Init(data);

  EXPECT_EQ(RPrefab::Singleton()->Load("Prefabs/UI/Main")->tag(), "bundle");
  EXPECT_THAT(LogLines(), ElementsAre(LoadLine("windows")));
}

// There is one line per attempt, so two lines for two loads show that a failed opening is not
// remembered.
TEST_F(RBundleManagerTest, ABundleThatDoesNotOpenFallsBackToBuiltInAndIsTriedAgain) {
  RAssetMap::Singleton()->AddAssetEntry(Entry("Prefabs/UI/Main", "missing"));
  EXPECT_EQ(RPrefab::Singleton()->Load("Prefabs/UI/Main")->tag(), "built-in");
  EXPECT_EQ(RPrefab::Singleton()->Load("Prefabs/UI/Main")->tag(), "built-in");
  EXPECT_THAT(LogLines(), ElementsAre(LoadLine("missing"), LoadLine("missing")));
}

TEST_F(RBundleManagerTest, AnAssetMissingFromItsOpenBundleIsNotTakenBuiltIn) {
  BuildBundles({{"windows", {"Prefabs/UI/Main.json"}, {}}});
  RAssetMap::Singleton()->AddAssetEntry(Entry("Prefabs/UI/Elsewhere", "windows"));
  EXPECT_FALSE(RPrefab::Singleton()->Load("Prefabs/UI/Elsewhere"));
  EXPECT_THAT(log_.entries(), testing::SizeIs(1)) << "only the line of the opening";
}

TEST_F(RBundleManagerTest, AssetReferencesInsideBundledDataComeFromTheBundles) {
  BuildLayeredBundles();
  Ref<GameObject> tinted = RPrefab::Singleton()->Load("Prefabs/UI/Tinted");
  ASSERT_TRUE(tinted);
  const TintProbe* probe = tinted->GetComponent<TintProbe>();
  ASSERT_TRUE(probe->material);
  EXPECT_EQ(probe->material->shader->shaderName, "bundle");
}

TEST_F(RBundleManagerTest, ABundleThatFailsToDecodeAnAssetIsLoggedAsAnException) {
  // Written before the build so that the bundle gets the broken content. The built-in Main stays
  // well formed, yet the load gives nothing: a failed decode in an open bundle does not lead to
  // the built-in copy.
  dir_.WriteFile("source/Prefabs/UI/Main.json", "{");
  BuildBundles({{"windows", {"Prefabs/UI/Main.json"}, {}}});
  EXPECT_FALSE(RPrefab::Singleton()->Load("Prefabs/UI/Main"));
  EXPECT_THAT(log_.texts(engine::LogType::Exception),
              ElementsAre(HasSubstr("windows: Prefabs/UI/Main.json: malformed JSON")));
}

TEST_F(RBundleManagerTest, APathThatLeavesTheResourceRootLoadsNothingAndIsLogged) {
  dir_.WriteFile("secret.json", R"({"tag": "secret"})");
  // The map does give this path a bundle, so the empty log below means that the path was refused
  // before a bundle was tried.
  RAssetMap::Singleton()->AddAssetEntry(Entry("../secret", "windows"));
  EXPECT_FALSE(manager.LoadResource("../secret", AssetKind::Template));
  EXPECT_FALSE(RPrefab::Singleton()->Load("/etc/passwd"));
  EXPECT_THAT(log_.texts(engine::LogType::Error),
              ElementsAre("LoadResource refused '../secret': path leaves the resource root",
                          "LoadResource refused '/etc/passwd': absolute path"));
  EXPECT_THAT(LogLines(), IsEmpty()) << "no bundle was tried";
}

TEST_F(RBundleManagerTest, ABundleNameThatLeavesThePackageOpensNothing) {
  dir_.WriteFile("secret", "not for reading");
  // From the package's assets/Android folder, three steps up lead back to the temporary folder and
  // the file just written. The refused name then counts as a bundle that does not open, so the
  // built-in asset answers.
  RAssetMap::Singleton()->AddAssetEntry(Entry("Prefabs/UI/Main", "../../../secret"));
  EXPECT_EQ(RPrefab::Singleton()->Load("Prefabs/UI/Main")->tag(), "built-in");
  EXPECT_THAT(log_.conditions(engine::LogType::Error),
              ElementsAre(HasSubstr("path leaves the resource root")));
}

}  // namespace
