/*
 * Keeps one proxy address for the process behind a mutex and hands out copies, so no reference to
 * the shared text leaves the lock.
 */
#include "engine/net/http_proxy.h"

#include <mutex>

#include "engine/net/web_address.h"

namespace engine {
namespace {

std::mutex& ProxyMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& ProxyAddress() {
  static std::string address;
  return address;
}

}  // namespace

bool HttpProxy::Set(std::string_view address, std::string* why) {
  if (address.empty()) {
    Clear();
    return true;
  }
  std::string withScheme(address);
  if (withScheme.find("://") == std::string::npos) withScheme = "http://" + withScheme;
  if (!IsWebAddress(withScheme, why)) return false;
  std::lock_guard lock(ProxyMutex());
  ProxyAddress() = std::move(withScheme);
  return true;
}

void HttpProxy::Clear() {
  std::lock_guard lock(ProxyMutex());
  ProxyAddress().clear();
}

std::string HttpProxy::current() {
  std::lock_guard lock(ProxyMutex());
  return ProxyAddress();
}

}  // namespace engine
