/*
 * Checks and normalises paths purely as text, without asking the file system, and cuts names and
 * extensions out of them. Faults visible in the whole path are refused first, then the segments
 * are walked one by one. BareName and ExtensionOf check nothing and return views into the caller's
 * text.
 */
#include "engine/resources/resource_path.h"

#include <algorithm>

namespace engine {
namespace {

// The reason a path is refused, or nullptr when it may be used.
const char* RefusalOf(std::string_view path) {
  if (path.empty()) return "empty path";
  if (path.front() == '/') return "absolute path";
  if (path.find('\\') != std::string_view::npos) return "backslash in path";
  if (path.find(':') != std::string_view::npos) return "drive or scheme prefix";
  // The cast matters where char is signed: UTF-8 bytes above 0x7f would be negative and pass for
  // control characters.
  if (std::any_of(path.begin(), path.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    return "control character in path";
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> NormalizeResourcePath(std::string_view path, std::string* why) {
  auto refuse = [&](const char* reason) -> std::optional<std::string> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (const char* reason = RefusalOf(path)) return refuse(reason);
  std::string normalized;
  std::size_t start = 0;
  // A last segment without "/" ends at path.size(), which puts start one past it and ends the
  // loop. "a/./b//c" comes out as "a/b/c".
  while (start <= path.size()) {
    std::size_t end = std::min(path.find('/', start), path.size());
    std::string_view segment = path.substr(start, end - start);
    start = end + 1;
    // Refused even where it would stay inside, as in "a/../b".
    if (segment == "..") return refuse("path leaves the resource root");
    if (segment.empty() || segment == ".") continue;
    if (!normalized.empty()) normalized += '/';
    normalized += segment;
  }
  // Reached by paths such as "." or "./", whose segments are all dropped.
  if (normalized.empty()) return refuse("empty path");
  return normalized;
}

std::string_view BareName(std::string_view path) {
  // Without a "/", npos + 1 wraps to 0 and the whole path is the name.
  std::string_view name = path.substr(path.find_last_of('/') + 1);
  return name.substr(0, name.find_last_of('.'));
}

std::string_view ExtensionOf(std::string_view path) {
  std::string_view name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

}  // namespace engine
