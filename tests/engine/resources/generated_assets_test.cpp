#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "engine/platform/digest.h"

namespace {

namespace fs = std::filesystem;

// What the build generated (pictures, sounds) and the hashes every build of the same sources, on
// every architecture, must give; `md5sum -c` reads the list too.
const fs::path kGenerated = READINGMAP_GENERATED_ASSETS_DIR;
const fs::path kReference = fs::path(READINGMAP_FIXTURES_DIR) / "generated_assets.md5";
// Set to write the hashes of this build as the new reference instead of comparing with it.
constexpr const char* kRewriteVariable = "READINGMAP_REWRITE_REFERENCE_HASHES";

using Hashes = std::map<std::string, std::string>;  // by path below kGenerated

Hashes HashesOfBuild() {
  Hashes hashes;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kGenerated)) {
    const std::string name = entry.path().filename().string();
    // Files being written are dot-named until they are renamed into place.
    if (!entry.is_regular_file() || name.front() == '.') continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    hashes[fs::relative(entry.path(), kGenerated).generic_string()] =
        engine::HexLower(engine::Md5(bytes));
  }
  return hashes;
}

Hashes ReadReference() {
  Hashes hashes;
  std::ifstream in(kReference);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string hash, path;
    if (fields >> hash >> path) hashes[path] = hash;
  }
  return hashes;
}

void WriteReference(const Hashes& hashes) {
  std::ofstream out(kReference, std::ios::trunc);
  for (const auto& [path, hash] : hashes) out << hash << "  " << path << "\n";
}

TEST(GeneratedAssets, AreTheBytesOfTheReference) {
  const Hashes built = HashesOfBuild();
  ASSERT_FALSE(built.empty()) << "nothing generated in " << kGenerated;
  if (std::getenv(kRewriteVariable)) {
    WriteReference(built);
    GTEST_SKIP() << "wrote " << kReference;
  }
  const Hashes reference = ReadReference();
  for (const auto& [path, hash] : built) {
    auto expected = reference.find(path);
    if (expected == reference.end()) {
      ADD_FAILURE() << path << " is not in " << kReference << " (" << kRewriteVariable
                    << "=1 rewrites it)";
    } else {
      EXPECT_EQ(hash, expected->second) << path << " differs from the reference";
    }
  }
  for (const auto& [path, hash] : reference) {
    EXPECT_TRUE(built.contains(path)) << path << " was not generated";
  }
}

}  // namespace
