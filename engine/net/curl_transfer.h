#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>

#include "engine/net/http_request.h"

namespace engine {

// The libcurl side of one request: the easy handle and everything it points at. libcurl keeps
// pointers to the body, the header list and the form, so they live exactly as long as the
// handle. The request must be a web address (IsWebAddress) and outlive the transfer.
class CurlTransfer {
 public:
  // `proxy` empty means direct. With `curlEnforcesTimeLimits`, libcurl applies the request's
  // limits itself in real time (blocking reads); otherwise the owner enforces them.
  CurlTransfer(const HttpRequest& request, const std::string& proxy, bool curlEnforcesTimeLimits);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* handle() const { return easy_; }
  // Whether a connection (to the server or the proxy) was established.
  bool connected() const { return connected_; }
  std::int64_t received() const { return static_cast<std::int64_t>(body_.size()); }
  // The announced length of the body, -1 while unknown.
  std::int64_t expected() const;

  // The end state of a transfer libcurl finished with `result`.
  HttpRequestState EndState(CURLcode result) const;
  std::string ErrorText(CURLcode result) const;
  // The status code and the body received; the body is moved out.
  HttpResponse TakeResponse();

 private:
  void SetBody(const HttpRequest& request);
  void SetHeaders(const HttpRequest& request);
  static std::size_t OnBodyData(char* data, std::size_t size, std::size_t count, void* self);
  static int OnConnected(void* self, char*, char*, int, int);

  CURL* easy_;
  curl_slist* headers_ = nullptr;
  curl_mime* form_ = nullptr;
  std::string urlEncodedForm_;
  std::string body_;
  std::size_t maxBodySize_;
  bool bodyTooLarge_ = false;
  bool connected_ = false;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace engine
