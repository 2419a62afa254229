#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/net/http_request.h"

namespace engine {

// Reads a web address (http or https only) on the calling thread, blocking until the response
// is complete or the default limits of a request pass, in real time. Goes through the current
// HttpProxy. Returns the response whatever its status; nullopt when none arrived, with the
// reason in `error` when given. Safe on any thread.
std::optional<HttpResponse> ReadUrl(std::string_view url, std::string* error = nullptr);

}  // namespace engine
