#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/host/sample_host.h"
#include "app/main_scene.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/screen.h"

// The runner's wiring for a benchmark process: the shipped assets, a private data folder, the
// sample host as the host bridge and the runner's scene, loaded but not yet stepped. The loop
// must outlive it; going, it quits the loop and clears the scene before the host goes.
class BenchRunnerWiring {
 public:
  BenchRunnerWiring(const std::string& name, engine::FrameLoop& loop)
      : loop_(loop),
        dataDir_(std::filesystem::temp_directory_path() /
                 ("readingmap-" + name + "-" + std::to_string(getpid()))) {
    engine::PlatformLog::SetMainThread();
    engine::Paths::SetDataPath(kAssetsDir);
    engine::Resources::SetOverlay(std::string(kAssetsDir) + "/Resources",
                                  READINGMAP_GENERATED_ASSETS_DIR "/Resources");
    engine::Paths::SetStreamingAssetsPath(std::string(kAssetsDir) + "/StreamingAssets");
    engine::Paths::SetPersistentDataPath(dataDir_.string());
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    host_ = std::make_unique<SampleHost>(std::string(kAssetsDir) + "/sample-service", loop_);
    engine::SetHostBridge(host_->simulator().bridge());
    LoadMainScene(kAssetsDir);
  }

  ~BenchRunnerWiring() {
    loop_.Quit();
    engine::Scene::Active().Clear();
    engine::SetHostBridge(nullptr);
    host_.reset();
    std::filesystem::remove_all(dataDir_);
  }

  BenchRunnerWiring(const BenchRunnerWiring&) = delete;
  BenchRunnerWiring& operator=(const BenchRunnerWiring&) = delete;

  SampleHost& host() { return *host_; }

 private:
  static constexpr const char* kAssetsDir = READINGMAP_ASSETS_DIR;

  engine::FrameLoop& loop_;
  std::filesystem::path dataDir_;
  std::unique_ptr<SampleHost> host_;
};
