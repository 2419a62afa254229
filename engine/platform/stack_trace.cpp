/*
 * Takes the calling thread's return addresses with backtrace and turns them into text only when
 * asked. Capture stores the raw addresses; ToString later looks each one up with dladdr and
 * demangles its symbol, or falls back to the address and its module.
 */
#include "engine/platform/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/log.h"

namespace engine {
namespace {

constexpr int kMaxFrames = 64;

std::string Demangle(const char* symbol) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
  // A name that is not a mangled C++ one, such as "main", gives a nonzero status and is returned
  // as it stands.
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(symbol);
}

std::string DescribeFrame(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) != 0 && info.dli_sname != nullptr) return Demangle(info.dli_sname);
  char text[32];
  std::snprintf(text, sizeof text, "%p", address);
  const char* module = info.dli_fname != nullptr ? info.dli_fname : "?";
  return std::string(text) + " in " + module;
}

}  // namespace

CapturedStack CapturedStack::Capture(int skip) {
  CapturedStack stack;
  void* frames[kMaxFrames];
  int count = backtrace(frames, kMaxFrames);
  // Leave out Capture itself and the frames the caller asked to skip.
  for (int i = 1 + skip; i < count; ++i) stack.frames_.push_back(frames[i]);
  return stack;
}

std::string CapturedStack::ToString() const {
  std::string text;
  for (void* frame : frames_) {
    if (!text.empty()) text += '\n';
    text += "  at " + DescribeFrame(frame);
  }
  return text;
}

std::string CurrentStackTrace(int skip) {
  // One more frame is skipped for this function itself, so skip 0 starts at its caller.
  return CapturedStack::Capture(skip + 1).ToString();
}

}  // namespace engine
