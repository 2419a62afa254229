// Sections: SQLite helpers; opening and moving aside; values; flushing; the shared store.
#include "engine/platform/preference_store.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/platform/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// ---- SQLite helpers ----

enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };

// A failed SQLite call, with its result code.
class StoreError : public std::runtime_error {
 public:
  StoreError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Codes that say the file is not a store we can read, as opposed to one we cannot reach.
bool MeansUnreadableStore(int code) {
  // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff is 11, SQLITE_CORRUPT.
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_MISMATCH:
    // A foreign or broken schema: "no such column", "malformed schema".
    case SQLITE_ERROR:
      return true;
    default:
      return false;
  }
}

// The message is copied into the exception, so it can still be logged after Open has closed the
// connection it came from.
void Throw(sqlite3* db, int code, const std::string& what) {
  throw StoreError(code, what + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
}

void Execute(sqlite3* db, const char* sql) {
  const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) Throw(db, code, sql);
}

// Owns one prepared statement and finalizes it on every way out, exceptions included. The SQL text
// is kept by pointer for error messages, so it must outlive the object; the callers here pass
// literals.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db), sql_(sql) {
    const int code = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    if (code != SQLITE_OK) Throw(db, code, sql);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return statement_; }
  // True while there is a row to read.
  bool Step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code != SQLITE_DONE) Throw(db_, code, sql_);
    return false;
  }
  // Resetting and unbinding makes the statement ready for the next key, and drops bound pointers
  // to text that SQLite did not copy.
  void StepToEnd() {
    while (Step()) {
    }
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // The length is asked after the text, so it counts the UTF-8 bytes, and a value with an
    // embedded NUL is kept whole.
    return text != nullptr ? std::string(text, sqlite3_column_bytes(statement_, column)) : "";
  }

 private:
  sqlite3* db_;
  const char* sql_;
  sqlite3_stmt* statement_ = nullptr;
};

// The first column of the first row.
std::string QueryText(sqlite3* db, const char* sql) {
  Statement statement(db, sql);
  return statement.Step() ? statement.Text(0) : "";
}

// A value of another kind counts as absent and is not converted: after SetInt, GetFloat on the
// same key gives nullopt.
template <class T, class Values>
std::optional<T> Lookup(const Values& values, const std::string& key) {
  const auto found = values.find(key);
  if (found == values.end() || !std::holds_alternative<T>(found->second)) return std::nullopt;
  return std::get<T>(found->second);
}

// Picks the first free name, so earlier files set aside are not overwritten: with ".corrupt" and
// ".corrupt.1" present it gives ".corrupt.2".
std::string AsideName(const std::string& path) {
  std::string candidate = path + ".corrupt";
  for (int n = 1; fs::exists(candidate); ++n) candidate = path + ".corrupt." + std::to_string(n);
  return candidate;
}

}  // namespace

// ---- Opening and moving aside ----

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {
  Open();
}

PreferenceStore::~PreferenceStore() {
  Close();
}

// Makes at most two tries. If the first finds an unreadable file, that file is moved aside and the
// second creates a new one. Any other failure, or a second one, leaves db_ null, and the store
// then works from values_ alone.
void PreferenceStore::Open() {
  std::error_code ignored;
  // An error here needs no handling of its own, because opening the file then fails and is
  // reported below.
  fs::create_directories(fs::path(path_).parent_path(), ignored);
  std::string failure;
  for (bool firstTry = true;; firstTry = false) {
    const int code =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    try {
      if (code != SQLITE_OK) Throw(db_, code, "open");
      PrepareAndLoad();
      return;
    } catch (const StoreError& e) {
      Close();
      // Loading may have stopped halfway, so rows already read are dropped and the store starts
      // empty.
      values_.clear();
      if (!firstTry || !MeansUnreadableStore(e.code())) {
        failure = e.what();
        break;
      }
      MoveAside(e.what());
      // Still there: it could not be moved, and a new store must not be made over it.
      if (fs::exists(path_)) return;
    }
  }
  PlatformLog::Write(LogType::Error, "preference store " + path_ + " cannot be opened (" + failure +
                                         "); values are kept in memory only");
}

void PreferenceStore::PrepareAndLoad() {
  // Waits up to 1000 ms for a lock held by another connection before a call fails as busy.
  sqlite3_busy_timeout(db_, 1000);
  // Checked and read before anything is written, so a file moved aside is left as it was.
  const std::string check = QueryText(db_, "PRAGMA quick_check");
  if (check != "ok") throw StoreError(SQLITE_CORRUPT, "integrity check: " + check);
  // A new file has no such table and nothing to load. A table of that name with other columns
  // makes the query in LoadValues fail with SQLITE_ERROR, which sends the file aside.
  if (QueryText(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'preferences'") != "0")
    LoadValues();
  // Both are per connection: set at every open.
  const std::string journal = QueryText(db_, "PRAGMA journal_mode=WAL");
  if (journal != "wal")
    PlatformLog::Write(LogType::Warning, "preference store " + path_ +
                                             ": no write-ahead log here, journal is " + journal);
  Execute(db_, "PRAGMA synchronous=FULL");
  // `value` has no declared type, so SQLite keeps what was bound: 2.0 stays a real number and does
  // not come back as an integer.
  Execute(db_,
          "CREATE TABLE IF NOT EXISTS preferences "
          "(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
}

// Accepts a row only when its kind agrees with the type SQLite stored. A rejected row is skipped
// but stays in the file until its key is set or deleted, or everything is cleared. Loaded keys are
// not marked as changed, so opening a store leaves nothing to flush.
void PreferenceStore::LoadValues() {
  Statement rows(db_, "SELECT key, kind, value FROM preferences");
  while (rows.Step()) {
    const std::string key = rows.Text(0);
    const int kind = sqlite3_column_int(rows.get(), 1);
    // Asked before the value is read, because a converting read can leave the column's type
    // meaningless.
    const int type = sqlite3_column_type(rows.get(), 2);
    const sqlite3_int64 integer = sqlite3_column_int64(rows.get(), 2);
    // An integer outside 32 bits, such as 3000000000, is rejected with a warning instead of being
    // wrapped to another number.
    if (kind == kInt && type == SQLITE_INTEGER &&
        integer >= std::numeric_limits<std::int32_t>::min() &&
        integer <= std::numeric_limits<std::int32_t>::max())
      values_[key] = static_cast<std::int32_t>(integer);
    else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_NULL))
      // SQLite stores NaN as NULL.
      values_[key] = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                         : static_cast<float>(sqlite3_column_double(rows.get(), 2));
    else if (kind == kText && type == SQLITE_TEXT)
      values_[key] = rows.Text(2);
    else
      PlatformLog::Write(LogType::Warning, "preference store " + path_ + ": key \"" + key +
                                               "\" holds no valid value; ignored");
  }
}

// Runs after Close, so this store no longer has the file open. When the rename fails the file
// stays in place, which is how Open learns that it must not try again.
void PreferenceStore::MoveAside(const std::string& reason) {
  const std::string aside = AsideName(path_);
  std::error_code error;
  fs::rename(path_, aside, error);
  if (error) {
    PlatformLog::Write(LogType::Error, "preference store " + path_ + " is not readable (" + reason +
                                           ") and cannot be moved aside (" + error.message() +
                                           "); values are kept in memory only");
    return;
  }
  // The log belongs to the file it was written for; the shared-memory index is rebuilt.
  std::error_code ignored;
  fs::rename(path_ + "-wal", aside + "-wal", ignored);
  fs::remove(path_ + "-shm", ignored);
  PlatformLog::Write(LogType::Error, "preference store " + path_ + " is not readable (" + reason +
                                         "); moved it to " + aside + " and started empty");
}

void PreferenceStore::Close() {
  // Closing a null handle does nothing, so the destructor may call this after a failed Open
  // already did. The null db_ is also what marks the store as memory only.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

// ---- Values ----

void PreferenceStore::Set(const std::string& key, Value value) {
  values_[key] = std::move(value);
  // Only the key is noted; the value is looked up at the flush. Three sets of one key between
  // flushes thus write one row, with the last value.
  changedKeys_.insert(key);
}

void PreferenceStore::SetInt(const std::string& key, std::int32_t value) {
  Set(key, value);
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
  Set(key, value);
}

void PreferenceStore::SetString(const std::string& key, std::string value) {
  Set(key, std::move(value));
}

std::optional<std::int32_t> PreferenceStore::GetInt(const std::string& key) const {
  return Lookup<std::int32_t>(values_, key);
}

std::optional<float> PreferenceStore::GetFloat(const std::string& key) const {
  return Lookup<float>(values_, key);
}

std::optional<std::string> PreferenceStore::GetString(const std::string& key) const {
  return Lookup<std::string>(values_, key);
}

bool PreferenceStore::HasKey(const std::string& key) const {
  return values_.contains(key);
}

void PreferenceStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  // Noted even when the key had no value. The flush finds nothing in values_ for it and so deletes
  // the row.
  changedKeys_.insert(key);
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  // Earlier changes are covered by the full delete. Keys set afterwards are noted again:
  // DeleteAll, then SetInt("a", 1), flushes as one full delete and one insert.
  changedKeys_.clear();
  clearFirst_ = true;
}

// ---- Flushing ----

bool PreferenceStore::Flush() {
  // Without a file this is false even when nothing has changed, since no value is stored on disk.
  if (db_ == nullptr) return false;
  if (changedKeys_.empty() && !clearFirst_) return true;
  try {
    WriteChanges();
  } catch (const StoreError& e) {
    // The statements of WriteChanges are already finalized by the unwinding. Without the rollback
    // an open transaction would make the next BEGIN fail; if BEGIN itself failed there is nothing
    // to undo, so the result is ignored.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    PlatformLog::Write(LogType::Error, "preference store " + path_ + ": flush failed (" + e.what() +
                                           "); the changes wait for the next flush");
    return false;
  }
  // Forgotten only after the commit, so a failed flush keeps the full list for the next one.
  changedKeys_.clear();
  clearFirst_ = false;
  ++flushCount_;
  return true;
}

void PreferenceStore::WriteChanges() {
  // IMMEDIATE takes the write lock at once, so another writer is met here and not halfway through
  // the changes.
  Execute(db_, "BEGIN IMMEDIATE");
  // Has to come before the loop, or it would remove the rows just written.
  if (clearFirst_) Execute(db_, "DELETE FROM preferences");
  Statement upsert(db_,
                   "INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)");
  Statement remove(db_, "DELETE FROM preferences WHERE key = ?1");
  for (const std::string& key : changedKeys_) {
    const auto found = values_.find(key);
    Statement& statement = found != values_.end() ? upsert : remove;
    // SQLITE_STATIC makes no copy. The key in changedKeys_ and the text in values_ must stay
    // unchanged until StepToEnd has run, which holds because nothing here modifies either
    // container.
    sqlite3_bind_text(statement.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (found != values_.end()) {
      sqlite3_stmt* row = statement.get();
      if (const auto* integer = std::get_if<std::int32_t>(&found->second)) {
        sqlite3_bind_int(row, 2, kInt);
        sqlite3_bind_int(row, 3, *integer);
      } else if (const auto* real = std::get_if<float>(&found->second)) {
        sqlite3_bind_int(row, 2, kFloat);
        // A double holds each finite float exactly, so the cast back in LoadValues restores the
        // same value.
        sqlite3_bind_double(row, 3, *real);
      } else {
        const std::string& text = std::get<std::string>(found->second);
        sqlite3_bind_int(row, 2, kText);
        sqlite3_bind_text(row, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      }
    }
    statement.StepToEnd();
  }
  Execute(db_, "COMMIT");
}

// ---- The shared store ----

namespace {

std::unique_ptr<PreferenceStore>& SharedSlot() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}

}  // namespace

PreferenceStore* PreferenceStore::Shared() {
  return SharedSlot().get();
}

PreferenceStore& PreferenceStore::OpenShared(std::string path) {
  // The old store is destroyed first, so its connection is closed before the new one opens, which
  // matters when both use the same path. Pointers and references to the old store are invalid from
  // here on.
  SharedSlot().reset();
  SharedSlot() = std::make_unique<PreferenceStore>(std::move(path));
  return *SharedSlot();
}

void PreferenceStore::CloseShared() {
  SharedSlot().reset();
}

}  // namespace engine
