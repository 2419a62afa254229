/*
 * Derives a clip's duration from its frame count and rate.
 */
#include "engine/audio/audio_clip.h"

namespace engine {

double AudioClip::length() const {
  int rate = frequency();
  return rate > 0 ? static_cast<double>(samples()) / rate : 0.0;
}

}  // namespace engine
