#pragma once

#include <filesystem>
#include <utility>

#include "engine/platform/exceptions.h"

// Runs `action`; a file-system failure leaves it as engine::IOException with the same message.
template <class Action>
decltype(auto) TranslateFileSystemErrors(Action&& action) {
  try {
    return std::forward<Action>(action)();
  } catch (const std::filesystem::filesystem_error& e) {
    throw engine::IOException(e.what());
  }
}
