// Host message texts into the module's inbound entry: each is dispatched or refused with a log
// line, and one frame after it the module is still running. No host is attached, so a sequence
// that was dispatched fails at its first host query.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ClientApp.h"
#include "engine/scene/game_object.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"
#include "net/NetWorkManager.h"
#include "quiet_log.h"

namespace {

struct Module {
  Module() {
    app = engine::GameObject::Create("Main")->AddComponent<ClientApp>();
    // The inbound entry needs only the request factory of the managers' start-up.
    app->SetEnabled(false);
    NetWorkManager::Singleton()->Init();
    QuietLogs();
    loop.Step();
  }

  engine::ManualClock clock;
  engine::FrameLoop loop{clock};
  ClientApp* app = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Module module;
  module.app->ClientCallBack(std::string(reinterpret_cast<const char*>(data), size));
  module.clock.Advance(0.02);
  module.loop.Step();
  return 0;
}
