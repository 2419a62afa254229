/*
 * Checks the lookups and the filling of the in-memory asset map, which leads from asset name to
 * bundle name and from there to build path and dependencies. Entries arrive one by one, from a
 * bundle manifest, or as a whole through Init. The adding calls keep names unique, and Init takes
 * the data as given, so lookups must also cope with duplicates.
 */
#include "resources/RAssetMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ResourcesFixture.h"
#include "engine/resources/asset_bundle_build.h"

namespace {

using Builds = std::vector<engine::AssetBundleBuild>;
using Entry = RAssetMapData::AssetMapEntry;
using ManiFest = RAssetMapData::PlatFormManiFestEntry;
using testing::ElementsAre;
using testing::IsEmpty;

class RAssetMapTest : public ResourcesFixture {
 protected:
  RAssetMap& map = *RAssetMap::Singleton();
};

TEST_F(RAssetMapTest, UnknownNamesGiveEmptyTextOrAbsent) {
  map.AddAssetEntry(Entry("Prefabs/UI/Main", "ui"));
  EXPECT_EQ(map.GetBundelName("Prefabs/UI/Other"), "");
  EXPECT_EQ(map.GetBundelName("prefabs/ui/main"), "") << "letter case counts";
  // Null means the bundle has no manifest entry; a known bundle without dependencies gives a
  // pointer to an empty list, so callers have to test for null first.
  EXPECT_EQ(map.GetAllDependencies("ui"), nullptr) << "absent, not an empty list";
  EXPECT_EQ(map.GetBundleBuildPath("ui"), "");
}

TEST_F(RAssetMapTest, AddingAKnownAssetMovesItToTheNewBundle) {
  map.AddAssetEntry(Entry("Prefabs/UI/Main", "old"));
  map.AddAssetEntry(Entry("Prefabs/UI/Main", "new"));
  EXPECT_EQ(map.GetBundelName("Prefabs/UI/Main"), "new");
  EXPECT_EQ(map.GetAssetMapData().assetEntryList.size(), 1u);
}

TEST_F(RAssetMapTest, AllBundleNamesOnceEachInOrderOfFirstAppearance) {
  map.AddAssetEntry(Entry("x", "b"));
  map.AddAssetEntry(Entry("y", "a"));
  map.AddAssetEntry(Entry("z", "b"));
  // An entry without a bundle name adds nothing: b, a, b and absent come out as b, a.
  map.AddAssetEntry(Entry("w", std::nullopt));
  EXPECT_THAT(map.GetAllBundleName(), ElementsAre("b", "a"));
}

TEST_F(RAssetMapTest, ManiFestEntriesCarryAllDependenciesAndTheFirstForANameStays) {
  // Each build lists its name, assets and direct dependencies. The ui bundle names only common,
  // yet its entry must also hold base, which common needs, and base comes first.
  const engine::AssetBundleManifest first(
      Builds{{"base", {"a"}, {}}, {"common", {"b"}, {"base"}}, {"ui", {"c"}, {"common"}}});
  map.AddManiFestEntry(&first, "/build/one");
  const engine::AssetBundleManifest second(Builds{{"ui", {"c"}, {}}});
  // The second ui is logged but not kept, hence four log lines for three entries, and the path
  // stays /build/one.
  map.AddManiFestEntry(&second, "/build/two");

  EXPECT_THAT(
      LogLines(),
      ElementsAre("AddManiFestEntry = base  /build/one", "AddManiFestEntry = common  /build/one",
                  "AddManiFestEntry = ui  /build/one", "AddManiFestEntry = ui  /build/two"));
  ASSERT_EQ(map.GetAssetMapData().maniFestList.size(), 3u);
  EXPECT_EQ(map.GetBundleBuildPath("ui"), "/build/one");
  EXPECT_THAT(*map.GetAllDependencies("ui"), ElementsAre("base", "common"));
  EXPECT_THAT(*map.GetAllDependencies("base"), IsEmpty());
  // The pointer leads into the map's own vector, so it must not be kept across a change to the
  // manifest list.
  EXPECT_EQ(map.GetAllDependencies("ui"), &map.GetAssetMapData().maniFestList[2].Dependencies)
      << "the list itself, not a copy";
}

TEST_F(RAssetMapTest, NoManifestOrOneWithoutBundlesAddsNothing) {
  map.AddManiFestEntry(nullptr, "/build");
  const engine::AssetBundleManifest empty(Builds{});
  map.AddManiFestEntry(&empty, "/build");
  EXPECT_THAT(map.GetAssetMapData().maniFestList, IsEmpty());
  EXPECT_THAT(LogLines(), IsEmpty());
}

TEST_F(RAssetMapTest, LookupsTakeTheFirstMatchOfAMapWrittenOtherwise) {
  RAssetMapData data;
  // AddAssetEntry would merge these two into one, so the duplicates are built by hand and passed
  // through Init.
  data.assetEntryList = {Entry("x", "first"), Entry("x", "second")};
  ManiFest one;
  one.bundleName = "b";
  one.bundleBuildPath = "/one";
  ManiFest two = one;
  two.bundleBuildPath = "/two";
  data.maniFestList = {one, two};
  map.Init(data);

  EXPECT_EQ(map.GetBundelName("x"), "first");
  EXPECT_EQ(map.GetBundleBuildPath("b"), "/one");
  map.Clear();
  EXPECT_THAT(map.GetAssetMapData().assetEntryList, IsEmpty());
  EXPECT_THAT(map.GetAssetMapData().maniFestList, IsEmpty());
}

}  // namespace
