#pragma once

#include "core/TSingleton.h"

// The talk table of the guide character.
class TalkConfig : public TSingleton<TalkConfig> {
 public:
  void Init() {}

 private:
  friend class TSingleton<TalkConfig>;
  TalkConfig() = default;
};
