#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/platform/file_io.h"
#include "engine/platform/log.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"

namespace LogUtil {

// One entry handed to the on-screen console.
struct ConsoleLogData {
  engine::LogType type;
  std::string log;
};

using AddLogInConsoleDelegate = std::function<void(const ConsoleLogData&)>;

// The lock of one standard log file, with the file kept open between appends.
struct LogFileLock {
  std::mutex mutex;
  engine::AppendOnlyFile file;
};

// The module's logging: prefixed, time-stamped reports to the platform log and the console, and
// the writer that appends every platform log message to a per-severity file under
// <persistent data>/log/, moving a file past 1 MiB aside to a numbered name.
//
// The entry points and Singleton run on the main thread; the file writer runs on whichever
// thread logged, so everything it touches is static and guarded.
class LogManager : public engine::Behaviour {
 public:
  static constexpr std::uint64_t kMaxLogFileLength = 1048576;
  static constexpr int kLogFileCount = 6;
  static constexpr int kRecordFileIndex = 5;

  static LogManager* Singleton();
  static void SetAddLogInConsoleDelegate(AddLogInConsoleDelegate dele);

  static void Log(std::string_view o);
  static void LogWarning(std::string_view o);
  static void LogError(std::string_view o);
  static void LogException(const std::exception& e);
  static void LogException(std::string_view message);

  // The local date and time as entries show it, to the second.
  static std::string TimeText();

  void Destroy();
  void AddLogInConsole(engine::LogType type, const std::string& context);

  // The file writer. Static: it runs on any thread and must not depend on the component's life.
  static void OutPutLog(std::string_view condition, std::string_view stackTrace,
                        engine::LogType type);
  static void OutPutRecordLog(const std::string& condition);
  static void DirectoryCreate(const std::string& dirName);
  // Returns the file's length after the append.
  static std::uint64_t FileAppendText(const std::string& fileName, const std::string& content);
  static void FileMove(const std::string& sourceFileName, const std::string& destFileName);
  // The lock of a standard log file; absent for any other name (rotated ones included).
  static LogFileLock* GetLogLocker(const std::string& fileName);

  std::unique_ptr<engine::Component> Clone() const override;

  // Read by the file writer's failure report on any thread, so atomic.
  std::atomic<bool> m_IsShowLog{true};

  // The next rotation number of each file; starts at 0 in every process, kept in memory only.
  inline static std::array<std::atomic<std::int32_t>, kLogFileCount> m_sLogFileCount_{};

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct LogPaths {
    std::string m_sLogStorePath_;
    std::array<std::string, kLogFileCount> m_sLogFilePath_;
    // The lock of each standard file, found once rather than looked up for every entry.
    std::array<LogFileLock*, kLogFileCount> m_sLogFileLock_{};
    // Whether the folder was made sure of; cleared when a write fails, in case it went away.
    mutable std::atomic<bool> directoryChecked{false};
  };

  static LogManager* Instance();
  // This thread's copy of TimeText, refreshed once a second.
  static std::string_view ThreadTimeText();
  static void Report(engine::LogType type, std::string_view prefix, std::string_view text);
  static void EnsureLogDirectory(const LogPaths& paths);
  static void CreateLogDirectory(const LogPaths& paths);
  static std::uint64_t AppendToStandardFile(const LogPaths& paths, int index,
                                            std::string_view content);
  static void RotateIfTooLong(const LogPaths& paths, int index, std::uint64_t length);
  static void Rotate(const LogPaths& paths, int index);
  static std::shared_ptr<const LogPaths> CurrentPaths();
  static void WriteEntry(const LogPaths& paths, int index, std::string_view entry);
  // For entries logged while this thread ends, after its reused state is gone.
  static void OutPutLogWithOwnBuffer(std::string_view condition, std::string_view stackTrace,
                                     engine::LogType type);
  static void ReportWriteFailure(const LogPaths& paths, const std::exception& e);
  // What a thread reuses from one entry to the next; defined beside the writer.
  struct ThreadWriter;
  static void Unsubscribe();

  inline static engine::Ref<LogManager> m_LogManager_;
  // The same instance for reads off the main thread, which must not touch the scene.
  inline static std::atomic<LogManager*> s_AnyThreadInstance_{nullptr};
  inline static AddLogInConsoleDelegate m_sAddLogInConsoleDelegate_;
  // Replaced whole at start-up, counted by s_PathsVersion_; writers keep a snapshot per thread.
  inline static std::mutex s_PathsLock_;
  inline static std::shared_ptr<const LogPaths> s_Paths_;
  inline static std::atomic<std::uint64_t> s_PathsVersion_{0};
  inline static engine::LogSubscription s_MainThreadSubscription_ = 0;
  inline static engine::LogSubscription s_AnyThreadSubscription_ = 0;
};

}  // namespace LogUtil
