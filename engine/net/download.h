#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/net/http_request.h"

namespace engine {

class HttpClient;

// What a download reports. Exactly one of onComplete and onFailed runs (when present), once,
// inside the client's Poll. The bytes are valid during the call only.
struct DownloadCallbacks {
  std::function<void(const std::string& url, std::span<const std::uint8_t> bytes)> onComplete;
  std::function<void(const std::string& url)> onFailed;
  // May be empty.
  HttpRequest::Progress onProgress;
};

// Starts a GET of `url` with the client's defaults and returns the request (to keep or abort).
// It succeeds when a response arrived whose status is a success (200 to 299, or 304) and whose
// body is not empty; everything else fails.
std::shared_ptr<HttpRequest> StartDownload(HttpClient& client, std::string url,
                                           DownloadCallbacks callbacks);

}  // namespace engine
