/*
 * Converts between texts and values, and builds, splits, fills, tests, encodes and lays out texts.
 * The numeric conversions share one path: Convert handles the empty text and logs failures, while
 * a parser trims blanks, takes the sign, checks the characters and calls std::from_chars, which
 * ignores the locale. In the other direction ObjectToString tries one held type after another
 * through FormIfHeld, and FormatString passes such texts to Format, which fills the placeholders.
 * The builders all assemble their result in stringBuilder. The layout helpers measure with the
 * font first and then choose a break position in UTF-16 units.
 */
#include "util/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "core/Global.h"
#include "engine/platform/digest.h"
#include "engine/platform/exceptions.h"
#include "engine/platform/regex.h"
#include "engine/platform/utf.h"
#include "engine/ui/font.h"
#include "log/LogManager.h"

// Sections: parsing · text forms · measuring (helpers); builders · conversions · splitting and
// templates · tests · encodings · layout · text forms.

namespace {

// ---- parsing ------------------------------------------------------------------------------------

// The blanks number parsing skips around a number: tab, line feed, vertical tab, form feed,
// carriage return and space.
bool IsNumberBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view TrimNumberBlanks(std::string_view text) {
  while (!text.empty() && IsNumberBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsNumberBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Splits a leading "+" or "-" off; true for "-".
bool TakeSign(std::string_view& text) {
  // At most one sign is taken; a text without one stays whole and counts as positive. In "--5" the
  // second sign stays behind and fails the caller's check.
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

// Reads the digits as an unsigned 64-bit magnitude and applies sign and range afterwards, so one
// body serves signed and unsigned types. Gives nullopt, with no clamping, when the text is not an
// integer or T cannot hold it.
template <class T>
std::optional<T> ParseInteger(std::string_view text) {
  text = TrimNumberBlanks(text);
  const bool negative = TakeSign(text);
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  const auto largest = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  if (!negative) {
    if (magnitude > largest) return std::nullopt;
    return static_cast<T>(magnitude);
  }
  // Lets "-0" through for unsigned types too, and keeps magnitude - 1 further down from wrapping
  // around.
  if (magnitude == 0) return T{0};
  if constexpr (std::is_unsigned_v<T>) {
    return std::nullopt;
  } else {
    // The most negative value has one more unit of magnitude than the largest.
    if (magnitude > largest + 1) return std::nullopt;
    // The lower limit has no positive counterpart in T. For the 32-bit "-2147483648", magnitude -
    // 1 is 2147483647, which fits; negating it and subtracting one gives -2147483648.
    return static_cast<T>(-static_cast<T>(magnitude - 1) - 1);
  }
}

// Digits with an optional point ("1", "1.", ".5", "1.5") and an optional exponent.
bool IsDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponentStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == exponentStart) return false;
  }
  return i == text.size();
}

// The sign comes off first because std::from_chars accepts no leading plus. T sets the range:
// "1e39" parses as double but gives nullopt as float.
template <class T>
std::optional<T> ParseFloating(std::string_view text) {
  text = TrimNumberBlanks(text);
  const bool negative = TakeSign(text);
  // Needed before std::from_chars, which would also accept "inf", "nan" and a second minus sign.
  if (!IsDecimalNumber(text)) return std::nullopt;
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

// Common end of the numeric conversions: the marker for an empty text, the parsed value, or a
// logged error and 0. A text of blanks is not empty here, so it reaches the parser, fails and is
// logged.
template <class T, class Parser>
T Convert(std::optional<std::string_view> str, T invalid, std::string_view name, Parser parse) {
  if (str && str->empty()) return invalid;
  if (str) {
    if (const std::optional<T> value = parse(*str)) return *value;
  }
  std::string message(name);
  message += " error from ";
  message += str.value_or("");
  LogUtil::LogManager::LogError(message);
  return T{0};
}

// Replaces every occurrence left to right; replaced text is not searched again.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty pattern is found at every position, so the loop would not end.
  if (from.empty()) return;
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// ---- text forms ---------------------------------------------------------------------------------

// The shortest round-trip digits, written in fixed notation while the decimal exponent lies in
// (-5, fixedLimit) and as "d.dddE+XX" beyond.
template <class T>
std::string FloatingToString(T value, int fixedLimit) {
  // The special values leave early because std::to_chars writes them without the exponent that the
  // code below searches for.
  if (std::isnan(value)) return "NaN";
  if (value == std::numeric_limits<T>::infinity()) return "Infinity";
  if (value == -std::numeric_limits<T>::infinity()) return "-Infinity";
  // The scientific form lets digits and exponent be picked apart at any magnitude: 1234.5 arrives
  // as "1.2345e+03" and yields digits "12345" and exponent 3.
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = scientific.find('e');
  const bool negative = scientific.front() == '-';
  std::string digits;
  for (char c : scientific.substr(0, e))
    if (IsDigit(c)) digits += c;
  int exponent = 0;
  std::string_view exponentText = scientific.substr(e + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  std::string out = negative ? "-" : "";
  if (value == 0) return out + "0";
  // With a fixedLimit of 15, 1e14 is written out as "100000000000000" and 1e15 becomes "1E+15". At
  // the small end 0.0001 stays fixed and 0.00001 becomes "1E-05".
  if (exponent > -5 && exponent < fixedLimit) {
    if (exponent < 0) {
      // 0.05 has digits "5" and exponent -2, so one zero goes between the point and the digits.
      out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
      out += digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    } else {
      const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
      out += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  out += exponent < 0 ? "E-" : "E+";
  const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
  return out + (magnitude.size() < 2 ? "0" : "") + magnitude;
}

// Sets `out` to the value's text form when it holds a T.
template <class T>
bool FormIfHeld(const std::any& value, std::string& out) {
  // The pointer form of std::any_cast returns null on a mismatch instead of throwing. It matches
  // the exact type, so a held int is not found as long.
  const T* held = std::any_cast<T>(&value);
  if (held == nullptr) return false;
  // bool and char are arithmetic as well, so they must be handled before the std::to_string
  // branch, which would print them as numbers, as it does for signed char.
  if constexpr (std::is_same_v<T, bool>) {
    out = *held ? "True" : "False";
  } else if constexpr (std::is_same_v<T, char>) {
    out = std::string(1, *held);
  } else if constexpr (std::is_same_v<T, double>) {
    out = FloatingToString(*held, 15);
  } else if constexpr (std::is_same_v<T, float>) {
    out = FloatingToString(*held, 7);
  } else if constexpr (std::is_arithmetic_v<T>) {
    out = std::to_string(*held);
  } else if constexpr (std::is_pointer_v<T>) {
    // Constructing a std::string from a null pointer is undefined, so null becomes the empty text.
    out = *held ? *held : "";
  } else {
    out = std::string(*held);
  }
  return true;
}

// ---- measuring ----------------------------------------------------------------------------------

// The advance of one UTF-16 unit as the font measures it alone; 0 without information.
int CharacterWidth(const engine::Font& font, char16_t ch, int size) {
  font.RequestCharactersInTexture(std::u16string_view(&ch, 1), size);
  engine::CharacterInfo info;
  return font.GetCharacterInfo(ch, size, info) ? info.advance : 0;
}

}  // namespace

// ---- builders -----------------------------------------------------------------------------------

std::string StringUtils::Build(std::initializer_list<std::string_view> pieces) {
  // The pieces are views, and none may point into stringBuilder: clearing and appending would
  // change the text beneath them.
  stringBuilder.clear();
  for (std::string_view piece : pieces) stringBuilder += piece;
  return stringBuilder;
}

std::string StringUtils::GetColor(std::string_view sText, std::string_view sColor) {
  return Build({BRACKET_MIDDLE_LEFT, sColor, BRACKET_MIDDLE_RIGHT, sText, "[-]"});
}

std::string StringUtils::GetBraceText(std::string_view str) {
  return Build({BRACKET_SMALL_LEFT, str, BRACKET_SMALL_RIGHT});
}

std::string StringUtils::GetPerText(std::string_view str) {
  return Build({str, PERCENT});
}

std::string StringUtils::GetBracketsText(std::string_view sCur, std::string_view sMax) {
  return Build({BRACKET_SMALL_LEFT, sCur, DIVIDE, sMax, BRACKET_SMALL_RIGHT});
}

std::string StringUtils::GetBracketsText(int iCur, int iMax) {
  return GetBracketsText(std::to_string(iCur), std::to_string(iMax));
}

std::string StringUtils::GetBracketsText(std::string_view sStr) {
  return Build({BRACKET_MIDDLE_LEFT, sStr, BRACKET_MIDDLE_RIGHT});
}

std::string StringUtils::GetDivideText(std::string_view sCur, std::string_view sMax) {
  return Build({sCur, DIVIDE, sMax});
}

std::string StringUtils::GetDivideText(int iCur, int iMax) {
  return GetDivideText(std::to_string(iCur), std::to_string(iMax));
}

std::string StringUtils::GetColonText(std::string_view sPre, std::string_view sStd) {
  return Build({sPre, COLON, sStd});
}

std::string StringUtils::AddText(std::string_view str1, std::string_view str2) {
  return Build({str1, str2});
}

// Fills the shared buffer itself because Build takes a braced list, while the number of strings
// here is known only at run time.
std::string StringUtils::LinkText(const std::vector<std::string>& strings) {
  stringBuilder.clear();
  for (const std::string& piece : strings) stringBuilder += piece;
  return stringBuilder;
}

// ---- conversions --------------------------------------------------------------------------------

bool StringUtils::StringToBool(std::optional<std::string_view> str) {
  if (!str || str->empty()) return false;
  std::string word(TrimNumberBlanks(*str));
  // Bytes of non-ASCII characters can be negative as plain char, and std::tolower is undefined for
  // those, hence the cast.
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (word == "true") return true;
  if (word == "false") return false;
  throw engine::FormatException("String '" + std::string(*str) +
                                "' was not recognized as a valid Boolean.");
}

std::int32_t StringUtils::StringToInt(std::optional<std::string_view> str) {
  return Convert(str, Global::INVALID_INT, "StringToInt", ParseInteger<std::int32_t>);
}

// A minus is accepted for zero alone: "-1" is logged and gives 0 instead of wrapping to a large
// value.
std::uint32_t StringUtils::StringToUInt(std::optional<std::string_view> str) {
  return Convert(str, Global::INVALID_UINT, "StringToUInt", ParseInteger<std::uint32_t>);
}

std::int64_t StringUtils::StringToLong(std::optional<std::string_view> str) {
  return Convert(str, Global::INVALID_LONG, "StringToLong", ParseInteger<std::int64_t>);
}

std::uint64_t StringUtils::StringToULong(std::optional<std::string_view> str) {
  return Convert(str, Global::INVALID_ULONG, "StringToULong", ParseInteger<std::uint64_t>);
}

float StringUtils::StringToFloat(std::optional<std::string_view> str) {
  return Convert(str, Global::INVALID_FLOAT, "StringToFloat", ParseFloating<float>);
}

double StringUtils::StringToDouble(std::optional<std::string_view> str) {
  return Convert(str, -1.0, "StringToDouble", ParseFloating<double>);
}

engine::Vector3 StringUtils::StringToVector3(std::string_view str) {
  if (str.empty()) return engine::Vector3::zero();
  // The count is checked before a part is parsed, so "1,x" gives the zero vector while "1,x,3"
  // throws.
  const std::vector<std::string> parts = StringSplit(str, COMMA);
  if (parts.size() != 3) return engine::Vector3::zero();
  float xyz[3];
  for (std::size_t i = 0; i < 3; ++i) {
    // Calls the parser directly because StringToDouble would log a bad part and return 0 instead
    // of letting this method throw. Blanks around a part are accepted; an empty part is not.
    const std::optional<double> value = ParseFloating<double>(parts[i]);
    if (!value)
      throw engine::FormatException("Input string was not in a correct format: '" + parts[i] + "'");
    xyz[i] = static_cast<float>(*value);
  }
  return {xyz[0], xyz[1], xyz[2]};
}

// ---- splitting and templates --------------------------------------------------------------------

std::vector<std::string> StringUtils::StringSplit(std::string_view strSource,
                                                  std::string_view strSplit) {
  std::vector<std::string> parts;
  StringSplit(strSource, strSplit, parts);
  return parts;
}

void StringUtils::StringSplit(std::string_view strSource, std::string_view strSplit,
                              std::vector<std::string>& attachArray) {
  // The parts are appended; attachArray is not cleared. Each round of the loop cuts the found part
  // and its separator off the front, so `at` counts from the start of what remains: "a,,b" gives
  // "a", "" and "b".
  if (strSplit.empty()) {
    attachArray.emplace_back(strSource);
    return;
  }
  for (std::size_t at = strSource.find(strSplit); at != std::string_view::npos;
       at = strSource.find(strSplit)) {
    attachArray.emplace_back(strSource.substr(0, at));
    strSource.remove_prefix(at + strSplit.size());
  }
  // The rest is added even when empty, so "a," gives two parts and an empty source gives one.
  attachArray.emplace_back(strSource);
}

// Does the filling for the FormatString overloads. A nullopt entry leaves its placeholder
// standing, whereas an empty text removes it.
std::string StringUtils::Format(std::optional<std::string_view> sTargetStr,
                                const std::vector<std::optional<std::string>>& texts) {
  if (!sTargetStr || sTargetStr->empty()) return "";
  std::string buffer(*sTargetStr);
  for (std::size_t k = texts.size(); k >= 1; --k) {
    if (texts[k - 1]) ReplaceAll(buffer, PERCENT + std::to_string(k), *texts[k - 1]);
  }
  return buffer;
}

std::string StringUtils::FormatString(std::optional<std::string_view> sTargetStr,
                                      const std::vector<std::any>& param) {
  std::vector<std::optional<std::string>> texts;
  texts.reserve(param.size());
  for (const std::any& value : param) {
    // ObjectToString would turn an empty any into the empty text and so erase the placeholder;
    // nullopt keeps the two cases apart.
    if (value.has_value())
      texts.emplace_back(ObjectToString(value));
    else
      texts.emplace_back(std::nullopt);
  }
  return Format(sTargetStr, texts);
}

std::string StringUtils::FormatString(std::optional<std::string_view> sTargetStr,
                                      std::initializer_list<std::any> param) {
  // The explicit vector selects the overload that does the work; passing the list on as it is
  // would call this function again.
  return FormatString(sTargetStr, std::vector<std::any>(param));
}

std::string StringUtils::FormatString(std::optional<std::string_view> sTargetStr,
                                      const std::vector<std::string>& param) {
  return Format(sTargetStr, std::vector<std::optional<std::string>>(param.begin(), param.end()));
}

std::string StringUtils::TransformString(std::string_view str) {
  std::string text(str);
  ReplaceAll(text, "&n", "\n");
  ReplaceAll(text, "&r", " ");
  return text;
}

std::string StringUtils::GetTargetStr(std::string_view str) {
  std::string text(str);
  // The order decides overlaps: "#$#" becomes "<#", whereas replacing "$#" first would give "#>".
  ReplaceAll(text, "#$", "<");
  ReplaceAll(text, "$#", ">");
  ReplaceAll(text, " ", "\u00A0");
  ReplaceAll(text, "\\n", "\n");
  return text;
}

// ---- tests --------------------------------------------------------------------------------------

bool StringUtils::IsNumber(std::optional<std::string_view> key) {
  // The pattern sets no limit on length, so a match does not promise that StringToInt can hold the
  // value.
  static const engine::Regex digits(R"(^\d+$)");
  return key && !key->empty() && digits.IsMatch(*key);
}

bool StringUtils::IsValidTabString(std::optional<std::string_view> str) {
  return str && !str->empty() && *str != "-1";
}

// Differs from StringToInt on the edges: blanks fail here, while "" and "+" pass, which
// StringToInt answers with INVALID_INT and a logged 0.
bool StringUtils::IsInt(std::string_view value) {
  static const engine::Regex integer(R"(^[+-]?\d*$)");
  return integer.IsMatch(value);
}

// ---- encodings ----------------------------------------------------------------------------------

std::string StringUtils::GetMd5Str(std::string_view str) {
  return engine::HexUpper(engine::Md5(str));
}

// Encodes the decimal digits, not the bytes of the int: 12 becomes "12" and then "MTI=".
std::string StringUtils::IntToBase64String(int value) {
  try {
    return engine::Base64Encode(std::to_string(value));
  } catch (const std::exception&) {
    return engine::Base64Encode(std::string_view("0"));
  }
}

// Reverses IntToBase64String. StringToInt's rules apply to the decoded text, so one that is not a
// number is logged and gives 0.
int StringUtils::Base64StringToInt(std::string_view base64String) {
  try {
    const std::optional<std::vector<std::uint8_t>> bytes = engine::Base64Decode(base64String);
    if (!bytes) return 0;
    return StringToInt(engine::SanitizeUtf8(std::string(bytes->begin(), bytes->end())));
  } catch (const std::exception&) {
    return 0;
  }
}

std::string StringUtils::RemoveStringBlankSpace(std::string_view str) {
  static const engine::Regex blank(R"(\s)");
  return blank.ReplaceAll(str, "");
}

// ---- layout -------------------------------------------------------------------------------------

int StringUtils::GetStringLengthInText(std::string_view text, const engine::Font& font, int size) {
  const std::u16string characters = engine::Utf8ToUtf16(text);
  font.RequestCharactersInTexture(characters, size);
  int length = 0;
  for (char16_t ch : characters) {
    engine::CharacterInfo info;
    if (font.GetCharacterInfo(ch, size, info)) length += info.advance;
  }
  return length;
}

// Finds the first unit that no longer fits and has a bracket or mark at it or right after it, then
// breaks one unit earlier so that the mark takes company along. With rectWidth 100 and an advance
// of 20 each, "abcd，e" totals 120; the mark at index 4 brings the sum to 100, so the feed goes in
// at index 3, giving "abc" and "d，e".
std::string StringUtils::GetTrueLineString(const engine::Font& font, int fontSize, float rectWidth,
                                           const std::string& strstr) {
  static const engine::Regex brackets("[【】（）()《》]");
  static const engine::Regex punctuation("[，,。.!！?？]");
  const int total = GetStringLengthInText(strstr, font, fontSize);
  const auto width = static_cast<int>(std::floor(rectWidth));
  if (width < 0 || total <= width) return strstr;

  const std::u16string characters = engine::Utf8ToUtf16(strstr);
  auto characterAt = [&](std::size_t i) {
    return engine::Utf16ToUtf8(std::u16string_view(characters).substr(i, 1));
  };
  // Looking one unit ahead catches a mark that directly follows the overflowing unit and would
  // otherwise start the next line.
  auto isAt = [&](const engine::Regex& regex, std::size_t i) {
    return regex.IsMatch(characterAt(i)) ||
           (i + 1 < characters.size() && regex.IsMatch(characterAt(i + 1)));
  };
  int sum = 0;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const int w = CharacterWidth(font, characters[i], fontSize);
    // The comparison is strict: a unit that brings the sum exactly to width already counts as not
    // fitting.
    if (sum + w < width) {
      sum += w;
      continue;
    }
    const bool bracket = isAt(brackets, i);
    if (!bracket && !isAt(punctuation, i)) continue;
    // Before the first character there is no earlier character to move down with it.
    if (i == 0) return strstr;
    const int breakAt = static_cast<int>(i) - 1;
    if (bracket) return InsertString(brackets, characters, breakAt);
    std::u16string broken = characters;
    broken.insert(static_cast<std::size_t>(breakAt), 1, u'\n');
    return engine::Utf16ToUtf8(broken);
  }
  return strstr;
}

// Moves the break back over matching units directly before it, so that a run of brackets goes down
// together. For "ab((cd" and index 4, k steps over both brackets to 2, giving "ab" and "((cd". The
// walk stops at 1, which keeps a unit on the first line; an index of 0 is used unchanged.
std::string StringUtils::InsertString(const engine::Regex& regex, const std::u16string& str,
                                      int index) {
  int k = index;
  while (k - 1 >= 1 && regex.IsMatch(engine::Utf16ToUtf8(
                           std::u16string_view(str).substr(static_cast<std::size_t>(k - 1), 1))))
    --k;
  std::u16string broken = str;
  broken.insert(static_cast<std::size_t>(k), 1, u'\n');
  return engine::Utf16ToUtf8(broken);
}

// ---- text forms ---------------------------------------------------------------------------------

std::string StringUtils::ObjectToString(const std::any& value) {
  if (!value.has_value()) return "";
  std::string text;
  // The chain stops at the first type that matches, which leaves its form in text. Integer types
  // are listed one by one because std::any converts nothing; an unlisted type such as char16_t
  // reaches the throw.
  if (FormIfHeld<std::string>(value, text) || FormIfHeld<std::string_view>(value, text) ||
      FormIfHeld<const char*>(value, text) || FormIfHeld<char*>(value, text) ||
      FormIfHeld<bool>(value, text) || FormIfHeld<char>(value, text) ||
      FormIfHeld<signed char>(value, text) || FormIfHeld<unsigned char>(value, text) ||
      FormIfHeld<short>(value, text) || FormIfHeld<unsigned short>(value, text) ||
      FormIfHeld<int>(value, text) || FormIfHeld<unsigned>(value, text) ||
      FormIfHeld<long>(value, text) || FormIfHeld<unsigned long>(value, text) ||
      FormIfHeld<long long>(value, text) || FormIfHeld<unsigned long long>(value, text) ||
      FormIfHeld<float>(value, text) || FormIfHeld<double>(value, text))
    return text;
  throw engine::ArgumentException(std::string("no text form for a value of type ") +
                                  value.type().name());
}
