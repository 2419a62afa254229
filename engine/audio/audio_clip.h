#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resources/asset.h"

namespace engine {

// Decoded sound: frames of `channels` interleaved float samples in [-1, 1]. Shared by a clip, its
// copies and the mixer's voices; never changed once shared.
struct ClipSamples {
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> interleaved;

  std::int64_t frames() const {
    return channels > 0 ? static_cast<std::int64_t>(interleaved.size()) / channels : 0;
  }
};

// A sound to play. Owned by whoever loaded or made it (the resource cache, a download's
// receiver); sources hold a Ref.
class AudioClip final : public CloneableAsset<AudioClip> {
 public:
  // May be empty: a clip of no length.
  explicit AudioClip(std::shared_ptr<const ClipSamples> samples) : samples_(std::move(samples)) {}

  // Sample frames per second.
  int frequency() const { return samples_ ? samples_->sampleRate : 0; }
  int channels() const { return samples_ ? samples_->channels : 0; }
  // Sample frames (one sample per channel each).
  std::int64_t samples() const { return samples_ ? samples_->frames() : 0; }
  // Seconds.
  double length() const;
  const std::shared_ptr<const ClipSamples>& data() const { return samples_; }

 private:
  std::shared_ptr<const ClipSamples> samples_;
};

}  // namespace engine
