#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class HttpClient;

enum class HttpMethod { Get, Head, Post, Put, Delete, Patch };

// "GET", "HEAD", "POST", "PUT", "DELETE", "PATCH".
const char* HttpMethodName(HttpMethod method);

// Initial until sent, Processing while in flight, then exactly one of the end states.
enum class HttpRequestState {
  Initial,
  Processing,
  // A complete response arrived, whatever its status code.
  Finished,
  // No complete response: refused address, refused or dropped connection, short body, ...
  Error,
  Aborted,
  // The connection was not established within the connect limit.
  ConnectionTimeout,
  // The request did not end within its total limit.
  Timeout,
};

// A complete response.
struct HttpResponse {
  int statusCode = 0;
  std::string body;

  // 200 to 299, and 304.
  bool IsSuccess() const;
  std::span<const std::uint8_t> bytes() const;
};

struct FormField {
  std::string name;
  std::string value;
};

// One HTTP request, built on the main thread and handed to an HttpClient. The client keeps it
// alive while it is in flight, so the caller may keep it (to abort it) or let it go.
class HttpRequest {
 public:
  // `response` is present only in the Finished state and lives as long as the request.
  using Completion = std::function<void(HttpRequest& request, const HttpResponse* response)>;
  // `expected` is -1 while the length of the body is unknown.
  using Progress =
      std::function<void(HttpRequest& request, std::int64_t received, std::int64_t expected)>;

  static constexpr double kDefaultConnectTimeoutSeconds = 20;
  static constexpr double kDefaultTimeoutSeconds = 60;
  // Downloads (pictures, clips) stay far below this.
  static constexpr std::size_t kDefaultMaxBodySize = 16u << 20;
  // Values longer than this many UTF-16 units switch the form to multipart.
  static constexpr std::size_t kMaxUrlEncodedValueLength = 256;

  // `onFinished` may be empty.
  HttpRequest(std::string url, HttpMethod method, Completion onFinished);
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& url() const { return url_; }
  HttpMethod method() const { return method_; }

  // Fields travel in the body in the order they were added, for every method.
  void AddField(std::string name, std::string value);
  const std::vector<FormField>& fields() const { return fields_; }
  // Whether the body is sent as "multipart/form-data" rather than URL-encoded.
  bool usesMultipart() const;

  // Travels with the request unchanged; the client never looks at it.
  void SetTag(std::any tag) { tag_ = std::move(tag); }
  const std::any& tag() const { return tag_; }

  // On by default: the connection may serve later requests.
  void SetKeepAlive(bool on) { keepAlive_ = on; }
  bool keepAlive() const { return keepAlive_; }
  // Off by default; on asks every cache on the way for a fresh answer.
  void SetDisableCache(bool on) { disableCache_ = on; }
  bool disableCache() const { return disableCache_; }

  // Runs on the main thread inside HttpClient::Poll whenever more of the body arrived.
  void SetProgressCallback(Progress onProgress) { onProgress_ = std::move(onProgress); }

  // Limits count from the send, on the client's clock.
  void SetConnectTimeout(double seconds) { connectTimeout_ = seconds; }
  double connectTimeout() const { return connectTimeout_; }
  void SetTimeout(double seconds) { timeout_ = seconds; }
  double timeout() const { return timeout_; }
  // A longer body ends the request in the Error state as soon as its announced length or the
  // bytes received so far pass the limit, so no more than the limit is ever held.
  void SetMaxBodySize(std::size_t bytes) { maxBodySize_ = bytes; }
  std::size_t maxBodySize() const { return maxBodySize_; }

  // Ends a request that has not ended yet: it completes with state Aborted exactly once, in the
  // next Poll of its client (a request not sent yet does so once it is sent). A request that has
  // already ended keeps its state and completes only once.
  void Abort();

  HttpRequestState state() const { return state_; }
  bool hasEnded() const;
  // Present in the Finished state only.
  const HttpResponse* response() const { return response_ ? &*response_ : nullptr; }
  // Why the request did not finish; empty when it did.
  const std::string& errorText() const { return errorText_; }

 private:
  friend class HttpClient;

  std::string url_;
  HttpMethod method_;
  Completion onFinished_;
  Progress onProgress_;
  std::vector<FormField> fields_;
  std::any tag_;
  bool keepAlive_ = true;
  bool disableCache_ = false;
  double connectTimeout_ = kDefaultConnectTimeoutSeconds;
  double timeout_ = kDefaultTimeoutSeconds;
  std::size_t maxBodySize_ = kDefaultMaxBodySize;

  HttpRequestState state_ = HttpRequestState::Initial;
  bool sent_ = false;
  // Set while the request is in flight on that client.
  HttpClient* client_ = nullptr;
  std::optional<HttpResponse> response_;
  std::string errorText_;
};

}  // namespace engine
