/*
 * Runs one module on top of engine state shared by the whole process. The constructor claims the
 * only slot, sets paths and bridge, then builds loop, renderer and scene; TearDown clears up after
 * a failed start as well as at destruction. Frame sets the clock before the loop runs, and Pixels
 * copies the drawing out only on request.
 */
#include "embed/embedded_module.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "embed/main_scene.h"
#include "embed/ui_tree_dump.h"
#include "engine/platform/exceptions.h"
#include "engine/platform/host_messages.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/pointer.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/tween/tweens.h"
#include "ui/UIManager.h"

namespace {

std::atomic<bool>& ModuleLives() {
  static std::atomic<bool> lives{false};
  return lives;
}

double SteadySeconds() {
  using Seconds = std::chrono::duration<double>;
  return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// While following, time is the base plus what the steady clock has gained: base 2.0, followed from
// 100.0 and read at 100.5, gives 2.5.
double EmbeddedModule::HostClock::Now() const {
  return followingSince_ ? base_ + (SteadySeconds() - *followingSince_) : base_;
}

void EmbeddedModule::HostClock::SleepUntil(double seconds) {
  // Manual time moves only through Advance, so waiting for it here would never end.
  if (!followingSince_) return;
  const double remaining = seconds - Now();
  if (remaining > 0) std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
}

void EmbeddedModule::HostClock::Advance(double seconds) {
  // Now() must be read before following stops. It folds the real time gained into the base;
  // otherwise the clock would jump back.
  base_ = Now();
  followingSince_.reset();
  if (seconds > 0) base_ += seconds;
}

void EmbeddedModule::HostClock::FollowRealTime() {
  // A start already set is kept, so consecutive real-time frames measure from one origin.
  if (!followingSince_) followingSince_ = SteadySeconds();
}

EmbeddedModule::EmbeddedModule(const EmbeddedModuleOptions& options,
                               std::shared_ptr<engine::HostBridge> host) {
  // exchange checks and claims in one step, so two threads cannot both pass. The throw stays
  // outside the try block, because TearDown would release the slot of the module that is running.
  if (ModuleLives().exchange(true))
    throw engine::InvalidOperationException("a module is already running in this process");
  try {
    engine::PlatformLog::SetMainThread();
    engine::Paths::SetDataPath(options.assetsDir);
    engine::Resources::SetOverlay(
        options.assetsDir + "/Resources",
        options.generatedAssetsDir.empty() ? "" : options.generatedAssetsDir + "/Resources");
    engine::Paths::SetStreamingAssetsPath(options.assetsDir + "/StreamingAssets");
    engine::Paths::SetPersistentDataPath(options.dataDir);
    engine::HostMessages::Reset();
    engine::SetHostBridge(std::move(host));
    loop_ = std::make_unique<engine::FrameLoop>(clock_);
    renderer_ = std::make_unique<engine::UiRenderer>();
    renderer_->AttachTo(*loop_);
    LoadMainScene(options.assetsDir);
  } catch (...) {
    // C++ does not run the destructor of an object whose constructor threw, so the clean-up has to
    // happen here.
    TearDown();
    throw;
  }
}

EmbeddedModule::~EmbeddedModule() {
  loop_->Quit();
  TearDown();
}

void EmbeddedModule::TearDown() {
  UIManager* windows = UIManager::Singleton();
  windows->DestroyWindows();
  engine::Scene::Active().Clear();
  // The back stack forgets the windows that went with the scene.
  windows->PopWindow();
  engine::Tweens::KillAll();
  renderer_.reset();
  loop_.reset();
  engine::HostMessages::Reset();
  engine::Input::Reset();
  engine::Pointer::Reset();
  engine::SetHostBridge(nullptr);
  engine::Time::Reset();
  // Released last, so that no new module can start while the shared state is still being cleared.
  ModuleLives() = false;
}

void EmbeddedModule::Frame(double seconds) {
  if (seconds < 0) {
    clock_.FollowRealTime();
    loop_->Run(1);
  } else {
    clock_.Advance(seconds);
    loop_->Step();
  }
  ++frames_;
}

const engine::PixelData* EmbeddedModule::Pixels() {
  if (frames_ == 0) return nullptr;
  // capturedPaint_ starts at -1, which no paint count equals, so the first request captures. Later
  // captures overwrite the same pixels_.
  if (capturedPaint_ != renderer_->paintedFrames()) {
    renderer_->CaptureInto(pixels_);
    capturedPaint_ = renderer_->paintedFrames();
  }
  return &pixels_;
}

std::string EmbeddedModule::DumpUi() const {
  return DumpUiTree().dump();
}
