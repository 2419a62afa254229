#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/log.h"

// Records every platform log message delivered while it lives, from any thread.
class LogCapture {
 public:
  struct Entry {
    engine::LogType type;
    std::string condition;
    std::string stackTrace;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Entry> entries() const;
  // The conditions of the entries of one severity, in order.
  std::vector<std::string> conditions(engine::LogType type) const;
  // The caller's texts of the module's entries of one severity: what follows the prefix and
  // time stamp ("E/[ClientLog]:<time>:" and the like), in order.
  std::vector<std::string> texts(engine::LogType type) const;
  bool Contains(const std::string& fragment) const;
  void Clear();

 private:
  void Record(std::string_view condition, std::string_view stackTrace, engine::LogType type);

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  engine::LogSubscription mainThread_;
  engine::LogSubscription anyThread_;
};
