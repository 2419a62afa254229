/*
 * Captures a stack when an Exception is constructed, renders it only when asked, and builds report
 * text for any std::exception, using the current stack for types not derived from Exception.
 */
#include "engine/platform/exceptions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/platform/log.h"

namespace engine {

Exception::Exception(const std::string& message)
    : std::runtime_error(message), trace_(std::make_shared<Trace>()) {
  trace_->stack = CapturedStack::Capture(1);
}

const std::string& Exception::stackTrace() const {
  Trace& trace = *trace_;
  // Copies share one Trace, so call_once keeps threads holding different copies from rendering it
  // together.
  std::call_once(trace.rendered, [&trace] { trace.text = trace.stack.ToString(); });
  return trace.text;
}

std::string ExceptionTypeName(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->typeName();
  int status = 0;
  const char* mangled = typeid(e).name();
  // __cxa_demangle allocates with malloc, hence std::free; if it fails, the mangled name is
  // returned.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

std::string ExceptionStackTrace(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->stackTrace();
  return CurrentStackTrace(1);
}

std::string RenderException(const std::exception& e) {
  return ExceptionTypeName(e) + ": " + e.what() + "\n" + ExceptionStackTrace(e);
}

}  // namespace engine
