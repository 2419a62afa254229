#pragma once

#include "core/TSingleton.h"

// The game configuration table.
class GameConfig : public TSingleton<GameConfig> {
 public:
  void Init() {}

 private:
  friend class TSingleton<GameConfig>;
  GameConfig() = default;
};
