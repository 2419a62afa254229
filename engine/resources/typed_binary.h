#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// A serialised object: its type name and its value. Files of this kind are written and read by
// the same program, so the type name is what tells one object from another.
struct TypedObject {
  std::string typeName;
  nlohmann::json value;
};

// The file layout: a 28-byte header, then the CBOR of {"type": name, "value": value}.
//   bytes 0-3   magic "RMOB"
//   bytes 4-5   format version (little endian), currently 1
//   bytes 6-7   zero
//   bytes 8-11  payload length (little endian)
//   bytes 12-27 MD5 of the payload
// CBOR has no magic of its own, so without the header any bytes could pass for an object.
class TypedBinary {
 public:
  static constexpr std::uint16_t kVersion = 1;
  static constexpr std::size_t kHeaderSize = 28;
  // Nesting of arrays and maps a payload may have, the wrapper object included: far above any
  // object written here, low enough that reading never exhausts the stack.
  static constexpr std::size_t kMaxDepth = 128;

  static std::vector<std::uint8_t> Encode(std::string_view typeName, const nlohmann::json& value);
  // Throws FormatException naming what is wrong: the magic, the version, the length (a
  // truncated file), the checksum, the payload, or its nesting.
  static TypedObject Decode(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
