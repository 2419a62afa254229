/*
 * Checks path joining, name extraction, the locations derived from the engine paths, and directory
 * operations on a real temporary tree. The text tests are tables of inputs and expected results.
 * The location fixture swaps the engine's static paths for fixed ones and restores them, while the
 * directory fixture builds small trees through TempDir and looks at the disk afterwards. Much of
 * the directory part pins down what must stay untouched: link targets, existing destination files
 * and the source of a failed move.
 */
#include "util/PathUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/platform/exceptions.h"
#include "engine/platform/paths.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Directory iteration has no specified order, so a listing with several files from one folder is
// sorted before it is compared.
std::vector<std::string> Sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

// ---- joining and naming -------------------------------------------------------------------------

TEST(PathUtilsCombineTest, JoinsWithExactlyOneSlash) {
  const struct {
    const char* name;
    // Computed while the table is built; the loop below merely compares.
    std::string result;
    // A single piece gains a closing slash, while with several pieces the last one keeps its own
    // ending. Between two pieces one trailing and one leading slash are dropped and one is
    // inserted, so "a" and "//b" give "a//b". An empty inner piece still takes part in the
    // joining, which is why "a", "" and "b" also give "a//b".
    std::string expected;
  } cases[] = {
      {"nothing", PathUtils::CombinePath(), ""},
      {"onePieceEndsWithSlash", PathUtils::CombinePath("temp"), "temp/"},
      {"onePieceKeepsItsSlash", PathUtils::CombinePath("temp/"), "temp/"},
      {"two", PathUtils::CombinePath("a", "b"), "a/b"},
      {"innerSlashesCollapse", PathUtils::CombinePath("a/", "/b/", "c"), "a/b/c"},
      {"lastKeepsItsEnding", PathUtils::CombinePath("a", "b/"), "a/b/"},
      {"backslashes", PathUtils::CombinePath("a\\b", "\\c\\d"), "a/b/c/d"},
      {"onlyOneLeadingSlashDropped", PathUtils::CombinePath("a", "//b"), "a//b"},
      {"absoluteFirst", PathUtils::CombinePath(std::string("/root"), std::string_view("x")),
       "/root/x"},
      {"emptyInnerPiece", PathUtils::CombinePath("a", "", "b"), "a//b"},
      {"array", PathUtils::CombinePath(std::vector<std::string>{"Prefabs", "UI", "Items"}),
       "Prefabs/UI/Items"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST(PathUtilsNameTest, TakesTheLastSegment) {
  const struct {
    std::optional<std::string_view> url;
    // False strips the extension from the last dot on, so archive.tar.gz becomes archive.tar. This
    // happens just for texts with a separator: a bare pic.png comes back whole even with false.
    bool suffix;
    std::string expected;
  } cases[] = {
      {"x/y/pic.png", false, "pic"},
      {"x/y/pic.png", true, "pic.png"},
      {"pic.png", false, "pic.png"},
      {"a\\b\\c.txt", false, "c"},
      {"x/y/archive.tar.gz", false, "archive.tar"},
      {"x/noext", false, "noext"},
      {"x/dir/", true, ""},
      {"", false, ""},
      {std::nullopt, true, ""},
  };
  // The failure message needs value_or because an absent url has no text to print.
  for (const auto& c : cases)
    EXPECT_EQ(PathUtils::GetFileNameFormURL(c.url, c.suffix), c.expected)
        << c.url.value_or("(absent)");
  EXPECT_EQ(PathUtils::GetPrefabName("Prefabs/UI/Common/UINetLoaderWindow"), "UINetLoaderWindow");
  // Without a slash the whole text is the name.
  EXPECT_EQ(PathUtils::GetPrefabName("UIMainMapWindow"), "UIMainMapWindow");
}

// ---- locations ----------------------------------------------------------------------------------

class PathUtilsLocationTest : public testing::Test {
 protected:
  void SetUp() override {
    // The order persistent, streaming, data is the one TearDown relies on when it restores by
    // index.
    saved_ = {engine::Paths::persistentDataPath(), engine::Paths::streamingAssetsPath(),
              engine::Paths::dataPath()};
    engine::Paths::SetPersistentDataPath("/data/user");
    engine::Paths::SetStreamingAssetsPath("/app/StreamingAssets");
    engine::Paths::SetDataPath("/app/base.apk");
  }
  void TearDown() override {
    engine::Paths::SetPersistentDataPath(saved_[0]);
    engine::Paths::SetStreamingAssetsPath(saved_[1]);
    engine::Paths::SetDataPath(saved_[2]);
  }
  std::array<std::string, 3> saved_;
};

TEST_F(PathUtilsLocationTest, DerivesTheModuleLocations) {
  EXPECT_EQ(PathUtils::PersistentDataPath(), "/data/user");
  EXPECT_EQ(PathUtils::TempPath(), "/data/user/temp");
  EXPECT_EQ(PathUtils::StreamingAssetsPath(), "/app/StreamingAssets");
  // The WWW form ends in a slash, as CombinePath gives for a single piece, and the plain form
  // above does not.
  EXPECT_EQ(PathUtils::StreamingAssetsWWWPath(), "/app/StreamingAssets/");
  EXPECT_EQ(PathUtils::GameConfigWWWPath(), "/app/StreamingAssets/Config");
  EXPECT_EQ(PathUtils::AssetsPath(), "/app/base.apk");
  // "!assets" is attached to the data path directly, with no slash before the exclamation mark.
  EXPECT_EQ(PathUtils::AndroidABPath(), "/app/base.apk!assets");
}

// ---- directories --------------------------------------------------------------------------------

class PathUtilsDirectoryTest : public testing::Test {
 protected:
  std::string At(const std::string& relative) const { return dir_.Child(relative); }
  // fs::exists follows links, so it reports on a link's target rather than on the link itself.
  bool Exists(const std::string& relative) const { return fs::exists(At(relative)); }
  std::string Read(const std::string& relative) const {
    std::ifstream in(At(relative));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  TempDir dir_;
};

TEST_F(PathUtilsDirectoryTest, CreateMakesEveryMissingParent) {
  PathUtils::DirectoryCreate(At("a/b/c"), false);
  EXPECT_TRUE(PathUtils::IsDirectory(At("a/b/c")));
  // Creating a directory that is already there must not throw.
  PathUtils::DirectoryCreate(At("a/b/c"), true);
  dir_.WriteFile("file", "");
  // A plain file stands where a parent directory is needed, so creation cannot succeed.
  EXPECT_THROW(PathUtils::DirectoryCreate(At("file/sub"), true), engine::IOException);
}

TEST_F(PathUtilsDirectoryTest, IsDirectoryOnlyForDirectories) {
  dir_.WriteFile("d/f.txt", "");
  EXPECT_TRUE(PathUtils::IsDirectory(At("d")));
  EXPECT_FALSE(PathUtils::IsDirectory(At("d/f.txt")));
  EXPECT_FALSE(PathUtils::IsDirectory(At("missing")));
}

TEST_F(PathUtilsDirectoryTest, CopyTakesTheDirectFilesOnlyAndNeverOverwrites) {
  dir_.WriteFile("src/a.txt", "a");
  dir_.WriteFile("src/sub/deep.txt", "deep");
  PathUtils::DirectoryCopy(At("src"), At("dst"));
  EXPECT_EQ(Read("dst/a.txt"), "a");
  EXPECT_FALSE(Exists("dst/sub"));

  dir_.WriteFile("src/b.txt", "new b");
  // dst/a.txt is left from the first copy, and the clash raises an exception instead of
  // overwriting it. Whether b.txt arrived before the clash is left open, since it depends on the
  // iteration order.
  EXPECT_THROW(PathUtils::DirectoryCopy(At("src"), At("dst")), engine::IOException);
  EXPECT_EQ(Read("dst/a.txt"), "a");

  // A missing source is silently ignored, and no empty destination is left behind.
  PathUtils::DirectoryCopy(At("missing"), At("none"));
  EXPECT_FALSE(Exists("none"));
}

TEST_F(PathUtilsDirectoryTest, MoveCarriesTheWholeTree) {
  dir_.WriteFile("src/a.txt", "a");
  dir_.WriteFile("src/sub/deep.txt", "deep");
  dir_.WriteFile("src/sub/empty/.keep", "");
  PathUtils::DirectoryMove(At("src"), At("dst"));
  EXPECT_EQ(Read("dst/a.txt"), "a");
  EXPECT_EQ(Read("dst/sub/deep.txt"), "deep");
  EXPECT_TRUE(Exists("dst/sub/empty/.keep"));
  EXPECT_FALSE(Exists("src"));
}

TEST_F(PathUtilsDirectoryTest, FailedMoveLeavesTheSourceUntouched) {
  dir_.WriteFile("src/a.txt", "a");
  dir_.WriteFile("src/sub/deep.txt", "deep");
  // The clash sits one level down, where it may be met after other files were handled. The source
  // must be complete all the same, so nothing may be removed from it before the whole copy has
  // succeeded.
  dir_.WriteFile("dst/sub/deep.txt", "already there");
  EXPECT_THROW(PathUtils::DirectoryMove(At("src"), At("dst")), engine::IOException);
  EXPECT_EQ(Read("src/a.txt"), "a");
  EXPECT_EQ(Read("src/sub/deep.txt"), "deep");
  EXPECT_EQ(Read("dst/sub/deep.txt"), "already there");
}

TEST_F(PathUtilsDirectoryTest, MoveKeepsWhatItDidNotCopy) {
  dir_.WriteFile("outside/precious.txt", "precious");
  dir_.WriteFile("src/a.txt", "a");
  // The move does not carry directory links. The link stays where it was, so src survives with the
  // link in it while a.txt is gone, and the folder behind the link keeps its file.
  fs::create_directory_symlink(At("outside"), At("src/link"));
  PathUtils::DirectoryMove(At("src"), At("dst"));
  EXPECT_EQ(Read("dst/a.txt"), "a");
  EXPECT_FALSE(Exists("src/a.txt"));
  EXPECT_TRUE(fs::is_symlink(At("src/link")));
  EXPECT_EQ(Read("outside/precious.txt"), "precious");
}

TEST_F(PathUtilsDirectoryTest, MoveIntoItselfIsRefused) {
  dir_.WriteFile("src/a.txt", "a");
  // Copying a tree into its own subfolder would feed on its own output, so it is refused before
  // src/inner is created. Moving onto the same path is refused as well.
  EXPECT_THROW(PathUtils::DirectoryMove(At("src"), At("src/inner")), engine::IOException);
  EXPECT_THROW(PathUtils::DirectoryMove(At("src"), At("src")), engine::IOException);
  EXPECT_EQ(Read("src/a.txt"), "a");
  EXPECT_FALSE(Exists("src/inner"));
}

TEST_F(PathUtilsDirectoryTest, DeleteRemovesReadOnlyFilesButNotLinkTargets) {
  const std::string readOnly = dir_.WriteFile("victim/sub/ro.txt", "ro");
  // On Windows the read-only attribute blocks deletion, whereas on POSIX systems the permissions
  // of the parent directory decide.
  fs::permissions(readOnly, fs::perms::owner_read, fs::perm_options::replace);
  dir_.WriteFile("outside/precious.txt", "precious");
  // Recursive deletion has to remove the link itself and not descend through it, or it would empty
  // the outside folder.
  fs::create_directory_symlink(At("outside"), At("victim/link"));
  PathUtils::DirectoryDelete(At("victim"), true);
  EXPECT_FALSE(Exists("victim"));
  EXPECT_EQ(Read("outside/precious.txt"), "precious");
  // A missing directory is not an error.
  PathUtils::DirectoryDelete(At("missing"), true);
}

TEST_F(PathUtilsDirectoryTest, NonRecursiveDeleteFailsOnSubdirectories) {
  dir_.WriteFile("d/sub/x.txt", "");
  // Without recursion a subdirectory makes the call fail and its content survives. Files directly
  // in the folder are no obstacle: the flat folder below goes together with its file.
  EXPECT_THROW(PathUtils::DirectoryDelete(At("d"), false), engine::IOException);
  EXPECT_TRUE(Exists("d/sub/x.txt"));
  dir_.WriteFile("flat/a.txt", "");
  PathUtils::DirectoryDelete(At("flat"), false);
  EXPECT_FALSE(Exists("flat"));
}

TEST_F(PathUtilsDirectoryTest, ListsMatchingFilesOwnFilesFirst) {
  dir_.WriteFile("d/a.png", "");
  dir_.WriteFile("d/a.png.meta", "");
  dir_.WriteFile("d/sub/b.png", "");
  dir_.WriteFile("d/sub/c.txt", "");
  // The link points to a sibling folder, so a listing that followed it would report b.png a second
  // time as d/loop/b.png.
  fs::create_directory_symlink(At("d/sub"), At("d/loop"));
  // The folder's own files come before those of its subfolders, and the pattern must match the
  // whole name, which keeps a.png.meta out. The two-element list is in parentheses because the
  // macro would otherwise split its arguments at the comma inside the braces.
  EXPECT_EQ(PathUtils::GetFilesInDirectory(At("d"), "*.png", true),
            (std::vector<std::string>{At("d/a.png"), At("d/sub/b.png")}));
  EXPECT_EQ(PathUtils::GetFilesInDirectory(At("d"), "*.png", false),
            std::vector<std::string>{At("d/a.png")});
  EXPECT_EQ(PathUtils::GetFilesInDirectory(At("d/sub"), "?.txt", false),
            std::vector<std::string>{At("d/sub/c.txt")});
  EXPECT_EQ(Sorted(PathUtils::GetFilesInDirectory(At("d"), "", false)),
            (std::vector<std::string>{At("d/a.png"), At("d/a.png.meta")}));
  EXPECT_TRUE(PathUtils::GetFilesInDirectory(At("missing"), "*", true).empty());
}

TEST_F(PathUtilsDirectoryTest, WildcardsMatchWholeNames) {
  const struct {
    // A question mark stands for one character, not one byte: 文 takes three bytes in UTF-8, yet
    // "中?.txt" matches. "?.txt" fails because two characters precede the dot, "中文.tx" because a
    // prefix is not enough, and "*.TXT" because case counts.
    const char* pattern;
    bool matches;
  } cases[] = {
      {"*", true},        {"*.*", true},    {"中?.txt", true}, {"*文.txt", true},
      {"中文.tx", false}, {"?.txt", false}, {"*.TXT", false},  {"中*文*.t*t", true},
  };
  dir_.WriteFile("w/中文.txt", "");
  // The folder holds one file, so the size of the listing is 1 for a match and 0 otherwise.
  for (const auto& c : cases)
    EXPECT_EQ(PathUtils::GetFilesInDirectory(At("w"), c.pattern, false).size(), c.matches ? 1u : 0u)
        << c.pattern;
}

TEST_F(PathUtilsDirectoryTest, MultiPatternListingKeepsDuplicates) {
  dir_.WriteFile("d/a.png", "");
  dir_.WriteFile("d/b.jpg", "");
  // Results follow the order of the patterns and are not merged: a.png matches both the first and
  // the third, so it is listed twice.
  EXPECT_EQ(PathUtils::GetMultiFilesInDirectory(At("d"), {"*.png", "*.jpg", "a.*"}, false),
            (std::vector<std::string>{At("d/a.png"), At("d/b.jpg"), At("d/a.png")}));
}

TEST_F(PathUtilsDirectoryTest, DeleteFilesTakesOnlyMatchesAndNeedsAPattern) {
  dir_.WriteFile("d/a.tmp", "");
  dir_.WriteFile("d/keep.txt", "");
  dir_.WriteFile("d/sub/b.tmp", "");
  // A blank pattern deletes nothing, so a caller has to pass "*" to mean every file.
  PathUtils::DeleteFilesInDirectory(At("d"), "  ", true);
  EXPECT_TRUE(Exists("d/a.tmp"));
  PathUtils::DeleteFilesInDirectory(At("d"), "*.tmp", false);
  EXPECT_FALSE(Exists("d/a.tmp"));
  EXPECT_TRUE(Exists("d/sub/b.tmp"));
  PathUtils::DeleteFilesInDirectory(At("d"), "*.tmp", true);
  EXPECT_FALSE(Exists("d/sub/b.tmp"));
  EXPECT_TRUE(Exists("d/keep.txt"));
  PathUtils::DeleteFilesInDirectory(At("missing"), "*", true);
}

TEST_F(PathUtilsDirectoryTest, RelativePathsBetweenDirectoriesAndFiles) {
  // The files are created because the same spelling can mean a file or a directory, and the result
  // depends on which one it is.
  dir_.WriteFile("a/b/from.txt", "");
  dir_.WriteFile("a/c/to.txt", "");
  dir_.WriteFile("a/b/c/x.txt", "");
  // A file as the start counts from its folder a/b, so the way is one level up and then into c.
  EXPECT_EQ(PathUtils::MakeRelativePath(At("a/b/from.txt"), At("a/c/to.txt")), "../c/to.txt");
  // A directory as the start is itself the base. Were a/b treated like a file, the result would be
  // "b/c".
  EXPECT_EQ(PathUtils::MakeRelativePath(At("a/b"), At("a/b/c")), "c");
  EXPECT_EQ(PathUtils::MakeRelativePath(At("a/b"), At("a/b/c/x.txt")), "c/x.txt");
  // From a/b/c two levels lead up to a, which both paths share, and then c follows.
  EXPECT_EQ(PathUtils::MakeRelativePath(At("a/b/c"), At("a/c")), "../../c");
  EXPECT_EQ(PathUtils::MakeRelativePath(std::nullopt, At("a")), "");
  EXPECT_EQ(PathUtils::MakeRelativePath(At("a"), ""), "");
}

}  // namespace
