#pragma once

#include "core/TSingleton.h"

// The display-text and dialog tables.
class TextInfoConfig : public TSingleton<TextInfoConfig> {
 public:
  void Init() {}

 private:
  friend class TSingleton<TextInfoConfig>;
  TextInfoConfig() = default;
};
