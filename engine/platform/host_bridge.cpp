/*
 * Keeps one process-wide bridge behind a mutex and falls back to a shared UnreachableHost, whose
 * calls throw, while none is set.
 */
#include "engine/platform/host_bridge.h"

#include <mutex>
#include <utility>

#include "engine/platform/exceptions.h"

namespace engine {
namespace {

class UnreachableHost : public HostBridge {
 public:
  std::optional<std::string> Call(const HostEntryPoint& entry, const std::string&) override {
    throw HostBridgeException("host unreachable: no host bridge is set (calling " +
                              entry.className + "." + entry.method + ")");
  }
};

// A function-local static is built on first use, so other static initialisers can already use it.
std::mutex& BridgeLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<HostBridge>& InstalledBridge() {
  static std::shared_ptr<HostBridge> bridge;
  return bridge;
}

}  // namespace

void SetHostBridge(std::shared_ptr<HostBridge> bridge) {
  std::lock_guard lock(BridgeLock());
  InstalledBridge() = std::move(bridge);
}

std::shared_ptr<HostBridge> CurrentHostBridge() {
  static const auto unreachable = std::make_shared<UnreachableHost>();
  std::lock_guard lock(BridgeLock());
  // The copy is made under the lock and shares ownership, so the caller's bridge outlives a later
  // SetHostBridge.
  if (InstalledBridge()) return InstalledBridge();
  return unreachable;
}

}  // namespace engine
