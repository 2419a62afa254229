/*
 * Performs one blocking GET through libcurl: a CurlTransfer is set up with the current proxy and
 * run on the calling thread, and its end state decides between a response and an error text.
 */
#include "engine/net/url_reader.h"

#include "engine/net/curl_transfer.h"
#include "engine/net/http_proxy.h"
#include "engine/net/web_address.h"

namespace engine {
namespace {

std::optional<HttpResponse> Fail(std::string* error, std::string reason) {
  if (error != nullptr) *error = std::move(reason);
  return std::nullopt;
}

}  // namespace

std::optional<HttpResponse> ReadUrl(std::string_view url, std::string* error) {
  std::string why;
  // Comes before the transfer because the check also calls EnsureCurlReady.
  if (!IsWebAddress(url, &why)) return Fail(error, "refused address: " + why);
  const HttpRequest request{std::string(url), HttpMethod::Get, nullptr};
  CurlTransfer transfer(request, HttpProxy::current(), true);
  const CURLcode result = curl_easy_perform(transfer.handle());
  if (transfer.EndState(result) != HttpRequestState::Finished)
    return Fail(error, transfer.ErrorText(result));
  return transfer.TakeResponse();
}

}  // namespace engine
