/*
 * Turns one HttpRequest into a configured libcurl easy handle and gathers what comes back. The
 * constructor sets the options, the body and the headers; after that libcurl calls the static
 * callbacks, which find their transfer through `self` and append to the body or note the
 * connection. Once libcurl has reported a result, EndState and ErrorText translate it and
 * TakeResponse hands over the body. The handle keeps raw pointers into this object (error buffer,
 * form text, `this`), so the object must stay at one address while the handle exists.
 */
#include "engine/net/curl_transfer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/net/curl_global.h"
#include "engine/net/web_address.h"

namespace engine {
namespace {

// 1.5 becomes 1500. Zero and negative limits become 0, which libcurl takes as no total limit, and
// as its own default for the connect limit.
long Milliseconds(double seconds) {
  return seconds > 0 ? static_cast<long>(seconds * 1000) : 0;
}

// Percent-encodes a form name or value, so an '&' or '=' inside it cannot pass for a separator: "a
// b&c" becomes "a%20b%26c". A length of 0 makes libcurl measure the text itself, which still gives
// an empty result for an empty string.
std::string Escaped(CURL* easy, const std::string& text) {
  char* escaped = curl_easy_escape(easy, text.data(), static_cast<int>(text.size()));
  if (escaped == nullptr) throw std::runtime_error("libcurl could not escape a form field");
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

}  // namespace

CurlTransfer::CurlTransfer(const HttpRequest& request, const std::string& proxy,
                           bool curlEnforcesTimeLimits)
    : maxBodySize_(request.maxBodySize()) {
  EnsureCurlReady();
  easy_ = curl_easy_init();
  if (easy_ == nullptr) throw std::runtime_error("libcurl could not create a transfer");
  // libcurl copies string options such as this one, so the pointer need only be valid during the
  // call; POSTFIELDS below is the exception.
  curl_easy_setopt(easy_, CURLOPT_URL, request.url().c_str());
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, kWebSchemes);
  // Redirects are followed inside libcurl, where no caller can check the new address, so the
  // allowed schemes are set for them too.
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, kWebSchemes);
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  // "" is "no proxy" to libcurl, where a null pointer would mean the environment's proxy.
  curl_easy_setopt(easy_, CURLOPT_PROXY, proxy.c_str());
  // An empty list overrides the environment's no_proxy, which could otherwise let some hosts go
  // round the proxy.
  curl_easy_setopt(easy_, CURLOPT_NOPROXY, "");
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBodyData);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  // Refuses an announced length over the limit before a byte of the body is read.
  curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodySize_));
  // libcurl calls this once a connection is ready and before the request goes out on it, also when
  // it reuses an earlier connection.
  curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &CurlTransfer::OnConnected);
  curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
  if (!request.keepAlive()) curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, 1L);
  if (curlEnforcesTimeLimits) {
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeout()));
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, Milliseconds(request.timeout()));
  }
  SetBody(request);
  SetHeaders(request);
}

// The handle goes first, because it still points at the form and the header list until it is
// cleaned up. Both free functions accept null, so unused ones need no check.
CurlTransfer::~CurlTransfer() {
  curl_easy_cleanup(easy_);
  curl_mime_free(form_);
  curl_slist_free_all(headers_);
}

void CurlTransfer::SetBody(const HttpRequest& request) {
  const HttpMethod method = request.method();
  // HEAD returns before the fields are looked at. NOBODY also tells libcurl not to wait for a
  // body, even when the response announces a length.
  if (method == HttpMethod::Head) {
    curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    return;
  }
  const bool hasBody = !request.fields().empty();
  if (!hasBody) {
    // An empty POST needs an explicit empty body: these options are what make the method POST,
    // since the custom method at the end is not set for it.
    if (method == HttpMethod::Post) {
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE, 0L);
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, "");
    }
  } else if (request.usesMultipart()) {
    // libcurl copies each name and value into the form, and the explicit size lets a value hold
    // zero bytes. The form itself stays owned by this transfer and is freed in the destructor.
    form_ = curl_mime_init(easy_);
    for (const FormField& field : request.fields()) {
      curl_mimepart* part = curl_mime_addpart(form_);
      curl_mime_name(part, field.name.c_str());
      curl_mime_data(part, field.value.data(), field.value.size());
    }
    curl_easy_setopt(easy_, CURLOPT_MIMEPOST, form_);
  } else {
    for (const FormField& field : request.fields()) {
      // Fields a = "1" and b = "x y" give "a=1&b=x%20y".
      if (!urlEncodedForm_.empty()) urlEncodedForm_ += '&';
      urlEncodedForm_ += Escaped(easy_, field.name) + '=' + Escaped(easy_, field.value);
    }
    // POSTFIELDS does not copy: the text lives in this transfer.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(urlEncodedForm_.size()));
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, urlEncodedForm_.c_str());
  }
  // Set after the body: a body option makes the method POST, the custom method overrides it.
  if (method != HttpMethod::Post && (hasBody || method != HttpMethod::Get))
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, HttpMethodName(method));
}

void CurlTransfer::SetHeaders(const HttpRequest& request) {
  // A body never waits for "100 Continue"; servers that do not send one would stall it.
  headers_ = curl_slist_append(headers_, "Expect:");
  if (request.disableCache()) {
    headers_ = curl_slist_append(headers_, "Cache-Control: no-cache");
    headers_ = curl_slist_append(headers_, "Pragma: no-cache");
  }
  // Asks the server to close the connection, while FORBID_REUSE in the constructor closes it on
  // this side.
  if (!request.keepAlive()) headers_ = curl_slist_append(headers_, "Connection: close");
  if (headers_ == nullptr) throw std::runtime_error("libcurl could not build the request headers");
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
}

// Returning fewer bytes than were offered makes libcurl end the transfer with a write error. This
// check also covers bodies whose length was never announced. A body of exactly the limit passes:
// with a limit of 100 and 90 bytes held, 10 more fit and 11 are refused.
std::size_t CurlTransfer::OnBodyData(char* data, std::size_t size, std::size_t count, void* self) {
  auto& transfer = *static_cast<CurlTransfer*>(self);
  const std::size_t bytes = size * count;
  if (transfer.body_.size() + bytes > transfer.maxBodySize_) {
    // libcurl's own result will only say that writing failed; the flag lets ErrorText give the
    // real cause.
    transfer.bodyTooLarge_ = true;
    return 0;
  }
  // With 1000 bytes held at capacity 1000, a limit of 1500 and 200 bytes arriving, the reserve is
  // min(max(2000, 1200), 1500) = 1500.
  std::string& body = transfer.body_;
  // Grown by doubling but never past the limit, so a body near it holds no more than that.
  if (body.size() + bytes > body.capacity())
    body.reserve(
        std::min(std::max(2 * body.capacity(), body.size() + bytes), transfer.maxBodySize_));
  body.append(data, bytes);
  return bytes;
}

// The flag is never reset, so a redirect to another server does not bring the connect limit back.
// Any other return value than OK would abort the transfer.
int CurlTransfer::OnConnected(void* self, char*, char*, int, int) {
  static_cast<CurlTransfer*>(self)->connected_ = true;
  return CURL_PREREQFUNC_OK;
}

std::int64_t CurlTransfer::expected() const {
  curl_off_t length = -1;
  curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  return length;
}

// An HTTP error status such as 404 still comes with CURLE_OK and so counts as Finished. libcurl
// has one code for both kinds of timeout; the connection flag tells them apart.
HttpRequestState CurlTransfer::EndState(CURLcode result) const {
  if (result == CURLE_OK) return HttpRequestState::Finished;
  if (result == CURLE_OPERATION_TIMEDOUT)
    return connected_ ? HttpRequestState::Timeout : HttpRequestState::ConnectionTimeout;
  return HttpRequestState::Error;
}

std::string CurlTransfer::ErrorText(CURLcode result) const {
  if (result == CURLE_OK) return {};
  if (bodyTooLarge_ || result == CURLE_FILESIZE_EXCEEDED)
    return "body larger than " + std::to_string(maxBodySize_) + " bytes";
  std::string text = curl_easy_strerror(result);
  if (errorBuffer_[0] != '\0') text += std::string(": ") + errorBuffer_;
  return text;
}

// The status is that of the last response, after any redirects. Call this last: received() reads
// the same body that is moved out here.
HttpResponse CurlTransfer::TakeResponse() {
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  return {static_cast<int>(status), std::move(body_)};
}

}  // namespace engine
