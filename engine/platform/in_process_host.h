#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/platform/host_bridge.h"

namespace engine {

// A host object of the in-process host: named methods that take one text and answer text.
class HostObject {
 public:
  using Method = std::function<std::string(const std::string& argument)>;

  // Replaces a method of the same name.
  void DefineMethod(const std::string& name, Method method);
  // Absent when the object has no method of that name.
  std::optional<Method> FindMethod(const std::string& name) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Method> methods_;
};

// A host made of C++ objects, for the desktop host and for tests: classes registered by their
// dotted names, each with static fields that hold a host object or null. Keeps the contract of
// HostBridge, failures included. Safe from any thread; a method runs without the host's lock held,
// so it may call the host again.
class InProcessHost : public HostBridge {
 public:
  // Registers a class with no fields; a class that exists keeps its fields.
  void DefineClass(const std::string& className);
  void RemoveClass(const std::string& className);
  // Registers the class if needed; a null object makes the field hold null.
  void SetStaticField(const std::string& className, const std::string& field,
                      std::shared_ptr<HostObject> object);

  std::optional<std::string> Call(const HostEntryPoint& entry,
                                  const std::string& argument) override;

 private:
  // The object the entry point's field holds, or null; throws for a missing class or field.
  std::shared_ptr<HostObject> ReadStaticField(const HostEntryPoint& entry) const;

  using StaticFields = std::map<std::string, std::shared_ptr<HostObject>>;
  mutable std::mutex mutex_;
  std::map<std::string, StaticFields> classes_;
};

}  // namespace engine
