#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A compiled regular expression over UTF-8 text, with Unicode character classes (\d, \w and \s
// match digits, letters and spaces of any script). Patterns are written as for .NET: "\uXXXX"
// names a UTF-16 unit, and a "-" next to a class escape inside brackets ("[\w-\.]") is a
// literal hyphen. Compile once (a function-local static) and share: matching keeps no state,
// so one instance may serve several threads.
class Regex {
 public:
  // Throws ArgumentException, with the library's message and offset, for an invalid pattern.
  explicit Regex(std::string_view pattern);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  const std::string& pattern() const { return pattern_; }

  // Whether the pattern matches anywhere in the subject; anchors belong in the pattern.
  // Ill-formed UTF-8 in the subject is matched as U+FFFD.
  bool IsMatch(std::string_view subject) const;
  // Every non-overlapping match replaced, left to right; "$1" or "${name}" in the replacement
  // inserts a group, "$$" a dollar sign.
  std::string ReplaceAll(std::string_view subject, std::string_view replacement) const;

 private:
  struct Compiled;
  std::string pattern_;
  std::unique_ptr<Compiled> compiled_;
};

}  // namespace engine
