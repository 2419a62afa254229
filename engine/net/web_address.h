#pragma once

#include <string>
#include <string_view>

namespace engine {

// Whether `url` is an absolute http or https address with a host: the only addresses that may
// come from outside (server replies, the host application). Other schemes (file, ftp, gopher,
// ...) and scheme-less text are refused; `why`, when given, then says what was wrong.
bool IsWebAddress(std::string_view url, std::string* why = nullptr);

// The comma-separated scheme list handed to libcurl for requests and their redirects.
inline constexpr const char* kWebSchemes = "http,https";

}  // namespace engine
