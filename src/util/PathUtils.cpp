/*
 * Builds the base locations, joins and splits path strings, and lists, copies, moves and deletes
 * directory contents. The local helpers let std::filesystem errors escape; the public directory
 * methods that call them translate those errors to engine::IOException, log them or swallow them,
 * so a new caller of a helper has to do the same. Moving is a copy that records what it copied,
 * followed by removal of just those entries. Methods that walk a tree call themselves for each
 * real subdirectory and pass over links, which keeps them inside the tree and free of cycles.
 */
#include "util/PathUtils.h"

#include <algorithm>

#include "engine/platform/paths.h"
#include "engine/platform/utf.h"
#include "log/LogManager.h"
#include "util/FileSystemErrors.h"
#include "util/StringUtils.h"

namespace fs = std::filesystem;

// Sections: listing and matching · locations · joining and naming · directories.

namespace {

// ---- listing and matching -----------------------------------------------------------------------

// Regular files directly inside, links to files included, in the platform's listing order.
std::vector<fs::path> ListFiles(const fs::path& dir) {
  // The list is complete before it is returned, so callers can delete the files without disturbing
  // a directory iteration in progress.
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

// Real subdirectories, not links to directories.
std::vector<fs::path> ListSubdirectories(const fs::path& dir) {
  std::vector<fs::path> directories;
  // is_directory follows links, so the link test is needed to keep linked directories out.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    if (!entry.is_symlink() && entry.is_directory()) directories.push_back(entry.path());
  return directories;
}

// Everything inside that is not a real directory: files and links of any kind.
std::vector<fs::path> ListNonDirectories(const fs::path& dir) {
  std::vector<fs::path> entries;
  // A link to a directory belongs here, because DirectoryDelete has to remove the link itself and
  // not descend into it.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    if (entry.is_symlink() || !entry.is_directory()) entries.push_back(entry.path());
  return entries;
}

// Wildcards over UTF-16 units, so "?" stands for one character of any script.
bool MatchesPattern(const std::u16string& name, const std::u16string& pattern) {
  // Matches greedily and remembers the latest star. On a mismatch, that star takes one more
  // character of the name and matching resumes just after it. For "abcb" against "a*b", the star
  // first takes nothing and "b" matches, but "c" is left over; the star then grows to "b" and to
  // "bc", and the final "b" matches. Going back to the latest star is enough, since an earlier one
  // could gain nothing by taking more.
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starAt = std::u16string::npos;
  std::size_t nameAtStar = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starAt = p++;
      nameAtStar = n;
    } else if (starAt != std::u16string::npos) {
      p = starAt + 1;
      n = ++nameAtStar;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // Trailing stars match the empty rest of the name. Anything else left in the pattern is a
  // mismatch, as with "a?" against "a".
  return p == pattern.size();
}

bool MatchesPattern(const fs::path& file, std::string_view pattern) {
  return MatchesPattern(engine::Utf8ToUtf16(file.filename().string()),
                        engine::Utf8ToUtf16(pattern));
}

// Copies the files directly in source to dest, never overwriting; returns the copied sources.
std::vector<fs::path> CopyFiles(const fs::path& source, const fs::path& dest) {
  std::vector<fs::path> copied;
  for (const fs::path& file : ListFiles(source)) {
    // With this option an existing target raises an error, and the files copied before it stay in
    // dest.
    fs::copy_file(file, PathUtils::CombinePath(dest.string(), file.filename().string()),
                  fs::copy_options::none);
    copied.push_back(file);
  }
  return copied;
}

// The record DirectoryMove works from when it clears the source, so entries that were never copied
// are not removed.
struct CopiedTree {
  std::vector<fs::path> files;
  std::vector<fs::path> directories;  // each before its subdirectories
};

void CopyTree(const fs::path& source, const fs::path& dest, CopiedTree& copied) {
  PathUtils::DirectoryCreate(dest, true);
  for (fs::path& file : CopyFiles(source, dest)) copied.files.push_back(std::move(file));
  // Recorded before the recursion, so parents precede children: a, a/b, a/b/c. DirectoryMove walks
  // the list backwards to empty the deepest directories first.
  copied.directories.push_back(source);
  for (const fs::path& sub : ListSubdirectories(source))
    CopyTree(sub, dest / sub.filename(), copied);
}

// Canonical forms make different spellings of one place comparable, with ".." and links resolved
// as far as the path exists. Comparing whole components keeps "/a/bc" from counting as inside
// "/a/b". A directory counts as within itself.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  const fs::path a = fs::weakly_canonical(inner);
  const fs::path b = fs::weakly_canonical(outer);
  const auto [outerEnd, innerAt] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
  // The second case accepts an outer path that ends in a separator, whose last component is empty:
  // "/a/b/" still contains "/a/b/c".
  return outerEnd == b.end() || (std::next(outerEnd) == b.end() && outerEnd->empty());
}

void DeleteMatchingFiles(const fs::path& dir, std::string_view pattern) {
  for (const fs::path& file : ListFiles(dir))
    if (MatchesPattern(file, pattern)) fs::remove(file);
}

}  // namespace

// ---- locations ----------------------------------------------------------------------------------

std::string PathUtils::StreamingAssetsPath() {
  return engine::Paths::streamingAssetsPath();
}

std::string PathUtils::AssetsPath() {
  return engine::Paths::dataPath();
}

std::string PathUtils::PersistentDataPath() {
  return engine::Paths::persistentDataPath();
}

std::string PathUtils::TempPath() {
  return CombinePath(PersistentDataPath(), "temp");
}

std::string PathUtils::StreamingAssetsWWWPath() {
  return StreamingAssetsPath() + engine::Paths::directorySeparator();
}

std::string PathUtils::AndroidABPath() {
  return StringUtils::LinkText({AssetsPath(), "!assets"});
}

std::string PathUtils::GameConfigWWWPath() {
  // The base may already end with a separator; CombinePath does not add a second one.
  return CombinePath(StreamingAssetsWWWPath(), "Config");
}

// ---- joining and naming -------------------------------------------------------------------------

std::string PathUtils::CombinePath(std::span<const std::string_view> paths) {
  std::string result;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::string piece(paths[i]);
    // This has to come first, because the checks below look for "/" alone. "C:\x" and "\y\" become
    // "C:/x/" and "y/", joined as "C:/x/y/". At most one slash is trimmed from each side of a
    // piece, so "a" and "//b" give "a//b".
    std::replace(piece.begin(), piece.end(), '\\', '/');
    if (i == 0) {
      if (!piece.ends_with('/')) piece += '/';
    } else {
      if (piece.starts_with('/')) piece.erase(0, 1);
      if (i + 1 < paths.size()) {
        if (piece.ends_with('/')) piece.pop_back();
        piece += '/';
      }
    }
    result += piece;
  }
  return result;
}

std::string PathUtils::CombinePath(const std::vector<std::string>& paths) {
  const std::vector<std::string_view> pieces(paths.begin(), paths.end());
  return CombinePath(std::span<const std::string_view>(pieces));
}

std::string PathUtils::GetFileNameFormURL(std::optional<std::string_view> url,
                                          bool needNameSuffix) {
  if (!url || url->empty()) return "";
  const std::size_t separator = url->find_last_of("/\\");
  // Returns before the suffix is handled, so "icon.png" keeps its extension even when
  // needNameSuffix is false.
  if (separator == std::string_view::npos) return std::string(*url);
  std::string_view name = url->substr(separator + 1);
  // Cuts at the last dot, so "a/c.tar.gz" gives "c.tar". Without a dot, rfind returns npos and the
  // whole name stays.
  if (!needNameSuffix) name = name.substr(0, name.rfind('.'));
  return std::string(name);
}

std::string PathUtils::GetPrefabName(std::string_view fullPath) {
  return GetFileNameFormURL(fullPath, false);
}

std::string PathUtils::MakeRelativePath(std::optional<std::string_view> fromPath,
                                        std::optional<std::string_view> toPath) {
  if (!fromPath || fromPath->empty() || !toPath || toPath->empty()) return "";
  return TranslateFileSystemErrors([&] {
    auto directoryOf = [](const fs::path& path) {
      const fs::path full = fs::absolute(path).lexically_normal();
      // This asks the disk, so a path that does not exist is treated as a file and its parent is
      // used.
      return fs::is_directory(full) ? full : full.parent_path();
    };
    const fs::path fromDir = directoryOf(*fromPath);
    const fs::path toFull = fs::absolute(*toPath).lexically_normal();
    const fs::path toDir = directoryOf(*toPath);
    // As between URIs: the base is a directory, the target names its last segment, so a target
    // directory is reached through its parent ("../b" from /a/b to itself, "c" to /a/b/c).
    fs::path relative;
    // From directory /a/b to file /a/x/f.txt, toDir is /a/x and its parent /a is ".." from the
    // base, so relative becomes "../x" and the result "../x/f.txt". When the parent is the base
    // itself, up is "." and is dropped to avoid a "./" prefix. A root has no last segment to name
    // and takes the other branch.
    if (toDir.has_filename()) {
      const fs::path up = toDir.parent_path().lexically_relative(fromDir);
      relative = up == "." ? toDir.filename() : up / toDir.filename();
    } else {
      relative = toDir.lexically_relative(fromDir);
    }
    // For a directory, relative already names the target; a file still needs its own name
    // appended.
    if (fs::is_directory(toFull)) return relative.string();
    return CombinePath(relative.string(), toFull.filename().string());
  });
}

// ---- directories --------------------------------------------------------------------------------

void PathUtils::DirectoryCreate(const fs::path& dirName, bool /*recursive*/) {
  TranslateFileSystemErrors([&] {
    // is_directory follows links, so an existing link to a directory is accepted as it is.
    if (!fs::is_directory(dirName)) fs::create_directories(dirName);
  });
}

void PathUtils::DirectoryCopy(const fs::path& sourceDirName, const fs::path& destDirName) {
  TranslateFileSystemErrors([&] {
    if (!fs::is_directory(sourceDirName)) return;
    // Created before the files are listed, so an empty source still produces an empty destination.
    DirectoryCreate(destDirName, true);
    CopyFiles(sourceDirName, destDirName);
  });
}

void PathUtils::DirectoryMove(const fs::path& sourceDirName, const fs::path& destDirName) {
  TranslateFileSystemErrors([&] {
    if (!fs::is_directory(sourceDirName)) return;
    // This must precede the copy. CopyTree creates the destination before it lists the source's
    // subdirectories, so a destination inside the source would be found there and copied into
    // itself without end.
    if (IsWithin(destDirName, sourceDirName))
      throw engine::IOException("cannot move '" + sourceDirName.string() + "' into itself ('" +
                                destDirName.string() + "')");
    CopiedTree copied;
    // The whole tree is copied before the first removal, so an exception here skips the deletion.
    // Whatever was already copied stays in the destination.
    CopyTree(sourceDirName, destDirName, copied);
    for (const fs::path& file : copied.files) fs::remove(file);
    // Deepest first; one still holding something that was not copied stays.
    for (auto dir = copied.directories.rbegin(); dir != copied.directories.rend(); ++dir) {
      std::error_code notEmpty;
      // fs::remove does not delete a directory that still has contents. The error is dropped so
      // that the loop goes on; the parents of a directory that stays are kept for the same reason.
      fs::remove(*dir, notEmpty);
    }
  });
}

void PathUtils::DirectoryDelete(const fs::path& dirName, bool recursive) {
  TranslateFileSystemErrors([&] {
    if (!fs::is_directory(dirName)) return;
    if (recursive)
      for (const fs::path& sub : ListSubdirectories(dirName)) DirectoryDelete(sub, true);
    for (const fs::path& entry : ListNonDirectories(dirName)) {
      // Changing permissions follows a link and would alter its target, which may lie outside this
      // directory. fs::remove deletes the link itself, so links need no such change.
      if (!fs::is_symlink(entry))
        fs::permissions(entry, fs::perms::owner_write, fs::perm_options::add);
      fs::remove(entry);
    }
    // Without recursive, a remaining subdirectory makes this call throw, and by then the
    // directory's own files are already gone.
    fs::remove(dirName);
  });
}

std::vector<std::string> PathUtils::GetFilesInDirectory(const fs::path& dirName,
                                                        std::string_view pattern, bool recursive) {
  std::vector<std::string> found;
  if (!IsDirectory(dirName)) return found;
  try {
    TranslateFileSystemErrors([&] {
      for (const fs::path& file : ListFiles(dirName))
        if (pattern.empty() || MatchesPattern(file, pattern)) found.push_back(file.string());
    });
  } catch (const std::exception& e) {
    LogUtil::LogManager::LogException(e);
  }
  if (!recursive) return found;
  // Unlike the file listing above, a failure here is not caught: it leaves as engine::IOException,
  // ends the whole walk and discards the paths found so far.
  const std::vector<fs::path> subdirectories =
      TranslateFileSystemErrors([&] { return ListSubdirectories(dirName); });
  for (const fs::path& sub : subdirectories) {
    std::vector<std::string> inner = GetFilesInDirectory(sub, pattern, true);
    found.insert(found.end(), std::make_move_iterator(inner.begin()),
                 std::make_move_iterator(inner.end()));
  }
  return found;
}

std::vector<std::string> PathUtils::GetMultiFilesInDirectory(
    const fs::path& dirName, const std::vector<std::string>& patterns, bool recursive) {
  std::vector<std::string> found;
  for (const std::string& pattern : patterns) {
    // A file that matches two patterns is listed twice: "ab.txt" appears for "*.txt" and again for
    // "a*".
    std::vector<std::string> matches = GetFilesInDirectory(dirName, pattern, recursive);
    found.insert(found.end(), std::make_move_iterator(matches.begin()),
                 std::make_move_iterator(matches.end()));
  }
  return found;
}

void PathUtils::DeleteFilesInDirectory(const fs::path& dirName, std::string_view pattern,
                                       bool recursive) {
  // GetFilesInDirectory takes an empty pattern to mean all files; here a blank one is refused, so
  // that a missing value cannot empty a directory. The position found serves this test alone: the
  // pattern is used untrimmed, and " *.txt" matches names that begin with a space.
  const std::size_t first = pattern.find_first_not_of(" \t\n\v\f\r");
  if (!IsDirectory(dirName) || first == std::string_view::npos) return;
  try {
    DeleteMatchingFiles(dirName, pattern);
  } catch (const std::exception&) {
    // Deleting stops in this directory; the subdirectories still get their turn.
  }
  if (!recursive) return;
  std::error_code ec;
  // The error_code forms keep the walk from throwing: a directory that cannot be opened is simply
  // skipped. Links to directories are passed over, so nothing is deleted through them.
  for (fs::directory_iterator it(dirName, ec), end; !ec && it != end; it.increment(ec))
    if (!it->is_symlink(ec) && it->is_directory(ec))
      DeleteFilesInDirectory(it->path(), pattern, true);
}

bool PathUtils::IsDirectory(const fs::path& path) {
  // Any error, such as a parent that cannot be accessed, gives false instead of an exception.
  std::error_code ec;
  return fs::is_directory(path, ec);
}
