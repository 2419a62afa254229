#include "engine/platform/log.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/exceptions.h"

namespace engine {
namespace {

struct Subscriber {
  LogSubscription id;
  bool mainThread;
  LogHandler handler;
};
using SubscriberList = std::vector<Subscriber>;

// Subscribers are replaced as a whole, so a delivery works on a snapshot and a handler may log,
// subscribe or unsubscribe without deadlocking.
struct LogState {
  std::mutex mutex;
  std::shared_ptr<const SubscriberList> subscribers = std::make_shared<SubscriberList>();
  LogSubscription nextId = 1;
  // Empty until chosen: by SetMainThread, or else the first thread that asks.
  std::atomic<std::thread::id> mainThread{};
  std::array<std::atomic<bool>, 5> stackTraceEnabled{true, true, false, false, true};
};

LogState& State() {
  static LogState* state = new LogState();  // outlives every static that may log at exit
  return *state;
}

std::shared_ptr<const SubscriberList> Snapshot() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.subscribers;
}

LogSubscription Subscribe(LogHandler handler, bool mainThread) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  auto next = std::make_shared<SubscriberList>(*s.subscribers);
  LogSubscription id = s.nextId++;
  next->push_back({id, mainThread, std::move(handler)});
  s.subscribers = std::move(next);
  return id;
}

void WriteToConsole(LogType type, const std::string& condition, const std::string& stackTrace) {
  if (!Application::consoleLogging()) return;
  std::string line = std::string("[") + LogTypeName(type) + "] " + condition + "\n";
  if (!stackTrace.empty()) line += stackTrace + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void Deliver(LogType type, const std::string& condition, const std::string& stackTrace) {
  WriteToConsole(type, condition, stackTrace);
  bool onMainThread = PlatformLog::IsMainThread();
  for (const Subscriber& subscriber : *Snapshot()) {
    if (subscriber.mainThread != onMainThread) continue;
    try {
      subscriber.handler(condition, stackTrace, type);
    } catch (const std::exception& e) {
      // Reporting through the log again could fail the same way; the console is the last resort.
      std::fprintf(stderr, "log handler failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "log handler failed\n");
    }
  }
}

bool TraceEnabled(LogType type) {
  int index = static_cast<int>(type);
  return index >= 0 && index < 5 && State().stackTraceEnabled[index].load();
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Log:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  return "Unknown";
}

void PlatformLog::Write(LogType type, std::string_view message) {
  Deliver(type, std::string(message), TraceEnabled(type) ? CurrentStackTrace(1) : std::string());
}

void PlatformLog::WriteException(const std::exception& e) {
  Deliver(LogType::Exception, ExceptionTypeName(e) + ": " + e.what(), ExceptionStackTrace(e));
}

LogSubscription PlatformLog::SubscribeMainThread(LogHandler handler) {
  return Subscribe(std::move(handler), true);
}

LogSubscription PlatformLog::SubscribeAnyThread(LogHandler handler) {
  return Subscribe(std::move(handler), false);
}

void PlatformLog::Unsubscribe(LogSubscription subscription) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  auto next = std::make_shared<SubscriberList>();
  for (const Subscriber& subscriber : *s.subscribers)
    if (subscriber.id != subscription) next->push_back(subscriber);
  s.subscribers = std::move(next);
}

void PlatformLog::SetMainThread() {
  State().mainThread = std::this_thread::get_id();
}

bool PlatformLog::IsMainThread() {
  std::thread::id none{};
  std::thread::id self = std::this_thread::get_id();
  std::atomic<std::thread::id>& main = State().mainThread;
  main.compare_exchange_strong(none, self);
  return main.load() == self;
}

void PlatformLog::SetStackTraceEnabled(LogType type, bool enabled) {
  int index = static_cast<int>(type);
  if (index >= 0 && index < 5) State().stackTraceEnabled[index] = enabled;
}

}  // namespace engine
