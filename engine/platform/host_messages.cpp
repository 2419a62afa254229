/*
 * Moves messages from the threads that post them to a receiver. Post, SetReceiver and Reset change
 * one shared Queue under its mutex; DeliverPending takes out the whole batch under that mutex and
 * runs the receiver after releasing it. The C entry point at the end feeds Post.
 */
#include "engine/platform/host_messages.h"

#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "engine/platform/log.h"

namespace engine {
namespace {

struct Queue {
  std::mutex mutex;
  std::deque<std::string> pending;
  HostMessages::Receiver receiver;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

void Deliver(const HostMessages::Receiver& receiver, const std::string& message) {
  try {
    receiver(message);
  } catch (const std::exception& e) {
    PlatformLog::WriteException(e);
  } catch (...) {
    PlatformLog::Write(LogType::Exception, "host message receiver failed with an unknown failure");
  }
}

}  // namespace

void HostMessages::Post(std::string message) {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  queue.pending.push_back(std::move(message));
}

void HostMessages::SetReceiver(Receiver receiver) {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  queue.receiver = std::move(receiver);
}

void HostMessages::DeliverPending() {
  Queue& queue = TheQueue();
  // Most frames have no message: they make no batch (a deque allocates as it is made).
  {
    std::lock_guard lock(queue.mutex);
    if (queue.pending.empty()) return;
  }
  std::deque<std::string> batch;
  Receiver receiver;
  {
    std::lock_guard lock(queue.mutex);
    // Checked before the swap, so messages stay queued while no receiver is set.
    if (!queue.receiver) return;
    batch.swap(queue.pending);
    // Copied, since SetReceiver or Reset may replace it during delivery.
    receiver = queue.receiver;
  }
  // The lock is released by now, so the receiver may call Post or SetReceiver without deadlocking
  // on the non-recursive mutex.
  for (const std::string& message : batch) Deliver(receiver, message);
}

void HostMessages::Reset() {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  queue.pending.clear();
  queue.receiver = nullptr;
}

}  // namespace engine

extern "C" void readingmap_client_callback(const char* json) {
  try {
    if (json == nullptr) {
      engine::PlatformLog::Write(engine::LogType::Error,
                                 "readingmap_client_callback: null message ignored");
      return;
    }
    // The text is copied into a std::string, so the host may free its buffer after the call.
    engine::HostMessages::Post(json);
  } catch (...) {
    // Out of memory: the message is lost, but the host's thread must not see an exception.
  }
}
