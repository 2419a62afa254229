/*
 * Forwards the call text to the host's C callback; the returned optional always holds a string.
 */
#include "embed/callback_host_bridge.h"

std::optional<std::string> CallbackHostBridge::Call(const engine::HostEntryPoint&,
                                                    const std::string& argument) {
  const char* answer = call_(hostData_, argument.c_str());
  return answer ? std::string(answer) : std::string();
}
