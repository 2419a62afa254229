#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {

// Where a host call goes: a class of the host, found by its dotted name, a static field of that
// class holding the host's object (or null), and the method of that object that takes one text
// and answers text.
struct HostEntryPoint {
  std::string className;
  std::string staticField;
  std::string method;
};

// The bridge into the host application. Calls are synchronous: they return when the host has
// answered.
class HostBridge {
 public:
  virtual ~HostBridge() = default;

  // Reads the entry point's static field afresh and, when it holds an object, calls the method
  // with `argument` and returns the answer. Absent when the field is null; no call is made then.
  // Throws HostBridgeException naming what failed: a missing class, field or method, or a failure
  // raised by the host while answering. Nothing of the host is held once the call returns.
  virtual std::optional<std::string> Call(const HostEntryPoint& entry,
                                          const std::string& argument) = 0;
};

// The process-wide bridge; nullptr removes it. Safe from any thread.
void SetHostBridge(std::shared_ptr<HostBridge> bridge);

// The bridge last set; while none is, a stand-in whose calls throw HostBridgeException
// ("host unreachable"). Never null.
std::shared_ptr<HostBridge> CurrentHostBridge();

}  // namespace engine
