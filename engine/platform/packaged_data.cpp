/*
 * Turns a file URL into the bytes of a packaged file and refuses what lies outside two allowed
 * folders. The URL is first cut down to a decoded local path, that path is resolved on the real
 * file system, and only the resolved form is compared with the folders and opened. Each step that
 * fails ends the read with nullopt and a reason. Nothing is kept between calls, since the folders
 * are asked from Paths each time.
 */
#include "engine/platform/packaged_data.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/platform/paths.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFileScheme = "file://";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// nullopt for a malformed escape or an escaped NUL, which no file name can hold.
std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must exist: for "%4", i + 2 equals the size 2, so it is refused before text[i +
    // 2] is read.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// The local path a file URL names, or nullopt with the reason in `error`.
std::optional<std::string> LocalPathOf(std::string_view url, std::string& error) {
  if (!url.starts_with(kFileScheme)) {
    error = "not a file URL: " + std::string(url);
    return std::nullopt;
  }
  std::string_view rest = url.substr(kFileScheme.size());
  const std::size_t pathStart = rest.find('/');
  const std::string_view host = rest.substr(0, pathStart);
  if (pathStart == std::string_view::npos || (!host.empty() && host != "localhost")) {
    error = "file URL without a local absolute path: " + std::string(url);
    return std::nullopt;
  }
  // Tested before decoding, so a file name can still hold these characters as "%3F" or "%23".
  if (rest.find_first_of("?#") != std::string_view::npos) {
    error = "file URL with a query or fragment: " + std::string(url);
    return std::nullopt;
  }
  std::optional<std::string> path = PercentDecode(rest.substr(pathStart));
  if (!path) error = "file URL with a malformed escape: " + std::string(url);
  return path;
}

// Compares whole path components: with root /data/app, the file /data/app2/x differs at "app2" and
// is refused, though a text prefix test would accept it. `file` must already be canonical, since
// only the folder is resolved here. The folder itself is not inside, and a folder that cannot be
// resolved contains nothing.
bool IsInside(const fs::path& file, const std::string& folder) {
  std::error_code ec;
  const fs::path root = fs::canonical(folder, ec);
  if (ec) return false;
  const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  return rootEnd == root.end() && fileAt != file.end();
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadPackagedUrl(std::string_view url, std::string* error) {
  std::string reason;
  auto fail = [&](std::string why) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const std::optional<std::string> path = LocalPathOf(url, reason);
  if (!path) return fail(reason);
  std::error_code ec;
  const fs::path resolved = fs::canonical(*path, ec);
  if (ec) return fail("packaged file not found: " + *path);
  if (!IsInside(resolved, Paths::streamingAssetsPath()) && !IsInside(resolved, Paths::dataPath()))
    return fail("file URL outside the packaged data: " + std::string(url));
  if (!fs::is_regular_file(resolved, ec)) return fail("not a file: " + resolved.string());
  std::ifstream in(resolved, std::ios::binary);
  if (!in) return fail("cannot open " + resolved.string());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) return fail("cannot read " + resolved.string());
  return bytes;
}

}  // namespace engine
