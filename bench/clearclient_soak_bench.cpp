// 200 rounds of "ForceInit" and "ClearClient" in the runner's scene against the sample service,
// with the real map: each round clears the module at another moment of its opening (replies
// still out, within the intro's wait, the intro playing, the fly-over, the map at rest). Time is
// a manual clock moved 1/60 s a frame, so the rounds run as fast as the replies come. Prints the
// scene's object count and the process's resident memory after the 10th round and after the
// last, and fails when the object count grew.
//
// Sections: setup · a round · the report.

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/host/sample_host.h"
#include "app/main_scene.h"
#include "engine/net/http_client.h"
#include "engine/platform/application.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "net/NetWorkManager.h"

namespace {

constexpr int kRounds = 200;
constexpr int kSettledRound = 10;
constexpr double kFrame = 1.0 / 60;
constexpr double kGiveUpSeconds = 10;
// Frames from ForceInit's completion to ClearClient, taken in turn.
constexpr std::array<int, 5> kMoments = {0, 20, 90, 400, 900};

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "clearclient_soak_bench: %s\n", why.c_str());
  std::exit(1);
}

int ObjectsBelow(const engine::Transform& transform) {
  int count = 1;
  for (int i = 0; i < transform.childCount(); ++i) count += ObjectsBelow(*transform.GetChild(i));
  return count;
}

int SceneObjects() {
  int count = 0;
  for (engine::GameObject* root : engine::Scene::Active().roots())
    count += ObjectsBelow(root->transform());
  return count;
}

// Resident set size in KiB, from the kernel's status of this process.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

// ---- setup --------------------------------------------------------------------------------------

// The runner's wiring with the sample host on a manual clock, after the first frame built the
// managers.
class RunnerSetup {
 public:
  RunnerSetup()
      : dataDir_(std::filesystem::temp_directory_path() /
                 ("readingmap-soak-" + std::to_string(getpid()))) {
    engine::PlatformLog::SetMainThread();
    engine::Paths::SetDataPath(kAssetsDir);
    engine::Resources::SetOverlay(std::string(kAssetsDir) + "/Resources",
                                  READINGMAP_GENERATED_ASSETS_DIR "/Resources");
    engine::Paths::SetStreamingAssetsPath(std::string(kAssetsDir) + "/StreamingAssets");
    engine::Paths::SetPersistentDataPath(dataDir_.string());
    host_ = std::make_unique<SampleHost>(std::string(kAssetsDir) + "/sample-service", loop_);
    engine::SetHostBridge(host_->simulator().bridge());
    LoadMainScene(kAssetsDir);
    engine::Application::SetConsoleLogging(false);
    loop_.Run(1);
    engine::Time::SetTargetFrameRate(-1);
  }

  ~RunnerSetup() {
    loop_.Quit();
    engine::Scene::Active().Clear();
    engine::SetHostBridge(nullptr);
    host_.reset();
    std::filesystem::remove_all(dataDir_);
  }

  RunnerSetup(const RunnerSetup&) = delete;
  RunnerSetup& operator=(const RunnerSetup&) = delete;

  void Frame() {
    clock_.Advance(kFrame);
    loop_.Run(1);
  }
  // A frame of no duration after waiting a little for replies: the requests' time-outs follow
  // the frame clock.
  void WaitingFrame() {
    NetWorkManager::Singleton()->GetHttpClient().Wait(std::chrono::milliseconds(5));
    loop_.Run(1);
  }
  HostSimulator& simulator() { return host_->simulator(); }

 private:
  static constexpr const char* kAssetsDir = READINGMAP_ASSETS_DIR;

  std::filesystem::path dataDir_;
  engine::ManualClock clock_;
  engine::FrameLoop loop_{clock_};
  std::unique_ptr<SampleHost> host_;
};

// ---- a round ------------------------------------------------------------------------------------

std::size_t Completions(HostSimulator& simulator) {
  std::size_t count = 0;
  for (const std::string& call : simulator.calls())
    count += call == "unity://method/OnUnityInitComplete";
  return count;
}

void Round(RunnerSetup& setup, int moment) {
  const std::size_t before = Completions(setup.simulator());
  setup.simulator().Send("ForceInit");
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(kGiveUpSeconds);
  if (moment == 0) {
    setup.Frame();
  } else {
    while (Completions(setup.simulator()) == before) {
      if (std::chrono::steady_clock::now() > deadline) Fail("no OnUnityInitComplete in time");
      setup.WaitingFrame();
    }
    for (int i = 0; i < moment; ++i) setup.Frame();
  }
  setup.simulator().Send("ClearClient");
  engine::HttpClient& client = NetWorkManager::Singleton()->GetHttpClient();
  for (int frame = 0; frame < 3; ++frame) setup.Frame();
  while (client.pendingCount() > 0) {
    if (std::chrono::steady_clock::now() > deadline) Fail("ClearClient left requests open");
    setup.WaitingFrame();
  }
}

}  // namespace

// ---- the report ---------------------------------------------------------------------------------

int main() {
  engine::Application::SetConsoleLogging(false);
  RunnerSetup setup;
  int settledObjects = 0;
  long settledKiB = 0;
  for (int round = 1; round <= kRounds; ++round) {
    Round(setup, kMoments[static_cast<std::size_t>(round) % kMoments.size()]);
    if (round == kSettledRound) {
      settledObjects = SceneObjects();
      settledKiB = ResidentKiB();
    }
  }
  const int objects = SceneObjects();
  const long kib = ResidentKiB();
  std::printf("%d rounds of ForceInit and ClearClient at five moments of the opening\n", kRounds);
  std::printf("scene objects after round %d: %d, after round %d: %d\n", kSettledRound,
              settledObjects, kRounds, objects);
  std::printf("resident memory after round %d: %ld KiB, after round %d: %ld KiB (%+ld KiB)\n",
              kSettledRound, settledKiB, kRounds, kib, kib - settledKiB);
  if (objects != settledObjects) Fail("the scene kept objects of earlier openings");
  return 0;
}
