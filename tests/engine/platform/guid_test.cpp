/*
 * Checks the text form of engine::NewGuidString and that many calls give no value twice.
 */
#include "engine/platform/guid.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/platform/regex.h"

namespace {

TEST(GuidTest, IsAVersionFourGuidInLowerCaseGroups) {
  // The 4 opening the third group is the version; 8, 9, a or b opens the fourth because the top
  // two bits there are fixed to 10.
  static const engine::Regex form(
      "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  for (int i = 0; i < 50; ++i) {
    const std::string guid = engine::NewGuidString();
    EXPECT_TRUE(form.IsMatch(guid)) << guid;
  }
}

TEST(GuidTest, DrawsADifferentValueEachTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(engine::NewGuidString());
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
