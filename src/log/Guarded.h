#pragma once

#include <exception>
#include <utility>

#include "log/LogManager.h"

// Runs a step at a boundary the engine, the host or a callback calls: a failure is logged through
// LogManager::LogException and stops the step, never propagates. Returns whether it completed.
template <class Step>
bool Guarded(Step&& step) {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const std::exception& e) {
    LogUtil::LogManager::LogException(e);
  } catch (...) {
    LogUtil::LogManager::LogException("unknown failure");
  }
  return false;
}
