#include "engine/platform/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/exceptions.h"
#include "support/temp_dir.h"

namespace {

TEST(AppendOnlyFileTest, CountsTheLengthFromWhatTheFileHeldAndWhatWasAppended) {
  TempDir dir;
  std::string path = dir.WriteFile("a.log", "12345");
  engine::AppendOnlyFile file;
  EXPECT_EQ(file.Append(path, "678"), 8u);
  EXPECT_EQ(file.Append(path, "9"), 9u);
  file.Close();
  EXPECT_EQ(std::filesystem::file_size(path), 9u);
  EXPECT_EQ(file.Append(dir.Child("b.log"), "new"), 3u) << "a missing file is created";
}

TEST(MoveFileNoReplaceTest, RefusesATakenDestinationAndKeepsBothFiles) {
  TempDir dir;
  std::string from = dir.WriteFile("from", "moving");
  std::string taken = dir.WriteFile("taken", "staying");
  EXPECT_THROW(engine::MoveFileNoReplace(from, taken), engine::IOException);
  EXPECT_EQ(engine::FileLength(taken), 7u);
  engine::MoveFileNoReplace(from, dir.Child("free"));
  EXPECT_FALSE(std::filesystem::exists(from));
  EXPECT_EQ(engine::FileLength(dir.Child("free")), 6u);
}

}  // namespace
