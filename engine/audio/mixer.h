#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// Names a voice of the mixer; ids are never reused, and 0 names none.
struct VoiceId {
  std::uint64_t value = 0;

  explicit operator bool() const { return value != 0; }
  bool operator==(const VoiceId&) const = default;
};

// What the output device plays: one voice per sounding source, each with its own cursor, summed
// and resampled to whatever rate the device asks for. The main thread changes the voices, the
// device's thread renders them. A voice moves only when rendered: with no device (headless)
// nothing renders, and the sources keep their own time regardless.
class Mixer {
 public:
  // The one the sources feed and the device renders.
  static Mixer& Instance();

  VoiceId NewVoiceId();

  // Starts the voice `fromSeconds` into the samples, replacing whatever it played.
  void Start(VoiceId voice, std::shared_ptr<const ClipSamples> samples, double fromSeconds,
             bool loop, float volume);
  void SetPaused(VoiceId voice, bool paused);
  void SetLoop(VoiceId voice, bool loop);
  void SetVolume(VoiceId voice, float volume);
  // Forgets the voice; its samples are released on the calling thread, never the device's.
  void Stop(VoiceId voice);

  // Voices started and not stopped, including those that ran to their end.
  std::size_t voiceCount() const;

  // Fills `out`, frames of `channels` interleaved samples at `sampleRate`, with the sum of the
  // voices clamped to [-1, 1], and moves their cursors on. A voice that reaches its end stays
  // silent until stopped or started again. Does not allocate. Any thread.
  void Render(std::span<float> out, int channels, int sampleRate);

 private:
  struct Voice {
    VoiceId id;
    std::shared_ptr<const ClipSamples> samples;
    double cursor = 0;  // in frames of the samples
    bool loop = false;
    bool paused = false;
    bool ended = false;
    float volume = 1;
  };

  Voice* Find(VoiceId voice);
  static void RenderVoice(Voice& voice, std::span<float> out, int channels, int sampleRate);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::uint64_t lastId_ = 0;
};

}  // namespace engine
