/*
 * Runs the bundle tool as a child process on fixture resources, then loads what it packed through
 * RAssetMap and RPrefab. The order of the round trip matters: pack, point the data path at the
 * package, read the map, then instantiate, because finding a prefab's bundle rests on the map. The
 * last test looks at exit statuses alone, where 1 stands for a bad bundle list and 2 for wrong
 * arguments.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "ResourcesFixture.h"
#include "engine/resources/material.h"
#include "resources/RAssetMap.h"
#include "resources/RPrefab.h"

extern char** environ;

namespace {

using engine::GameObject;
using testing::ElementsAre;

const std::string kTool = std::string(READINGMAP_BINARY_DIR) + "/tools/readingmap-bundle";
const std::string kFixture = std::string(READINGMAP_FIXTURES_DIR) + "/resources/bundled";

// The tool's exit status.
int RunTool(std::vector<std::string> arguments) {
  // The tool's path becomes argv[0]. It goes in before the pointers below are taken, since they
  // point into these strings and a later insert could move them.
  arguments.insert(arguments.begin(), kTool);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // A tool that can't be started or that dies from a signal gives -1, which no exit status equals,
  // as those run from 0 to 255.
  if (posix_spawn(&pid, kTool.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BundleRoundTripTest : public ResourcesFixture {};

TEST_F(BundleRoundTripTest, ThePackedTemplateLoadsFromItsBundleAndInstantiates) {
  ASSERT_EQ(
      RunTool({"--resources", kFixture + "/Resources", "--bundles", kFixture + "/bundles.json",
               "--build-dir", dir_.Child("build"), "--streaming-assets",
               dir_.Child("StreamingAssets"), "--package", dir_.Child("app.zip")}),
      0);
  // Started on the package: bundles come from inside the zip, the map from streaming assets.
  engine::Paths::SetDataPath(dir_.Child("app.zip"));
  RAssetMapSerialize::Deserialize();
  ASSERT_EQ(RAssetMap::Singleton()->GetBundelName("Prefabs/UI/BundledWindow"), "windows");

  GameObject* root = GameObject::Create("UIRoot");
  GameObject* window =
      RPrefab::Singleton()->Instantiate("Prefabs/UI/BundledWindow", &root->transform());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->name(), "BundledWindow(Clone)");
  EXPECT_EQ(window->layer(), 5);
  const std::string package = dir_.Child("app.zip") + "!assets/Android/";
  // The order is part of the check: the window's bundle needs the materials and those need the
  // shaders, so each bundle is loaded after the ones it depends on.
  EXPECT_THAT(LogLines(), ElementsAre("LoadLocalAB=" + package + "shaders",
                                      "LoadLocalAB=" + package + "materials",
                                      "LoadLocalAB=" + package + "windows"));

  const TintProbe* probe = window->GetComponent<TintProbe>();
  ASSERT_NE(probe, nullptr);
  // The probe must point at the Close child of this very window, so a reference inside the prefab
  // has to follow the copy.
  EXPECT_EQ(probe->target.get(), &window->transform().Find("Frame/Close")->gameObject());
  ASSERT_TRUE(probe->material);
  EXPECT_EQ(probe->material->color, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(probe->material->shader->shaderName, "UI/Tinted");
}

TEST_F(BundleRoundTripTest, GeneratedFilesJoinTheBundlesInFrontOfTheSources) {
  // Tint.mat is green here, where the test above reads red (1, 0, 0, 1) from the sources alone, so
  // the colour at the end tells which file won. Made.mat shows that a generated file also gets its
  // entry in the map.
  dir_.WriteFile("generated/Materials/Tint.mat",
                 R"({"shader": "Shaders/Tinted", "color": [0, 1, 0, 1]})");
  dir_.WriteFile("generated/Materials/Made.mat", R"({"shader": "Shaders/Tinted"})");
  ASSERT_EQ(RunTool({"--resources", kFixture + "/Resources", "--generated", dir_.Child("generated"),
                     "--bundles", kFixture + "/bundles.json", "--build-dir", dir_.Child("build"),
                     "--streaming-assets", dir_.Child("StreamingAssets"), "--package",
                     dir_.Child("app.zip")}),
            0);
  engine::Paths::SetDataPath(dir_.Child("app.zip"));
  RAssetMapSerialize::Deserialize();
  EXPECT_EQ(RAssetMap::Singleton()->GetBundelName("Materials/Made"), "materials");

  GameObject* root = GameObject::Create("UIRoot");
  GameObject* window =
      RPrefab::Singleton()->Instantiate("Prefabs/UI/BundledWindow", &root->transform());
  ASSERT_NE(window, nullptr);
  const TintProbe* probe = window->GetComponent<TintProbe>();
  ASSERT_TRUE(probe && probe->material);
  EXPECT_EQ(probe->material->color, engine::Color(0, 1, 0, 1));
}

TEST_F(BundleRoundTripTest, TheToolRefusesABadListAndMisuse) {
  dir_.WriteFile("bad.json", R"({"bundles": [{"name": "x", "contents": ["Nowhere"]}]})");
  EXPECT_EQ(RunTool({"--resources", kFixture + "/Resources", "--bundles", dir_.Child("bad.json"),
                     "--build-dir", dir_.Child("build"), "--streaming-assets",
                     dir_.Child("StreamingAssets")}),
            1);
  // Misuse takes two forms, required options left out and an option the tool doesn't know; the
  // second call has all the required ones, so only --unknown can be at fault.
  EXPECT_EQ(RunTool({"--resources", kFixture + "/Resources"}), 2);
  EXPECT_EQ(RunTool({"--resources", "a", "--bundles", "b", "--build-dir", "c", "--streaming-assets",
                     "d", "--unknown", "e"}),
            2);
}

}  // namespace
