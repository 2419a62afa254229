/*
 * Parses an address with libcurl's own URL parser and accepts it only when it is absolute, its
 * scheme is http or https and it has a host. Text that curl allocates is released through
 * CurlTextDeleter or curl_free.
 */
#include "engine/net/web_address.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/net/curl_global.h"

namespace engine {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

bool Refuse(std::string* why, std::string reason) {
  if (why != nullptr) *why = std::move(reason);
  return false;
}

std::string Lowered(std::string text) {
  // Takes unsigned char because std::tolower is undefined for negative values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

bool IsWebAddress(std::string_view url, std::string* why) {
  EnsureCurlReady();
  // libcurl reads a C string: an embedded NUL would hide whatever follows it.
  if (url.find('\0') != std::string_view::npos)
    return Refuse(why, "address contains a NUL character");
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  const std::string text(url);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(),
                              CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return Refuse(why, "not an absolute address: " + text);
  char* rawScheme = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &rawScheme, 0) != CURLUE_OK)
    return Refuse(why, "address without a scheme: " + text);
  const std::string scheme = Lowered(std::unique_ptr<char, CurlTextDeleter>(rawScheme).get());
  if (scheme != "http" && scheme != "https")
    return Refuse(why, "scheme \"" + scheme + "\" is not allowed: " + text);
  char* rawHost = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_HOST, &rawHost, 0) != CURLUE_OK)
    return Refuse(why, "address without a host: " + text);
  curl_free(rawHost);
  return true;
}

}  // namespace engine
