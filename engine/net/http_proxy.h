#pragma once

#include <string>
#include <string_view>

namespace engine {

// The process-wide HTTP proxy of every request started after it changes; requests in flight
// keep the proxy they started with. Without one, requests go direct: the environment's proxy
// variables are never used. Safe to use from any thread.
class HttpProxy {
 public:
  // The empty text clears the proxy. An address without a scheme is taken as http; only http
  // and https proxies are accepted. Returns false and keeps the earlier setting for an address
  // it refuses; `why`, when given, then says what was wrong.
  static bool Set(std::string_view address, std::string* why = nullptr);
  static void Clear();
  // The proxy's address, empty when there is none.
  static std::string current();
};

}  // namespace engine
