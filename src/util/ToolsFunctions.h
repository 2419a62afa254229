#pragma once

// Small helpers beside the text, path and file helpers.
//
// Sections: platform · patterns · bits and digests · arrays and random numbers · network ·
// colours · time scale · scene objects · lists.

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/math.h"
#include "util/MemoryStream.h"
#include "util/StringUtils.h"

namespace engine {
class GameObject;
}  // namespace engine

// The random helpers draw from Global::Srand(); like the scene helpers they are for the main
// thread.
class ToolsFunctions {
 public:
  ToolsFunctions() = delete;

  // The platform folder of this build's resources: "Android".
  static std::string GetPlatformDefines();

  // ---- patterns (the text is taken as it is, untrimmed) -----------------------------------------

  static bool IsEmailValid(std::string_view strEmail);
  // Eleven digits: "1", then one of 3 to 9, then nine more.
  static bool IsPhoneNumberValid(std::string_view strPhoneNumber);
  // One or more characters, all in U+4E00 to U+9FA5.
  static bool IsChinese(std::string_view str);
  static bool IsChineseOrLetterOrNumber(std::string_view str);

  // ---- bits and digests -------------------------------------------------------------------------

  // Bit number mask (modulo 32) of src: 0 or 1.
  static int GetIntSomeBit(int src, int mask);
  // Sets or clears bit number mask (modulo 32) of src, in place; returns the new value.
  static int SetIntSomeBit(int& src, int mask, bool flag);
  // MD5 of the text's ASCII bytes (each other character as "?"), 32 lower-case hex digits.
  static std::string GetStringMd5(std::string_view stringMessage);
  // MD5 of the stream from its position to its end (which it moves to), lower-case hex; "" for
  // an absent stream or, logged, on a failure.
  static std::string GetMemoryFileHash(MemoryStream* stream);
  // The same over what FileUtils::ReadFileByBytes gives; "" when nothing could be read.
  static std::string GetFileHash(std::string_view fileName);

  // ---- arrays and random numbers ----------------------------------------------------------------

  // first's elements then second's; when one is absent, the other one.
  static std::optional<std::vector<std::any>> MergerArray(
      const std::optional<std::vector<std::any>>& first,
      const std::optional<std::vector<std::any>>& second);
  // n distinct values from start to end inclusive, in random order; nullopt when the range is
  // empty, n is not positive or the range holds fewer than n values.
  static std::optional<std::vector<int>> GetNoRepeatRandom(int start, int end, int n);
  // min <= value < max; equal bounds give min; min > max throws engine::ArgumentException.
  static int GetRandom(int min, int max);
  // min + (max - min) * r with r in [0, 1).
  static float GetRandom(float min, float max);
  // A practically unique number hashed from a new GUID's text.
  static std::uint64_t GetGuidUI64();

  // ---- network ----------------------------------------------------------------------------------

  static bool IsConnectNet();
  // Reachable through Wi-Fi or cable, not the carrier's network.
  static bool IsWifiConnect();

  // ---- colours ----------------------------------------------------------------------------------

  // "RRGGBB" or "RRGGBBAA", any "0x" and "#" removed first. A text that is not hexadecimal
  // throws engine::FormatException, one beyond 32 bits engine::OverflowException.
  static engine::Color32 HexToColor(std::string_view strHex);

  // ---- time scale -------------------------------------------------------------------------------

  static void SetTimeScaleZero();
  static float GetTimeScale();
  static void ResetTimeScale();

  // ---- scene objects ----------------------------------------------------------------------------

  // With includeChild, every descendant too. go must not be null.
  static void SetLayer(engine::GameObject* go, int layer, bool includeChild);
  // objParam holds an engine::GameObject* or a std::vector<engine::GameObject*>; anything else
  // (null objects included) is left alone.
  static void SetActive(const std::any& objParam, bool bActivity);

  // ---- lists ------------------------------------------------------------------------------------

  // Each element's text form followed by "\r\n"; "" for an absent list.
  template <class T>
  static std::string ListToString(const std::vector<T>& l) {
    std::string text;
    for (const T& element : l) {
      if constexpr (std::is_convertible_v<const T&, std::string_view>)
        text += std::string_view(element);
      else
        text += StringUtils::ObjectToString(std::any(element));
      text += "\r\n";
    }
    return text;
  }
  template <class T>
  static std::string ListToString(const std::optional<std::vector<T>>& l) {
    return l ? ListToString(*l) : "";
  }
};
