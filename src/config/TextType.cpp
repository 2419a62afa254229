/*
 * Converts the enum attribute of a table entry, written as a member name or a decimal number, into
 * an enum value. Both public functions leave the work to MemberId, which returns a plain number
 * below the length of the name table, so their casts produce existing members.
 */
#include "config/TextType.h"

#include <array>
#include <charconv>

namespace {

// Indexed by id.
constexpr std::array<std::string_view, TEXT_TYPE_COUNT> kTextTypeNames = {
    "TEXT_INFO_CONFIRM",           "TEXT_INFO_CANCEL",
    "TEXT_INFO_POP_ERROR_UNKNOW",  "TEXT_INFO_READ_WORDS",
    "TEXT_INFO_ITEM_GET_LEVEL",    "TEXT_INFO_ITEM_DES",
    "TEXT_INFO_GUIDE_0",           "TEXT_INFO_GUIDE_1",
    "TEXT_INFO_GUIDE_2",           "TEXT_INFO_GUIDE_3",
    "TEXT_INFO_USE_ITEM_COMMON",   "TEXT_INFO_USE_ITEM_RATE",
    "TEXT_INFO_DAY_TEXT",          "TEXT_INFO_LEVEL_TEXT",
    "TEXT_INFO_UNKNOW_0_TEXT",     "TEXT_INFO_UNKNOW_1_TEXT",
    "TEXT_INFO_UNLOCK_TEXT",       "TEXT_INFO_BEGIN_READ_TEXT",
    "TEXT_INFO_MONEY_TEXT",        "TEXT_INFO_CLICK_UNLOCK_TEXT",
    "TEXT_INFO_UNLOCK_POP_0_TEXT", "TEXT_INFO_UNLOCK_POP_1_TEXT",
};

// The position is the enum value here too, so a new member needs its name at the matching place
// and a larger array size.
constexpr std::array<std::string_view, 1> kDialogTypeNames = {"EXIT_GAME"};

// The id of the member that `text` names or numbers, for members numbered 0 .. N-1.
template <std::size_t N>
std::optional<std::int32_t> MemberId(std::string_view text,
                                     const std::array<std::string_view, N>& names) {
  for (std::size_t id = 0; id < N; ++id)
    if (names[id] == text) return static_cast<std::int32_t>(id);
  std::int32_t id = 0;
  // from_chars takes no leading blank or plus sign and reports overflow as an error. Comparing end
  // with the end of the text refuses trailing characters, so "7" gives 7 while "7x" and " 7" give
  // nothing.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // A minus sign does parse, so "-1" is refused here, as is "22" for the 22 text names, whose last
  // id is 21.
  if (id < 0 || static_cast<std::size_t>(id) >= N) return std::nullopt;
  return id;
}

}  // namespace

std::optional<TEXT_TYPE> TextTypeFromString(std::string_view text) {
  std::optional<std::int32_t> id = MemberId(text, kTextTypeNames);
  if (!id) return std::nullopt;
  return static_cast<TEXT_TYPE>(*id);
}

std::optional<DIALOG_TYPE> DialogTypeFromString(std::string_view text) {
  std::optional<std::int32_t> id = MemberId(text, kDialogTypeNames);
  if (!id) return std::nullopt;
  return static_cast<DIALOG_TYPE>(*id);
}
