#include "log/LogManager.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/exceptions.h"
#include "engine/platform/paths.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace LogUtil {
namespace {

constexpr const char* kRecordName = "Record";

// One lock per standard file, keyed by the bare file name; made once, never changed.
std::map<std::string, LogFileLock>& m_sLogFileLocker_() {
  static auto* lockers = [] {
    auto* map = new std::map<std::string, LogFileLock>();
    for (const char* name : {"Error", "Assert", "Warning", "Log", "Exception", kRecordName})
      map->try_emplace(std::string(name) + ".log");
    return map;
  }();
  return *lockers;
}

// A report of a failed file write is itself written to a file; if that fails too on this thread,
// it must not be reported again.
thread_local bool t_ReportingWriteFailure = false;

std::string DirectoryPart(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

std::string WithoutExtension(const std::string& path) {
  return std::filesystem::path(path).replace_extension().string();
}

// Runs a file-system step, turning the library's failures into our I/O failure.
template <class Step>
auto FileSystemStep(Step step) {
  try {
    return step();
  } catch (const std::filesystem::filesystem_error& e) {
    throw engine::IOException(e.what());
  }
}

}  // namespace

LogManager* LogManager::Singleton() {
  if (LogManager* current = m_LogManager_.get()) return current;
  engine::GameObject* object = engine::GameObject::Create("LogManager");
  return object->AddComponent<LogManager>();
}

LogManager* LogManager::Instance() {
  if (engine::PlatformLog::IsMainThread()) return Singleton();
  return s_AnyThreadInstance_.load();
}

void LogManager::Awake() {
  gameObject().MarkDontDestroyOnLoad();
  m_LogManager_ = this;
  s_AnyThreadInstance_ = this;
  Unsubscribe();
  s_MainThreadSubscription_ = engine::PlatformLog::SubscribeMainThread(&LogManager::OutPutLog);
  s_AnyThreadSubscription_ = engine::PlatformLog::SubscribeAnyThread(&LogManager::OutPutLog);

  auto paths = std::make_shared<LogPaths>();
  paths->m_sLogStorePath_ = engine::Paths::persistentDataPath() + "/log/";
  for (int type = 0; type < kLogFileCount; ++type) {
    std::string name = type == kRecordFileIndex
                           ? std::string(kRecordName)
                           : engine::LogTypeName(static_cast<engine::LogType>(type));
    paths->m_sLogFilePath_[type] = paths->m_sLogStorePath_ + name + ".log";
    paths->m_sLogFileLock_[type] = &m_sLogFileLocker_().at(name + ".log");
  }
  std::lock_guard lock(s_PathsLock_);
  s_Paths_ = std::move(paths);
  s_PathsVersion_.fetch_add(1, std::memory_order_release);
}

void LogManager::OnDestroy() {
  if (m_LogManager_.get() != this) return;
  Unsubscribe();
  m_LogManager_.Reset();
  s_AnyThreadInstance_ = nullptr;
}

void LogManager::Unsubscribe() {
  engine::PlatformLog::Unsubscribe(s_MainThreadSubscription_);
  engine::PlatformLog::Unsubscribe(s_AnyThreadSubscription_);
  s_MainThreadSubscription_ = s_AnyThreadSubscription_ = 0;
}

void LogManager::Destroy() {
  if (m_LogManager_.get() != this) return;
  engine::DestroyImmediate(&gameObject());
}

std::unique_ptr<engine::Component> LogManager::Clone() const {
  auto copy = std::make_unique<LogManager>();
  copy->m_IsShowLog = m_IsShowLog.load();
  copy->SetEnabled(enabled());
  return copy;
}

std::shared_ptr<const LogManager::LogPaths> LogManager::CurrentPaths() {
  std::lock_guard lock(s_PathsLock_);
  return s_Paths_;
}

// --- Entry points ---------------------------------------------------------------------------

void LogManager::SetAddLogInConsoleDelegate(AddLogInConsoleDelegate dele) {
  m_sAddLogInConsoleDelegate_ = std::move(dele);
}

std::string LogManager::TimeText() {
  return std::string(ThreadTimeText());
}

std::string_view LogManager::ThreadTimeText() {
  // Plain storage, so it stays usable by entries logged while the thread ends.
  thread_local std::time_t cachedSecond = -1;
  thread_local char cachedText[32];
  thread_local std::size_t cachedLength = 0;
  std::time_t now = std::time(nullptr);
  if (now != cachedSecond) {
    std::tm local{};
    localtime_r(&now, &local);
    cachedLength = std::strftime(cachedText, sizeof cachedText, "%Y-%m-%d %H:%M:%S", &local);
    cachedSecond = now;
  }
  return {cachedText, cachedLength};
}

void LogManager::Report(engine::LogType type, std::string_view prefix, std::string_view text) {
  LogManager* instance = Instance();
  if (instance != nullptr && !instance->m_IsShowLog) return;
  std::string_view time = ThreadTimeText();
  std::string message;
  message.reserve(prefix.size() + time.size() + 1 + text.size());
  message.append(prefix).append(time).append(":").append(text);
  engine::PlatformLog::Write(type, message);
  if (instance != nullptr && engine::PlatformLog::IsMainThread())
    instance->AddLogInConsole(type, message);
}

void LogManager::Log(std::string_view o) {
  if (!engine::Application::isDebugBuild()) return;
  Report(engine::LogType::Log, "D/[ClientLog]:", o);
}

void LogManager::LogWarning(std::string_view o) {
  Report(engine::LogType::Warning, "W/[ClientLog]:", o);
}

void LogManager::LogError(std::string_view o) {
  Report(engine::LogType::Error, "E/[ClientLog]:", o);
}

void LogManager::LogException(const std::exception& e) {
  LogManager* instance = Instance();
  if (instance != nullptr && !instance->m_IsShowLog) return;
  std::string message = "FAULT_[ClientLog]:" + TimeText() + ":" + engine::RenderException(e);
  engine::PlatformLog::WriteException(e);
  if (instance != nullptr && engine::PlatformLog::IsMainThread())
    instance->AddLogInConsole(engine::LogType::Exception, message);
}

void LogManager::LogException(std::string_view message) {
  LogManager* instance = Instance();
  if (instance != nullptr && !instance->m_IsShowLog) return;
  std::string formatted = "FAULT_[ClientLog]:" + TimeText() + ":" + std::string(message);
  engine::PlatformLog::WriteException(engine::Exception(formatted));
  if (instance != nullptr && engine::PlatformLog::IsMainThread())
    instance->AddLogInConsole(engine::LogType::Exception, formatted);
}

void LogManager::AddLogInConsole(engine::LogType type, const std::string& context) {
  if (m_sAddLogInConsoleDelegate_) m_sAddLogInConsoleDelegate_(ConsoleLogData{type, context});
}

// --- File writer ----------------------------------------------------------------------------

namespace {

// Set when this thread's writer state is destroyed (at the thread's exit); trivially destructible,
// so it is still readable by entries logged after that, from destructors of statics say.
thread_local bool t_ThreadWriterGone = false;

// " [Error] " and so on, by severity, each padded to a fixed width so that it is copied as one
// block whatever its length.
struct SeverityTag {
  static constexpr std::size_t kWidth = 16;
  std::array<char, kWidth> bytes{};
  std::size_t length = 0;
};

constexpr SeverityTag MakeTag(engine::LogType type) {
  SeverityTag tag;
  std::size_t at = 0;
  for (char c : std::string_view(" [")) tag.bytes[at++] = c;
  for (char c : std::string_view(engine::LogTypeName(type))) tag.bytes[at++] = c;
  for (char c : std::string_view("] ")) tag.bytes[at++] = c;
  tag.length = at;
  return tag;
}

// By severity; the caller checks the severity's range.
constexpr std::array<SeverityTag, 5> kSeverityTags = {
    MakeTag(engine::LogType::Error), MakeTag(engine::LogType::Assert),
    MakeTag(engine::LogType::Warning), MakeTag(engine::LogType::Log),
    MakeTag(engine::LogType::Exception)};

char* CopyTo(char* out, std::string_view text) {
  return std::copy(text.begin(), text.end(), out);
}

[[gnu::noinline]] void Grow(std::vector<char>& buffer, std::size_t size) {
  buffer.resize(std::max(size, 2 * buffer.size()));
}

// Fills `buffer` (grown, never shrunk) with the entry and returns it. Each text is copied once;
// inline, as this runs for every entry.
[[gnu::always_inline]] inline std::string_view FormatEntry(std::vector<char>& buffer,
                                                           std::string_view time,
                                                           std::string_view condition,
                                                           std::string_view stackTrace,
                                                           engine::LogType type) {
  const SeverityTag& tag = kSeverityTags[static_cast<std::size_t>(type)];
  const std::size_t length =
      time.size() + tag.length + condition.size() + 1 + stackTrace.size() + 1;
  // Room for the whole padded tag, which the message then partly overwrites.
  const std::size_t room = length + SeverityTag::kWidth;
  if (buffer.size() < room) Grow(buffer, room);
  char* out = CopyTo(buffer.data(), time);
  std::memcpy(out, tag.bytes.data(), SeverityTag::kWidth);
  out = CopyTo(out + tag.length, condition);
  *out++ = '\n';
  if (!stackTrace.empty()) out = CopyTo(out, stackTrace);
  *out = '\n';
  return {buffer.data(), length};
}

}  // namespace

// The entry buffer and the paths as this thread last saw them (taken again only after a start-up
// replaced them), so that an entry costs no allocation and takes no lock other threads share.
struct LogManager::ThreadWriter {
  std::vector<char> entry;
  std::shared_ptr<const LogPaths> paths;
  std::uint64_t pathsVersion = 0;

  ~ThreadWriter() { t_ThreadWriterGone = true; }

  // Absent once this thread's writer is gone.
  static ThreadWriter* Current() {
    thread_local ThreadWriter writer;
    return t_ThreadWriterGone ? nullptr : &writer;
  }

  const LogPaths* Paths() {
    std::uint64_t version = s_PathsVersion_.load(std::memory_order_acquire);
    if (version != pathsVersion) {
      paths = CurrentPaths();
      pathsVersion = version;
    }
    return paths.get();
  }
};

// Inline: these run for every entry.
inline std::uint64_t LogManager::AppendToStandardFile(const LogPaths& paths, int index,
                                                      std::string_view content) {
  LogFileLock& locker = *paths.m_sLogFileLock_[index];
  std::lock_guard lock(locker.mutex);
  return locker.file.Append(paths.m_sLogFilePath_[index], content);
}

inline void LogManager::RotateIfTooLong(const LogPaths& paths, int index, std::uint64_t length) {
  if (length > kMaxLogFileLength) Rotate(paths, index);
}

void LogManager::Rotate(const LogPaths& paths, int index) {
  const std::string& path = paths.m_sLogFilePath_[index];
  int n = m_sLogFileCount_[index].fetch_add(1);
  FileMove(path, WithoutExtension(path) + "_" + std::to_string(n) + ".log");
}

inline void LogManager::EnsureLogDirectory(const LogPaths& paths) {
  // Checked once per start-up and again whenever the folder may have gone.
  if (!paths.directoryChecked.load(std::memory_order_acquire)) CreateLogDirectory(paths);
}

void LogManager::CreateLogDirectory(const LogPaths& paths) {
  DirectoryCreate(paths.m_sLogStorePath_);
  paths.directoryChecked.store(true, std::memory_order_release);
}

void LogManager::OutPutLog(std::string_view condition, std::string_view stackTrace,
                           engine::LogType type) {
  int index = static_cast<int>(type);
  if (index < 0 || index > static_cast<int>(engine::LogType::Exception)) return;
  ThreadWriter* writer = ThreadWriter::Current();
  if (writer == nullptr) {
    OutPutLogWithOwnBuffer(condition, stackTrace, type);
    return;
  }
  const LogPaths* paths = writer->Paths();
  if (paths == nullptr) return;
  WriteEntry(*paths, index,
             FormatEntry(writer->entry, ThreadTimeText(), condition, stackTrace, type));
}

void LogManager::OutPutLogWithOwnBuffer(std::string_view condition, std::string_view stackTrace,
                                        engine::LogType type) {
  std::shared_ptr<const LogPaths> paths = CurrentPaths();
  if (!paths) return;
  std::vector<char> entry;
  WriteEntry(*paths, static_cast<int>(type),
             FormatEntry(entry, ThreadTimeText(), condition, stackTrace, type));
}

// Inline, as it runs for every entry. Only the failure report logs again on this thread, after
// the last use of `paths` and `entry` (which a nested entry may replace).
inline void LogManager::WriteEntry(const LogPaths& paths, int index, std::string_view entry) {
  try {
    EnsureLogDirectory(paths);
    RotateIfTooLong(paths, index, AppendToStandardFile(paths, index, entry));
  } catch (const engine::IOException& e) {
    ReportWriteFailure(paths, e);
  }
}

void LogManager::ReportWriteFailure(const LogPaths& paths, const std::exception& e) {
  paths.directoryChecked = false;
  if (t_ReportingWriteFailure) return;
  t_ReportingWriteFailure = true;
  LogException(e);
  t_ReportingWriteFailure = false;
}

void LogManager::OutPutRecordLog(const std::string& condition) {
  std::shared_ptr<const LogPaths> paths = CurrentPaths();
  if (!paths) throw engine::InvalidOperationException("the log manager was never started");
  EnsureLogDirectory(*paths);
  RotateIfTooLong(*paths, kRecordFileIndex,
                  AppendToStandardFile(*paths, kRecordFileIndex, condition));
}

void LogManager::DirectoryCreate(const std::string& dirName) {
  FileSystemStep([&] {
    if (!std::filesystem::is_directory(dirName)) std::filesystem::create_directories(dirName);
  });
}

std::uint64_t LogManager::FileAppendText(const std::string& fileName, const std::string& content) {
  if (LogFileLock* locker = GetLogLocker(fileName)) {
    std::lock_guard lock(locker->mutex);
    return locker->file.Append(fileName, content);
  }
  engine::AppendToFile(fileName, content);
  return engine::FileLength(fileName);
}

void LogManager::FileMove(const std::string& sourceFileName, const std::string& destFileName) {
  if (!FileSystemStep([&] { return std::filesystem::exists(sourceFileName); })) return;
  DirectoryCreate(DirectoryPart(destFileName));
  if (LogFileLock* locker = GetLogLocker(sourceFileName)) {
    std::lock_guard lock(locker->mutex);
    // Another thread may have moved it since the check above: then there is nothing to move.
    if (!FileSystemStep([&] { return std::filesystem::exists(sourceFileName); })) return;
    locker->file.Close();
    engine::MoveFileNoReplace(sourceFileName, destFileName);
    return;
  }
  engine::MoveFileNoReplace(sourceFileName, destFileName);
}

LogFileLock* LogManager::GetLogLocker(const std::string& fileName) {
  std::shared_ptr<const LogPaths> paths = CurrentPaths();
  if (!paths) return nullptr;
  // Plain text comparison, cheaper than normalising both paths.
  const std::string& store = paths->m_sLogStorePath_;
  std::size_t slash = fileName.find_last_of('/');
  if (slash == std::string::npos || slash + 1 != store.size() ||
      fileName.compare(0, slash, store, 0, slash) != 0)
    return nullptr;
  auto& lockers = m_sLogFileLocker_();
  auto found = lockers.find(fileName.substr(slash + 1));
  return found == lockers.end() ? nullptr : &found->second;
}

}  // namespace LogUtil
