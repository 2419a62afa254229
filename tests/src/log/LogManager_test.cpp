/*
 * Checks LogManager through the files it leaves on disk, the console delegate and the captured
 * engine log. Each test gets a fresh manager whose data path points at a temporary folder. Entries
 * come in either through the static Log calls, which add a ClientLog prefix and obey the show
 * switch, or straight through PlatformLog::Write, which bypasses both. Later tests push on the
 * limits: rotation by size, a taken target name, an unwritable folder, a full disk and many
 * threads. The rotation counters are static, so tests read them first instead of assuming a start
 * value.
 */
#include "log/LogManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "engine/platform/application.h"
#include "engine/platform/exceptions.h"
#include "engine/platform/paths.h"
#include "engine/platform/regex.h"
#include "engine/scene/game_object.h"
#include "support/engine_fixture.h"
#include "support/file_size_limit.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

using LogUtil::ConsoleLogData;
using LogUtil::LogManager;
namespace fs = std::filesystem;

namespace {

// A missing file reads as an empty string, so a search in it fails the expectation instead of
// throwing. Binary mode keeps line ends exactly as written.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The log folder itself is not created here; tests that plant files before the first entry have to
// create it themselves.
class LogManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    savedDataPath_ = engine::Paths::persistentDataPath();
    engine::Paths::SetPersistentDataPath(dir_.path());
    // A fresh manager, so it writes under this test's folder.
    LogManager::Singleton()->Destroy();
    manager_ = LogManager::Singleton();
  }

  // The delegates set by tests capture local variables by reference, so the delegate must be
  // cleared before anything else can log. The data path goes back last, after the base teardown,
  // so that whatever is logged until then still lands in the temporary folder.
  void TearDown() override {
    LogManager::SetAddLogInConsoleDelegate(nullptr);
    engine::Application::ClearDebugBuildOverride();
    EngineTest::TearDown();
    engine::Paths::SetPersistentDataPath(savedDataPath_);
  }

  fs::path LogDir() const { return fs::path(dir_.path()) / "log"; }
  std::string LogFile(const std::string& name) const { return ReadFile(LogDir() / name); }

  TempDir dir_;
  std::string savedDataPath_;
  LogManager* manager_ = nullptr;
};

TEST_F(LogManagerTest, EntryCarriesTimeSeverityPrefixedMessageAndStackTraceLine) {
  LogManager::LogWarning("careful");
  // Two times are expected: one written in front of the severity, one inside the formatted message
  // after the prefix. The second newline is the empty stack trace line, and \z makes sure that
  // nothing follows this single entry.
  const engine::Regex entry(
      R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \[Warning\] W/\[ClientLog\]:\d{4}-\d{2}-\d{2} )"
      R"(\d{2}:\d{2}:\d{2}:careful\n\n\z)");
  EXPECT_TRUE(entry.IsMatch(LogFile("Warning.log"))) << LogFile("Warning.log");
}

TEST_F(LogManagerTest, EachSeverityGoesToItsOwnFile) {
  LogManager::Log("a log");
  LogManager::LogWarning("a warning");
  LogManager::LogError("an error");
  // The two overloads differ in the file: an exception object is logged under its own type name
  // with a stack trace line, a plain text under "Exception: FAULT_[ClientLog]:".
  LogManager::LogException(engine::FormatException("bad number"));
  LogManager::LogException("described failure");
  engine::PlatformLog::Write(engine::LogType::Assert, "an assertion");

  EXPECT_NE(LogFile("Log.log").find("[Log] D/[ClientLog]:"), std::string::npos);
  EXPECT_NE(LogFile("Warning.log").find("[Warning] W/[ClientLog]:"), std::string::npos);
  EXPECT_NE(LogFile("Error.log").find("[Error] E/[ClientLog]:"), std::string::npos);
  EXPECT_NE(LogFile("Assert.log").find("[Assert] an assertion"), std::string::npos);
  std::string exceptions = LogFile("Exception.log");
  EXPECT_NE(exceptions.find("[Exception] FormatException: bad number\n  at "), std::string::npos);
  EXPECT_NE(exceptions.find("[Exception] Exception: FAULT_[ClientLog]:"), std::string::npos);
  EXPECT_NE(exceptions.find(":described failure"), std::string::npos);
  // No severity maps to Record.log; it is filled through OutPutRecordLog.
  EXPECT_FALSE(fs::exists(LogDir() / "Record.log"));
}

// logWritten concerns plain Log calls, othersWritten the warning, error and exception calls.
struct GateCase {
  const char* name;
  bool debugBuild;
  bool showLog;
  bool logWritten;
  bool othersWritten;
};

void PrintTo(const GateCase& c, std::ostream* os) {
  *os << c.name;
}

// Plain logs need both a debug build and the switch, while the other severities need just the
// switch. A release build with the switch on therefore drops "l" and keeps the rest.
const GateCase kGateCases[] = {
    {"DebugShown", true, true, true, true},
    {"DebugHidden", true, false, false, false},
    {"ReleaseShown", false, true, false, true},
    {"ReleaseHidden", false, false, false, false},
};

class LogManagerGateTest : public LogManagerTest, public testing::WithParamInterface<GateCase> {};

TEST_P(LogManagerGateTest, BuildTypeAndSwitchDecideWhatIsReported) {
  const GateCase& c = GetParam();
  engine::Application::OverrideDebugBuildForTesting(c.debugBuild);
  manager_->m_IsShowLog = c.showLog;
  std::vector<ConsoleLogData> console;
  LogManager::SetAddLogInConsoleDelegate([&](const ConsoleLogData& d) { console.push_back(d); });
  LogCapture capture;

  LogManager::Log("l");
  LogManager::LogWarning("w");
  LogManager::LogError("e");
  LogManager::LogException(engine::IOException("x"));
  LogManager::LogException("m");
  // This entry bypasses the gate and goes to Warning.log in every case, which is why that file is
  // missing from the existence checks below.
  engine::PlatformLog::Write(engine::LogType::Warning, "engine's own");

  EXPECT_EQ(fs::exists(LogDir() / "Log.log"), c.logWritten);
  EXPECT_EQ(fs::exists(LogDir() / "Error.log"), c.othersWritten);
  EXPECT_EQ(fs::exists(LogDir() / "Exception.log"), c.othersWritten);
  // The four others are the warning, the error and the two exceptions. DebugShown gives 1 + 4 = 5
  // reports, ReleaseShown 4, and both hidden cases 0.
  size_t reports = (c.logWritten ? 1 : 0) + (c.othersWritten ? 4 : 0);
  EXPECT_EQ(console.size(), reports);
  // The extra captured entry is the engine's own warning, which the console delegate does not
  // receive.
  EXPECT_EQ(capture.entries().size(), reports + 1);
  // What the engine itself logs is always written.
  EXPECT_NE(LogFile("Warning.log").find("[Warning] engine's own"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Gates, LogManagerGateTest, testing::ValuesIn(kGateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The console gets the message without the leading time and severity tag of the file entry; the
// severity travels separately in the type field.
TEST_F(LogManagerTest, ConsoleReceivesSeverityAndFormattedMessage) {
  std::vector<ConsoleLogData> console;
  LogManager::SetAddLogInConsoleDelegate([&](const ConsoleLogData& d) { console.push_back(d); });
  LogManager::LogError("shown");
  LogManager::LogException(engine::FormatException("thrown"));

  ASSERT_EQ(console.size(), 2u);
  EXPECT_EQ(console[0].type, engine::LogType::Error);
  EXPECT_TRUE(console[0].log.starts_with("E/[ClientLog]:"));
  EXPECT_TRUE(console[0].log.ends_with(":shown"));
  EXPECT_EQ(console[1].type, engine::LogType::Exception);
  EXPECT_NE(console[1].log.find(":FormatException: thrown\n  at "), std::string::npos);
}

// Fills a standard file so that the next entry with `condition` lands exactly on `length`.
void FillBefore(const fs::path& file, size_t length, const std::string& condition) {
  // An entry is the time, the severity tag, the condition and two newlines. With a 19-character
  // time and "fits" that is 19 + 9 + 4 = 32 bytes, so the file is filled with length - 32
  // characters. The length must not be smaller than the entry, or the unsigned subtraction wraps
  // around.
  size_t entry =
      LogManager::TimeText().size() + std::string(" [Log] \n\n").size() + condition.size();
  // The temporary stream closes at the end of this statement, so the filler is on disk before the
  // logger appends to the file.
  std::ofstream(file, std::ios::binary) << std::string(length - entry, 'x');
}

TEST_F(LogManagerTest, RotatesOnlyPastOneMebibyteToTheNextNumber) {
  fs::create_directories(LogDir());
  // Slot 3 counts the rotations of Log.log. The value is the number that the next rotated file
  // will carry.
  int n = LogManager::m_sLogFileCount_[3].load();
  // A file of exactly the maximum length must stay in place; the limit is exceeded only by the
  // entry after it.
  FillBefore(LogDir() / "Log.log", LogManager::kMaxLogFileLength, "fits");
  engine::PlatformLog::Write(engine::LogType::Log, "fits");
  EXPECT_EQ(fs::file_size(LogDir() / "Log.log"), LogManager::kMaxLogFileLength);
  EXPECT_FALSE(fs::exists(LogDir() / ("Log_" + std::to_string(n) + ".log")));

  // Even an empty message adds the time, the tag and two newlines, which takes the file over the
  // limit. Rotation follows the write, so this entry is found whole in the rotated file and
  // Log.log is gone until the next one.
  engine::PlatformLog::Write(engine::LogType::Log, "");
  EXPECT_FALSE(fs::exists(LogDir() / "Log.log"));
  fs::path rotated = LogDir() / ("Log_" + std::to_string(n) + ".log");
  EXPECT_EQ(fs::file_size(rotated), LogManager::kMaxLogFileLength +
                                        std::string(" [Log] \n\n").size() +
                                        LogManager::TimeText().size());

  engine::PlatformLog::Write(engine::LogType::Log, "fresh");
  EXPECT_NE(LogFile("Log.log").find("[Log] fresh"), std::string::npos);
}

TEST_F(LogManagerTest, ATakenNumberFailsIsReportedAndTheNextEntryTriesTheNextNumber) {
  fs::create_directories(LogDir());
  int n = LogManager::m_sLogFileCount_[0].load();
  fs::path taken = LogDir() / ("Error_" + std::to_string(n) + ".log");
  std::ofstream(taken) << "an earlier run";
  // Error.log starts at the limit, so the very first entry triggers a move to the number that is
  // already taken.
  std::ofstream(LogDir() / "Error.log", std::ios::binary)
      << std::string(LogManager::kMaxLogFileLength, 'x');
  LogCapture capture;

  engine::PlatformLog::Write(engine::LogType::Error, "first");
  // The move must not overwrite the earlier file, and Error.log stays where it is, with the first
  // entry in it.
  EXPECT_EQ(ReadFile(taken), "an earlier run");
  EXPECT_TRUE(fs::exists(LogDir() / "Error.log"));
  std::vector<std::string> reports = capture.conditions(engine::LogType::Exception);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].starts_with("IOException: Could not move")) << reports[0];
  EXPECT_NE(LogFile("Exception.log").find("[Exception] IOException: Could not move"),
            std::string::npos);

  // Error.log is still too long, so this entry triggers another move. The failed attempt has used
  // up its number, hence the target n + 1, and both entries travel together.
  engine::PlatformLog::Write(engine::LogType::Error, "second");
  fs::path next = LogDir() / ("Error_" + std::to_string(n + 1) + ".log");
  ASSERT_TRUE(fs::exists(next));
  EXPECT_NE(ReadFile(next).find("[Error] second"), std::string::npos);
  EXPECT_FALSE(fs::exists(LogDir() / "Error.log"));
}

TEST_F(LogManagerTest, AFailingWriteIsReportedOnceWithoutRecursing) {
  // A plain file where the log folder should be: every write fails, the report's too.
  std::ofstream(LogDir()) << "not a folder";
  LogCapture capture;

  LogManager::LogError("lost");

  std::vector<std::string> reports = capture.conditions(engine::LogType::Exception);
  // The report of the failed write cannot be written either. Exactly one exception entry shows
  // that this second failure is not reported again, which would otherwise go on without end.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].starts_with("IOException: ")) << reports[0];
  EXPECT_EQ(capture.conditions(engine::LogType::Error).size(), 1u);
}

TEST_F(LogManagerTest, OnAFullDiskEveryEntryStaysWholeAndTheNextStartsOnItsOwnLine) {
  const std::string padding(100, 'p');
  const auto write = [&](const std::string& name) {
    engine::PlatformLog::Write(engine::LogType::Warning, name + padding);
  };
  {
    LogCapture capture;
    // The limit ends with this block, so the "after" entries below are written with space
    // available again.
    FileSizeLimit limit(1000);
    // About 140 bytes an entry: the eighth one is cut off by the limit in its middle.
    for (int i = 0; i < 12; ++i) write("full" + std::to_string(i));
    EXPECT_FALSE(capture.conditions(engine::LogType::Exception).empty()) << "failures reported";
  }
  for (int i = 0; i < 3; ++i) write("after" + std::to_string(i));

  std::istringstream lines(LogFile("Warning.log"));
  const engine::Regex entryLine(
      R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \[Warning\] (\w+?\d+)p{100}\z)");
  std::vector<std::string> names;
  std::string line;
  // Each entry takes two lines, the text and an empty stack trace line, so the loop reads them in
  // pairs. A leftover fragment of a cut entry would fail the pattern or shift the pairs.
  while (std::getline(lines, line)) {
    ASSERT_TRUE(entryLine.IsMatch(line)) << line;
    // The pattern covers the whole line, so replacing the match with group 1 leaves just the
    // entry's name.
    names.push_back(entryLine.ReplaceAll(line, "$1"));
    ASSERT_TRUE(std::getline(lines, line));
    ASSERT_EQ(line, "") << "stack trace line";
  }
  // An entry takes 19 + 11 + 5 + 100 + 2 = 137 bytes. Seven make 959, and the eighth would reach
  // 1096, past the limit of 1000. full7 to full11 are therefore lost completely, and after0
  // follows full6 directly.
  const std::vector<std::string> expected = {"full0", "full1", "full2",  "full3",  "full4",
                                             "full5", "full6", "after0", "after1", "after2"};
  EXPECT_EQ(names, expected);
}

// 4800 entries of at least 432 bytes come to about 2 MB, enough to force a rotation while the
// threads are still writing.
TEST_F(LogManagerTest, EightThreadsLoseAndTearNoEntryAcrossRotations) {
  constexpr int kThreads = 8;
  constexpr int kEntries = 600;
  const std::string padding(400, 'p');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &padding] {
      for (int i = 0; i < kEntries; ++i)
        engine::PlatformLog::Write(engine::LogType::Log,
                                   "t" + std::to_string(t) + "-" + std::to_string(i) + padding);
    });
  }
  // All writers must have finished before the files are read, or the last entries could be missed.
  for (std::thread& thread : threads) thread.join();

  // A multiset keeps duplicates. Its size reveals lost entries, and the comparison with a plain
  // set reveals an entry written twice that would hide a lost one.
  std::multiset<std::string> seen;
  int files = 0;
  const engine::Regex entryLine(
      R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \[Log\] (t\d+-\d+)p{400}\z)");
  // Every file in the folder is read, so a failure report in Exception.log would break the pattern
  // and fail the test too.
  for (const auto& file : fs::directory_iterator(LogDir())) {
    ++files;
    std::istringstream lines(ReadFile(file.path()));
    std::string line;
    while (std::getline(lines, line)) {
      ASSERT_TRUE(entryLine.IsMatch(line)) << file.path() << ": " << line;
      seen.insert(entryLine.ReplaceAll(line, "$1"));
      ASSERT_TRUE(std::getline(lines, line));
      ASSERT_EQ(line, "") << "stack trace line";
    }
  }
  EXPECT_GT(files, 1) << "the test should rotate";
  EXPECT_EQ(seen.size(), size_t{kThreads * kEntries});
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), seen.size());
}

TEST_F(LogManagerTest, LockersExistOnlyForTheSixStandardFiles) {
  // Lockers are looked up by full path: a rotated name in the right folder and a standard name in
  // another folder both give null.
  std::string dir = dir_.path() + "/log/";
  for (const char* name : {"Error", "Assert", "Warning", "Log", "Exception", "Record"})
    EXPECT_NE(LogManager::GetLogLocker(dir + name + ".log"), nullptr) << name;
  EXPECT_EQ(LogManager::GetLogLocker(dir + "Log_0.log"), nullptr);
  EXPECT_EQ(LogManager::GetLogLocker(dir_.path() + "/other/Log.log"), nullptr);
}

// Neither time, severity nor newline is added, so two records run together unless the caller ends
// the first one with a newline.
TEST_F(LogManagerTest, RecordLogAppendsTextUnchanged) {
  manager_->OutPutRecordLog("one");
  manager_->OutPutRecordLog("two\n");
  EXPECT_EQ(LogFile("Record.log"), "onetwo\n");
}

TEST_F(LogManagerTest, SingletonIsRecreatedAfterItsObjectWasDestroyed) {
  EXPECT_EQ(LogManager::Singleton(), manager_);
  engine::GameObject* object = &manager_->gameObject();
  EXPECT_EQ(object->name(), "LogManager");
  manager_->Destroy();
  LogManager* fresh = LogManager::Singleton();
  EXPECT_NE(engine::GameObject::Find("LogManager"), nullptr);
  // If the destroyed manager were still listening to the engine log, this one error would be
  // written twice.
  LogManager::LogError("once");
  // The destroyed instance no longer writes: one entry, not two.
  std::string errors = LogFile("Error.log");
  size_t entries = 0;
  // Moving on by one character after each hit finds every occurrence of the tag followed by the
  // prefix, one per entry.
  for (size_t at = errors.find("] E/[ClientLog]"); at != std::string::npos;
       at = errors.find("] E/[ClientLog]", at + 1))
    ++entries;
  EXPECT_EQ(entries, 1u) << errors;
  EXPECT_NE(fresh, nullptr);
}

}  // namespace
