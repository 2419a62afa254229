#include "log_capture.h"

#include <regex>

LogCapture::LogCapture()
    : mainThread_(engine::PlatformLog::SubscribeMainThread(
          [this](const std::string& c, const std::string& s, engine::LogType t) { Record(c, s, t); })),
      anyThread_(engine::PlatformLog::SubscribeAnyThread(
          [this](const std::string& c, const std::string& s, engine::LogType t) {
            Record(c, s, t);
          })) {}

LogCapture::~LogCapture() {
  engine::PlatformLog::Unsubscribe(mainThread_);
  engine::PlatformLog::Unsubscribe(anyThread_);
}

void LogCapture::Record(const std::string& condition, const std::string& stackTrace,
                        engine::LogType type) {
  std::lock_guard lock(mutex_);
  entries_.push_back({type, condition, stackTrace});
}

std::vector<LogCapture::Entry> LogCapture::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<std::string> LogCapture::conditions(engine::LogType type) const {
  std::vector<std::string> out;
  for (const Entry& e : entries())
    if (e.type == type) out.push_back(e.condition);
  return out;
}

std::vector<std::string> LogCapture::texts(engine::LogType type) const {
  // Prefix, then a date and time that may itself hold colons, then ":" and the text.
  static const std::regex prefixed(
      R"(^(?:[DWE]/|FAULT_)\[ClientLog\]:\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}:([\s\S]*)$)");
  std::vector<std::string> out;
  for (const std::string& c : conditions(type)) {
    std::smatch m;
    out.push_back(std::regex_match(c, m, prefixed) ? m[1].str() : c);
  }
  return out;
}

bool LogCapture::Contains(const std::string& fragment) const {
  for (const Entry& e : entries())
    if (e.condition.find(fragment) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}
