#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Base of the failures our code throws on purpose: remembers where it was thrown, so a report
// made far from the throw still shows the path that led to it.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message);
  const std::string& stackTrace() const { return stackTrace_; }
  // The type's name as reports print it, for example "FormatException".
  virtual const char* typeName() const { return "Exception"; }

 private:
  std::string stackTrace_;
};

#define ENGINE_DECLARE_EXCEPTION(Name)                            \
  class Name : public Exception {                                 \
   public:                                                        \
    using Exception::Exception;                                   \
    const char* typeName() const override { return #Name; }       \
  }

ENGINE_DECLARE_EXCEPTION(FormatException);
ENGINE_DECLARE_EXCEPTION(InvalidOperationException);
ENGINE_DECLARE_EXCEPTION(IOException);
ENGINE_DECLARE_EXCEPTION(OverflowException);
ENGINE_DECLARE_EXCEPTION(ArgumentException);
ENGINE_DECLARE_EXCEPTION(NullReferenceException);

#undef ENGINE_DECLARE_EXCEPTION

// The text a report shows for a caught failure: its type, ": ", its message, a line feed and the
// stack trace (where it was thrown for our own exceptions, otherwise where it is rendered).
std::string RenderException(const std::exception& e);

// The name of the exception's dynamic type, demangled.
std::string ExceptionTypeName(const std::exception& e);

}  // namespace engine
