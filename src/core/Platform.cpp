/*
 * Turns each operation into one text call to the host application and hands back its answer. The
 * public methods differ only in the method name, the arguments and what they do with the answer;
 * all go through callClientFunc, which builds the text, logs it and makes the call under a guard.
 */
#include "core/Platform.h"

#include "engine/platform/host_bridge.h"
#include "engine/platform/log.h"
#include "log/Guarded.h"
#include "log/LogManager.h"
#include "util/StringUtils.h"

using LogUtil::LogManager;

namespace {

// Built once and reused; it holds only the names that locate the host's receiver, not the receiver
// itself.
const engine::HostEntryPoint& HostActivity() {
  static const engine::HostEntryPoint entry{"cn.tavrone.reader.MainActivity", "m_instance",
                                            "receiveFromU3d"};
  return entry;
}

// The enumerator's name; a value without one goes as its number.
std::string EventName(mobclick_type type) {
  // With no default case, an unlisted value falls through to the number: 20 is sent as "20".
  switch (type) {
    case mobclick_type::b_famous_book_my:
      return "b_famous_book_my";
    case mobclick_type::b_famous_book_item:
      return "b_famous_book_item";
    case mobclick_type::b_famous_book_unlock:
      return "b_famous_book_unlock";
  }
  return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace

std::string Platform::callClientFunc(const std::string& funNmae, const Args& args) {
  // Declared outside the guard so that it is still empty, and returnable, when the guarded code
  // fails partway.
  std::string answer;
  Guarded([&] {
    std::string call = "unity://method/" + funNmae;
    // An odd count drops the whole argument list, and the call goes out with the bare method name.
    if (!args.empty() && args.size() % 2 == 0) {
      call += '?';
      for (std::size_t i = 0; i < args.size(); i += 2) {
        call += args[i] + "=" + args[i + 1];
        // Separators go between pairs only: OnBeginRead(3, 12) ends in
        // "OnBeginRead?CategoryId=3&TaskID=12".
        if (i + 2 != args.size()) call += '&';
      }
    }
    // Logged before the call, so the text is on record even if the host call fails.
    engine::PlatformLog::Write(engine::LogType::Log, "callClientFunc:" + call);
    answer = engine::CurrentHostBridge()->Call(HostActivity(), call).value_or(std::string());
  });
  return answer;
}

std::string Platform::GetToken() {
  return callClientFunc("GetToken");
}

std::string Platform::GetHost() {
  return callClientFunc("GetHost");
}

std::string Platform::GetUUID() {
  LogManager::Log("GetUUID");
  return callClientFunc("GetUUID");
}

std::string Platform::GetIsTourist() {
  LogManager::Log("GetIsTourist");
  return callClientFunc("GetIsTourist");
}

std::string Platform::GetSoucre() {
  LogManager::Log("GetSource");
  // The host is asked for "GetSource"; that string, not this method's spelling, is what it
  // receives.
  return callClientFunc("GetSource");
}

std::string Platform::GetVersion() {
  return callClientFunc("GetVersion");
}

std::int32_t Platform::GetCategoryId() {
  LogManager::Log("GetCategoryId");
  return StringUtils::StringToInt(callClientFunc("GetCategoryId"));
}

std::string Platform::GetProxy() {
  return callClientFunc("GetProxy");
}

void Platform::OnBeginRead(std::int32_t CategoryId, std::int32_t TaskID) {
  LogManager::Log("OnBeginRead");
  callClientFunc("OnBeginRead", MakeArgs("CategoryId", CategoryId, "TaskID", TaskID));
}

void Platform::OnBuy(std::int32_t CategoryId, const std::string& ProductId,
                     const std::string& Price) {
  callClientFunc("OnBuy",
                 MakeArgs("CategoryId", CategoryId, "ProductId", ProductId, "Price", Price));
}

void Platform::OnBackClient() {
  // The call waits for the host, so the log line after it marks that the call has returned,
  // whether or not it succeeded.
  callClientFunc("OnBackClient");
  LogManager::Log("OnBackClient");
}

void Platform::OnUnityInitComplete() {
  callClientFunc("OnUnityInitComplete");
  LogManager::Log("OnUnityInitComplete");
}

void Platform::OnUnityInitFailed() {
  callClientFunc("OnUnityInitFailed");
  LogManager::Log("OnUnityInitFailed");
}

void Platform::OnUnityError(const std::string& error) {
  callClientFunc("OnUnityError", MakeArgs("error", error));
}

void Platform::OnUnityRecord(mobclick_type type) {
  // The event travels as its name, so renaming an enumerator's text in EventName changes what the
  // host receives.
  callClientFunc("mobclick", MakeArgs("eventid", EventName(type)));
}

bool Platform::IsIpx() {
  return false;
}
