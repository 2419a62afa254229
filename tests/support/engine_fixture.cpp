/*
 * Drives the engine by hand for tests: a manual clock is advanced, then the loop steps a frame.
 * Network waits alternate socket polling with frames of zero duration, so engine time stands still
 * while real time passes.
 */
#include "engine_fixture.h"

#include <chrono>

#include "engine/gui/gui.h"
#include "engine/net/http_client.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/host_messages.h"
#include "engine/platform/input.h"
#include "engine/platform/pointer.h"
#include "engine/resources/decode_worker.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/tween/tweens.h"

EngineTest::EngineTest() {
  loop.Step();
}

void EngineTest::TearDown() {
  engine::Scene::Active().Clear();
  engine::Time::Reset();
  engine::Input::Reset();
  engine::Pointer::Reset();
  engine::Gui::Reset();
  engine::Tweens::KillAll();
  engine::HostMessages::Reset();
  engine::SetHostBridge(nullptr);
}

void EngineTest::StepFrames(int n, double dt) {
  for (int i = 0; i < n; ++i) {
    clock.Advance(dt);
    loop.Step();
  }
}

// The condition is tested before the deadline, so one that already holds returns true without
// running a frame.
bool EngineTest::FramesUntil(engine::HttpClient& client, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    client.Wait(std::chrono::milliseconds(10));
    StepFrames(1, 0);
  }
  return true;
}

bool EngineTest::FramesUntilSettled(engine::HttpClient& client) {
  return FramesUntil(client, [&client] {
    // A client with no pending request is not enough, as a decode may still be busy.
    return client.pendingCount() == 0 && !engine::DecodeWorker::Instance().busy();
  });
}
