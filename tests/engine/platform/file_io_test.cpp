/*
 * Exercises file operations on real files in a temporary directory. AppendOnlyFile must report the
 * file's length after each append and leave no trace of an append that fails; MoveFileNoReplace
 * must refuse a destination that exists. A full disk is imitated by a limit on the file size.
 */
#include "engine/platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/exceptions.h"
#include "support/file_size_limit.h"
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
  // The count starts again from the new file's own length: 0 + 3, not 9 + 3.
  EXPECT_EQ(file.Append(dir.Child("b.log"), "new"), 3u) << "a missing file is created";
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// With a limit of 5 no byte of the append fits. With 8 the first three bytes can reach the file
// before the failure, so they have to be taken out again.
struct FullDiskCase {
  const char* name;
  rlim_t limit;  // the file holds 5 bytes before the failing append of 8
};

// GoogleTest finds this by its name and prints the parameter with it instead of dumping the raw
// bytes of the struct.
void PrintTo(const FullDiskCase& c, std::ostream* os) {
  *os << c.name;
}

class AppendOnlyFileFullDiskTest : public testing::TestWithParam<FullDiskCase> {};

TEST_P(AppendOnlyFileFullDiskTest, AFailedAppendLeavesNothingAndTheNextCountsFromWhatStayed) {
  TempDir dir;
  std::string path = dir.WriteFile("a.log", "12345");
  engine::AppendOnlyFile file;
  EXPECT_EQ(file.Append(path, ""), 5u);
  {
    // The limit has to end with this block: the append of "kept" below grows the file to 9 bytes,
    // above both limits.
    FileSizeLimit limit(GetParam().limit);
    EXPECT_THROW(file.Append(path, "lost one"), engine::IOException);
  }
  EXPECT_EQ(Contents(path), "12345");
  EXPECT_EQ(file.Append(path, "kept"), 9u);
  EXPECT_EQ(Contents(path), "12345kept");
}

INSTANTIATE_TEST_SUITE_P(Limits, AppendOnlyFileFullDiskTest,
                         testing::Values(FullDiskCase{"NothingFits", 5},
                                         FullDiskCase{"PartFits", 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveFileNoReplaceTest, RefusesATakenDestinationAndKeepsBothFiles) {
  TempDir dir;
  std::string from = dir.WriteFile("from", "moving");
  std::string taken = dir.WriteFile("taken", "staying");
  EXPECT_THROW(engine::MoveFileNoReplace(from, taken), engine::IOException);
  // 7 is the length of "staying"; 6, the length of "moving", would mean the file was overwritten.
  EXPECT_EQ(engine::FileLength(taken), 7u);
  engine::MoveFileNoReplace(from, dir.Child("free"));
  EXPECT_FALSE(std::filesystem::exists(from));
  EXPECT_EQ(engine::FileLength(dir.Child("free")), 6u);
}

}  // namespace
