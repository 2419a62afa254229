/*
 * Holds what a request asks for and answers questions about its state, while HttpClient, as a
 * friend, makes the state changes from the send onwards.
 */
#include "engine/net/http_request.h"

#include <algorithm>

#include "engine/net/http_client.h"
#include "engine/platform/utf.h"

namespace engine {

const char* HttpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Head:
      return "HEAD";
    case HttpMethod::Post:
      return "POST";
    case HttpMethod::Put:
      return "PUT";
    case HttpMethod::Delete:
      return "DELETE";
    case HttpMethod::Patch:
      return "PATCH";
  }
  return "GET";
}

bool HttpResponse::IsSuccess() const {
  return (statusCode >= 200 && statusCode <= 299) || statusCode == 304;
}

std::span<const std::uint8_t> HttpResponse::bytes() const {
  // A view into `body`, not a copy: it is valid only while the body is neither changed nor
  // destroyed.
  return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
}

HttpRequest::HttpRequest(std::string url, HttpMethod method, Completion onFinished)
    : url_(std::move(url)), method_(method), onFinished_(std::move(onFinished)) {}

void HttpRequest::AddField(std::string name, std::string value) {
  fields_.push_back({std::move(name), std::move(value)});
}

// One long value switches the whole form. 200 Chinese characters are 600 bytes but 200 UTF-16
// units, so they pass the first test, fail the second and stay URL-encoded, as does a value of
// exactly 256 units.
bool HttpRequest::usesMultipart() const {
  return std::any_of(fields_.begin(), fields_.end(), [](const FormField& field) {
    // Cheap bound first: a UTF-8 text is never shorter in bytes than in UTF-16 units.
    return field.value.size() > kMaxUrlEncodedValueLength &&
           Utf8ToUtf16(field.value).size() > kMaxUrlEncodedValueLength;
  });
}

bool HttpRequest::hasEnded() const {
  return state_ != HttpRequestState::Initial && state_ != HttpRequestState::Processing;
}

// An unsent request is only marked, and Send later queues its completion. One in flight is taken
// out by its client. In an end state neither branch applies, so a second call changes nothing.
void HttpRequest::Abort() {
  if (state_ == HttpRequestState::Initial) {
    state_ = HttpRequestState::Aborted;
    errorText_ = "aborted";
  } else if (state_ == HttpRequestState::Processing && client_ != nullptr) {
    client_->Abort(*this);
  }
}

}  // namespace engine
