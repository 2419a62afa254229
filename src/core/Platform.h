#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Statistics events sent with "mobclick"; the host receives the name, not the number.
enum class mobclick_type : std::int32_t {
  b_famous_book_my = 14,
  b_famous_book_item = 15,
  b_famous_book_unlock = 16,
};

// The module's side of the bridge to the host application: every operation sends one call
// string to the host and waits for its answer. No state: answers are never cached and the host's
// object is looked up afresh on every call. Main thread only.
class Platform {
 public:
  Platform() = delete;

  // Host queries; each answers the host's text, or empty text when the host is unreachable.
  static std::string GetToken();
  static std::string GetHost();
  static std::string GetUUID();
  static std::string GetIsTourist();
  static std::string GetSoucre();
  static std::string GetVersion();
  // -1 for an empty answer; 0, with an error line, for one that is not a decimal integer.
  static std::int32_t GetCategoryId();
  // Empty means no proxy.
  static std::string GetProxy();

  // Host notifications; the host's answer is ignored.
  static void OnBeginRead(std::int32_t CategoryId, std::int32_t TaskID);
  static void OnBuy(std::int32_t CategoryId, const std::string& ProductId,
                    const std::string& Price);
  static void OnBackClient();
  static void OnUnityInitComplete();
  static void OnUnityInitFailed();
  static void OnUnityError(const std::string& error);
  static void OnUnityRecord(mobclick_type type);

  // The host's follow-ups of a finished reading and of a finished purchase: the map data is
  // fetched again and the map shown; after a reading the bag data too, then the awards of the
  // level `taskID` names (the text as the host sent it). They use requests and windows, so they
  // live in PlatformFlows.cpp, above the transport and the window root that call this class.
  static void OnReadComplete(const std::string& taskID);
  static void OnBuyComplete();

  // Whether the screen has a notch; never on this platform, and the host is not asked.
  static bool IsIpx();

 private:
  // The tests send argument lists that no public operation sends, odd counts among them.
  friend class PlatformTest;

  // Name, value, name, value: each as its text, integers in decimal.
  using Args = std::vector<std::string>;

  template <class... Values>
  static Args MakeArgs(const Values&... values) {
    return Args{ArgText(values)...};
  }
  template <std::integral Value>
  static std::string ArgText(Value value) {
    return std::to_string(value);
  }
  static std::string ArgText(std::string_view text) { return std::string(text); }

  // Sends "unity://method/<funNmae>", with "?name=value&..." when `args` holds a non-zero even
  // count, nothing escaped. Empty text when no call could be made; failures are logged, never
  // thrown.
  static std::string callClientFunc(const std::string& funNmae, const Args& args = {});
};
