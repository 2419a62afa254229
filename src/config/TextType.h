#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Ids of the display texts of textinfo.xml; contiguous from 0.
enum class TEXT_TYPE : std::int32_t {
  TEXT_INFO_CONFIRM = 0,
  TEXT_INFO_CANCEL = 1,
  TEXT_INFO_POP_ERROR_UNKNOW = 2,
  TEXT_INFO_READ_WORDS = 3,
  TEXT_INFO_ITEM_GET_LEVEL = 4,
  TEXT_INFO_ITEM_DES = 5,
  TEXT_INFO_GUIDE_0 = 6,
  TEXT_INFO_GUIDE_1 = 7,
  TEXT_INFO_GUIDE_2 = 8,
  TEXT_INFO_GUIDE_3 = 9,
  TEXT_INFO_USE_ITEM_COMMON = 10,
  TEXT_INFO_USE_ITEM_RATE = 11,
  TEXT_INFO_DAY_TEXT = 12,
  TEXT_INFO_LEVEL_TEXT = 13,
  TEXT_INFO_UNKNOW_0_TEXT = 14,
  TEXT_INFO_UNKNOW_1_TEXT = 15,
  TEXT_INFO_UNLOCK_TEXT = 16,
  TEXT_INFO_BEGIN_READ_TEXT = 17,
  TEXT_INFO_MONEY_TEXT = 18,
  TEXT_INFO_CLICK_UNLOCK_TEXT = 19,
  TEXT_INFO_UNLOCK_POP_0_TEXT = 20,
  TEXT_INFO_UNLOCK_POP_1_TEXT = 21,
};

inline constexpr std::int32_t TEXT_TYPE_COUNT = 22;

// Ids of the dialog templates of dialog.xml.
enum class DIALOG_TYPE : std::int32_t {
  EXIT_GAME = 0,
};

// The buttons of a dialog, as bit flags: a button-type value is the union of the buttons shown,
// a pressed button is reported as its single flag.
enum class DIALOG_BOTTON_TYPE : std::int32_t {
  CONFIRM = 1,
  CANCEL = 2,
  CLOSE = 4,
};

constexpr DIALOG_BOTTON_TYPE operator|(DIALOG_BOTTON_TYPE a, DIALOG_BOTTON_TYPE b) {
  return static_cast<DIALOG_BOTTON_TYPE>(static_cast<std::int32_t>(a) |
                                         static_cast<std::int32_t>(b));
}

constexpr DIALOG_BOTTON_TYPE operator&(DIALOG_BOTTON_TYPE a, DIALOG_BOTTON_TYPE b) {
  return static_cast<DIALOG_BOTTON_TYPE>(static_cast<std::int32_t>(a) &
                                         static_cast<std::int32_t>(b));
}

// The member named exactly `text` (case-sensitive), or the member whose decimal id `text` is;
// absent for anything else, ids of no member included.
std::optional<TEXT_TYPE> TextTypeFromString(std::string_view text);
std::optional<DIALOG_TYPE> DialogTypeFromString(std::string_view text);
