/*
 * Checks how the folders are derived when nothing is set, and that an override holds until the
 * empty text clears it. Both the overrides and the environment belong to the whole process, so the
 * fixture clears and restores the former while a scoped helper does the same for the latter.
 */
#include "engine/platform/paths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>

namespace {

using engine::Paths;

// Sets an environment variable for the test's duration and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string at once, since a later setenv or unsetenv may invalidate what getenv
    // returned. No value means the variable was unset, and the destructor then unsets it again
    // instead of leaving it empty.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Just the pointer is kept, so the name must outlive this object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

class PathsTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = {Paths::persistentDataPath(), Paths::streamingAssetsPath(), Paths::dataPath()};
    Paths::SetPersistentDataPath("");
    Paths::SetStreamingAssetsPath("");
    Paths::SetDataPath("");
  }
  void TearDown() override {
    Paths::SetPersistentDataPath(saved_[0]);
    Paths::SetStreamingAssetsPath(saved_[1]);
    Paths::SetDataPath(saved_[2]);
  }

  std::array<std::string, 3> saved_;
};

TEST_F(PathsTest, PersistentDataFollowsXdgThenHome) {
  ScopedEnv home("HOME", "/home/reader");
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(Paths::persistentDataPath(), "/xdg/data/readingmap");
  }
  {
    // A relative XDG_DATA_HOME is passed over as if it were unset, and the folder falls back to
    // the one under HOME.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(Paths::persistentDataPath(), "/home/reader/.local/share/readingmap");
  }
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(Paths::persistentDataPath(), "/home/reader/.local/share/readingmap");
}

TEST_F(PathsTest, StreamingAssetsLiesInTheDataPathUnlessSet) {
  Paths::SetDataPath("/opt/readingmap/assets");
  EXPECT_EQ(Paths::dataPath(), "/opt/readingmap/assets");
  EXPECT_EQ(Paths::streamingAssetsPath(), "/opt/readingmap/assets/StreamingAssets");
  Paths::SetStreamingAssetsPath("/elsewhere/packaged");
  EXPECT_EQ(Paths::streamingAssetsPath(), "/elsewhere/packaged");
  // Clearing the override brings back the derived folder, not the last text set.
  Paths::SetStreamingAssetsPath("");
  EXPECT_EQ(Paths::streamingAssetsPath(), "/opt/readingmap/assets/StreamingAssets");
}

TEST_F(PathsTest, SettingTheEmptyTextRestoresTheDefault) {
  ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
  Paths::SetPersistentDataPath("/tmp/override");
  EXPECT_EQ(Paths::persistentDataPath(), "/tmp/override");
  Paths::SetPersistentDataPath("");
  EXPECT_EQ(Paths::persistentDataPath(), "/xdg/data/readingmap");
}

}  // namespace
