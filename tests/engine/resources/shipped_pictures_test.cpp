/*
 * Checks the shipped art against what the engine really loads. SVG sources and built PNGs are
 * matched by their path without root and extension, then each picture is loaded as a sprite and
 * compared with the size and border its source states. Two further tests load sprite templates,
 * one for the template files on disk and one for the item ids in the sample service's maps. The
 * fixture sets up the decoders, prefab readers and resource root these loads rely on, and unloads
 * everything afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "engine/platform/xml.h"
#include "engine/resources/picture_decoder.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_prefab_readers.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kResources = fs::path(READINGMAP_ASSETS_DIR) / "Resources";
const fs::path kGeneratedResources = fs::path(READINGMAP_GENERATED_ASSETS_DIR) / "Resources";
const fs::path kArt = fs::path(READINGMAP_ASSETS_DIR) / "art";

// A path below `root` without its extension: how resources are loaded.
std::string ResourcePathOf(const fs::path& file, const fs::path& root) {
  // Called without an argument, replace_extension removes the extension, and generic_string uses
  // forward slashes on every platform. A file `root`/a/b.svg becomes "a/b", so paths found below
  // different roots can be compared directly.
  return fs::relative(file, root).replace_extension().generic_string();
}

std::set<std::string> FilesBelow(const fs::path& root, const std::string& extension) {
  std::set<std::string> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    // The extension is compared with its dot and case, so callers pass ".svg" and not "svg".
    if (entry.is_regular_file() && entry.path().extension() == extension) {
      found.insert(ResourcePathOf(entry.path(), root));
    }
  }
  return found;
}

// What a picture's source says of its size and border.
struct Source {
  int width = 0;
  int height = 0;
  // Stays empty when the source has no data-border attribute, in which case the test expects a
  // default border.
  std::optional<std::string> border;
};

Source ReadSource(const std::string& path) {
  std::ifstream in(kArt / (path + ".svg"), std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  auto root = engine::XmlDocument::Parse(text).Root();
  // An absent attribute counts as 0, and std::stoi ignores what follows the leading digits, so
  // "64px" gives 64. Text that doesn't start with a number throws and fails the test.
  return {std::stoi(root->Attribute("width").value_or("0")),
          std::stoi(root->Attribute("height").value_or("0")), root->Attribute("data-border")};
}

class ShippedPictures : public EngineTest {
 protected:
  void SetUp() override {
    engine::RegisterPictureDecoders();
    engine::RegisterUiPrefabReaders();
    engine::Resources::SetRoot(kResources.string());
  }
  void TearDown() override {
    // Assets loaded from the shipped root are unloaded before the root is reset, and the base
    // fixture's own teardown comes last.
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot("");
    EngineTest::TearDown();
  }
};

TEST_F(ShippedPictures, EveryPictureComesFromItsSourceAtItsSizeWithItsBorder) {
  const std::set<std::string> sources = FilesBelow(kArt, ".svg");
  const std::set<std::string> pictures = FilesBelow(kGeneratedResources, ".png");
  ASSERT_FALSE(sources.empty());
  // Comparing whole sets catches a mismatch in both directions, which the loop below can't do
  // because it walks the sources alone.
  EXPECT_EQ(pictures, sources) << "a picture without a source, or a source not built";
  for (const std::string& path : sources) {
    SCOPED_TRACE(path);
    const Source source = ReadSource(path);
    auto sprite = engine::Resources::Load<engine::Sprite>(path, engine::AssetKind::Sprite);
    // A failed ASSERT leaves the test at once, so pictures later in the set are then not checked.
    // It is needed here because the next lines dereference the sprite.
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->pixels()->width, source.width);
    EXPECT_EQ(sprite->pixels()->height, source.height);
    const engine::SpriteBorder& border = sprite->border();
    const engine::SpriteBorder expected =
        source.border ? engine::ParseSpriteBorder(*source.border, source.width, source.height, path)
                      : engine::SpriteBorder{};
    EXPECT_FLOAT_EQ(border.left, expected.left);
    EXPECT_FLOAT_EQ(border.bottom, expected.bottom);
    EXPECT_FLOAT_EQ(border.right, expected.right);
    EXPECT_FLOAT_EQ(border.top, expected.top);
  }
}

TEST_F(ShippedPictures, EverySpriteTemplateShowsAShippedPicture) {
  // Counted so that a folder without any JSON template fails instead of passing with nothing
  // checked.
  int templates = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kResources / "Prefabs/Textures")) {
    if (entry.path().extension() != ".json") continue;
    const std::string path = ResourcePathOf(entry.path(), kResources);
    SCOPED_TRACE(path);
    ++templates;
    auto holder = engine::Resources::Load<engine::GameObject>(path, engine::AssetKind::Template);
    ASSERT_TRUE(holder);
    auto* image = holder->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->sprite()) << "the template's picture loads";
  }
  EXPECT_GT(templates, 0);
}

// The item ids anywhere in the sample service's maps.
void CollectItemIds(const nlohmann::json& value, std::set<std::string>& ids) {
  if (value.is_object()) {
    // dump() writes the value as JSON text: the number 12 becomes "12", while a string would keep
    // its quotes and then not match a template's file name.
    if (auto id = value.find("itemId"); id != value.end()) ids.insert(id->dump());
    // The search goes on below an object that has an id itself, so nested items are found too.
    for (const auto& [key, child] : value.items()) CollectItemIds(child, ids);
  } else if (value.is_array()) {
    for (const nlohmann::json& child : value) CollectItemIds(child, ids);
  }
}

TEST_F(ShippedPictures, EveryServedItemHasAPicture) {
  std::ifstream in(fs::path(READINGMAP_ASSETS_DIR) / "sample-service/maps.json");
  std::set<std::string> ids;
  CollectItemIds(nlohmann::json::parse(in), ids);
  // The set merges repeated ids, so this is the number of distinct items. It must change along
  // with the sample maps when they gain or lose an item.
  EXPECT_EQ(ids.size(), 28u);
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    const std::string path = "Prefabs/Textures/" + id;
    auto holder = engine::Resources::Load<engine::GameObject>(path, engine::AssetKind::Template);
    ASSERT_TRUE(holder);
    auto* image = holder->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->sprite());
  }
}

}  // namespace
