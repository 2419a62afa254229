#pragma once

#include <string>
#include <vector>

#include "engine/resources/asset_bundle_build.h"

// The bundles to build, read from a JSON file:
//   {"bundles": [{"name": "ui", "contents": ["Prefabs/UI", "Materials/Gray.mat"],
//                 "dependencies": ["common"]}]}
// A content entry is a file or a folder (all files below it) relative to the resource folders;
// a folder stands for its files in any of them.
class BundleList {
 public:
  // Throws std::runtime_error naming the file and the fault.
  static std::vector<engine::AssetBundleBuild> Read(const std::string& listFile,
                                                    const std::vector<std::string>& resourceRoots);
};
