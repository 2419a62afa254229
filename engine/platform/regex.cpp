/*
 * Runs .NET-style patterns on PCRE2 over UTF-8 text. The constructor translates the pattern and
 * compiles it once; matching and replacing then reuse that code and first repair a subject that is
 * not valid UTF-8. Library errors become exceptions, with a bad pattern reported at construction
 * and not at first use.
 */
#include "engine/platform/regex.h"

// Must precede the include, as it makes the plain pcre2_ names stand for the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <cctype>

#include "engine/platform/exceptions.h"
#include "engine/platform/utf.h"

namespace engine {
namespace {

bool IsClassEscape(char c) {
  return std::string_view("dDwWsS").find(c) != std::string_view::npos;
}

// Rewrites the .NET spellings PCRE2 reads differently: "\uXXXX" becomes "\x{XXXX}", and inside
// brackets a "-" after a class escape, or before one, becomes "\-" (PCRE2 rejects it as a range).
std::string TranslatePattern(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size() + 8);
  bool inClass = false;
  bool afterClassEscape = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      const char next = pattern[i + 1];
      if (next == 'u' && i + 5 < pattern.size() &&
          std::isxdigit(static_cast<unsigned char>(pattern[i + 2])) &&
          std::isxdigit(static_cast<unsigned char>(pattern[i + 3])) &&
          std::isxdigit(static_cast<unsigned char>(pattern[i + 4])) &&
          std::isxdigit(static_cast<unsigned char>(pattern[i + 5]))) {
        out += "\\x{";
        out += pattern.substr(i + 2, 4);
        out += '}';
        i += 5;
        afterClassEscape = false;
        continue;
      }
      // The pair is copied together, so an escaped bracket neither opens nor closes a class, and
      // the second half of "\\" does not start a new escape.
      out += c;
      out += next;
      ++i;
      afterClassEscape = inClass && IsClassEscape(next);
      continue;
    }
    if (inClass && c == '-') {
      // "[\w-.]" becomes "[\w\-.]" and "[.-\d]" becomes "[.\-\d]", while the range in "[a-z]" is
      // left alone.
      const bool beforeClassEscape =
          i + 2 < pattern.size() && pattern[i + 1] == '\\' && IsClassEscape(pattern[i + 2]);
      out += (afterClassEscape || beforeClassEscape) ? "\\-" : "-";
      afterClassEscape = false;
      continue;
    }
    if (!inClass && c == '[') {
      inClass = true;
      out += c;
      // A "]" or "^]" right after the opening bracket is a literal.
      if (i + 1 < pattern.size() && pattern[i + 1] == '^') out += pattern[++i];
      if (i + 1 < pattern.size() && pattern[i + 1] == ']') out += pattern[++i];
      afterClassEscape = false;
      continue;
    }
    if (inClass && c == ']') inClass = false;
    afterClassEscape = false;
    out += c;
  }
  return out;
}

std::string ErrorText(int code) {
  std::array<PCRE2_UCHAR, 256> buffer{};
  const int length = pcre2_get_error_message(code, buffer.data(), buffer.size());
  return length < 0 ? "error " + std::to_string(code)
                    : std::string(reinterpret_cast<const char*>(buffer.data()),
                                  static_cast<std::size_t>(length));
}

// The subject itself, or its repaired copy kept in `storage` when it is not well-formed UTF-8
// (which PCRE2 would refuse).
std::string_view WellFormed(std::string_view subject, std::string& storage) {
  if (IsValidUtf8(subject)) return subject;
  storage = SanitizeUtf8(subject);
  // The result points into `storage`, so the caller must keep that string alive and unchanged
  // until PCRE2 is done with the subject.
  return storage;
}

PCRE2_SPTR Units(std::string_view text) {
  return reinterpret_cast<PCRE2_SPTR>(text.data());
}

}  // namespace

// Owns the compiled pattern. When compiling fails `code` stays null, which pcre2_code_free
// accepts, so the throwing constructor can still clean up.
struct Regex::Compiled {
  pcre2_code* code = nullptr;
  ~Compiled() { pcre2_code_free(code); }
};

Regex::Regex(std::string_view pattern)
    : pattern_(pattern), compiled_(std::make_unique<Compiled>()) {
  const std::string translated = TranslatePattern(pattern);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  // With UCP, classes such as "\w" and "\d" go by Unicode properties and are not limited to ASCII.
  compiled_->code = pcre2_compile(Units(translated), translated.size(), PCRE2_UTF | PCRE2_UCP,
                                  &errorCode, &errorOffset, nullptr);
  if (compiled_->code == nullptr)
    throw ArgumentException("invalid regular expression \"" + pattern_ + "\": " +
                            ErrorText(errorCode) + " at offset " + std::to_string(errorOffset));
}

// The destructor and the moves are defaulted here because destroying a Compiled needs its full
// definition.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::IsMatch(std::string_view subject) const {
  std::string storage;
  subject = WellFormed(subject, storage);
  // Made anew for each call, so calls share no match results.
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(compiled_->code, nullptr);
  if (data == nullptr) throw InvalidOperationException("out of memory for a regular expression");
  const int result =
      pcre2_match(compiled_->code, Units(subject), subject.size(), 0, 0, data, nullptr);
  pcre2_match_data_free(data);
  // No match is an ordinary answer; other negative codes, such as an exceeded match limit, mean
  // that the question was not answered.
  if (result == PCRE2_ERROR_NOMATCH) return false;
  if (result < 0)
    throw InvalidOperationException("regular expression \"" + pattern_ +
                                    "\" failed: " + ErrorText(result));
  return true;
}

// Tries with a guessed buffer and, if that is too small, repeats with the exact size PCRE2
// reports. Replacing each "a" in "aaa" by ten characters starts with 3 + 10 + 16 = 29 bytes, is
// told 31 are needed, and succeeds on the second pass with length 30. In the replacement "$" is
// special to PCRE2: "$1" inserts a group and "$$" a dollar sign.
std::string Regex::ReplaceAll(std::string_view subject, std::string_view replacement) const {
  std::string storage;
  subject = WellFormed(subject, storage);
  std::string out(subject.size() + replacement.size() + 16, '\0');
  for (;;) {
    // Set again on each pass, because the call reads it as the capacity and overwrites it with the
    // result's length.
    PCRE2_SIZE length = out.size();
    const int result = pcre2_substitute(compiled_->code, Units(subject), subject.size(), 0,
                                        PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH,
                                        nullptr, nullptr, Units(replacement), replacement.size(),
                                        reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    if (result == PCRE2_ERROR_NOMEMORY) {
      // `length` now holds the size needed, terminating zero included.
      out.resize(length);
      continue;
    }
    if (result < 0)
      throw ArgumentException("replacing with \"" + pattern_ + "\" failed: " + ErrorText(result));
    // On success the length leaves out the terminating zero, so this trims the spare bytes.
    out.resize(length);
    return out;
  }
}

}  // namespace engine
