#include "bundle/BundleList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

[[noreturn]] void Fail(const std::string& listFile, const std::string& what) {
  throw std::runtime_error(listFile + ": " + what);
}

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

// The files a content entry stands for, relative to the root, in name order.
std::vector<std::string> Expand(const fs::path& root, const std::string& entry,
                                const std::string& listFile) {
  const fs::path place = root / entry;
  if (fs::is_regular_file(place)) return {entry};
  if (!fs::is_directory(place)) Fail(listFile, "no file or folder '" + entry + "'");
  std::vector<std::string> files;
  for (const fs::directory_entry& file : fs::recursive_directory_iterator(place)) {
    if (file.is_regular_file()) files.push_back(fs::relative(file.path(), root).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<engine::AssetBundleBuild> BundleList::Read(const std::string& listFile,
                                                       const std::string& resourcesRoot) {
  std::ifstream in(listFile);
  if (!in) Fail(listFile, "cannot open");
  const json document = json::parse(in, nullptr, false);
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
      for (std::string& file : Expand(resourcesRoot, entry, listFile)) {
        build.assetNames.push_back(std::move(file));
      }
    }
    build.dependencies = Texts(bundle, "dependencies", listFile);
    builds.push_back(std::move(build));
  }
  return builds;
}
