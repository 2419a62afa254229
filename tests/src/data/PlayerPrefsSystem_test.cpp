/*
 * Checks PlayerPrefsSystem, which keeps typed values in the shared preference store and spreads
 * arrays over numbered keys. A setter's last argument decides whether the store is flushed at
 * once; without that, a value is readable in this run but reaches the file only at a later flush.
 * The tests tell the two apart by reading through prefs or through Reopened, a second store on the
 * same file.
 */
#include "data/PlayerPrefsSystem.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/paths.h"
#include "engine/platform/preference_store.h"
#include "support/temp_dir.h"

namespace {

using engine::PreferenceStore;

// The shared store on a fresh file per test, so values never leak from one test to the next.
class PlayerPrefsSystemTest : public testing::Test {
 protected:
  // store needs dir first, which the member order below gives; closing in the destructor body
  // comes before dir is destroyed.
  PlayerPrefsSystemTest() : store(PreferenceStore::OpenShared(dir.Child("prefs.sqlite"))) {}
  ~PlayerPrefsSystemTest() override { PreferenceStore::CloseShared(); }

  // What a later run would read: another store on the same file.
  PreferenceStore Reopened() const { return PreferenceStore(store.path()); }

  TempDir dir;
  PreferenceStore& store;
  PlayerPrefsSystem& prefs = *PlayerPrefsSystem::Singleton();
};

TEST_F(PlayerPrefsSystemTest, IntArraySpreadsOverIndexedKeysWithOneFlush) {
  prefs.SetValueList("k", std::vector<std::int32_t>{4, 5, 6}, true);
  EXPECT_EQ(store.flushCount(), 1u);
  const PreferenceStore later = Reopened();
  EXPECT_EQ(later.GetInt("k0"), 4);
  EXPECT_EQ(later.GetInt("k1"), 5);
  EXPECT_EQ(later.GetInt("k2"), 6);
  EXPECT_FALSE(later.HasKey("k"));
  EXPECT_EQ(prefs.GetValueList("k", 4, -1), (std::vector<std::int32_t>{4, 5, 6, -1}));

  // A shorter list overwrites only the keys it covers: k0 becomes 1, while k1 and k2 keep 5 and 6
  // from before. No length limits the read, so the caller must know the count.
  prefs.SetValueList("k", std::vector<std::int32_t>{1}, true);
  EXPECT_EQ(prefs.GetValueList("k", 3, -1), (std::vector<std::int32_t>{1, 5, 6}));
}

TEST_F(PlayerPrefsSystemTest, FloatAndTextArraysKeepTheirKind) {
  prefs.SetValueList("f", std::vector<float>{0.5f, -2.25f}, false);
  prefs.SetValueList("s", std::vector<std::string>{"阅读", ""}, false);
  EXPECT_EQ(store.flushCount(), 0u);
  EXPECT_EQ(prefs.GetValueList("f", 3, 9.0f), (std::vector<float>{0.5f, -2.25f, 9.0f}));
  // The empty text stored at s1 is a value and is returned; only the absent s2 takes the default.
  EXPECT_EQ(prefs.GetValueList<std::string>("s", 3, "none"),
            (std::vector<std::string>{"阅读", "", "none"}));
  // f0 holds a float, so reading it as an int gives the default instead of a conversion.
  EXPECT_EQ(prefs.GetInt("f0", -1), -1);
}

TEST_F(PlayerPrefsSystemTest, AbsentArrayAndNonPositiveCountDoNothing) {
  // std::nullopt carries no element type, so the type is given explicitly.
  prefs.SetValueList<std::int32_t>("k", std::nullopt, true);
  EXPECT_FALSE(prefs.HasPref("k0"));
  EXPECT_EQ(store.flushCount(), 0u);
  for (const std::int32_t count : {0, -1}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(prefs.GetValueList("k", count, 7), std::nullopt);
  }
}

TEST_F(PlayerPrefsSystemTest, OtherKindsAreNeitherStoredNorRead) {
  prefs.SetInt("d0", 3, false);
  prefs.SetValueList("d", std::vector<double>{1.0, 2.0}, false);
  // double is not a supported element kind: the write leaves the earlier int in d0 alone, and the
  // read gives two defaults, one per index asked for.
  EXPECT_EQ(prefs.GetInt("d0", -1), 3);
  EXPECT_FALSE(prefs.HasPref("d1"));
  EXPECT_EQ(prefs.GetValueList("d", 2, 1.5), (std::vector<double>{1.5, 1.5}));
}

TEST_F(PlayerPrefsSystemTest, SingleValuesGiveTheDefaultWhenAbsentOrOfAnotherKind) {
  prefs.SetInt("level", 12, false);
  prefs.SetFloat("volume", 0.75f, false);
  prefs.SetString("record", "{\"a\":1}", false);
  EXPECT_EQ(prefs.GetInt("level", -1), 12);
  EXPECT_EQ(prefs.GetFloat("volume", -1), 0.75f);
  EXPECT_EQ(prefs.GetString("record", ""), "{\"a\":1}");
  EXPECT_EQ(prefs.GetString("missing", ""), "");
  EXPECT_EQ(prefs.GetString("missing", "fallback"), "fallback");
  EXPECT_EQ(prefs.GetFloat("level", -1), -1);
  EXPECT_EQ(prefs.GetString("volume", "x"), "x");
  EXPECT_EQ(prefs.GetInt("record", -1), -1);
}

TEST_F(PlayerPrefsSystemTest, OnlySavedValuesOutliveTheRun) {
  prefs.SetString("kept", "yes", true);
  prefs.SetInt("pending", 1, false);
  EXPECT_EQ(Reopened().GetString("kept"), "yes");
  EXPECT_FALSE(Reopened().HasKey("pending"));
  prefs.Save();
  EXPECT_EQ(Reopened().GetInt("pending"), 1);
}

TEST_F(PlayerPrefsSystemTest, DeleteOneOrClearAll) {
  prefs.SetInt("a", 1, false);
  prefs.SetInt("b", 2, false);
  prefs.DeletePref("a");
  EXPECT_FALSE(prefs.HasPref("a"));
  EXPECT_TRUE(prefs.HasPref("b"));
  prefs.Clear();
  EXPECT_FALSE(prefs.HasPref("b"));
  prefs.Save();
  EXPECT_FALSE(Reopened().HasKey("b"));
}

TEST(PlayerPrefsSystemStoreTest, OpensItsFileUnderThePersistentDataPathOnFirstUse) {
  TempDir dir;
  // An open shared store must be closed first, or the setter would use it instead of opening one
  // under the new path.
  PreferenceStore::CloseShared();
  engine::Paths::SetPersistentDataPath(dir.path());
  PlayerPrefsSystem::Singleton()->SetInt("a", 1, true);
  // The path matters only when the store is opened; the open store keeps its own.
  engine::Paths::SetPersistentDataPath("");
  ASSERT_NE(PreferenceStore::Shared(), nullptr);
  EXPECT_EQ(PreferenceStore::Shared()->path(),
            dir.path() + "/" + PlayerPrefsSystem::kStoreFileName);
  PreferenceStore::CloseShared();
  EXPECT_EQ(PreferenceStore(dir.Child(PlayerPrefsSystem::kStoreFileName)).GetInt("a"), 1);
}

}  // namespace
