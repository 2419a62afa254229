#pragma once

// The module's base locations, path joining and naming, and directory operations.
//
// Sections: locations · joining and naming · directories.

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// File-system failures are thrown as engine::IOException unless an operation says otherwise.
// Symbolic links to directories are never followed into: they are not listed as subdirectories.
// Patterns match bare file names: "*" any run of characters, "?" one character.
class PathUtils {
 public:
  PathUtils() = default;

  // ---- locations --------------------------------------------------------------------------------

  inline static const std::string AssetsName = "Assets";
  inline static const std::string StreamingAssetsName = "StreamingAssets";

  static std::string StreamingAssetsPath();
  static std::string AssetsPath();
  static std::string PersistentDataPath();
  // PersistentDataPath + "/temp".
  static std::string TempPath();
  // StreamingAssetsPath + the directory separator.
  static std::string StreamingAssetsWWWPath();
  // AssetsPath + "!assets": the prefix of asset bundles kept in the application package.
  static std::string AndroidABPath();
  // The directory of the configuration files.
  static std::string GameConfigWWWPath();

  // ---- joining and naming -----------------------------------------------------------------------

  // Joins the pieces with "/": backslashes become "/", a single piece ends with "/", each inner
  // joint has one "/" and the last of several pieces keeps its own ending. ("a/", "/b/", "c")
  // gives "a/b/c"; no pieces give the empty text.
  template <class... Pieces>
  requires(std::is_convertible_v<const Pieces&, std::string_view>&&...) static std::string
      CombinePath(const Pieces&... paths) {
    const std::array<std::string_view, sizeof...(Pieces)> pieces{std::string_view(paths)...};
    return CombinePath(std::span<const std::string_view>(pieces));
  }
  static std::string CombinePath(std::span<const std::string_view> paths);
  static std::string CombinePath(const std::vector<std::string>& paths);

  // The part after the last "/" or backslash, without its extension unless needNameSuffix. A
  // url without either separator comes back unchanged; an absent or empty one gives "".
  static std::string GetFileNameFormURL(std::optional<std::string_view> url, bool needNameSuffix);
  // "Prefabs/UI/Common/UINetLoaderWindow" gives "UINetLoaderWindow".
  static std::string GetPrefabName(std::string_view fullPath);
  // The relative path from fromPath's directory to toPath; "" when either is absent or empty.
  static std::string MakeRelativePath(std::optional<std::string_view> fromPath,
                                      std::optional<std::string_view> toPath);

  // ---- directories ------------------------------------------------------------------------------

  // Creates the directory with all its missing parents (whatever `recursive` says); nothing if
  // it exists.
  static void DirectoryCreate(const std::filesystem::path& dirName, bool recursive);
  // Copies the files lying directly in the source (not its subdirectories) into the destination,
  // created if missing. An existing target file stops the copy with a failure. Nothing when the
  // source does not exist.
  static void DirectoryCopy(const std::filesystem::path& sourceDirName,
                            const std::filesystem::path& destDirName);
  // Copies the whole tree under the source into the destination (never overwriting), then
  // removes from the source exactly what was copied: a directory that still holds anything
  // else (a link, a file that appeared meanwhile) stays. A failed copy leaves the source
  // untouched. A destination inside the source is refused.
  static void DirectoryMove(const std::filesystem::path& sourceDirName,
                            const std::filesystem::path& destDirName);
  // Removes the directory's files (read-only ones too) and then the directory; with `recursive`
  // its subdirectories first. Without it, a directory with subdirectories is a failure. Nothing
  // when the directory does not exist.
  static void DirectoryDelete(const std::filesystem::path& dirName, bool recursive);

  // Full paths of the files matching the pattern (all files for the empty pattern), a
  // directory's own files before those of its subdirectories. A failure listing a directory's
  // files is logged and the walk goes on. Empty for a missing directory.
  static std::vector<std::string> GetFilesInDirectory(const std::filesystem::path& dirName,
                                                      std::string_view pattern, bool recursive);
  // GetFilesInDirectory for each pattern in turn, concatenated (duplicates kept).
  static std::vector<std::string> GetMultiFilesInDirectory(const std::filesystem::path& dirName,
                                                           const std::vector<std::string>& patterns,
                                                           bool recursive);
  // Deletes the files matching the pattern; a blank pattern deletes nothing. Failures are
  // swallowed: the first one ends the deleting in that directory.
  static void DeleteFilesInDirectory(const std::filesystem::path& dirName, std::string_view pattern,
                                     bool recursive);
  static bool IsDirectory(const std::filesystem::path& path);
};
