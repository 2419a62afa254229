/*
 * Plays the host inside this process: classes map static field names to HostObjects, and each
 * object maps method names to functions. Call looks up the field, then the method, and runs it.
 * The host and each object have their own mutex, held for a lookup or change and released before
 * the method runs.
 */
#include "engine/platform/in_process_host.h"

#include <exception>
#include <utility>

#include "engine/platform/exceptions.h"

namespace engine {

void HostObject::DefineMethod(const std::string& name, Method method) {
  std::lock_guard lock(mutex_);
  methods_[name] = std::move(method);
}

// Returns a copy, so the method found stays callable if DefineMethod replaces it meanwhile.
std::optional<HostObject::Method> HostObject::FindMethod(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto found = methods_.find(name);
  if (found == methods_.end()) return std::nullopt;
  return found->second;
}

void InProcessHost::DefineClass(const std::string& className) {
  std::lock_guard lock(mutex_);
  // try_emplace leaves a class that already exists, and its fields, untouched.
  classes_.try_emplace(className);
}

void InProcessHost::RemoveClass(const std::string& className) {
  std::lock_guard lock(mutex_);
  classes_.erase(className);
}

void InProcessHost::SetStaticField(const std::string& className, const std::string& field,
                                   std::shared_ptr<HostObject> object) {
  std::lock_guard lock(mutex_);
  // Creates the class and the field when missing; a null object is kept as a field that holds
  // null, which Call answers with nullopt.
  classes_[className][field] = std::move(object);
}

std::shared_ptr<HostObject> InProcessHost::ReadStaticField(const HostEntryPoint& entry) const {
  std::lock_guard lock(mutex_);
  auto hostClass = classes_.find(entry.className);
  if (hostClass == classes_.end())
    throw HostBridgeException("host class not found: " + entry.className);
  auto field = hostClass->second.find(entry.staticField);
  if (field == hostClass->second.end())
    throw HostBridgeException("static field not found: " + entry.className + "." +
                              entry.staticField);
  return field->second;
}

std::optional<std::string> InProcessHost::Call(const HostEntryPoint& entry,
                                               const std::string& argument) {
  std::shared_ptr<HostObject> object = ReadStaticField(entry);
  if (!object) return std::nullopt;
  std::optional<HostObject::Method> method = object->FindMethod(entry.method);
  // An empty std::function counts as missing, since calling it would throw std::bad_function_call.
  if (!method || !*method)
    throw HostBridgeException("method not found: " + entry.className + "." + entry.method);
  // No lock is held here, so the method may define fields or methods or call the host again.
  try {
    return (*method)(argument);
  } catch (const std::exception& e) {
    throw HostBridgeException("host method " + entry.className + "." + entry.method +
                              " failed: " + ExceptionTypeName(e) + ": " + e.what());
  } catch (...) {
    throw HostBridgeException("host method " + entry.className + "." + entry.method +
                              " failed with an unknown failure");
  }
}

}  // namespace engine
