#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "config/TextType.h"

// Short messages for the user. For now they only reach the log, as "Toast:" and the text.
class Toast {
 public:
  Toast() = delete;

  // The display text of `key`, its "%1", "%2", ... replaced by `values` when present.
  static void ShowWith(TEXT_TYPE key, const std::optional<std::vector<std::any>>& values = {});
  static void Show(const std::string& text);
};
