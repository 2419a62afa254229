/*
 * Collects log messages through two subscriptions that append to one mutex-guarded list. Readers
 * filter a copy taken under the lock, so logging can go on meanwhile.
 */
#include "log_capture.h"

LogCapture::LogCapture()
    : mainThread_(engine::PlatformLog::SubscribeMainThread(
          [this](std::string_view c, std::string_view s, engine::LogType t) { Record(c, s, t); })),
      anyThread_(engine::PlatformLog::SubscribeAnyThread(
          [this](std::string_view c, std::string_view s, engine::LogType t) { Record(c, s, t); })) {
}

// Both callbacks hold `this`, so they are unsubscribed before the members go.
LogCapture::~LogCapture() {
  engine::PlatformLog::Unsubscribe(mainThread_);
  engine::PlatformLog::Unsubscribe(anyThread_);
}

void LogCapture::Record(std::string_view condition, std::string_view stackTrace,
                        engine::LogType type) {
  std::lock_guard lock(mutex_);
  entries_.push_back({type, std::string(condition), std::string(stackTrace)});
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
  // "<prefix>[ClientLog]:" then the date and time ("YYYY-MM-DD HH:MM:SS"), ":" and the text.
  static const std::string marker = "[ClientLog]:";
  constexpr std::size_t kTimeLength = 19;
  std::vector<std::string> out;
  for (const std::string& c : conditions(type)) {
    std::size_t at = c.find(marker);
    // For "E/[ClientLog]:" the marker starts at 2 and is 12 long, so the text starts at 2 + 12 +
    // 19 + 1 = 34, just after the colon at 33.
    std::size_t text = at + marker.size() + kTimeLength + 1;
    // Without a marker the sum above has wrapped, so npos is ruled out first; the size check must
    // precede the index. Other messages pass through whole.
    bool prefixed = at != std::string::npos && at <= 6 && text <= c.size() && c[text - 1] == ':';
    out.push_back(prefixed ? c.substr(text) : c);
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
