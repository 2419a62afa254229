#pragma once

#include <cstdint>

#include "core/TSingleton.h"

// Plays music, voices and click sounds by name.
class AudioManager : public TSingleton<AudioManager> {
 public:
  void Init() {}
  void Tick(std::int64_t /*deltaTimeInMillisecond*/) {}
  void StopAll(bool /*callAction*/) {}

 private:
  friend class TSingleton<AudioManager>;
  AudioManager() = default;
};
