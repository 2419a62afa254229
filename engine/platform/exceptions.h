#pragma once

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/platform/stack_trace.h"

namespace engine {

// Base of the failures our code throws on purpose: remembers where it was thrown, so a report
// made far from the throw still shows the path that led to it.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message);
  // Where it was thrown, one frame per line; symbolised on first use.
  const std::string& stackTrace() const;
  // The type's name as reports print it, for example "FormatException".
  virtual const char* typeName() const { return "Exception"; }

 private:
  // Shared by the copies a throw makes, so the trace is symbolised once for all of them.
  struct Trace {
    CapturedStack stack;
    std::once_flag rendered;
    std::string text;
  };
  std::shared_ptr<Trace> trace_;
};

#define ENGINE_DECLARE_EXCEPTION(Name)                      \
  class Name : public Exception {                           \
   public:                                                  \
    using Exception::Exception;                             \
    const char* typeName() const override { return #Name; } \
  }

ENGINE_DECLARE_EXCEPTION(FormatException);
ENGINE_DECLARE_EXCEPTION(InvalidOperationException);
ENGINE_DECLARE_EXCEPTION(IOException);
ENGINE_DECLARE_EXCEPTION(OverflowException);
ENGINE_DECLARE_EXCEPTION(ArgumentException);
ENGINE_DECLARE_EXCEPTION(NullReferenceException);
// The host application could not be reached or failed while answering.
ENGINE_DECLARE_EXCEPTION(HostBridgeException);

#undef ENGINE_DECLARE_EXCEPTION

// The text a report shows for a caught failure: its type, ": ", its message, a line feed and the
// stack trace (where it was thrown for our own exceptions, otherwise where it is rendered).
std::string RenderException(const std::exception& e);

// The name of the exception's dynamic type, demangled.
std::string ExceptionTypeName(const std::exception& e);

// Where the exception was thrown for our own exceptions, otherwise the current stack.
std::string ExceptionStackTrace(const std::exception& e);

}  // namespace engine
