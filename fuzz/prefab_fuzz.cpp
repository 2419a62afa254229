// Template files with every UI and module component known: a read either gives a whole tree or
// throws, leaving nothing behind.

#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/ClientApp.h"
#include "engine/resources/prefab_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    ClientApp::RegisterResourceReaders();
    return true;
  }();
  (void)registered;
  try {
    engine::ReadPrefab({data, size}, "Prefabs/UI/Fuzz.json");
  } catch (const std::exception&) {
  }
  return 0;
}
