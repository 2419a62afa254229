#include "ui/Toast.h"

#include "config/TextInfoConfig.h"
#include "log/LogManager.h"

using LogUtil::LogManager;

void Toast::ShowWith(TEXT_TYPE key, const std::optional<std::vector<std::any>>& values) {
  Show(TextInfoConfig::Singleton()->GetText(key, values));
}

void Toast::Show(const std::string& text) {
  LogManager::Log("Toast:" + text);
}
