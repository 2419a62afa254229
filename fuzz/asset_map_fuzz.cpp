// Asset map files: the typed binary frame, and the map from a payload that passed its checksum.
// Each either reads or throws.

#include <cstddef>
#include <cstdint>
#include <exception>

#include "engine/resources/json_document.h"
#include "engine/resources/typed_binary.h"
#include "resources/RAssetMapData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    engine::TypedBinary::Decode({data, size});
  } catch (const std::exception&) {
  }
  try {
    RAssetMapData::FromJson(
        engine::ReadBoundedCbor({data, size}, engine::TypedBinary::kMaxDepth, "fuzz"));
  } catch (const std::exception&) {
  }
  return 0;
}
