/*
 * Checks the nesting limit on JSON text and CBOR, and which exception each kind of bad input
 * gives. Helpers build the same nested value in both encodings, so one depth table serves both
 * readers. Nesting past the limit must give a FormatException, while input that is merely
 * malformed keeps the JSON library's own parse_error.
 */
#include "engine/resources/json_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/exceptions.h"

namespace {

using nlohmann::json;
using testing::HasSubstr;

// `depth` arrays, one inside the other, around the number 1.
std::string NestedText(std::size_t depth) {
  return std::string(depth, '[') + "1" + std::string(depth, ']');
}

// CBOR for the same value as NestedText. The length stands in the opening byte, so nothing closes
// an array: depth 2 gives 81 81 01, which is [[1]].
std::vector<std::uint8_t> NestedCbor(std::size_t depth) {
  std::vector<std::uint8_t> bytes(depth, 0x81);  // an array of one element
  bytes.push_back(0x01);
  return bytes;
}

// Depths on both sides of the limit of 10 that the test passes in; a depth equal to the limit is
// still accepted.
const struct DepthCase {
  const char* name;
  std::size_t depth;
  bool accepted;
} kDepthCases[] = {
    {"atTheLimit", 10, true},
    {"oneLevelMore", 11, false},
    {"farDeeper", 100000, false},
};

TEST(BoundedJsonTest, TextAndCborAreReadUpToTheLimitAndRefusedBeyond) {
  for (const DepthCase& c : kDepthCases) {
    SCOPED_TRACE(c.name);
    const std::string text = NestedText(c.depth);
    const std::vector<std::uint8_t> cbor = NestedCbor(c.depth);
    if (c.accepted) {
      EXPECT_EQ(engine::ParseBoundedJson(text, 10, "sample"), json::parse(text));
      EXPECT_EQ(engine::ReadBoundedCbor(cbor, 10, "sample"), json::parse(text));
      continue;
    }
    // EXPECT_THROW checks only the type, so the inner try compares the message and then rethrows
    // for the outer check.
    EXPECT_THROW(
        {
          try {
            engine::ParseBoundedJson(text, 10, "sample");
          } catch (const engine::FormatException& e) {
            EXPECT_STREQ(e.what(), "sample: nested deeper than 10 levels");
            throw;
          }
        },
        engine::FormatException);
    EXPECT_THROW(engine::ReadBoundedCbor(cbor, 10, "sample"), engine::FormatException);
  }
}

TEST(BoundedJsonTest, IndefiniteStringsNestedInEachOtherCountAsLevels) {
  // A text string of unknown length whose chunk is another one, and so on.
  for (const auto& [depth, accepted] : {std::pair{10u, true}, {11u, false}, {100000u, false}}) {
    // 0x7f opens a text string of unknown length and each 0xff closes one. No chunk holds
    // characters, so the accepted case reads as an empty string.
    std::vector<std::uint8_t> bytes(depth, 0x7f);
    bytes.insert(bytes.end(), depth, 0xff);
    if (accepted) {
      EXPECT_EQ(engine::ReadBoundedCbor(bytes, 10, "sample"), json("")) << depth;
    } else {
      EXPECT_THROW(engine::ReadBoundedCbor(bytes, 10, "sample"), engine::FormatException) << depth;
    }
  }
}

TEST(BoundedJsonTest, ACountPastTheBytesDoesNotHideWhatFollows) {
  // An array announcing four billion entries, then strings nested 100,000 deep.
  std::vector<std::uint8_t> bytes = {0x9a, 0xff, 0xff, 0xff, 0xff};
  bytes.insert(bytes.end(), 100000, 0x7f);
  // The announced count can never be met, yet the expected error is the one for depth, so the
  // depth check must carry on past the count.
  EXPECT_THROW(engine::ReadBoundedCbor(bytes, 10, "sample"), engine::FormatException);
}

TEST(BoundedJsonTest, MalformedInputStaysAParseError) {
  EXPECT_THROW(engine::ParseBoundedJson("[1,", 10, "sample"), json::parse_error);
  // Announces two elements but holds one.
  const std::vector<std::uint8_t> truncated = {0x82, 0x01};
  EXPECT_THROW(engine::ReadBoundedCbor(truncated, 10, "sample"), json::parse_error);
}

TEST(BoundedJsonTest, AnAuthoredFileNestedTooDeepNamesTheFile) {
  // ParseAuthoredJson takes no limit from the caller, so the depth is far above it and the
  // expected text leaves the number out.
  const std::string text = NestedText(20000);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  try {
    engine::ParseAuthoredJson({bytes, text.size()}, "Prefabs/UI/Deep.json");
    FAIL() << "read";
  } catch (const engine::FormatException& e) {
    EXPECT_THAT(e.what(), HasSubstr("Prefabs/UI/Deep.json: nested deeper than"));
  }
}

}  // namespace
