#pragma once

#include <functional>
#include <string>

namespace engine {

// The messages the host sends in, queued from any thread and handed to one receiver on the main
// thread. Messages wait in the queue while no receiver is set, so none sent before the module is
// ready is lost.
class HostMessages {
 public:
  using Receiver = std::function<void(const std::string& message)>;

  // Safe from any thread.
  static void Post(std::string message);
  // Main thread; an empty receiver stops delivery.
  static void SetReceiver(Receiver receiver);
  // Main thread, once a frame: hands every message queued so far to the receiver, once each, in
  // arrival order. Messages posted meanwhile wait for the next call. A receiver that throws is
  // reported to the platform log and delivery goes on with the next message.
  static void DeliverPending();
  // Drops the queued messages and the receiver.
  static void Reset();
};

}  // namespace engine

// For a host that embeds the module: queues one message (UTF-8 JSON text) from any thread. A null
// pointer is logged as an error and ignored. Nothing is thrown across it.
extern "C" void readingmap_client_callback(const char* json);
