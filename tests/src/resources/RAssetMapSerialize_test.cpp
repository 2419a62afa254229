/*
 * Checks that the asset map survives being written to and read from the resourceinfo file, and
 * what happens when that file or a bundle is missing or damaged. Serialize collects the bundles
 * into the platform folder, writes the map and empties the one in memory, so whatever a later
 * Deserialize yields must come from the file. The tests share the process-wide RAssetMap and work
 * on files below the fixture's temporary folder. Damaged files run as a parameterised suite in
 * which each case turns the bytes of a good file into bad ones.
 */
#include "resources/RAssetMapSerialize.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "ResourcesFixture.h"
#include "engine/platform/exceptions.h"
#include "engine/resources/typed_binary.h"
#include "resources/RAssetMap.h"

namespace {

namespace fs = std::filesystem;
using Entry = RAssetMapData::AssetMapEntry;
using testing::ElementsAre;
using testing::IsEmpty;

// Changes the working directory for one scope.
class WorkingDirectory {
 public:
  // The old directory is saved in the initialiser, before the body switches, and the destructor
  // puts it back even when the scope is left by an exception.
  explicit WorkingDirectory(const fs::path& path) : saved_(fs::current_path()) {
    fs::current_path(path);
  }
  ~WorkingDirectory() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

class RAssetMapSerializeTest : public ResourcesFixture {
 protected:
  std::string MapFile() const { return dir_.Child("StreamingAssets/Android/resourceinfo"); }

  // Reads in binary mode so no byte is translated; a file that can't be opened gives an empty
  // vector.
  std::vector<std::uint8_t> ReadMapFile() const {
    std::ifstream in(MapFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  void WriteMapFile(const std::vector<std::uint8_t>& bytes) const {
    dir_.WriteFile("StreamingAssets/Android/resourceinfo", std::string(bytes.begin(), bytes.end()));
  }

  // A map with both lists, an absent text in each kind of entry, and bundles built in "build".
  RAssetMapData SampleMap() const {
    // Serialize throws when a bundle it has to collect isn't there, so the files come before the
    // map that names them.
    dir_.WriteFile("build/ui", "ui bundle");
    dir_.WriteFile("build/common", "common bundle");
    RAssetMapData data;
    RAssetMapData::PlatFormManiFestEntry ui;
    ui.bundleName = "ui";
    ui.bundleBuildPath = dir_.Child("build");
    ui.Dependencies = {"common", "base"};
    RAssetMapData::PlatFormManiFestEntry common;
    common.bundleName = "common";
    common.bundleBuildPath = std::nullopt;
    RAssetMapData::PlatFormManiFestEntry unnamed;
    unnamed.bundleName = std::nullopt;
    data.maniFestList = {ui, common, unnamed};
    data.assetEntryList = {Entry("Prefabs/UI/Main", "ui"), Entry("Materials/红", "ui"),
                           Entry(std::nullopt, "ui"), Entry("Shaders/Flat", std::nullopt)};
    return data;
  }

  RAssetMap& map = *RAssetMap::Singleton();
};

TEST_F(RAssetMapSerializeTest, WrittenMapReadsBackExactlyAbsentTextsIncluded) {
  const RAssetMapData data = SampleMap();
  map.Init(data);
  RAssetMapSerialize::Serialize();
  // With the map empty at this point, the comparison below can't pass on leftovers from Init.
  EXPECT_THAT(map.GetAssetMapData().assetEntryList, IsEmpty()) << "cleared after writing";

  RAssetMapSerialize::Deserialize();
  EXPECT_EQ(map.GetAssetMapData(), data);
  EXPECT_THAT(log_.entries(), IsEmpty());
}

TEST_F(RAssetMapSerializeTest, SerializeGathersTheBundlesIntoAFreshPlatformFolder) {
  dir_.WriteFile("StreamingAssets/iOS/old", "x");
  dir_.WriteFile("StreamingAssets/Android/stale/old", "x");
  dir_.WriteFile("StreamingAssets/Config/game.xml", "kept");
  // The ui bundle gets an asset entry but no manifest entry, so it has no build path and is looked
  // up by its bare name, relative to the working directory.
  dir_.WriteFile("ui", "ui bundle next to the working directory");
  map.AddAssetEntry(Entry("Prefabs/UI/Main", "ui"));
  map.AddAssetEntry(Entry("Materials/Gray", "common"));
  RAssetMapData::PlatFormManiFestEntry common;
  dir_.WriteFile("build/common", "common bundle");
  common.bundleName = "common";
  common.bundleBuildPath = dir_.Child("build");
  // This is a copy that already holds both asset entries; Init then puts it back whole with the
  // manifest entry added.
  RAssetMapData data = map.GetAssetMapData();
  data.maniFestList.push_back(common);
  map.Init(data);

  {
    // The bare name "ui" resolves only while the temporary folder is the working directory; the
    // block ends before the checks so that the old one is restored.
    WorkingDirectory inTemp(dir_.path());
    RAssetMapSerialize::Serialize();
  }

  EXPECT_FALSE(fs::exists(dir_.Child("StreamingAssets/iOS")));
  EXPECT_FALSE(fs::exists(dir_.Child("StreamingAssets/Android/stale")));
  EXPECT_TRUE(fs::exists(dir_.Child("StreamingAssets/Config/game.xml")));
  EXPECT_TRUE(fs::exists(dir_.Child("StreamingAssets/Android/ui")))
      << "without a build path the bundle is taken by its name";
  EXPECT_TRUE(fs::exists(dir_.Child("StreamingAssets/Android/common")));
  EXPECT_TRUE(fs::exists(MapFile()));
}

TEST_F(RAssetMapSerializeTest, AMissingBundleStopsTheBuildBeforeTheMapIsWritten) {
  RAssetMapData::PlatFormManiFestEntry ui;
  ui.bundleName = "ui";
  // No such folder is created, so copying the bundle fails; the map file must then be absent too,
  // or a build could look complete without its bundles.
  ui.bundleBuildPath = dir_.Child("nowhere");
  RAssetMapData data;
  data.maniFestList = {ui};
  data.assetEntryList = {Entry("Prefabs/UI/Main", "ui")};
  map.Init(data);

  EXPECT_THROW(RAssetMapSerialize::Serialize(), engine::IOException);
  EXPECT_FALSE(fs::exists(MapFile()));
}

TEST_F(RAssetMapSerializeTest, AMissingFileLeavesTheMapAsItIsSilently) {
  map.AddAssetEntry(Entry("Prefabs/UI/Main", "ui"));
  RAssetMapSerialize::Deserialize();
  EXPECT_EQ(map.GetBundelName("Prefabs/UI/Main"), "ui");
  EXPECT_THAT(log_.entries(), IsEmpty());
}

TEST_F(RAssetMapSerializeTest, AnotherSerialisedObjectGivesNoMapAndNoLogLine) {
  // The payload is a valid empty map and only the type name differs, so it is the name that makes
  // the reader turn the file down.
  WriteMapFile(engine::TypedBinary::Encode("MessageData.MapData", RAssetMapData().ToJson()));
  RAssetMapSerialize::Deserialize();
  EXPECT_THAT(map.GetAssetMapData().assetEntryList, IsEmpty());
  EXPECT_THAT(log_.entries(), IsEmpty());
}

struct Corruption {
  const char* name;
  std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)> corrupt;
};

// The first three cases damage the bytes themselves. The last two encode properly under the right
// type name but hold the wrong content: a number in place of the manifest list, and the number 1
// among dependencies that should be texts. They have to fail while the map is being built from the
// decoded data.
const Corruption kCorruptions[] = {
    {"Garbage", [](auto) { return std::vector<std::uint8_t>(64, 0x5a); }},
    {"Truncated",
     [](auto b) {
       b.resize(b.size() / 2);
       return b;
     }},
    {"FlippedByte",
     [](auto b) {
       // Flips a single bit of the last byte and keeps the length, so the damage can't be noticed
       // by size.
       b.back() ^= 0x20;
       return b;
     }},
    {"MapOfAnotherShape",
     [](auto) {
       return engine::TypedBinary::Encode(RAssetMapData::kTypeName,
                                          nlohmann::json{{"maniFestList", 3}});
     }},
    {"DependencyThatIsNoText",
     [](auto) {
       return engine::TypedBinary::Encode(
           RAssetMapData::kTypeName,
           nlohmann::json{
               {"maniFestList",
                {{{"bundleBuildPath", ""}, {"bundleName", "ui"}, {"Dependencies", {1}}}}},
               {"assetEntryList", nlohmann::json::array()}});
     }},
};

class CorruptMapTest : public RAssetMapSerializeTest,
                       public testing::WithParamInterface<Corruption> {};

TEST_P(CorruptMapTest, IsLoggedAsAnExceptionAndTheMapStaysAsItWas) {
  // Serialize leaves the map empty, so the entry added afterwards is the only one. If a bad file
  // were applied even in part, the name "before" or the count of 1 would change.
  map.Init(SampleMap());
  RAssetMapSerialize::Serialize();
  const std::vector<std::uint8_t> good = ReadMapFile();
  WriteMapFile(GetParam().corrupt(good));
  map.AddAssetEntry(Entry("Prefabs/UI/Main", "before"));
  log_.Clear();

  RAssetMapSerialize::Deserialize();
  EXPECT_EQ(map.GetBundelName("Prefabs/UI/Main"), "before");
  EXPECT_EQ(map.GetAssetMapData().assetEntryList.size(), 1u);
  EXPECT_EQ(log_.texts(engine::LogType::Exception).size(), 1u);
}

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, CorruptMapTest, testing::ValuesIn(kCorruptions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RAssetMapSerializeTest, EditorReadFindsTheMapBelowTheBuildOutput) {
  // The data path ends in Assets while the map is copied to Android/out beside that folder, so the
  // editor read has to search from the project folder, one level up.
  engine::Paths::SetDataPath(dir_.Child("project/Assets"));
  fs::create_directories(dir_.Child("project/Assets"));
  map.Init(SampleMap());
  RAssetMapSerialize::Serialize();
  fs::create_directories(dir_.Child("project/Android/out"));
  fs::copy_file(MapFile(), dir_.Child("project/Android/out/resourceinfo"));

  RAssetMapSerialize::EditorDeserialize();
  EXPECT_EQ(map.GetBundelName("Prefabs/UI/Main"), "ui");
}

}  // namespace
