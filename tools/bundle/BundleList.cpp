/*
 * Turns the JSON bundle list into build descriptions, checking its shape on the way. Content
 * entries are expanded into file names by looking in the resource roots, while dependencies are
 * copied as written. The first fault found ends the reading with an exception that starts with the
 * list file's name.
 */
#include "bundle/BundleList.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

[[noreturn]] void Fail(const std::string& listFile, const std::string& what) {
  throw std::runtime_error(listFile + ": " + what);
}

// Reads an optional list of strings: a missing key gives an empty list, but a key holding anything
// else, even null, is a fault.
std::vector<std::string> Texts(const json& bundle, const char* key, const std::string& listFile) {
  std::vector<std::string> texts;
  if (!bundle.contains(key)) return texts;
  const json& list = bundle.at(key);
  if (!list.is_array()) Fail(listFile, std::string("'") + key + "' is not a list");
  for (const json& text : list) {
    if (!text.is_string()) Fail(listFile, std::string("'") + key + "' holds a non-text");
    texts.push_back(text.get<std::string>());
  }
  return texts;
}

// The files a content entry stands for in any of the roots, relative to them, in name order.
std::vector<std::string> Expand(const std::vector<std::string>& roots, const std::string& entry,
                                const std::string& listFile) {
  // The set sorts the names and merges a file present in several roots into one entry.
  std::set<std::string> files;
  bool found = false;
  // The search goes on after a match, because a folder's files may be spread over several roots.
  for (const fs::path root : roots) {
    const fs::path place = root / entry;
    if (fs::is_regular_file(place)) {
      files.insert(entry);
      found = true;
    } else if (fs::is_directory(place)) {
      for (const fs::directory_entry& file : fs::recursive_directory_iterator(place)) {
        // Names are relative to the root, not to the entry: "Prefabs/UI" yields
        // "Prefabs/UI/A.prefab". generic_string keeps the separators as "/".
        if (file.is_regular_file()) files.insert(fs::relative(file.path(), root).generic_string());
      }
      // An existing folder counts as found even when it holds no files.
      found = true;
    }
  }
  if (!found) Fail(listFile, "no file or folder '" + entry + "'");
  return {files.begin(), files.end()};
}

}  // namespace

std::vector<engine::AssetBundleBuild> BundleList::Read(
    const std::string& listFile, const std::vector<std::string>& resourceRoots) {
  std::ifstream in(listFile);
  if (!in) Fail(listFile, "cannot open");
  // The false turns off parse exceptions; bad JSON gives a discarded value, which the next check
  // reports.
  const json document = json::parse(in, nullptr, false);
  // The order matters: operator[] on a const object requires the key to exist, so contains comes
  // first.
  if (document.is_discarded() || !document.is_object() || !document.contains("bundles") ||
      !document["bundles"].is_array()) {
    Fail(listFile, "expected {\"bundles\": [...]}");
  }
  std::vector<engine::AssetBundleBuild> builds;
  for (const json& bundle : document["bundles"]) {
    if (!bundle.is_object() || !bundle.contains("name") || !bundle["name"].is_string()) {
      Fail(listFile, "every bundle needs a \"name\"");
    }
    engine::AssetBundleBuild build;
    build.assetBundleName = bundle["name"].get<std::string>();
    for (const std::string& entry : Texts(bundle, "contents", listFile)) {
      for (std::string& file : Expand(resourceRoots, entry, listFile)) {
        build.assetNames.push_back(std::move(file));
      }
    }
    build.dependencies = Texts(bundle, "dependencies", listFile);
    builds.push_back(std::move(build));
  }
  return builds;
}
