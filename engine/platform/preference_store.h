#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

// Typed values by text key, kept in one SQLite file. Changes go to memory; Flush writes all of
// them in one committed transaction (write-ahead log, synchronous=FULL), so a process killed at
// any moment keeps every flushed value and leaves a readable file. Main thread only.
//
// A file that is not a readable store (not a database, damaged, a foreign table) is never
// thrown away: it is moved aside to "<path>.corrupt" (".corrupt.1", ... when taken), logged as
// an error, and the store starts empty in a new file. A file that cannot be opened at all
// (permissions, a file where a folder should be) is logged and left alone; the store then keeps
// its values in memory only.
class PreferenceStore {
 public:
  // Opens the store at `path`, creating the file and its folders when missing.
  explicit PreferenceStore(std::string path);
  // Changes not flushed are dropped.
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // A key holds one value of one kind; setting it replaces the value and the kind.
  void SetInt(const std::string& key, std::int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);
  // The value under `key` when it holds that kind, otherwise nullopt.
  std::optional<std::int32_t> GetInt(const std::string& key) const;
  std::optional<float> GetFloat(const std::string& key) const;
  std::optional<std::string> GetString(const std::string& key) const;

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes every change since the last flush in one transaction. Returns whether the file now
  // holds every value; a failure is logged and its changes wait for the next flush.
  bool Flush();
  // Transactions committed since the store was opened; a flush with nothing to write commits
  // none.
  std::uint64_t flushCount() const { return flushCount_; }
  // False when the file could not be opened and values live in memory only.
  bool persistent() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

  // The process-wide store the preference calls of the application go through; absent until
  // opened. Opening another replaces it (dropping its unflushed changes).
  static PreferenceStore* Shared();
  static PreferenceStore& OpenShared(std::string path);
  static void CloseShared();

 private:
  using Value = std::variant<std::int32_t, float, std::string>;

  void Open();
  void PrepareAndLoad();
  void LoadValues();
  void MoveAside(const std::string& reason);
  void Close();
  void Set(const std::string& key, Value value);
  void WriteChanges();

  std::string path_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Value> values_;
  // Keys set or deleted since the last flush; with clearFirst_, every stored key goes first.
  std::set<std::string> changedKeys_;
  bool clearFirst_ = false;
  std::uint64_t flushCount_ = 0;
};

}  // namespace engine
