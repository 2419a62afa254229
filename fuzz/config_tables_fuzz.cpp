// The five XML tables of the configuration directory: each loader takes any file, keeps what it
// reached and logs what stopped it, never more.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <string>

#include "config/GameConfig.h"
#include "config/GuideConfig.h"
#include "config/TalkConfig.h"
#include "config/TextInfoConfig.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    QuietLogs();
    return "/tmp/config_tables_fuzz_" + std::to_string(::getpid()) + ".xml";
  }();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  GameConfig::Singleton()->ReInit(path);
  TalkConfig::Singleton()->ReInit(path);
  GuideConfig::Singleton()->ReInit(path);
  try {
    // The dialog table passes its failures to the caller.
    TextInfoConfig::Singleton()->ReInit(path, path);
  } catch (const std::exception&) {
  }
  return 0;
}
