// "ForceInit" to "OnUnityInitComplete" in the runner's scene against the sample service, beside
// the floor: the same two requests sent one after the other over loopback by a bare HTTP client,
// each reply parsed once. Frames are first not paced, so replies are polled as soon as they
// arrive; then paced at 60 a second with the renderer drawing each frame, as the runner runs,
// where the target is the floor plus one frame; and last paced with nothing waiting between
// frames, so that only each frame's poll reads replies and sends requests, where it counts the
// frames from ForceInit to OnUnityInitComplete.
// Between rounds "ClearClient" takes the module back to the state the host first opens it in.
// Prints the medians, their ratio, and how the module's time splits into the frames that did
// work (those that called the host) and the frames that only waited for a reply.
//
// Sections: setup (the runner's wiring), the floor, a ForceInit round, the report.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/host/sample_host.h"
#include "app/main_scene.h"
#include "bench_runner_wiring.h"
#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/platform/application.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/frame_idle.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "net/MessageData.h"
#include "net/MessageFactory.h"
#include "net/NetWorkManager.h"
#include "ui/UIManager.h"

namespace {

using Stopwatch = std::chrono::steady_clock;

constexpr int kWarmUpRounds = 3;
constexpr int kRounds = 41;
constexpr int kPacedRounds = 15;
constexpr int kPacedFrameRate = 60;
constexpr double kGiveUpSeconds = 10;
constexpr const char* kInitComplete = "unity://method/OnUnityInitComplete";
constexpr const char* kInitFailed = "unity://method/OnUnityInitFailed";

double MillisecondsSince(Stopwatch::time_point start) {
  return std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "forceinit_bench: %s\n", why.c_str());
  std::exit(1);
}

// ---- setup --------------------------------------------------------------------------------------

// The runner's wiring with the sample host, after the first frame built the managers. Members
// are declared in the order they must outlive each other.
class RunnerSetup {
 public:
  RunnerSetup() : wiring_("forceinit", loop_) {
    // ClientApp's Awake turns the console on in debug builds and paces frames to 60 per second.
    engine::Application::SetConsoleLogging(false);
    loop_.Run(1);
    engine::Time::SetTargetFrameRate(-1);
  }

  RunnerSetup(const RunnerSetup&) = delete;
  RunnerSetup& operator=(const RunnerSetup&) = delete;

  engine::FrameLoop& loop() { return loop_; }
  SampleHost& host() { return wiring_.host(); }

 private:
  engine::RealClock clock_;
  engine::FrameLoop loop_{clock_};
  BenchRunnerWiring wiring_;
};

// ---- the floor ----------------------------------------------------------------------------------

// One request as the module sends it: its address and form fields, asked of the host once.
struct RequestShape {
  std::string url;
  NetMessagePak::Params fields;
};

RequestShape ShapeOf(const MessageData::ReplyType& type, const SampleService& service) {
  std::unique_ptr<NetMessagePak> packet = MessageFactory::Singleton()->CreateMessagePak(type);
  if (!packet) Fail("no request registered for " + type.FullName());
  return {service.baseUrl() + packet->Url(), packet->GetParams()};
}

// The map and bag requests in the order ForceInit sends them, each waited for and its reply
// parsed before the next one leaves.
class Floor {
 public:
  explicit Floor(const SampleService& service)
      : requests_{ShapeOf(MessageData::ReplyTypeOf<MessageData::MapData>(), service),
                  ShapeOf(MessageData::ReplyTypeOf<MessageData::UserBagData>(), service)} {}

  double Milliseconds() {
    const Stopwatch::time_point start = Stopwatch::now();
    for (const RequestShape& shape : requests_) {
      std::shared_ptr<engine::HttpRequest> request = RoundTrip(shape);
      benchmark::DoNotOptimize(nlohmann::json::parse(request->response()->body));
    }
    return MillisecondsSince(start);
  }

 private:
  std::shared_ptr<engine::HttpRequest> RoundTrip(const RequestShape& shape) {
    auto request =
        std::make_shared<engine::HttpRequest>(shape.url, engine::HttpMethod::Get, nullptr);
    request->SetKeepAlive(true);
    request->SetDisableCache(true);
    for (const auto& [name, value] : shape.fields) request->AddField(name, value);
    client_.Send(request);
    while (client_.pendingCount() > 0) {
      client_.Wait(std::chrono::milliseconds(10));
      client_.Poll();
    }
    const engine::HttpResponse* response = request->response();
    if (!response || !response->IsSuccess() || response->body.empty())
      Fail("the floor's request failed: " + shape.url + " " + request->errorText());
    return request;
  }

  std::array<RequestShape, 2> requests_;
  engine::RealClock clock_;
  engine::HttpClient client_{clock_};
};

// ---- a ForceInit round --------------------------------------------------------------------------

// Frames that called the host did the module's work (ForceInit itself, each reply); the others
// only polled for a reply.
struct ForceInitTiming {
  double total = 0;
  bool mapShown = false;
  double waiting = 0;
  int waitingFrames = 0;
  std::vector<double> workFrames;
};

bool Recorded(const std::vector<std::string>& calls, std::size_t from, const char* call) {
  return std::find(calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end(), call) !=
         calls.end();
}

// Set when a paced loop's time between frames saw the module report its init complete.
std::optional<Stopwatch::time_point> initCompleteSeen;
// The number of calls recorded before the round's ForceInit.
std::size_t callsBeforeRound = 0;

// The network manager's waiter between paced frames (the same wait and poll), which also notes
// when the module reported its init complete, as that happens between frames.
void ObserveInitBetweenFrames(HostSimulator& simulator) {
  engine::FrameIdle::SetWaiter([&simulator](double seconds) {
    engine::HttpClient& client = NetWorkManager::Singleton()->GetHttpClient();
    client.Wait(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
    client.Poll();
    if (!initCompleteSeen && Recorded(simulator.calls(), callsBeforeRound, kInitComplete))
      initCompleteSeen = Stopwatch::now();
  });
}

ForceInitTiming TimeForceInit(RunnerSetup& setup) {
  initCompleteSeen.reset();
  HostSimulator& simulator = setup.host().simulator();
  const std::size_t from = simulator.calls().size();
  callsBeforeRound = from;
  ForceInitTiming timing;
  const Stopwatch::time_point start = Stopwatch::now();
  simulator.Send("ForceInit");
  while (!Recorded(simulator.calls(), from, kInitComplete)) {
    if (Recorded(simulator.calls(), from, kInitFailed)) Fail("the module reported a failed init");
    if (MillisecondsSince(start) > kGiveUpSeconds * 1000) Fail("no OnUnityInitComplete in time");
    const std::size_t callsBefore = simulator.calls().size();
    const Stopwatch::time_point frameStart = Stopwatch::now();
    setup.loop().Run(1);
    const double frame = MillisecondsSince(frameStart);
    if (simulator.calls().size() != callsBefore) {
      timing.workFrames.push_back(frame);
    } else {
      timing.waiting += frame;
      ++timing.waitingFrames;
    }
  }
  timing.total = initCompleteSeen
                     ? std::chrono::duration<double, std::milli>(*initCompleteSeen - start).count()
                     : MillisecondsSince(start);
  timing.mapShown = UIManager::Singleton()->GetWindowActive("UIMainMapWindow");
  return timing;
}

// Steps until the module dropped its windows and no request is left in flight.
void ClearClient(RunnerSetup& setup) {
  setup.host().simulator().Send("ClearClient");
  engine::HttpClient& client = NetWorkManager::Singleton()->GetHttpClient();
  const Stopwatch::time_point start = Stopwatch::now();
  for (int frame = 0; frame < 2 || client.pendingCount() > 0; ++frame) {
    if (MillisecondsSince(start) > kGiveUpSeconds * 1000) Fail("ClearClient left requests open");
    setup.loop().Run(1);
  }
}

// ---- the report ---------------------------------------------------------------------------------

struct Samples {
  std::vector<double> floor;
  std::vector<double> total;
  int mapShownRounds = 0;
  std::vector<double> waiting;
  std::vector<double> waitingFrames;
  std::vector<std::vector<double>> workFrames;

  void Add(double floorMs, const ForceInitTiming& timing) {
    floor.push_back(floorMs);
    total.push_back(timing.total);
    mapShownRounds += timing.mapShown ? 1 : 0;
    waiting.push_back(timing.waiting);
    waitingFrames.push_back(timing.waitingFrames);
    if (workFrames.size() < timing.workFrames.size()) workFrames.resize(timing.workFrames.size());
    for (std::size_t i = 0; i < timing.workFrames.size(); ++i)
      workFrames[i].push_back(timing.workFrames[i]);
  }
};

void ReportPaced(const Samples& samples) {
  const double floor = Median(samples.floor);
  const double total = Median(samples.total);
  const double frameMs = 1000.0 / kPacedFrameRate;
  std::printf("\npaced at %d frames a second with the renderer, median of %d rounds\n",
              kPacedFrameRate, kPacedRounds);
  std::printf(
      "ForceInit to OnUnityInitComplete: %7.2f ms; floor + one frame %.2f ms, %.2f of it "
      "(target <= 1)\n",
      total, floor + frameMs, total / (floor + frameMs));
  std::printf("  frames that called the host: %zu, frames only waiting: %.0f\n",
              samples.workFrames.size(), Median(samples.waitingFrames));
}

void Report(const Samples& samples) {
  const double floor = Median(samples.floor);
  const double total = Median(samples.total);
  std::printf("median of %d rounds, ClearClient between them\n", kRounds);
  std::printf("floor (2 loopback round trips + 2 bare parses): %7.2f ms\n", floor);
  std::printf(
      "ForceInit to OnUnityInitComplete:               %7.2f ms, %.2f of the floor "
      "(target <= 2)\n",
      total, total / floor);
  std::printf("  the main map window was shown in %d of the rounds\n", samples.mapShownRounds);
  std::printf("  frames only waiting for a reply: %.0f, %.2f ms in all\n",
              Median(samples.waitingFrames), Median(samples.waiting));
  for (std::size_t i = 0; i < samples.workFrames.size(); ++i)
    std::printf("  frame %zu that called the host:   %.2f ms (in %zu rounds)\n", i + 1,
                Median(samples.workFrames[i]), samples.workFrames[i].size());
}

}  // namespace

// Frames from ForceInit to OnUnityInitComplete, the one that handled ForceInit included.
void ReportPolledOncePerFrame(const Samples& samples) {
  std::vector<double> frames;
  for (std::size_t round = 0; round < samples.waitingFrames.size(); ++round) {
    double work = 0;
    for (const std::vector<double>& nth : samples.workFrames) work += round < nth.size() ? 1 : 0;
    frames.push_back(samples.waitingFrames[round] + work);
  }
  std::printf(
      "\npaced at %d frames a second, replies read only by each frame's poll, median of %d "
      "rounds\n",
      kPacedFrameRate, kPacedRounds);
  std::printf("ForceInit to OnUnityInitComplete: %7.2f ms, %.0f frames\n", Median(samples.total),
              Median(frames));
}

int main() {
  engine::Application::SetConsoleLogging(false);
  RunnerSetup setup;
  Floor floor(setup.host().service());
  Samples samples;
  for (int round = 0; round < kWarmUpRounds + kRounds; ++round) {
    const double floorMs = floor.Milliseconds();
    const ForceInitTiming timing = TimeForceInit(setup);
    ClearClient(setup);
    if (round >= kWarmUpRounds) samples.Add(floorMs, timing);
  }
  Report(samples);

  engine::UiRenderer renderer;
  renderer.AttachTo(setup.loop());
  engine::Time::SetTargetFrameRate(kPacedFrameRate);
  Samples paced;
  for (int round = 0; round < kPacedRounds; ++round) {
    const double floorMs = floor.Milliseconds();
    ObserveInitBetweenFrames(setup.host().simulator());
    const ForceInitTiming timing = TimeForceInit(setup);
    ClearClient(setup);
    paced.Add(floorMs, timing);
  }
  ReportPaced(paced);

  engine::FrameIdle::SetWaiter(nullptr);
  Samples polled;
  for (int round = 0; round < kPacedRounds; ++round) {
    const double floorMs = floor.Milliseconds();
    const ForceInitTiming timing = TimeForceInit(setup);
    ClearClient(setup);
    polled.Add(floorMs, timing);
  }
  engine::Time::SetTargetFrameRate(-1);
  renderer.Detach();
  ReportPolledOncePerFrame(polled);
  return 0;
}
