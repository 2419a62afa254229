/*
 * Checks MD5 and Base64 against fixed pairs of input and output. Hashing is tried in one call and
 * in pieces, Base64 in both directions, with text that decoding must tolerate and text that it
 * must refuse.
 */
#include "engine/platform/digest.h"

#include <gtest/gtest.h>

namespace {

using engine::Base64Decode;
using engine::Base64Encode;

// Views the bytes without copying them, so the text must outlive the span; the string literals
// passed here do.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Md5Test, MatchesTheReferenceVectorsInBothCases) {
  EXPECT_EQ(engine::HexLower(engine::Md5("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(engine::HexLower(engine::Md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(engine::HexUpper(engine::Md5("message digest")), "F96B697D7CB7938D525A2F31AAF161D0");
}

TEST(Md5Test, PiecesHashLikeTheWhole) {
  engine::Md5Hasher hasher;
  hasher.Update(Bytes("message "));
  // An empty piece in the middle must leave the running hash unchanged.
  hasher.Update(Bytes(""));
  hasher.Update(Bytes("digest"));
  EXPECT_EQ(hasher.Finish(), engine::Md5("message digest"));
}

TEST(Base64Test, EncodesTheReferenceVectors) {
  // Lengths 0 to 6 cover each remainder modulo 3: one byte left over gives two pads, two give one
  // pad, none gives no padding.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded);
    const auto decoded = Base64Decode(encoded);
    ASSERT_TRUE(decoded.has_value()) << encoded;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
  }
}

TEST(Base64Test, DecodeIgnoresBlanksAndKeepsBinaryBytes) {
  const auto decoded = Base64Decode(" Zm9v\r\nYmFy\t");
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(std::string(decoded->begin(), decoded->end()), "foobar");
  // A zero byte must not end the data, and bytes above 0x7F must come back unchanged.
  const std::vector<std::uint8_t> binary = {0x00, 0xFF, 0xFB, 0x10};
  EXPECT_EQ(Base64Decode(Base64Encode(binary)), binary);
}

TEST(Base64Test, DecodeRejectsMalformedText) {
  // "paddingInside" joins two groups that are each valid alone: padding may stand only at the end
  // of the text.
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"partialGroup", "Zm9"},       {"foreignCharacter", "Zm9*"}, {"urlSafeAlphabet", "Zm-_"},
      {"paddingInside", "Zg==Zm9v"}, {"threePads", "Z==="},        {"onlyPadding", "===="},
  };
  for (const auto& c : cases) EXPECT_FALSE(Base64Decode(c.text).has_value()) << c.name;
}

}  // namespace
