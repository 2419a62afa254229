#pragma once

// Text helpers shared by the whole module.
//
// Sections: constants · builders · conversions · splitting and templates · tests · encodings ·
// layout · text forms of values.

#include <any>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/math.h"

namespace engine {
class Font;
class Regex;
}  // namespace engine

// Texts are UTF-8; where a helper counts characters it counts UTF-16 units. Main thread only:
// the builders share one buffer.
class StringUtils {
 public:
  StringUtils() = delete;

  // ---- constants --------------------------------------------------------------------------------

  inline static const std::string COLON = ":";
  inline static const std::string DIVIDE = "/";
  inline static const std::string PERCENT = "%";
  inline static const std::string BRACKET_SMALL_LEFT = "(";
  inline static const std::string BRACKET_SMALL_RIGHT = ")";
  inline static const std::string BRACKET_MIDDLE_LEFT = "[";
  inline static const std::string BRACKET_MIDDLE_RIGHT = "]";
  inline static const std::string MINUS = "-";
  inline static const std::string ADD = "+";
  inline static const std::string COMMA = ",";
  inline static const std::string POINT = ".";
  inline static const std::string UNDERLINE = "_";

  // ---- builders (an absent piece is passed as the empty text) -----------------------------------

  // "[" + sColor + "]" + sText + "[-]".
  static std::string GetColor(std::string_view sText, std::string_view sColor);
  // The same with the value's text form (see ObjectToString).
  template <class T>
  requires(!std::is_convertible_v<const T&, std::string_view>) static std::string
      GetColor(const T& oText, std::string_view sColor) {
    return GetColor(ObjectToString(std::any(oText)), sColor);
  }
  static std::string GetBraceText(std::string_view str);
  static std::string GetPerText(std::string_view str);
  static std::string GetBracketsText(std::string_view sCur, std::string_view sMax);
  static std::string GetBracketsText(int iCur, int iMax);
  static std::string GetBracketsText(std::string_view sStr);
  static std::string GetDivideText(std::string_view sCur, std::string_view sMax);
  static std::string GetDivideText(int iCur, int iMax);
  static std::string GetColonText(std::string_view sPre, std::string_view sStd);
  static std::string AddText(std::string_view str1, std::string_view str2);
  static std::string LinkText(const std::vector<std::string>& strings);

  // ---- conversions ------------------------------------------------------------------------------
  // --------------------------------------------------------------------------------- Blanks around
  // the number and a leading sign are allowed; the floating types also take a decimal point and an
  // exponent. The empty text gives the type's INVALID_* marker. A text that does not parse (also an
  // absent one, and a value outside the type's range) is logged as
  // "<name> error from <text>" and gives 0.

  // "true" or "false" in any letter case, blanks around ignored; the empty or an absent text
  // gives false; any other text throws FormatException.
  static bool StringToBool(std::optional<std::string_view> str);
  static std::int32_t StringToInt(std::optional<std::string_view> str);
  static std::uint32_t StringToUInt(std::optional<std::string_view> str);
  static std::int64_t StringToLong(std::optional<std::string_view> str);
  static std::uint64_t StringToULong(std::optional<std::string_view> str);
  static float StringToFloat(std::optional<std::string_view> str);
  static double StringToDouble(std::optional<std::string_view> str);
  // "x,y,z"; the empty text or a count of parts other than three gives the zero vector; a part
  // that is not a number throws FormatException.
  static engine::Vector3 StringToVector3(std::string_view str);

  // ---- splitting and templates ------------------------------------------------------------------

  // The parts between the occurrences of strSplit, left to right, empty parts kept. An empty
  // separator splits nothing: the whole text comes back as the one part.
  static std::vector<std::string> StringSplit(std::string_view strSource,
                                              std::string_view strSplit);

  // "%k" stands for the k-th parameter (1-based). An absent or empty template gives the empty
  // text; an absent parameter (an empty std::any) leaves its placeholder. Placeholders are
  // replaced from the highest number down, so "%12" is never taken for "%1".
  static std::string FormatString(std::optional<std::string_view> sTargetStr,
                                  const std::vector<std::any>& param);
  static std::string FormatString(std::optional<std::string_view> sTargetStr,
                                  std::initializer_list<std::any> param);
  static std::string FormatString(std::optional<std::string_view> sTargetStr,
                                  const std::vector<std::string>& param);

  // Dialog texts: "&n" becomes a line feed, then "&r" a blank.
  static std::string TransformString(std::string_view str);
  // Configuration texts: "#$" becomes "<", "$#" becomes ">", a blank becomes a no-break space
  // (so automatic wrapping does not break there), and backslash + "n" a line feed.
  static std::string GetTargetStr(std::string_view str);

  // ---- tests ------------------------------------------------------------------------------------

  // One or more decimal digits of any script.
  static bool IsNumber(std::optional<std::string_view> key);
  // Present, not empty and not "-1".
  static bool IsValidTabString(std::optional<std::string_view> str);
  // An optional sign and any number of digits: the empty text and a lone sign pass.
  static bool IsInt(std::string_view value);

  // ---- encodings --------------------------------------------------------------------------------

  // MD5 of the UTF-8 bytes, 32 upper-case hexadecimal digits.
  static std::string GetMd5Str(std::string_view str);
  // Base64 of the value's decimal text.
  static std::string IntToBase64String(int value);
  // StringToInt of the decoded text; 0 when the text is not Base64.
  static int Base64StringToInt(std::string_view base64String);
  // Without any white-space character (of any script).
  static std::string RemoveStringBlankSpace(std::string_view str);

  // ---- layout -----------------------------------------------------------------------------------

  // The advance widths, in pixels, of the text's characters at `size`; characters the font has
  // no information for count 0.
  static int GetStringLengthInText(std::string_view text, const engine::Font& font, int size);
  // Inserts at most one line feed into strstr, laid out in a rectangle rectWidth wide, so that
  // a bracket or a closing punctuation mark is not wrapped alone onto the next line. A text that
  // fits, and one whose first character already does not fit, come back unchanged.
  static std::string GetTrueLineString(const engine::Font& font, int fontSize, float rectWidth,
                                       const std::string& strstr);

  // ---- text forms of values ---------------------------------------------------------------------

  // Texts as they are, integers in decimal, "True" / "False", floating values in their shortest
  // round-trip form ("0.1", "1E+15"); an empty std::any gives the empty text. Other types throw
  // ArgumentException.
  static std::string ObjectToString(const std::any& value);

 private:
  static void StringSplit(std::string_view strSource, std::string_view strSplit,
                          std::vector<std::string>& attachArray);
  static std::string InsertString(const engine::Regex& regex, const std::u16string& str, int index);
  static std::string Format(std::optional<std::string_view> sTargetStr,
                            const std::vector<std::optional<std::string>>& texts);
  // Empties the shared buffer, appends the pieces and returns a copy.
  static std::string Build(std::initializer_list<std::string_view> pieces);

  inline static std::string stringBuilder;
};
