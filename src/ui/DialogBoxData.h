#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/TextType.h"
#include "ui/ToastData.h"

// Told which button closed the dialog, with the values the dialog was raised with (absent for
// dialogs raised with plain texts).
using DialogBoxCallback =
    std::function<void(DIALOG_BOTTON_TYPE buttonType, const std::optional<std::vector<std::any>>&)>;

// One dialog: its texts, its buttons and who is told when it closes. m_iId is the dialog type
// for dialogs made from the dialog table, -1 for plain texts.
class DialogBoxData : public ToastData {
 public:
  DialogBoxData() = default;
  // Init(type, text).
  DialogBoxData(std::int32_t type, const std::vector<std::optional<std::string>>& text);

  // From plain texts: title, body, confirm label, cancel label, each optional; missing labels
  // take the default texts. Texts beyond the fourth are ignored.
  void Init(std::int32_t type, const std::vector<std::optional<std::string>>& text);
  // From the dialog table's template `id`, its texts formatted with values; without a template
  // only the body is set, to the fallback text that names the id and the values.
  void InitWith(std::int32_t id, const std::optional<std::vector<std::any>>& values) override;

  static std::string GetDefaultConfirmText();
  static std::string GetDefaultCancelText();

  std::string m_sTitle;
  std::string m_sConfirm;
  std::string m_sCancel;
  // The union of the DIALOG_BOTTON_TYPE flags of the buttons shown.
  std::int32_t m_iType = 0;
  // 1: a tap on the dialog's background closes it.
  std::int32_t m_ClickToBack = 0;
  std::optional<std::vector<std::any>> m_Values;
  // May be empty.
  DialogBoxCallback Callback;
};
