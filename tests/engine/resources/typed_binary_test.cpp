/*
 * Encodes typed JSON values to bytes and decodes them again, then damages valid encodings and
 * checks which failure the decoder reports. WithHeader rebuilds a correct header around a payload,
 * so that a faulty payload gets past the length and checksum checks and reaches the parser. The
 * corruption table pairs each damage with a part of the expected message.
 */
#include "engine/resources/typed_binary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/digest.h"
#include "engine/platform/exceptions.h"

namespace {

using engine::TypedBinary;
using nlohmann::json;

TEST(TypedBinaryTest, RoundTripKeepsTypeNameAndValue) {
  const json value = {{"list", {1, "two", nullptr}}, {"text", "文本"}, {"absent", nullptr}};
  const std::vector<std::uint8_t> bytes = TypedBinary::Encode("Sample.Type", value);
  ASSERT_GT(bytes.size(), TypedBinary::kHeaderSize);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RMOB");

  const engine::TypedObject decoded = TypedBinary::Decode(bytes);
  EXPECT_EQ(decoded.typeName, "Sample.Type");
  EXPECT_EQ(decoded.value, value);
}

// The header for any payload, with a correct length and checksum.
std::vector<std::uint8_t> WithHeader(const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> bytes = {'R', 'M', 'O', 'B', 1, 0, 0, 0};
  // The length is written as four bytes, lowest first: a payload of 300 bytes gives 44, 1, 0, 0.
  // With the 16 bytes of the MD5 digest the header comes to 28 bytes.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(payload.size() >> (8 * i)));
  const engine::Md5Digest digest = engine::Md5(payload);
  bytes.insert(bytes.end(), digest.begin(), digest.end());
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

struct Corruption {
  const char* name;
  // Edits the encoded bytes in place and may replace them altogether.
  std::function<void(std::vector<std::uint8_t>&)> corrupt;
  const char* message;
};

// A input shorter than the header reports bad magic even if its first four bytes are right, as
// with the cut to 20 bytes. Flipping a bit keeps the length correct, so that case gets as far as
// the checksum.
const Corruption kCorruptions[] = {
    {"Empty", [](auto& b) { b.clear(); }, "bad magic"},
    {"ShorterThanTheHeader", [](auto& b) { b.resize(20); }, "bad magic"},
    {"OtherMagic", [](auto& b) { b[0] = 'X'; }, "bad magic"},
    {"LaterVersion", [](auto& b) { b[4] = 2; }, "unsupported version 2"},
    {"Truncated", [](auto& b) { b.pop_back(); }, "header says"},
    {"TrailingBytes", [](auto& b) { b.push_back(0); }, "header says"},
    {"FlippedPayloadByte", [](auto& b) { b.back() ^= 0x01; }, "wrong checksum"},
    {"PayloadNotCbor",
     [](auto& b) {
       b = WithHeader({0xff, 0x00, 0x13});
     },
     "malformed payload"},
    {"PayloadWithoutTypeName",
     [](auto& b) {
       b = WithHeader(json::to_cbor(json{{"value", 1}}));
     },
     "malformed payload"},
    {"PayloadNestedTooDeep",
     [](auto& b) {
       // {"type": "T", "value": <100,000 arrays, one inside the other>}
       std::vector<std::uint8_t> payload = json::to_cbor(json{{"type", "T"}, {"value", 0}});
       // The keys are written in sorted order, so the last byte is the 0 of "value". It is swapped
       // for the nested arrays, each of which is one byte that opens an array of one element, and
       // the innermost element follows them.
       payload.pop_back();
       payload.insert(payload.end(), 100000, 0x81);
       payload.push_back(0x01);
       b = WithHeader(payload);
     },
     "serialised object: nested deeper than 128 levels"},
};

class TypedBinaryCorruptionTest : public testing::TestWithParam<Corruption> {};

TEST_P(TypedBinaryCorruptionTest, IsAFormatFailureSayingWhat) {
  std::vector<std::uint8_t> bytes = TypedBinary::Encode("Sample.Type", json{{"a", "b"}});
  // Each case starts from its own valid encoding, so the damage is the sole reason for the
  // failure.
  GetParam().corrupt(bytes);
  try {
    TypedBinary::Decode(bytes);
    FAIL() << "decoded";
  } catch (const engine::FormatException& e) {
    EXPECT_THAT(e.what(), testing::HasSubstr(GetParam().message));
  }
}

INSTANTIATE_TEST_SUITE_P(Corruptions, TypedBinaryCorruptionTest, testing::ValuesIn(kCorruptions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
