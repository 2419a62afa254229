/*
 * Drives DataManager through small text records and checks which of them reach the preference
 * store, and when. Setting a record with saving on, or SaveData(false), queues its class; Tick
 * then writes the queued classes' current records, while SaveData(true) writes at once. The
 * manager and the shared store are process-wide, so the fixture empties the one and reopens the
 * other for each test. flushCount tells how often the store was flushed, and a second store on the
 * same file shows what was really written.
 */
#include "data/DataManager.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "data/BagDataSetting.h"
#include "data/DataBase.h"
#include "data/MapDataSetting.h"
#include "data/UserAbilityDataSetting.h"
#include "engine/platform/preference_store.h"
#include "support/temp_dir.h"

namespace {

using engine::PreferenceStore;

// A record of the given type whose saved text is its content; takes a text as its reply.
template <Record_Type type>
class TextRecord : public DataBase {
 public:
  explicit TextRecord(std::string text = "") : DataBase(type), content(std::move(text)) {}
  std::string Format() const override { return content; }
  TextRecord& Deserialize(const std::any& param) override {
    // The any must hold exactly a std::string; a string literal would throw std::bad_any_cast.
    content = std::any_cast<std::string>(param);
    return *this;
  }
  std::string content;
};
using SavedRecord = TextRecord<Record_Type::mapdatasetting>;
using MemoryRecord = TextRecord<Record_Type::none>;

// The process-wide manager, emptied (queue included) around each test, over a fresh store file.
class DataManagerTest : public testing::Test {
 protected:
  // dir is declared before store because members are initialised in declaration order and the
  // store's path comes from dir.
  DataManagerTest() : store(PreferenceStore::OpenShared(dir.Child("prefs.sqlite"))) { data.Init(); }
  ~DataManagerTest() override {
    // Init must come before Tick: with the records gone, the tick drains leftover queue entries
    // without writing them. The store is closed in this body, before dir is destroyed.
    data.Init();
    data.Tick(0);
    PreferenceStore::CloseShared();
  }

  // What a later run would read: another store on the same file.
  std::optional<std::string> SavedText() const {
    return PreferenceStore(store.path()).GetString("mapdatasetting");
  }

  TempDir dir;
  PreferenceStore& store;
  DataManager& data = *DataManager::Singleton();
};

TEST_F(DataManagerTest, KeepsOneRecordPerClass) {
  EXPECT_EQ(data.GetData<MemoryRecord>(), nullptr);
  const auto first = std::make_shared<MemoryRecord>("a");
  const auto second = std::make_shared<MemoryRecord>("b");
  data.SetData(first, false);
  EXPECT_EQ(data.GetData<MemoryRecord>(), first);
  data.SetData(second, false);
  EXPECT_EQ(data.GetData<MemoryRecord>(), second);
  // Each template argument makes a separate class, so the two record types do not share a slot.
  EXPECT_EQ(data.GetData<SavedRecord>(), nullptr);
}

TEST_F(DataManagerTest, InMemoryRecordsAreNeverSaved) {
  data.SetData(std::make_shared<MemoryRecord>("a"), true);
  data.SaveData<MemoryRecord>(false);
  data.SaveData<MemoryRecord>(true);
  data.Tick(16);
  EXPECT_EQ(store.flushCount(), 0u);
  EXPECT_FALSE(store.HasKey("none"));
}

TEST_F(DataManagerTest, RecordQueuedTwiceIsWrittenOnceWithItsContentAtTheTick) {
  data.SetData(std::make_shared<SavedRecord>("first"), true);
  const auto latest = std::make_shared<SavedRecord>("second");
  data.SetData(latest, true);
  // The queue holds the class, not a copy of the text: "first" and "second" are never written, but
  // this change made after queueing is.
  latest->content = "third";
  EXPECT_EQ(store.flushCount(), 0u);
  EXPECT_EQ(SavedText(), std::nullopt);

  data.Tick(16);
  EXPECT_EQ(store.flushCount(), 1u);
  EXPECT_EQ(SavedText(), "third");
  data.Tick(16);
  EXPECT_EQ(store.flushCount(), 1u);
}

TEST_F(DataManagerTest, SetWithoutSavingQueuesNothingAndImmediateSaveWritesAtOnce) {
  // No record exists yet, so even an immediate save does nothing; the count is still 0 below.
  data.SaveData<SavedRecord>(true);
  data.SetData(std::make_shared<SavedRecord>("kept"), false);
  data.Tick(16);
  EXPECT_EQ(store.flushCount(), 0u);

  data.SaveData<SavedRecord>(true);
  EXPECT_EQ(store.flushCount(), 1u);
  EXPECT_EQ(SavedText(), "kept");
}

TEST_F(DataManagerTest, InitDropsTheRecordsButNotTheQueue) {
  data.SetData(std::make_shared<SavedRecord>("old"), false);
  data.SaveData<SavedRecord>(false);
  data.Init();
  EXPECT_EQ(data.GetData<SavedRecord>(), nullptr);
  // Stored without saving, yet the tick writes it, because the entry queued for the old record
  // stands for the class only.
  data.SetData(std::make_shared<SavedRecord>("new"), false);
  data.Tick(16);
  EXPECT_EQ(SavedText(), "new");
}

TEST_F(DataManagerTest, QueuedClassWhoseRecordIsGoneIsSkipped) {
  data.SetData(std::make_shared<SavedRecord>("old"), true);
  data.Init();
  data.Tick(16);
  EXPECT_EQ(store.flushCount(), 0u);
  // The queue is empty again: a record stored later is not written by the next tick.
  data.SetData(std::make_shared<SavedRecord>("later"), false);
  data.Tick(16);
  EXPECT_EQ(store.flushCount(), 0u);
}

TEST_F(DataManagerTest, DeserializeStoresANewFilledRecordWithoutQueueingIt) {
  const std::shared_ptr<SavedRecord> record = data.Deserialize<SavedRecord>(std::string("filled"));
  EXPECT_EQ(record->content, "filled");
  EXPECT_EQ(data.GetData<SavedRecord>(), record);
  data.Tick(16);
  EXPECT_EQ(store.flushCount(), 0u);
}

TEST_F(DataManagerTest, ClearDropsInMemoryRecordsAndKeepsSavedOnes) {
  data.SetData(std::make_shared<MemoryRecord>("a"), false);
  data.SetData(std::make_shared<SavedRecord>("b"), false);
  // Despite the record type of the same name, MapDataSetting reports Record_Type::none, so Clear
  // drops it like the other in-memory records; only SavedRecord here has a saved type.
  data.SetData(std::make_shared<MapDataSetting>(), false);
  data.SetData(std::make_shared<BagDataSetting>(), false);
  data.SetData(std::make_shared<UserAbilityDataSetting>(), false);
  data.Clear();
  EXPECT_EQ(data.GetData<MemoryRecord>(), nullptr);
  EXPECT_EQ(data.GetData<MapDataSetting>(), nullptr);
  EXPECT_EQ(data.GetData<BagDataSetting>(), nullptr);
  EXPECT_EQ(data.GetData<UserAbilityDataSetting>(), nullptr);
  ASSERT_NE(data.GetData<SavedRecord>(), nullptr);
  EXPECT_EQ(data.GetData<SavedRecord>()->content, "b");
}

TEST_F(DataManagerTest, RecordTextsAreKeptUnderKeysAndFlushedAtOnce) {
  // A missing key reads as empty text, and Save below needs no tick to reach the file.
  EXPECT_EQ(data.Load("missing"), "");
  data.Save("mapdatasetting", R"({"code":"99999"})");
  EXPECT_EQ(store.flushCount(), 1u);
  EXPECT_EQ(data.Load("mapdatasetting"), R"({"code":"99999"})");
  EXPECT_EQ(SavedText(), R"({"code":"99999"})");
}

TEST(RecordTypeTest, NameIsThePreferenceKey) {
  EXPECT_EQ(RecordTypeName(Record_Type::none), "none");
  EXPECT_EQ(RecordTypeName(Record_Type::mapdatasetting), "mapdatasetting");
  EXPECT_EQ(static_cast<int>(Record_Type::none), -1);
  EXPECT_EQ(static_cast<int>(Record_Type::mapdatasetting), 0);
}

}  // namespace
