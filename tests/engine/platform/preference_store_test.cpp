// Sections: values and kinds; flushing; damaged files; a writer killed at any moment.
#include "engine/platform/preference_store.h"

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::LogType;
using engine::PreferenceStore;
using testing::HasSubstr;

// Reads the bytes unchanged. A file that cannot be opened gives the empty text, so a comparison
// fails instead of the test crashing.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PreferenceStoreTest : public testing::Test {
 protected:
  std::string file() const { return dir.Child("prefs/store.sqlite"); }

  TempDir dir;
  LogCapture log;
};

// ---- Values and kinds ----

TEST_F(PreferenceStoreTest, ValuesSurviveReopeningWithTheirKinds) {
  // These values need more than a plain comparison: NaN is unequal to itself, and -0.0 equals 0.0,
  // so the checks below use isnan and the sign bit as well.
  const float floats[] = {0.1f,
                          -0.0f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  {
    // The block destroys this store before the next one opens, so the values read later come from
    // the file.
    PreferenceStore store(file());
    store.SetInt("min", std::numeric_limits<std::int32_t>::min());
    store.SetInt("max", std::numeric_limits<std::int32_t>::max());
    for (std::size_t i = 0; i < std::size(floats); ++i)
      store.SetFloat("f" + std::to_string(i), floats[i]);
    // The length is given because a plain literal would end at the NUL: two characters of 3 bytes,
    // the NUL and "map" make 10. The key below is 3 + 1 + 8 = 12 bytes.
    store.SetString("text", std::string("阅读\0map", 10));
    store.SetString("empty", "");
    store.SetString(std::string("key\0with nul", 12), "x");
    ASSERT_TRUE(store.Flush());
  }
  PreferenceStore store(file());
  EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    SCOPED_TRACE(i);
    const std::optional<float> value = store.GetFloat("f" + std::to_string(i));
    ASSERT_TRUE(value.has_value());
    if (std::isnan(floats[i])) {
      EXPECT_TRUE(std::isnan(*value));
      continue;
    }
    EXPECT_EQ(*value, floats[i]);
    EXPECT_EQ(std::signbit(*value), std::signbit(floats[i]));
  }
  EXPECT_EQ(store.GetString("text"), std::string("阅读\0map", 10));
  EXPECT_EQ(store.GetString("empty"), "");
  EXPECT_EQ(store.GetString(std::string("key\0with nul", 12)), "x");
  // A key cut at its NUL would have been stored as "key"; finding nothing there shows that the
  // whole key was kept.
  EXPECT_EQ(store.GetString("key"), std::nullopt);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(PreferenceStoreTest, AKeyAnswersOnlyForTheKindItHolds) {
  PreferenceStore store(file());
  store.SetInt("k", 7);
  EXPECT_EQ(store.GetFloat("k"), std::nullopt);
  EXPECT_EQ(store.GetString("k"), std::nullopt);
  // A key holds one kind at a time, so setting the text replaces the integer instead of standing
  // beside it.
  store.SetString("k", "seven");
  EXPECT_EQ(store.GetInt("k"), std::nullopt);
  EXPECT_EQ(store.GetString("k"), "seven");
}

TEST_F(PreferenceStoreTest, DeletingOneOrAllReachesTheFileAtTheFlush) {
  {
    PreferenceStore store(file());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    store.Flush();
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    store.Flush();
  }
  {
    PreferenceStore store(file());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    store.DeleteAll();
    // Set after the wipe and before the flush, so the flush has to keep the order of the two:
    // "after" survives, while "b" and "c" go.
    store.SetInt("after", 4);
    EXPECT_FALSE(store.HasKey("b"));
    store.Flush();
  }
  PreferenceStore store(file());
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_FALSE(store.HasKey("c"));
  EXPECT_EQ(store.GetInt("after"), 4);
}

// ---- Flushing ----

TEST_F(PreferenceStoreTest, OnlyFlushedChangesReachTheFileEachFlushOneTransaction) {
  PreferenceStore writer(file());
  writer.SetInt("a", 1);
  writer.SetInt("b", 2);
  // A second store on the same path sees what the file holds, which is nothing before the flush.
  EXPECT_FALSE(PreferenceStore(file()).HasKey("a"));

  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(writer.flushCount(), 1u);
  // With nothing pending a flush succeeds without a transaction, so the count stays at 1.
  EXPECT_TRUE(writer.Flush());
  EXPECT_EQ(writer.flushCount(), 1u);
  writer.SetInt("c", 3);

  const PreferenceStore reader(file());
  EXPECT_EQ(reader.GetInt("a"), 1);
  EXPECT_EQ(reader.GetInt("b"), 2);
  EXPECT_FALSE(reader.HasKey("c"));
}

// ---- Damaged files ----

TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"NotADatabase", "this is not a database, just some text that is long enough"},
      {"TruncatedDatabase",
       [&] {
         {
           // 500 values of 100 bytes need over 50000 bytes, so the 6000 kept below start with a
           // proper header but lack most pages. The block closes the store before the file is
           // read.
           PreferenceStore store(dir.Child("whole.sqlite"));
           for (int i = 0; i < 500; ++i)
             store.SetString("k" + std::to_string(i), std::string(100, 'v'));
           store.Flush();
         }
         return ReadFile(dir.Child("whole.sqlite")).substr(0, 6000);
       }()},
      {"ForeignTableOfTheSameName",
       [&] {
         // A sound database whose table has other columns: it opens without trouble, and the
         // mismatch shows first in the table itself.
         const std::string foreign = dir.Child("foreign.sqlite");
         sqlite3* db = nullptr;
         sqlite3_open(foreign.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE preferences (name TEXT, data BLOB)", nullptr, nullptr,
                      nullptr);
         sqlite3_close(db);
         return ReadFile(foreign);
       }()},
  };
  for (const auto& data : cases) {
    SCOPED_TRACE(data.name);
    // Each case expects exactly one error, so those of the case before must be gone.
    log.Clear();
    const std::string path = dir.WriteFile(std::string(data.name) + ".sqlite", data.content);
    {
      PreferenceStore store(path);
      EXPECT_TRUE(store.persistent());
      EXPECT_FALSE(store.HasKey("k0"));
      store.SetInt("fresh", 1);
      EXPECT_TRUE(store.Flush());
    }
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing kilobytes of binary content.
    EXPECT_TRUE(ReadFile(path + ".corrupt") == data.content) << "moved-aside file differs";
    const std::vector<std::string> errors = log.conditions(LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("is not readable"));
    EXPECT_THAT(errors[0], HasSubstr("moved it to " + path + ".corrupt"));
    // Reopening proves that a usable file took the place of the damaged one.
    EXPECT_EQ(PreferenceStore(path).GetInt("fresh"), 1);
  }
}

TEST_F(PreferenceStoreTest, EarlierMovedAsideFilesAreKept) {
  const std::string path =
      dir.WriteFile("store.sqlite", "garbage one, long enough to be read as a header");
  // The temporary store is destroyed at the end of the statement, so the file is closed before the
  // next line writes over it.
  PreferenceStore(path).Flush();
  dir.WriteFile("store.sqlite", "garbage two, long enough to be read as a header");
  // A write-ahead log left by the first store would not belong to the new content. Removing a file
  // that does not exist is no error.
  std::filesystem::remove(path + "-wal");
  PreferenceStore(path).Flush();
  EXPECT_THAT(ReadFile(path + ".corrupt"), HasSubstr("garbage one"));
  EXPECT_THAT(ReadFile(path + ".corrupt.1"), HasSubstr("garbage two"));
}

TEST_F(PreferenceStoreTest, UnreachableFileLeavesValuesInMemoryOnly) {
  dir.WriteFile("blocker", "a file where a folder should be");
  // The parent of this path is a plain file, so no database can be created there. The store still
  // answers from memory, and Flush reports false because nothing was saved.
  PreferenceStore store(dir.Child("blocker/store.sqlite"));
  EXPECT_FALSE(store.persistent());
  store.SetInt("a", 1);
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_FALSE(store.Flush());
  const std::vector<std::string> errors = log.conditions(LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("values are kept in memory only"));
  EXPECT_EQ(ReadFile(dir.Child("blocker")), "a file where a folder should be");
}

// ---- A writer killed at any moment ----

// Runs in the child: flushes a growing counter and one new key per round, and reports each
// completed flush through `report`.
[[noreturn]] void WriteUntilKilled(const std::string& path, int report) {
  PreferenceStore store(path);
  // Goes on from the stored counter, so a later child adds new keys after those of the one killed
  // before it.
  for (std::int32_t round = store.GetInt("counter").value_or(0) + 1;; ++round) {
    store.SetInt("counter", round);
    store.SetString("key" + std::to_string(round), "value " + std::to_string(round));
    store.SetFloat("half", static_cast<float>(round) / 2);
    // The flush comes before the report, so a reported round has been committed. _exit skips the
    // exit handlers and buffered output inherited from the test process.
    if (!store.Flush()) _exit(1);
    if (write(report, &round, sizeof round) != sizeof round) _exit(2);
  }
}

// The last round the child reported before it died.
std::int32_t KillAfter(int rounds, const std::string& path) {
  int pipeEnds[2];
  EXPECT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    WriteUntilKilled(path, pipeEnds[1]);
  }
  // The parent's copy of the write end must go, or the reads after the kill would wait forever
  // instead of meeting the end of the pipe.
  close(pipeEnds[1]);
  std::int32_t last = 0;
  std::int32_t round = 0;
  for (int seen = 0; seen < rounds; ++seen) {
    pollfd ready{pipeEnds[0], POLLIN, 0};
    // A writer that stalls for 10 seconds fails the test instead of hanging it.
    if (poll(&ready, 1, 10000) <= 0 || read(pipeEnds[0], &round, sizeof round) != sizeof round) {
      ADD_FAILURE() << "the writer stopped reporting after " << seen << " rounds";
      break;
    }
    last = round;
  }
  kill(child, SIGKILL);
  int status = 0;
  // Waiting makes sure the child is gone before the caller opens the file. Its reports may still
  // be in the pipe, so they are read to the end to find the last one.
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
  while (read(pipeEnds[0], &round, sizeof round) == sizeof round) last = round;
  close(pipeEnds[0]);
  return last;
}

TEST_F(PreferenceStoreTest, KilledWriterKeepsEveryFlushedValue) {
  const std::string path = file();
  std::int32_t first = 1;
  // The file is kept from one kill to the next, so later writers start from a database whose last
  // writer died.
  for (const int rounds : {1, 37, 150}) {
    SCOPED_TRACE(rounds);
    const std::int32_t reported = KillAfter(rounds, path);
    const PreferenceStore store(path);
    ASSERT_TRUE(store.persistent());
    const std::int32_t counter = store.GetInt("counter").value_or(0);
    // The flush after the last report may have committed before the kill.
    EXPECT_GE(counter, reported);
    // A child killed between its flush and its report leaves one round more than was reported: 38
    // stored when 37 was the last one read.
    EXPECT_LE(counter, reported + 1);
    for (std::int32_t round = first; round <= counter; ++round)
      ASSERT_EQ(store.GetString("key" + std::to_string(round)), "value " + std::to_string(round));
    // Written in the same flush as the counter, so half a transaction would show as a mismatch.
    EXPECT_EQ(store.GetFloat("half"), static_cast<float>(counter) / 2);
    first = counter + 1;
  }
  EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
  EXPECT_TRUE(log.conditions(LogType::Error).empty());
}

}  // namespace
