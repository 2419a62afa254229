/*
 * Offers independent helpers for checking text patterns, handling bits and digests, drawing random
 * numbers, reading colours and changing scene objects. The stream and file digests share
 * HashToEnd, and the random draws take their numbers from Global::Srand(). Failures are reported
 * in different ways: the stream and file digests log an exception and return the empty text, while
 * HexToColor and SetLayer throw to the caller.
 */
#include "util/ToolsFunctions.h"

#include <array>
#include <charconv>
#include <unordered_map>

#include "core/Global.h"
#include "engine/platform/digest.h"
#include "engine/platform/exceptions.h"
#include "engine/platform/guid.h"
#include "engine/platform/network_status.h"
#include "engine/platform/regex.h"
#include "engine/platform/utf.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "log/LogManager.h"
#include "util/FileUtils.h"

namespace {

// Hashes chunk by chunk until Read returns 0, starting where the stream stands, with no rewind.
// Only the first count bytes are passed on, because a short read leaves older bytes behind it in
// the buffer.
std::string HashToEnd(MemoryStream& stream) {
  engine::Md5Hasher hasher;
  std::array<std::uint8_t, 64 * 1024> chunk{};
  while (const std::size_t count = stream.Read(chunk))
    hasher.Update(std::span<const std::uint8_t>(chunk.data(), count));
  return engine::HexLower(hasher.Finish());
}

// The piece must not be empty: it would be found again at the same place without end.
std::string RemoveAll(std::string text, std::string_view piece) {
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
    text.erase(at, piece.size());
  return text;
}

// Goes down depth first and leaves go itself unchanged; SetLayer sets that one.
void SetLayerOfChildren(engine::GameObject& go, int layer) {
  engine::Transform& transform = go.transform();
  for (int i = 0; i < transform.childCount(); ++i) {
    engine::GameObject& child = transform.GetChild(i)->gameObject();
    child.SetLayer(layer);
    SetLayerOfChildren(child, layer);
  }
}

}  // namespace

std::string ToolsFunctions::GetPlatformDefines() {
  return "Android";
}

// ---- patterns -----------------------------------------------------------------------------------

bool ToolsFunctions::IsEmailValid(std::string_view strEmail) {
  static const engine::Regex email(
      R"(^([\w-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([\w-]+\.)+)))"
      R"(([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)");
  return email.IsMatch(strEmail);
}

bool ToolsFunctions::IsPhoneNumberValid(std::string_view strPhoneNumber) {
  static const engine::Regex phone(R"(^1[3456789]\d{9}$)");
  return phone.IsMatch(strPhoneNumber);
}

bool ToolsFunctions::IsChinese(std::string_view str) {
  static const engine::Regex chinese(R"(^[\u4e00-\u9fa5]+$)");
  return chinese.IsMatch(str);
}

bool ToolsFunctions::IsChineseOrLetterOrNumber(std::string_view str) {
  static const engine::Regex mixed(R"(^[a-zA-Z0-9\u4e00-\u9fa5]+$)");
  return mixed.IsMatch(str);
}

// ---- bits and digests ---------------------------------------------------------------------------

int ToolsFunctions::GetIntSomeBit(int src, int mask) {
  // mask is a bit position, not a mask, and is taken modulo 32. For src 5 (binary 101), position 2
  // gives 1 and position 1 gives 0.
  return static_cast<int>((static_cast<std::uint32_t>(src) >> (mask & 31)) & 1U);
}

// Changes src in place and returns the new value too: setting position 1 of 5 gives 7, clearing
// position 0 gives 4.
int ToolsFunctions::SetIntSomeBit(int& src, int mask, bool flag) {
  const std::uint32_t bit = 1U << (mask & 31);
  const auto bits = static_cast<std::uint32_t>(src);
  src = static_cast<int>(flag ? bits | bit : bits & ~bit);
  return src;
}

// Hashes an ASCII reduction in which each character beyond ASCII becomes one "?", so texts that
// differ only in such characters can share a digest. The result therefore differs from
// StringUtils::GetMd5Str, which hashes the text unreduced and answers in upper case.
std::string ToolsFunctions::GetStringMd5(std::string_view stringMessage) {
  const std::u16string units = engine::Utf8ToUtf16(stringMessage);
  std::string ascii;
  ascii.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit < 0x80) {
      ascii += static_cast<char>(unit);
      continue;
    }
    ascii += '?';
    // A surrogate pair is one character.
    const bool pairStart = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() &&
                           units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
    if (pairStart) ++i;
  }
  return engine::HexLower(engine::Md5(ascii));
}

std::string ToolsFunctions::GetMemoryFileHash(MemoryStream* stream) {
  if (stream == nullptr) return "";
  try {
    return HashToEnd(*stream);
  } catch (const std::exception& e) {
    LogUtil::LogManager::LogException(e);
    return "";
  }
}

std::string ToolsFunctions::GetFileHash(std::string_view fileName) {
  try {
    std::optional<MemoryStream> stream = FileUtils::ReadFileByBytes(fileName);
    return stream ? HashToEnd(*stream) : "";
  } catch (const std::exception& e) {
    LogUtil::LogManager::LogException(e);
    return "";
  }
}

// ---- arrays and random numbers ------------------------------------------------------------------

std::optional<std::vector<std::any>> ToolsFunctions::MergerArray(
    const std::optional<std::vector<std::any>>& first,
    const std::optional<std::vector<std::any>>& second) {
  // When one side is absent the other is returned, so the result is absent only if both are. A
  // present but empty array counts as present.
  if (!first || !second) return first ? first : second;
  std::vector<std::any> merged = *first;
  merged.insert(merged.end(), second->begin(), second->end());
  return merged;
}

std::optional<std::vector<int>> ToolsFunctions::GetNoRepeatRandom(int start, int end, int n) {
  if (end < start || n <= 0) return std::nullopt;
  // Computed in 64 bits because the count for a wide range, up to 2^32, does not fit an int.
  const std::int64_t m = static_cast<std::int64_t>(end) - start + 1;
  if (m < n) return std::nullopt;
  // The pool start, start + 1, ..., end, stored sparsely: only the slots overwritten so far
  // differ from start + slot, so a wide range costs no more than n draws.
  std::unordered_map<std::int64_t, int> overwritten;
  auto poolAt = [&](std::int64_t slot) {
    const auto found = overwritten.find(slot);
    return found == overwritten.end() ? static_cast<int>(start + slot) : found->second;
  };
  std::vector<int> drawn;
  drawn.reserve(static_cast<std::size_t>(n));
  for (std::int64_t j = 0; j < n; ++j) {
    const std::int64_t r = Global::Srand().Next() % (m - j);
    drawn.push_back(poolAt(r));
    // The last live slot's value moves into the drawn slot and the pool shrinks by one, so no
    // value repeats. For 1 to 5, drawing slot 1 yields 2; slot 1 then holds 5 and the next draw
    // uses slots 0 to 3.
    overwritten[r] = poolAt(m - 1 - j);
  }
  return drawn;
}

int ToolsFunctions::GetRandom(int min, int max) {
  return Global::Srand().Next(min, max);
}

float ToolsFunctions::GetRandom(float min, float max) {
  return min + (max - min) * static_cast<float>(Global::Srand().NextDouble());
}

// Folds the characters of a new GUID into 64 bits; the unsigned arithmetic wraps by definition.
// Distinct GUIDs can in principle share a result.
std::uint64_t ToolsFunctions::GetGuidUI64() {
  std::uint64_t h = 3074457345618258791ULL;
  for (char c : engine::NewGuidString())
    h = (h + static_cast<unsigned char>(c)) * 3074457345618258799ULL;
  return h;
}

// ---- network ------------------------------------------------------------------------------------

bool ToolsFunctions::IsConnectNet() {
  return engine::NetworkStatus::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool ToolsFunctions::IsWifiConnect() {
  return engine::NetworkStatus::internetReachability() ==
         engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

// ---- colours ------------------------------------------------------------------------------------

engine::Color32 ToolsFunctions::HexToColor(std::string_view strHex) {
  // The prefixes must go because std::from_chars accepts neither in base 16.
  const std::string hex = RemoveAll(RemoveAll(std::string(strHex), "0x"), "#");
  std::uint32_t v = 0;
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
  if (error == std::errc::result_out_of_range)
    throw engine::OverflowException("'" + hex + "' is too large for a colour");
  if (hex.empty() || error != std::errc() || end != hex.data() + hex.size())
    throw engine::FormatException("'" + hex + "' is not a hexadecimal colour");
  auto channel = [v](int shift) { return static_cast<std::uint8_t>((v >> shift) & 0xFF); };
  // Eight digits carry their own fourth component: "FF800080" gives 255, 128, 0, 128. Otherwise
  // the low 24 bits are used with 255 added, so "#FF8000" gives 255, 128, 0, 255.
  if (hex.size() == 8) return {channel(24), channel(16), channel(8), channel(0)};
  return {channel(16), channel(8), channel(0), 255};
}

// ---- time scale ---------------------------------------------------------------------------------

void ToolsFunctions::SetTimeScaleZero() {
  engine::Time::SetTimeScale(0);
}

float ToolsFunctions::GetTimeScale() {
  return engine::Time::timeScale();
}

// Sets the scale to 1, not to the value it had before SetTimeScaleZero.
void ToolsFunctions::ResetTimeScale() {
  engine::Time::SetTimeScale(1);
}

// ---- scene objects ------------------------------------------------------------------------------

void ToolsFunctions::SetLayer(engine::GameObject* go, int layer, bool includeChild) {
  if (go == nullptr) throw engine::NullReferenceException("SetLayer of a null object");
  go->SetLayer(layer);
  if (includeChild) SetLayerOfChildren(*go, layer);
}

// Accepts a GameObject pointer or a vector of them, skipping null entries. The held type must
// match exactly; other contents are ignored without an error.
void ToolsFunctions::SetActive(const std::any& objParam, bool bActivity) {
  if (engine::GameObject* const* go = std::any_cast<engine::GameObject*>(&objParam)) {
    if (*go) (*go)->SetActive(bActivity);
  } else if (const auto* gos = std::any_cast<std::vector<engine::GameObject*>>(&objParam)) {
    for (engine::GameObject* each : *gos)
      if (each) each->SetActive(bActivity);
  }
}
