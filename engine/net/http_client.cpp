/*
 * Drives many transfers on one thread through a single libcurl multi handle. Send puts a request
 * in inFlight_, or straight into ended_ when it cannot start. Poll moves the sockets, shifts
 * finished and expired requests from inFlight_ to ended_, and then runs the callbacks. Callbacks
 * may call Send or Abort, which change these lists, so Poll first moves the reports and ended
 * requests into locals and iterates only those.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <stdexcept>

#include "engine/net/curl_global.h"
#include "engine/net/curl_transfer.h"
#include "engine/net/http_proxy.h"
#include "engine/net/web_address.h"
#include "engine/platform/exceptions.h"
#include "engine/platform/log.h"
#include "engine/time/clock.h"

namespace engine {
namespace {

CURLM* MultiOf(void* multi) {
  return static_cast<CURLM*>(multi);
}

// std::to_string gives six decimals: 2.5 becomes "2.500000" and then "2.5 s", 20 becomes
// "20.000000", "20." and then "20 s". The search stops at the point, so the zero of 20 survives.
std::string Seconds(double seconds) {
  std::string text = std::to_string(seconds);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text + " s";
}

// An exception from a callback is logged and goes no further, so the remaining callbacks of the
// same Poll still run.
template <class Callback, class... Args>
void RunGuarded(const char* what, const Callback& callback, Args&&... args) {
  try {
    callback(std::forward<Args>(args)...);
  } catch (const std::exception& e) {
    PlatformLog::WriteException(e);
  } catch (...) {
    PlatformLog::Write(LogType::Exception, std::string("unknown failure in an HTTP ") + what);
  }
}

}  // namespace

HttpClient::HttpClient(const Clock& clock) : clock_(clock) {
  EnsureCurlReady();
  multi_ = curl_multi_init();
  if (multi_ == nullptr) throw std::runtime_error("libcurl could not create a multi handle");
}

HttpClient::~HttpClient() {
  // Each handle must leave the multi handle before it is cleaned up. Clearing client_ matters for
  // requests the caller still holds: a later Abort must not reach a destroyed client.
  for (InFlight& flight : inFlight_) {
    curl_multi_remove_handle(MultiOf(multi_), flight.transfer->handle());
    flight.request->client_ = nullptr;
    flight.request->state_ = HttpRequestState::Aborted;
    flight.request->errorText_ = "the HTTP client closed";
  }
  inFlight_.clear();
  curl_multi_cleanup(MultiOf(multi_));
}

void HttpClient::Send(std::shared_ptr<HttpRequest> request) {
  if (!request) throw ArgumentException("HttpClient::Send needs a request");
  if (request->sent_) throw InvalidOperationException("HTTP request sent twice: " + request->url());
  request->sent_ = true;
  // A request aborted before its send still owes its completion, so it is queued for the next Poll
  // without touching libcurl.
  if (request->state_ == HttpRequestState::Aborted) {
    ended_.push_back(std::move(request));
    return;
  }
  // Moves `request` away, leaving it null, so each caller must return straight after it.
  auto fail = [&](std::string errorText) {
    request->state_ = HttpRequestState::Error;
    request->errorText_ = std::move(errorText);
    ended_.push_back(std::move(request));
  };
  std::string why;
  if (!IsWebAddress(request->url(), &why)) {
    PlatformLog::Write(LogType::Warning, "HTTP request refused: " + why);
    fail("refused address: " + why);
    return;
  }
  InFlight flight{request, nullptr, clock_.Now(), 0};
  try {
    // With false, libcurl gets no limits from the request; EndExpiredTransfers applies them on the
    // client's clock.
    flight.transfer = std::make_unique<CurlTransfer>(*request, HttpProxy::current(), false);
  } catch (const std::exception& e) {
    fail(e.what());
    return;
  }
  const CURLMcode added = curl_multi_add_handle(MultiOf(multi_), flight.transfer->handle());
  if (added != CURLM_OK) {
    fail(curl_multi_strerror(added));
    return;
  }
  // Set only once libcurl has accepted the handle, so a Processing request always has an entry in
  // inFlight_ for Abort to find.
  request->state_ = HttpRequestState::Processing;
  request->client_ = this;
  inFlight_.push_back(std::move(flight));
  sentSinceMove_ = true;
}

void HttpClient::Poll() {
  if (inFlight_.empty() && ended_.empty()) return;
  // Finished transfers are collected before expired ones, so a response completed by this move
  // counts as Finished even if its limit has just passed.
  MoveTransfers();
  EndFinishedTransfers();
  EndExpiredTransfers();
  for (InFlight& flight : inFlight_) NoteProgress(flight);
  // Callbacks may send and abort: what they cause is reported in the next Poll.
  const std::vector<ProgressReport> reports = std::move(progress_);
  progress_.clear();
  const std::vector<std::shared_ptr<HttpRequest>> ended = std::move(ended_);
  ended_.clear();
  // An earlier callback in this loop may have aborted a request whose report is still waiting;
  // that report is dropped.
  for (const ProgressReport& report : reports)
    if (report.request->state() != HttpRequestState::Aborted) Report(report);
  for (const std::shared_ptr<HttpRequest>& request : ended) Complete(*request);
  // What the callbacks sent leaves now, not at the next Poll: the next link of a chain of
  // requests is on its way in the frame the previous one ended.
  if (sentSinceMove_) MoveTransfers();
}

void HttpClient::MoveTransfers() {
  sentSinceMove_ = false;
  int running = 0;
  curl_multi_perform(MultiOf(multi_), &running);
}

// Unlike curl_multi_wait, curl_multi_poll also waits when there are no transfers, so a loop around
// it does not spin.
void HttpClient::Wait(std::chrono::milliseconds atMost) {
  if (!ended_.empty()) return;
  curl_multi_poll(MultiOf(multi_), nullptr, 0, static_cast<int>(atMost.count()), nullptr);
}

void HttpClient::Abort(HttpRequest& request) {
  const auto found = std::find_if(inFlight_.begin(), inFlight_.end(), [&](const InFlight& flight) {
    return flight.request.get() == &request;
  });
  if (found != inFlight_.end())
    End(static_cast<std::size_t>(found - inFlight_.begin()), HttpRequestState::Aborted, "aborted");
}

// The single way out of inFlight_ while the client lives. Erasing shifts the later entries, so
// indexes, iterators and references into the list are stale afterwards. The local `flight` keeps
// the transfer alive until its handle is removed and its response taken.
void HttpClient::End(std::size_t index, HttpRequestState state, std::string errorText) {
  InFlight flight = std::move(inFlight_[index]);
  inFlight_.erase(inFlight_.begin() + static_cast<std::ptrdiff_t>(index));
  curl_multi_remove_handle(MultiOf(multi_), flight.transfer->handle());
  HttpRequest& request = *flight.request;
  request.client_ = nullptr;
  request.state_ = state;
  request.errorText_ = std::move(errorText);
  // Other end states get no response, so a partly received body is dropped with the transfer.
  if (state == HttpRequestState::Finished) request.response_ = flight.transfer->TakeResponse();
  ended_.push_back(std::move(flight.request));
}

void HttpClient::EndFinishedTransfers() {
  int queued = 0;
  while (const CURLMsg* message = curl_multi_info_read(MultiOf(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The message dies with its handle's removal.
    const CURL* handle = message->easy_handle;
    const CURLcode result = message->data.result;
    const auto found = std::find_if(inFlight_.begin(), inFlight_.end(), [&](const InFlight& f) {
      return f.transfer->handle() == handle;
    });
    if (found == inFlight_.end()) continue;
    // Notes the last bytes while the transfer still exists, so their progress report runs before
    // the completion.
    NoteProgress(*found);
    // End destroys this transfer, but both of its results are computed as arguments, before End
    // starts.
    const CurlTransfer& transfer = *found->transfer;
    End(static_cast<std::size_t>(found - inFlight_.begin()), transfer.EndState(result),
        transfer.ErrorText(result));
  }
}

void HttpClient::EndExpiredTransfers() {
  const double now = clock_.Now();
  // The index advances only past a request that stays, because End erases the entry and the next
  // one takes its place.
  for (std::size_t i = 0; i < inFlight_.size();) {
    const InFlight& flight = inFlight_[i];
    const double elapsed = now - flight.sentAt;
    const double connectLimit = flight.request->connectTimeout();
    const double totalLimit = flight.request->timeout();
    // With limits of 20 and 60 s, a request still unconnected at 20 s ends as ConnectionTimeout,
    // while a connected one may run until 60 s. A limit of zero or less is not applied.
    if (!flight.transfer->connected() && connectLimit > 0 && elapsed >= connectLimit)
      End(i, HttpRequestState::ConnectionTimeout, "no connection within " + Seconds(connectLimit));
    else if (totalLimit > 0 && elapsed >= totalLimit)
      End(i, HttpRequestState::Timeout, "no complete response within " + Seconds(totalLimit));
    else
      ++i;
  }
}

// reportedBytes advances only when a report is made, so a callback set midway first hears the
// total received so far.
void HttpClient::NoteProgress(InFlight& flight) {
  const std::int64_t received = flight.transfer->received();
  if (received == flight.reportedBytes || !flight.request->onProgress_) return;
  flight.reportedBytes = received;
  progress_.push_back({flight.request, received, flight.transfer->expected()});
}

void HttpClient::Report(const ProgressReport& report) {
  HttpRequest& request = *report.request;
  // A copy: the callback may replace itself while it runs.
  const HttpRequest::Progress onProgress = request.onProgress_;
  if (onProgress)
    RunGuarded("progress callback", onProgress, request, report.received, report.expected);
}

void HttpClient::Complete(HttpRequest& request) {
  // Released before running, so a completion holding its own request breaks the cycle.
  const HttpRequest::Completion onFinished = std::move(request.onFinished_);
  request.onFinished_ = nullptr;
  // Dropped as well, since a progress callback may hold its own request just like the completion.
  request.onProgress_ = nullptr;
  if (onFinished) RunGuarded("completion", onFinished, request, request.response());
}

}  // namespace engine
