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
// subscribe or unsubscribe without deadlocking. `version` counts the replacements, so a thread
// can keep its snapshot until the list changes instead of taking the lock for every message.
struct LogState {
  std::mutex mutex;
  std::shared_ptr<const SubscriberList> subscribers = std::make_shared<SubscriberList>();
  std::atomic<std::uint64_t> version{1};
  LogSubscription nextId = 1;
  // Empty until chosen: by SetMainThread, or else the first thread that asks.
  std::atomic<std::thread::id> mainThread{};
  std::array<std::atomic<bool>, 5> stackTraceEnabled{true, true, false, false, true};
};

LogState& State() {
  static LogState* state = new LogState();  // outlives every static that may log at exit
  return *state;
}

std::shared_ptr<const SubscriberList> Snapshot(LogState& s) {
  std::lock_guard lock(s.mutex);
  return s.subscribers;
}

void Replace(LogState& s, std::shared_ptr<const SubscriberList> next) {
  s.subscribers = std::move(next);
  s.version.fetch_add(1, std::memory_order_release);
}

// Set once a thread's kept subscriber list is gone (at its exit), after which that thread's
// messages (from destructors of statics, say) take their own snapshots. Trivially destructible,
// so it outlives the list.
thread_local bool t_DeliveryStateGone = false;
// How deep in deliveries this thread is: a message logged from inside a handler takes its own
// snapshot, because the outer delivery is still walking the kept one.
thread_local int t_DeliveryDepth = 0;

// The subscriber list as this thread last saw it, so that a message takes no lock and touches no
// memory other threads write until the list changes.
struct ThreadDelivery {
  std::shared_ptr<const SubscriberList> subscribers;
  std::uint64_t version = 0;

  ~ThreadDelivery() { t_DeliveryStateGone = true; }

  const SubscriberList& CurrentSubscribers(LogState& s) {
    if (s.version.load(std::memory_order_acquire) != version) {
      std::lock_guard lock(s.mutex);
      subscribers = s.subscribers;
      version = s.version.load(std::memory_order_relaxed);
    }
    return *subscribers;
  }
};

thread_local ThreadDelivery t_Delivery;

class DeliveryDepth {
 public:
  DeliveryDepth() { ++t_DeliveryDepth; }
  ~DeliveryDepth() { --t_DeliveryDepth; }
  DeliveryDepth(const DeliveryDepth&) = delete;
  DeliveryDepth& operator=(const DeliveryDepth&) = delete;
};

LogSubscription Subscribe(LogHandler handler, bool mainThread) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  auto next = std::make_shared<SubscriberList>(*s.subscribers);
  LogSubscription id = s.nextId++;
  next->push_back({id, mainThread, std::move(handler)});
  Replace(s, std::move(next));
  return id;
}

[[gnu::cold]] void WriteToConsole(LogType type, std::string_view condition,
                                  std::string_view stackTrace) {
  std::string line = std::string("[") + LogTypeName(type) + "] ";
  line.append(condition).append("\n");
  if (!stackTrace.empty()) line.append(stackTrace).append("\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// The first thread that asks becomes the main thread when none was chosen.
[[gnu::noinline]] bool ClaimMainThread(LogState& s, std::thread::id self) {
  std::thread::id none{};
  if (s.mainThread.compare_exchange_strong(none, self)) return true;
  return none == self;
}

bool IsMainThreadIn(LogState& s) {
  std::thread::id self = std::this_thread::get_id();
  // Read before trying to claim: a compare-exchange writes the shared line on every message.
  std::thread::id current = s.mainThread.load(std::memory_order_acquire);
  if (current == std::thread::id{}) return ClaimMainThread(s, self);
  return current == self;
}

// `what` may be absent, for a failure that is not an exception.
[[gnu::cold]] void ReportFailedHandler(const char* what) {
  // Reporting through the log again could fail the same way; the console is the last resort.
  if (what == nullptr) {
    std::fprintf(stderr, "log handler failed\n");
    return;
  }
  std::fprintf(stderr, "log handler failed: %s\n", what);
}

// Inline: one frame less between a message and its handlers.
[[gnu::always_inline]] inline void Deliver(LogState& s, LogType type, std::string_view condition,
                                           std::string_view stackTrace) {
  DeliveryDepth depth;
  std::shared_ptr<const SubscriberList> nestedSnapshot;
  const SubscriberList* subscribers = nullptr;
  if (t_DeliveryDepth > 1 || t_DeliveryStateGone) {
    nestedSnapshot = Snapshot(s);
    subscribers = nestedSnapshot.get();
  } else {
    subscribers = &t_Delivery.CurrentSubscribers(s);
  }
  if (Application::consoleLogging()) WriteToConsole(type, condition, stackTrace);
  const bool onMainThread = IsMainThreadIn(s);
  for (const Subscriber& subscriber : *subscribers) {
    if (subscriber.mainThread != onMainThread) continue;
    try {
      subscriber.handler(condition, stackTrace, type);
    } catch (const std::exception& e) {
      ReportFailedHandler(e.what());
    } catch (...) {
      ReportFailedHandler(nullptr);
    }
  }
}

bool TraceEnabled(const LogState& s, LogType type) {
  int index = static_cast<int>(type);
  return index >= 0 && index < 5 && s.stackTraceEnabled[index].load(std::memory_order_relaxed);
}

}  // namespace

void PlatformLog::Write(LogType type, std::string_view message) {
  LogState& s = State();
  std::string stackTrace;
  if (TraceEnabled(s, type)) stackTrace = CurrentStackTrace(1);
  Deliver(s, type, message, stackTrace);
}

void PlatformLog::WriteException(const std::exception& e) {
  Deliver(State(), LogType::Exception, ExceptionTypeName(e) + ": " + e.what(),
          ExceptionStackTrace(e));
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
  Replace(s, std::move(next));
}

void PlatformLog::SetMainThread() {
  State().mainThread = std::this_thread::get_id();
}

bool PlatformLog::IsMainThread() {
  return IsMainThreadIn(State());
}

void PlatformLog::SetStackTraceEnabled(LogType type, bool enabled) {
  int index = static_cast<int>(type);
  if (index >= 0 && index < 5) State().stackTraceEnabled[index] = enabled;
}

}  // namespace engine
