/*
 * Wraps a GET in a completion that sorts its outcome into onComplete or onFailed, and shares the
 * request between client and caller.
 */
#include "engine/net/download.h"

#include "engine/net/http_client.h"

namespace engine {

std::shared_ptr<HttpRequest> StartDownload(HttpClient& client, std::string url,
                                           DownloadCallbacks callbacks) {
  auto onFinished = [onComplete = std::move(callbacks.onComplete),
                     onFailed = std::move(callbacks.onFailed)](HttpRequest& request,
                                                               const HttpResponse* response) {
    // A null response means that the request did not finish. A 304 passes IsSuccess but normally
    // has no body, so it ends in onFailed.
    if (response != nullptr && response->IsSuccess() && !response->body.empty()) {
      if (onComplete) onComplete(request.url(), response->bytes());
    } else if (onFailed) {
      onFailed(request.url());
    }
  };
  auto request =
      std::make_shared<HttpRequest>(std::move(url), HttpMethod::Get, std::move(onFinished));
  request->SetProgressCallback(std::move(callbacks.onProgress));
  client.Send(request);
  return request;
}

}  // namespace engine
