/*
 * Gathers device facts from uname, sysconf, two /proc files and SDL into a list of name and text
 * pairs. A source that fails or has nothing to tell gives "unknown" in its place, so the list
 * keeps its length and order.
 */
#include "engine/platform/system_info.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <string_view>

namespace engine {
namespace {

constexpr const char* kUnknown = "unknown";

// The value after "key:" on the first line of a /proc file that starts with the key.
std::string ProcValue(const char* file, std::string_view key) {
  // A file that cannot be opened ends the loop before its first line and yields "unknown".
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::size_t start = line.find_first_not_of(" \t", colon + 1);
    // "MemTotal:   2048 kB" gives "2048 kB", with the unit kept.
    return start == std::string::npos ? kUnknown : line.substr(start);
  }
  return kUnknown;
}

// Takes null as well as empty text, since SDL reports no driver name until its video part is
// initialized.
std::string OrUnknown(const char* text) {
  return text && *text ? std::string(text) : std::string(kUnknown);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ReadSystemInfo() {
  struct utsname names {};
  bool named = uname(&names) == 0;
  long processors = sysconf(_SC_NPROCESSORS_ONLN);
  return {
      {"deviceName", named ? OrUnknown(names.nodename) : kUnknown},
      {"deviceModel", named ? OrUnknown(names.machine) : kUnknown},
      {"operatingSystem",
       named ? std::string(names.sysname) + " " + names.release + " " + names.version : kUnknown},
      {"processorType", ProcValue("/proc/cpuinfo", "model name")},
      {"processorCount", processors > 0 ? std::to_string(processors) : kUnknown},
      {"systemMemorySize", ProcValue("/proc/meminfo", "MemTotal")},
      // Everything is drawn by SDL's software renderer; the video driver shows it.
      {"graphicsDeviceName", "SDL software renderer"},
      {"graphicsVideoDriver", OrUnknown(SDL_GetCurrentVideoDriver())},
      {"platform", OrUnknown(SDL_GetPlatform())},
  };
}

}  // namespace engine
