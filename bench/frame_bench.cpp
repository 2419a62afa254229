// The cost of one frame of the runner's scene with the renderer attached, for every window
// template under Prefabs/UI (found on disk, so new screens are measured without touching this
// file) and for a dialog over a toast: a steady frame (the show over, nothing moving) and an
// animated frame (the show tween running). Each figure is the median thread CPU time per frame
// beside the floor measured between the same scene's rounds (a bare SDL software renderer clearing
// a surface of the same size and format and copying one blended full-surface texture onto it), with
// the operator-new calls per frame counted here. A window that never stands still (a spinner, an
// idle loop) has no steady frame: when the renderer paints during its idle frames, the table
// says "animates" and judges those frames by the animated target instead.
//
// Sections: counting allocations · the floor · setup · scenes · measuring · the report.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <any>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/host/sample_host.h"
#include "app/main_scene.h"
#include "bench_runner_wiring.h"
#include "engine/net/http_client.h"
#include "engine/platform/application.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/render/render_surface.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "engine/ui/screen.h"
#include "net/NetWorkManager.h"
#include "ui/DialogBox.h"
#include "ui/Toast.h"
#include "ui/UIManager.h"

// ---- counting allocations -----------------------------------------------------------------------

namespace {
std::atomic<std::uint64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
// Floor frames after each round of a scene.
constexpr int kFloorFramesPerRound = 16;
constexpr int kSteadyFrames = 200;
constexpr int kShowRounds = 12;
// The first frames of a show, after the one that builds the window.
constexpr int kAnimatedFramesPerShow = 8;
constexpr int kSettleFrames = 120;
// After "ForceInit": the map's opening moves and the first faults on its pictures are over before
// any scene is measured, so they are not counted against the first one.
constexpr int kStartUpSettleFrames = 600;
constexpr double kGiveUpSeconds = 10;
constexpr double kSteadyTargetMs = 0.05;
constexpr double kAnimatedTargetRatio = 1.5;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "frame_bench: %s\n", why.c_str());
  std::exit(1);
}

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Per-frame figures of one kind of frame.
struct FrameCost {
  double medianMs = 0;
  double allocationsPerFrame = 0;
  // Frames the renderer painted (the others it found already shown).
  int paintedFrames = 0;
};

// Times `frame` once per sample.
FrameCost Measure(int samples, const std::function<void()>& frame) {
  std::vector<double> times;
  times.reserve(samples);
  const std::uint64_t allocationsBefore = allocations.load();
  std::uint64_t ownAllocations = 0;
  for (int i = 0; i < samples; ++i) {
    const double start = ThreadCpuMs();
    frame();
    const double end = ThreadCpuMs();
    const std::uint64_t beforePush = allocations.load();
    times.push_back(end - start);
    ownAllocations += allocations.load() - beforePush;
  }
  const double counted =
      static_cast<double>(allocations.load() - allocationsBefore - ownAllocations);
  return {Median(std::move(times)), counted / samples};
}

// ---- the floor ----------------------------------------------------------------------------------

// A bare SDL software renderer on a surface of the renderer's size and format: a clear and one
// blended copy of a half-transparent full-surface texture per frame.
class Floor {
 public:
  Floor(int width, int height) {
    surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, engine::RenderSurface::PixelFormat());
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (renderer_ && picture) {
      SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 200, 120, 40, 150));
      texture_ = SDL_CreateTextureFromSurface(renderer_, picture);
    }
    SDL_FreeSurface(picture);
    if (!texture_) Fail(std::string("the floor's surface cannot be made: ") + SDL_GetError());
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
  }
  ~Floor() {
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;

  void Frame() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderFlush(renderer_);
    benchmark::DoNotOptimize(surface_->pixels);
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

// ---- setup --------------------------------------------------------------------------------------

// Moves only when told to, so every show tween takes the same frames in every run.
class BenchClock final : public engine::Clock {
 public:
  double Now() const override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

// The runner's scene with the sample host, after "ForceInit" loaded the map and bag data, and the
// renderer attached. Members are declared in the order they must outlive each other.
class RunnerSetup {
 public:
  RunnerSetup() : wiring_("frame", loop_) {
    engine::Application::SetConsoleLogging(false);
    Frame();
    engine::Time::SetTargetFrameRate(-1);
    ForceInit();
    renderer_ = std::make_unique<engine::UiRenderer>();
    renderer_->AttachTo(loop_);
    Frames(kStartUpSettleFrames);
  }

  ~RunnerSetup() {
    renderer_.reset();
    DialogBox::Destory();
    Toast::Destory();
  }

  RunnerSetup(const RunnerSetup&) = delete;
  RunnerSetup& operator=(const RunnerSetup&) = delete;

  void Frame() {
    clock_.Advance(kFrameSeconds);
    loop_.Step();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  const engine::UiRenderer& renderer() const { return *renderer_; }

  // Times `count` frames, noting how many of them the renderer painted.
  FrameCost MeasureFrames(int count) {
    const int paintedBefore = renderer_->paintedFrames();
    FrameCost cost = Measure(count, [this] { Frame(); });
    cost.paintedFrames = renderer_->paintedFrames() - paintedBefore;
    return cost;
  }

 private:
  // Frames at the bench clock's pace while the replies arrive in real time.
  void ForceInit() {
    HostSimulator& simulator = wiring_.host().simulator();
    simulator.Send("ForceInit");
    engine::HttpClient& client = NetWorkManager::Singleton()->GetHttpClient();
    const auto start = std::chrono::steady_clock::now();
    auto said = [&simulator](const char* call) {
      const auto& calls = simulator.calls();
      return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    while (!said("unity://method/OnUnityInitComplete")) {
      if (said("unity://method/OnUnityInitFailed")) Fail("the module reported a failed init");
      if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(kGiveUpSeconds))
        Fail("no OnUnityInitComplete in time");
      client.Wait(std::chrono::milliseconds(5));
      Frame();
    }
  }

  BenchClock clock_;
  engine::FrameLoop loop_{clock_};
  BenchRunnerWiring wiring_;
  std::unique_ptr<engine::UiRenderer> renderer_;
};

// ---- scenes -------------------------------------------------------------------------------------

// What one measured scene shows; false when it cannot be shown (a template that is no window).
struct Scene {
  std::string name;
  std::function<bool()> show;
};

void TakeEverythingDown() {
  UIManager::Singleton()->DestroyWindows();
  DialogBox::Destory();
  Toast::Destory();
}

// The parameter a window needs to show anything: a level for the begin-read window, a text for
// the message pop; none for the rest.
std::any ParameterOf(const std::string& name) {
  if (name == "UIBeginReadWindow") return std::int32_t{1};
  if (name == "UIMessagePopWindow") return std::string("第8关还没有开放，敬请期待！");
  return {};
}

// Every template in Prefabs/UI, and those in Prefabs/UI/Common named as windows; the templates
// that turn out to be no window are reported and left out.
std::vector<Scene> FindScenes() {
  namespace fs = std::filesystem;
  const fs::path ui = fs::path(READINGMAP_ASSETS_DIR) / "Resources/Prefabs/UI";
  std::vector<std::string> paths;
  for (const auto& [folder, needsWindowSuffix] :
       {std::pair{std::string(), false}, std::pair{std::string("Common/"), true}}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(ui / folder)) {
      const std::string stem = entry.path().stem().string();
      if (entry.path().extension() != ".json") continue;
      if (needsWindowSuffix && !stem.ends_with("Window")) continue;
      paths.push_back("Prefabs/UI/" + folder + stem);
    }
  }
  std::sort(paths.begin(), paths.end());
  std::vector<Scene> scenes;
  for (const std::string& path : paths) {
    const std::string name = path.substr(path.rfind('/') + 1);
    scenes.push_back({name, [path, name] {
                        return UIManager::Singleton()->ShowWindow(path, ParameterOf(name)) !=
                               nullptr;
                      }});
  }
  scenes.push_back({"DialogOverToast", [] {
                      Toast::Show("今天读完了《小王子》第三章");
                      DialogBox::ShowWith(DIALOG_TYPE::EXIT_GAME);
                      return true;
                    }});
  return scenes;
}

// ---- measuring ----------------------------------------------------------------------------------

struct SceneCost {
  std::string name;
  // The frames after the show is over; not steady when the renderer still paints in them.
  FrameCost steady;
  FrameCost animated;
  // The floor measured between this scene's rounds, so both saw the same load on the machine.
  double floorMs = 0;

  bool standsStill() const { return steady.paintedFrames == 0; }
};

// The frames after a show is over. Kept out of line, so a profiler can collect them alone
// (valgrind --tool=callgrind --toggle-collect='*MeasureSteadyFrames*').
[[gnu::noinline]] FrameCost MeasureSteadyFrames(RunnerSetup& setup) {
  return setup.MeasureFrames(kSteadyFrames);
}

// The first frames of a show. Kept out of line, so a profiler can collect them alone
// (valgrind --tool=callgrind --toggle-collect='*MeasureShowFrames*').
[[gnu::noinline]] FrameCost MeasureShowFrames(RunnerSetup& setup) {
  return setup.MeasureFrames(kAnimatedFramesPerShow);
}

// Nothing for a scene that cannot be shown. Kept out of line, so a profiler can collect it alone.
[[gnu::noinline]] std::optional<SceneCost> MeasureScene(RunnerSetup& setup, Floor& floor,
                                                        const Scene& scene) {
  SceneCost cost{scene.name, {}, {}, 0};
  std::vector<double> animatedMs;
  std::vector<double> floorMs;
  double animatedAllocations = 0;
  auto measureFloor = [&floor, &floorMs] {
    floorMs.push_back(Measure(kFloorFramesPerRound, [&floor] { floor.Frame(); }).medianMs);
  };
  // One show unmeasured first: the window's pictures, glyphs and stretches are made once, not
  // per animated frame.
  TakeEverythingDown();
  setup.Frames(2);
  if (!scene.show()) return std::nullopt;
  setup.Frames(1 + kAnimatedFramesPerShow);
  for (int round = 0; round < kShowRounds; ++round) {
    TakeEverythingDown();
    setup.Frames(2);
    if (!scene.show()) return std::nullopt;
    setup.Frame();
    FrameCost show = MeasureShowFrames(setup);
    animatedMs.push_back(show.medianMs);
    animatedAllocations += show.allocationsPerFrame;
    measureFloor();
  }
  cost.animated = {Median(std::move(animatedMs)), animatedAllocations / kShowRounds};
  setup.Frames(kSettleFrames);
  cost.steady = MeasureSteadyFrames(setup);
  measureFloor();
  cost.floorMs = Median(std::move(floorMs));
  TakeEverythingDown();
  setup.Frames(2);
  return cost;
}

// ---- the report ---------------------------------------------------------------------------------

// "ok" or what misses its target: a still scene's steady frames against the steady target,
// the idle frames of one that animates and its show frames against the animated one.
std::string Verdict(const SceneCost& cost) {
  const double floorMs = cost.floorMs;
  std::string missed;
  auto miss = [&missed](const char* what) {
    missed += missed.empty() ? what : std::string(", ") + what;
  };
  if (cost.standsStill()) {
    if (cost.steady.medianMs > kSteadyTargetMs) miss("steady time");
    if (cost.steady.allocationsPerFrame > 0) miss("steady allocations");
  } else if (cost.steady.medianMs > kAnimatedTargetRatio * floorMs) {
    miss("idle time");
  }
  if (cost.animated.medianMs > kAnimatedTargetRatio * floorMs) miss("animated time");
  return missed.empty() ? "ok" : "misses " + missed;
}

void Report(const std::vector<SceneCost>& costs) {
  std::printf(
      "CPU per frame, median; floor: a bare SDL clear + one blended full-surface copy of\n");
  std::printf("the same %d x %d surface, measured between each scene's rounds\n",
              engine::Screen::width(), engine::Screen::height());
  std::printf("targets: steady <= %.2f ms and 0 allocations; animated <= %.1f x the floor\n",
              kSteadyTargetMs, kAnimatedTargetRatio);
  std::printf("a scene that \"animates\" is still painted after its show: its idle frames stand\n");
  std::printf("in the \"x floor\" and \"allocs\" columns, judged by the animated target\n\n");
  std::printf("%-22s %8s   %10s %8s %8s   %10s %8s %8s   %s\n", "scene", "floor ms", "steady ms",
              "x floor", "allocs", "animated", "x floor", "allocs", "verdict");
  for (const SceneCost& cost : costs) {
    char steady[16];
    if (cost.standsStill()) {
      std::snprintf(steady, sizeof steady, "%.3f", cost.steady.medianMs);
    } else {
      std::snprintf(steady, sizeof steady, "animates");
    }
    std::printf("%-22s %8.3f   %10s %8.2f %8.1f   %10.3f %8.2f %8.1f   %s\n", cost.name.c_str(),
                cost.floorMs, steady, cost.steady.medianMs / cost.floorMs,
                cost.steady.allocationsPerFrame, cost.animated.medianMs,
                cost.animated.medianMs / cost.floorMs, cost.animated.allocationsPerFrame,
                Verdict(cost).c_str());
  }
}

}  // namespace

// With a scene's name as its argument, measures that scene alone (for a profiler).
int main(int argc, char** argv) {
  engine::Application::SetConsoleLogging(false);
  const std::string only = argc > 1 ? argv[1] : "";
  RunnerSetup setup;
  Floor floor(setup.renderer().width(), setup.renderer().height());
  std::vector<SceneCost> costs;
  for (const Scene& scene : FindScenes()) {
    if (!only.empty() && scene.name != only) continue;
    if (std::optional<SceneCost> cost = MeasureScene(setup, floor, scene)) {
      costs.push_back(*cost);
    } else {
      std::printf("%s: not a window, not measured\n", scene.name.c_str());
    }
  }
  Report(costs);
  return 0;
}
