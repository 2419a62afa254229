/*
 * Exercises the FileUtils helpers and MemoryStream against real files in a temporary directory.
 * The fixture points the engine's static data path at an app folder inside that directory, so a
 * file URL below it acts as packaged data while the rest stands for local files. Tests write their
 * input through TempDir, call the helper, then compare content through small readers that do not
 * go through FileUtils. The last test needs no files and follows the one position that a stream's
 * reads and writes share.
 */
#include "util/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/exceptions.h"
#include "engine/platform/paths.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Copies the whole buffer whatever the position is, so content and position can be asserted
// separately.
std::string Text(const MemoryStream& stream) {
  return std::string(stream.GetBuffer().begin(), stream.GetBuffer().end());
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// The packaged data lives in <temp>/app; everything else in <temp> is ordinary local files.
class FileUtilsTest : public testing::Test {
 protected:
  // The engine paths are static and outlive a test, so the old values are taken before they are
  // replaced and TearDown puts them back.
  void SetUp() override {
    savedData_ = engine::Paths::dataPath();
    savedStreaming_ = engine::Paths::streamingAssetsPath();
    engine::Paths::SetDataPath(dir_.Child("app"));
    engine::Paths::SetStreamingAssetsPath("");
  }
  void TearDown() override {
    engine::Paths::SetDataPath(savedData_);
    engine::Paths::SetStreamingAssetsPath(savedStreaming_);
  }

  std::string At(const std::string& relative) const { return dir_.Child(relative); }
  // Uses std::ifstream rather than FileUtils so that tests of the writers do not lean on the
  // readers. A file that cannot be opened reads as empty text.
  std::string Read(const std::string& relative) const {
    std::ifstream in(At(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  TempDir dir_;
  std::string savedData_;
  std::string savedStreaming_;
};

TEST_F(FileUtilsTest, ReadsLocalFilesPositionedAtTheStart) {
  // The length 6 is explicit because the literal starts with a zero byte, where construction from
  // a plain C string would stop.
  dir_.WriteFile("local.bin", std::string("\x00\x01text", 6));
  const std::optional<MemoryStream> stream = FileUtils::ReadFileByBytes(At("local.bin"));
  ASSERT_TRUE(stream.has_value());
  EXPECT_EQ(Text(*stream), std::string("\x00\x01text", 6));
  EXPECT_EQ(stream->Position(), 0u);

  const std::optional<MemoryStream> local = FileUtils::ReadFileByBytesFromLocal(At("local.bin"));
  ASSERT_TRUE(local.has_value());
  // This variant leaves the position behind the 6 bytes it read, whereas ReadFileByBytes hands
  // back a stream at 0.
  EXPECT_EQ(local->Position(), 6u);
  EXPECT_FALSE(FileUtils::ReadFileByBytesFromLocal(At("missing")).has_value());
}

TEST_F(FileUtilsTest, FallsBackToPackagedDataByUrl) {
  dir_.WriteFile("app/StreamingAssets/Config/game.xml", "<game/>");
  dir_.WriteFile("app/StreamingAssets/empty.txt", "");
  dir_.WriteFile("secret.txt", "secret");
  const std::optional<MemoryStream> packaged =
      FileUtils::ReadFileByBytes("file://" + At("app/StreamingAssets/Config/game.xml"));
  ASSERT_TRUE(packaged.has_value());
  EXPECT_EQ(Text(*packaged), "<game/>");
  EXPECT_EQ(packaged->Position(), 0u);
  // A packaged file without content counts as no result, not as an empty stream.
  EXPECT_FALSE(FileUtils::ReadFileByBytes("file://" + At("app/StreamingAssets/empty.txt")));
  // The path climbs out of the app folder to a file that does exist, so a missing file cannot
  // explain the empty result.
  EXPECT_FALSE(FileUtils::ReadFileByBytes("file://" + At("app/../secret.txt")));
  EXPECT_FALSE(FileUtils::ReadFileByBytes(At("missing.txt")));
}

TEST_F(FileUtilsTest, ReadAllTextHonoursByteOrderMarks) {
  const struct {
    const char* name;
    // Literals are split where a hex digit follows an escape, since \xAD followed by a would be
    // read as the single escape \xADa. In the little-endian case FF FE is the mark, 2D 4E gives
    // U+4E2D and 61 00 gives a. The stray FF byte in the last case turns into U+FFFD, which is EF
    // BF BD.
    std::string bytes;
    std::string text;
  } cases[] = {
      {"plain", "abc", "abc"},
      {"utf8Mark", "\xEF\xBB\xBF\xE4\xB8\xAD", "\xE4\xB8\xAD"},
      {"utf16LittleEndian", std::string("\xFF\xFE\x2D\x4E\x61\x00", 6),
       "\xE4\xB8\xAD"
       "a"},
      {"utf16BigEndian", std::string("\xFE\xFF\x4E\x2D\x00\x61", 6),
       "\xE4\xB8\xAD"
       "a"},
      {"illFormedUtf8",
       "a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileUtils::ReadAllText(dir_.WriteFile(std::string(c.name) + ".txt", c.bytes)),
              c.text);
  }
  EXPECT_EQ(FileUtils::ReadAllText(At("missing.txt")), "");
}

TEST_F(FileUtilsTest, ReadXmlFileGivesTheRootOrNothing) {
  const std::string config =
      dir_.WriteFile("game.xml", "<root><item id=\"1\"/><item id=\"2\"/></root>");
  const std::optional<engine::XmlElement> root = FileUtils::ReadXMLFile(config);
  ASSERT_TRUE(root.has_value());
  ASSERT_EQ(root->ChildElements().size(), 2u);
  EXPECT_EQ(root->ChildElements()[1].Attribute("id"), "2");

  EXPECT_FALSE(FileUtils::ReadXMLFile(At("missing.xml")).has_value());
  EXPECT_FALSE(FileUtils::ReadXMLFile(dir_.WriteFile("empty.xml", "")).has_value());
  // An unclosed root throws, in contrast to missing and empty files, which give no value.
  EXPECT_THROW(FileUtils::ReadXMLFile(dir_.WriteFile("bad.xml", "<root>")),
               engine::FormatException);
}

TEST_F(FileUtilsTest, InternalCopyToRefusesBufferSizesOutsideTheIntRange) {
  std::istringstream source("abcdef");
  MemoryStream destination;
  EXPECT_THROW(FileUtils::InternalCopyTo(source, destination, -1), engine::OverflowException);
  // 2147483648 is one above the largest 32-bit int. Both refused calls must leave the source
  // unread, because the copy below still expects all six characters.
  EXPECT_THROW(FileUtils::InternalCopyTo(source, destination, 2147483648LL),
               engine::OverflowException);
  // A buffer of 4 is smaller than the 6 bytes of source, so the copy needs more than one round and
  // a short last one.
  FileUtils::InternalCopyTo(source, destination, 4);
  EXPECT_EQ(Text(destination), "abcdef");
}

TEST_F(FileUtilsTest, DirFileNamesSkipMetaFiles) {
  dir_.WriteFile("d/a.png", "");
  dir_.WriteFile("d/a.png.meta", "");
  dir_.WriteFile("d/sub/b.png", "");
  // Names come back without their folder, and files of subfolders are left out.
  EXPECT_EQ(FileUtils::GetDirFileNames(At("d")), std::vector<std::string>{"a.png"});
  EXPECT_FALSE(FileUtils::GetDirFileNames(At("missing")).has_value());
}

TEST_F(FileUtilsTest, WritesReplaceWholeFilesCreatingFolders) {
  FileUtils::WriteAllText(At("new/dir/t.txt"), "first, longer text");
  // The second text is 3 bytes against 18 before, so a write that did not truncate would leave a
  // visible tail.
  FileUtils::WriteAllText(At("new/dir/t.txt"), "\xE4\xB8\xAD");
  EXPECT_EQ(Read("new/dir/t.txt"), "\xE4\xB8\xAD");
  const std::vector<std::uint8_t> bytes = {0, 1, 2};
  FileUtils::WriteAllBytes(At("bin/b.dat"), bytes);
  EXPECT_EQ(Read("bin/b.dat"), std::string("\x00\x01\x02", 3));
}

TEST_F(FileUtilsTest, AbsentBytesTouchNothing) {
  dir_.WriteFile("keep/b.dat", "kept");
  // Absent bytes differ from empty ones: the existing file keeps its content, and the next call
  // must not even create the parent folder.
  FileUtils::WriteAllBytes(At("keep/b.dat"), std::nullopt);
  FileUtils::WriteAllBytes(At("never/b.dat"), std::nullopt);
  EXPECT_EQ(Read("keep/b.dat"), "kept");
  EXPECT_FALSE(fs::exists(At("never")));
}

TEST_F(FileUtilsTest, FileDeleteIgnoresMissingFiles) {
  dir_.WriteFile("x.txt", "");
  FileUtils::FileDelete(At("x.txt"));
  EXPECT_FALSE(fs::exists(At("x.txt")));
  // Deleting again must pass without an exception.
  FileUtils::FileDelete(At("x.txt"));
}

TEST_F(FileUtilsTest, Md5OfAFile) {
  // This digest is in upper case. A path that cannot be read as a file, a directory included,
  // throws instead of giving an empty text.
  EXPECT_EQ(FileUtils::GenMd5Str(dir_.WriteFile("abc.txt", "abc")),
            "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_THROW(FileUtils::GenMd5Str(At("missing")), engine::IOException);
  EXPECT_THROW(FileUtils::GenMd5Str(dir_.path()), engine::IOException);
}

TEST(MemoryStreamTest, ReadsAndWritesAtOnePosition) {
  MemoryStream stream(Bytes("abcdef"));
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_EQ(stream.Read(buffer), 4u);
  // The read left the position at 4, so XYZ replaces ef and extends the stream to 7 bytes. The
  // next read therefore starts at the end and gets 0.
  stream.Write(Bytes("XYZ"));
  EXPECT_EQ(Text(stream), "abcdXYZ");
  EXPECT_EQ(stream.Read(buffer), 0u);
  // Position 9 lies beyond the 7 bytes. The write then fills indexes 7 and 8 with zeros and puts
  // its byte at 9, for a length of 10.
  stream.SetPosition(9);
  stream.Write(Bytes("!"));
  EXPECT_EQ(Text(stream), std::string("abcdXYZ\0\0!", 10));
}

}  // namespace
