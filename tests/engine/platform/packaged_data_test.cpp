/*
 * Checks that a file URL is read only when it leads to a file inside the packaged data, and that a
 * refusal carries its reason. The fixture points the process-wide paths at a temporary tree and
 * restores them afterwards, and its URL helper builds addresses into that tree. Two tables then
 * send the accepted and the refused addresses through the same reader.
 */
#include "engine/platform/packaged_data.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/paths.h"
#include "support/temp_dir.h"

namespace {

using engine::Paths;
using engine::ReadPackagedUrl;

// Packaged data in <temp>/app (streaming assets in <temp>/app/StreamingAssets), and a secret
// file beside it that no URL may reach.
class PackagedDataTest : public testing::Test {
 protected:
  void SetUp() override {
    savedData_ = Paths::dataPath();
    savedStreaming_ = Paths::streamingAssetsPath();
    Paths::SetDataPath(dir_.Child("app"));
    // The empty text selects the default, so the streaming folder follows the data path set just
    // before: <temp>/app/StreamingAssets.
    Paths::SetStreamingAssetsPath("");
    dir_.WriteFile("app/StreamingAssets/Config/game.xml", "<root/>");
    dir_.WriteFile("app/StreamingAssets/with space.txt", "spaced");
    dir_.WriteFile("app/data.bin", "data");
    dir_.WriteFile("secret.txt", "secret");
  }
  void TearDown() override {
    Paths::SetDataPath(savedData_);
    Paths::SetStreamingAssetsPath(savedStreaming_);
  }

  std::string Url(const std::string& relative) const { return "file://" + dir_.Child(relative); }
  static std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  }

  TempDir dir_;
  std::string savedData_;
  std::string savedStreaming_;
};

// Dot segments are resolved before the folder check: StreamingAssets/Config/../../data.bin climbs
// two levels to app/data.bin, which is still inside.
TEST_F(PackagedDataTest, ReadsFilesInsideTheStreamingAssetsAndDataFolders) {
  const struct {
    const char* name;
    std::string url;
    std::string content;
  } cases[] = {
      {"streamingAssets", Url("app/StreamingAssets/Config/game.xml"), "<root/>"},
      {"dataFolder", Url("app/data.bin"), "data"},
      {"localhostHost", "file://localhost" + dir_.Child("app/data.bin"), "data"},
      {"percentEscape", Url("app/StreamingAssets/with%20space.txt"), "spaced"},
      {"dotSegmentsStayingInside", Url("app/StreamingAssets/Config/../../data.bin"), "data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto bytes = ReadPackagedUrl(c.url, &error);
    // Stops here on a refusal, because the next line dereferences the result.
    ASSERT_TRUE(bytes.has_value()) << error;
    EXPECT_EQ(Text(*bytes), c.content);
  }
}

// Escapes are decoded before the folder check, so app/%2e%2e/secret.txt counts as
// app/../secret.txt and is refused like the plain spelling.
TEST_F(PackagedDataTest, RefusesEverythingElseWithAReason) {
  // The link itself lies inside app while its target does not, so comparing the link's own path
  // with the folder would not be enough.
  std::filesystem::create_symlink(dir_.Child("secret.txt"), dir_.Child("app/link.txt"));
  const struct {
    const char* name;
    std::string url;
    std::string reason;
  } cases[] = {
      {"plainPath", dir_.Child("app/data.bin"), "not a file URL"},
      {"otherScheme", "http://example.com/app/data.bin", "not a file URL"},
      {"remoteHost", "file://example.com" + dir_.Child("app/data.bin"), "local absolute path"},
      {"dotDotEscape", Url("app/StreamingAssets/../../secret.txt"), "outside the packaged data"},
      {"encodedDotDotEscape", Url("app/%2e%2e/secret.txt"), "outside the packaged data"},
      {"symlinkOutside", Url("app/link.txt"), "outside the packaged data"},
      {"folderItself", Url("app"), "outside the packaged data"},
      {"subFolder", Url("app/StreamingAssets/Config"), "not a file"},
      {"missing", Url("app/missing.txt"), "not found"},
      {"escapedNul", Url("app/data.bin%00.txt"), "malformed escape"},
      {"truncatedEscape", Url("app/data.bin%2"), "malformed escape"},
      {"query", Url("app/data.bin?x=1"), "query or fragment"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(ReadPackagedUrl(c.url, &error).has_value());
    // The listed reason is just a part of the message, which may hold more text around it.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST_F(PackagedDataTest, AnEmptyFileGivesNoBytes) {
  dir_.WriteFile("app/empty.txt", "");
  // The error pointer may be null. An empty file still gives a value, which tells it apart from a
  // refusal.
  const auto bytes = ReadPackagedUrl(Url("app/empty.txt"), nullptr);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(bytes->empty());
}

}  // namespace
