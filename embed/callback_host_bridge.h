#pragma once

#include <optional>
#include <string>

#include "embed/include/readingmap.h"
#include "engine/platform/host_bridge.h"

// The host bridge of a host that embeds the module through the C API: every call goes to the
// host's call function, whatever entry point it names (the host is the activity).
class CallbackHostBridge : public engine::HostBridge {
 public:
  CallbackHostBridge(readingmap_host_call_fn call, void* hostData)
      : call_(call), hostData_(hostData) {}

  // A NULL answer reads as empty text.
  std::optional<std::string> Call(const engine::HostEntryPoint& entry,
                                  const std::string& argument) override;

 private:
  readingmap_host_call_fn call_;
  void* hostData_;
};
