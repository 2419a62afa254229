/*
 * Wraps a type name and a JSON value into a checksummed CBOR payload behind a fixed header, and
 * unwraps it again. Decode tests the header from the outside in, so the CBOR parser only sees a
 * payload whose length and checksum already match.
 */
#include "engine/resources/typed_binary.h"

#include <algorithm>
#include <array>

#include "engine/platform/digest.h"
#include "engine/platform/exceptions.h"
#include "engine/resources/json_document.h"

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'R', 'M', 'O', 'B'};

// Writes the lowest byte first and drops whatever does not fit into `bytes` bytes.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Goes from the last byte to the first, so bytes 01 02 give 2, then 2 * 256 + 1 = 513. The
// countdown form also handles an empty span, which gives 0.
std::uint64_t GetLittleEndian(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

std::vector<std::uint8_t> TypedBinary::Encode(std::string_view typeName,
                                              const nlohmann::json& value) {
  const std::vector<std::uint8_t> payload =
      nlohmann::json::to_cbor(nlohmann::json{{"type", typeName}, {"value", value}});
  // The fields must add up to kHeaderSize: 4 + 2 + 2 + 4 + 16 = 28.
  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  PutLittleEndian(out, kVersion, 2);
  PutLittleEndian(out, 0, 2);
  PutLittleEndian(out, payload.size(), 4);
  const Md5Digest digest = Md5(payload);
  out.insert(out.end(), digest.begin(), digest.end());
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

TypedObject TypedBinary::Decode(std::span<const std::uint8_t> bytes) {
  // The size test goes first because the fixed offsets below and the subtraction of kHeaderSize
  // depend on it.
  if (bytes.size() < kHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    throw FormatException("not a serialised object: bad magic");
  }
  const std::uint64_t version = GetLittleEndian(bytes.subspan(4, 2));
  if (version != kVersion) {
    throw FormatException("serialised object of unsupported version " + std::to_string(version));
  }
  const std::uint64_t length = GetLittleEndian(bytes.subspan(8, 4));
  // The match is exact, so extra bytes are refused as well as missing ones: a 30-byte file has to
  // say 2.
  if (length != bytes.size() - kHeaderSize) {
    throw FormatException("serialised object of " + std::to_string(bytes.size() - kHeaderSize) +
                          " payload bytes, header says " + std::to_string(length));
  }
  const std::span<const std::uint8_t> payload = bytes.subspan(kHeaderSize);
  const Md5Digest digest = Md5(payload);
  if (!std::equal(digest.begin(), digest.end(), bytes.begin() + 12)) {
    throw FormatException("serialised object with a wrong checksum");
  }
  nlohmann::json document;
  try {
    // The depth limit bounds the parser's nesting; its parse errors are turned into
    // FormatException so callers handle one type.
    document = ReadBoundedCbor(payload, kMaxDepth, "serialised object");
  } catch (const nlohmann::json::parse_error&) {
    throw FormatException("serialised object with a malformed payload");
  }
  // The order matters: each lookup with [] follows the check that the key exists, as [] on a
  // mutable object would insert it.
  if (!document.is_object() || !document.contains("type") || !document["type"].is_string() ||
      !document.contains("value")) {
    throw FormatException("serialised object with a malformed payload");
  }
  return {document["type"].get<std::string>(), std::move(document["value"])};
}

}  // namespace engine
