#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/net/http_request.h"

namespace engine {

class Clock;
class CurlTransfer;

// Runs HTTP requests over libcurl's multi interface, on the main thread, without a thread of
// its own: every Poll moves each transfer as far as its sockets allow, never waiting, then
// runs the progress callbacks and the completions of the requests that ended, in the order in
// which they ended, and last moves the requests those callbacks sent, so they leave in the same
// Poll. Nothing runs outside Poll.
//
// Time limits are measured on the client's clock from the send: a request still unconnected
// after its connect limit ends as ConnectionTimeout, one still in flight after its total limit
// as Timeout. Only http and https addresses are sent; any other ends in the Error state
// without reaching libcurl. Every request goes through the HttpProxy of the moment it is sent.
class HttpClient {
 public:
  // The clock must outlive the client.
  explicit HttpClient(const Clock& clock);
  // Requests still in flight or awaiting their completion are dropped without one.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts the request; its completion runs in a later Poll, never inside Send. A request is
  // sent once: sending it again throws InvalidOperationException.
  void Send(std::shared_ptr<HttpRequest> request);

  void Poll();

  // Blocks until a transfer's socket has news or `atMost` passed; returns at once when a
  // completion is already due. For loops that would otherwise spin (tests, blocking callers).
  void Wait(std::chrono::milliseconds atMost);

  // Requests sent whose completion has not run yet.
  std::size_t pendingCount() const { return inFlight_.size() + ended_.size(); }

 private:
  friend class HttpRequest;

  struct InFlight {
    std::shared_ptr<HttpRequest> request;
    std::unique_ptr<CurlTransfer> transfer;
    double sentAt = 0;
    std::int64_t reportedBytes = 0;
  };
  struct ProgressReport {
    std::shared_ptr<HttpRequest> request;
    std::int64_t received;
    std::int64_t expected;
  };

  void MoveTransfers();
  void Abort(HttpRequest& request);
  void End(std::size_t index, HttpRequestState state, std::string errorText);
  void EndFinishedTransfers();
  void EndExpiredTransfers();
  void NoteProgress(InFlight& flight);
  static void Report(const ProgressReport& report);
  static void Complete(HttpRequest& request);

  const Clock& clock_;
  // A CURLM*, which libcurl declares as void*.
  void* multi_;
  // In the order they were sent.
  std::vector<InFlight> inFlight_;
  // Ended, awaiting their completion, in the order they ended.
  std::vector<std::shared_ptr<HttpRequest>> ended_;
  std::vector<ProgressReport> progress_;
  // Whether a request was sent since transfers last moved.
  bool sentSinceMove_ = false;
};

}  // namespace engine
