#pragma once

#include <string>
#include <string_view>

namespace engine {

// Conversions between UTF-8 and UTF-16. Neither fails: what cannot be decoded becomes U+FFFD.

// Each maximal ill-formed subsequence of the input becomes one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

bool IsValidUtf8(std::string_view text);
// The text with each ill-formed subsequence replaced by U+FFFD; valid text comes back unchanged.
std::string SanitizeUtf8(std::string_view text);

}  // namespace engine
