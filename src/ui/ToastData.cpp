/*
 * Turns a text id and its values into the message's text, and builds the readable fallback used
 * when the look-up yields an empty text.
 */
#include "ui/ToastData.h"

#include "config/TextInfoConfig.h"
#include "util/StringUtils.h"

void ToastData::InitWith(std::int32_t id, const std::optional<std::vector<std::any>>& values) {
  m_iId = id;
  std::string text = TextInfoConfig::Singleton()->GetText(static_cast<TEXT_TYPE>(id), values);
  m_sText = text.empty() ? ErrorMsg(std::to_string(id), values) : std::move(text);
}

std::string ToastData::ErrorMsg(const std::string& key,
                                const std::optional<std::vector<std::any>>& values) {
  std::string message = "key = " + key + ",";
  // An absent list and an empty one give the same result: key "7" alone makes "key = 7,".
  if (!values) return message;
  for (std::size_t i = 0; i < values->size(); ++i) {
    message +=
        "values[" + std::to_string(i) + "] = " + StringUtils::ObjectToString((*values)[i]) + ",";
  }
  return message;
}
