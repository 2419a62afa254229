#pragma once

#include <string>
#include <vector>

#include "TintProbe.h"
#include "engine/platform/paths.h"
#include "engine/resources/resources.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "resources/RAssetMap.h"
#include "resources/RBundleManager.h"
#include "support/temp_dir.h"

// The module's resource singletons on clean state, the platform locations inside a temporary
// folder ("app" the package, "StreamingAssets" the streaming assets, "Resources" the built-in
// resources), and the log captured. Everything is restored afterwards.
class ResourcesFixture : public EngineTest {
 protected:
  ResourcesFixture()
      : savedDataPath_(engine::Paths::dataPath()),
        savedStreamingAssetsPath_(engine::Paths::streamingAssetsPath()) {
    TintProbe::Register();
    engine::Paths::SetDataPath(PackagePath());
    engine::Paths::SetStreamingAssetsPath(dir_.Child("StreamingAssets"));
    engine::Resources::SetRoot(dir_.Child("Resources"));
    RAssetMap::Singleton()->Clear();
    RBundleManager::Singleton()->UnLoadResource();
    log_.Clear();
  }

  void TearDown() override {
    RBundleManager::Singleton()->UnLoadResource();
    RAssetMap::Singleton()->Clear();
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot("");
    engine::Paths::SetDataPath(savedDataPath_);
    engine::Paths::SetStreamingAssetsPath(savedStreamingAssetsPath_);
    EngineTest::TearDown();
  }

  // The texts the module logged with LogManager::Log, in order.
  std::vector<std::string> LogLines() const { return log_.texts(engine::LogType::Log); }
  std::string PackagePath() const { return dir_.Child("app"); }
  // Where the module looks for a bundle of that name.
  std::string BundleLocation(const std::string& name) const {
    return PackagePath() + "!assets/Android/" + name;
  }

  TempDir dir_;
  LogCapture log_;

 private:
  std::string savedDataPath_;
  std::string savedStreamingAssetsPath_;
};
