/*
 * Fills one dialog record, either from a list of optional plain texts or from a template of the
 * dialog table. Both ways fall back to default button labels looked up in TextInfoConfig, and an
 * id without a template leaves a diagnostic body instead of failing. The record is just filled
 * here; nothing in this code shows it or calls its Callback.
 */
#include "ui/DialogBoxData.h"

#include "config/TextInfoConfig.h"
#include "util/StringUtils.h"

namespace {

// The text at `index` when it is there and not empty; absent otherwise.
std::optional<std::string> TextAt(const std::vector<std::optional<std::string>>& text,
                                  std::size_t index) {
  // The bounds check comes first so that short lists work: with two texts, indexes 2 and 3 are
  // absent and Init takes both default labels.
  if (index >= text.size() || !text[index] || text[index]->empty()) return std::nullopt;
  return text[index];
}

// A button label of the template: the default when the template has none, else formatted with
// the values when there are some.
std::string Label(const std::optional<std::string>& label, std::string fallback,
                  const std::optional<std::vector<std::any>>& values) {
  if (!label || label->empty()) return fallback;
  if (values && !values->empty()) return StringUtils::FormatString(*label, *values);
  return *label;
}

}  // namespace

DialogBoxData::DialogBoxData(std::int32_t type,
                             const std::vector<std::optional<std::string>>& text) {
  Init(type, text);
}

void DialogBoxData::Init(std::int32_t type, const std::vector<std::optional<std::string>>& text) {
  m_iType = type;
  m_sTitle = TextAt(text, 0).value_or("");
  m_sText = TextAt(text, 1).value_or("");
  m_sConfirm = TextAt(text, 2).value_or(GetDefaultConfirmText());
  m_sCancel = TextAt(text, 3).value_or(GetDefaultCancelText());
}

void DialogBoxData::InitWith(std::int32_t id, const std::optional<std::vector<std::any>>& values) {
  m_iId = id;
  // A negative id, such as the -1 of plain texts, skips the table and takes the fallback path
  // below.
  const Dialog* dialog =
      id >= 0 ? TextInfoConfig::Singleton()->GetDialog(static_cast<DIALOG_TYPE>(id)) : nullptr;
  if (!dialog) {
    m_sText = ErrorMsg(std::to_string(id), values);
    return;
  }
  const bool formatted = values && !values->empty();
  m_iType = dialog->buttonType;
  m_sTitle = dialog->title.value_or("");
  m_Values = values;
  m_ClickToBack = dialog->clicktoback;
  m_sText = formatted ? StringUtils::FormatString(dialog->content, *values) : dialog->content;
  // Runs after formatting, so it also works on the inserted values; the title and the labels don't
  // pass through it.
  m_sText = StringUtils::TransformString(m_sText);
  m_sConfirm = Label(dialog->confirm, GetDefaultConfirmText(), values);
  m_sCancel = Label(dialog->cancel, GetDefaultCancelText(), values);
}

std::string DialogBoxData::GetDefaultConfirmText() {
  return TextInfoConfig::Singleton()->GetText(TEXT_TYPE::TEXT_INFO_CONFIRM);
}

std::string DialogBoxData::GetDefaultCancelText() {
  return TextInfoConfig::Singleton()->GetText(TEXT_TYPE::TEXT_INFO_CANCEL);
}
