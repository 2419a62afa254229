/*
 * Mixes the playing voices into the device's float buffer. Control calls and Render come from
 * different threads and share voices_, so both lock mutex_. A voice keeps its own reference to its
 * samples and a fractional cursor in clip frames, which Render advances and wraps. A voice that
 * ends stays listed, silent, until it is stopped or started again.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// The clip's sample heard on an output channel: a mono clip on every channel, every channel of
// the clip averaged on a mono output, else channel for channel (silence past the clip's own).
float SampleAt(const ClipSamples& samples, std::int64_t frame, int outChannel, int outChannels) {
  // Samples are interleaved, so frame 10 of a stereo clip starts at index 20. The frame must be
  // below frames().
  const float* first = &samples.interleaved[static_cast<std::size_t>(frame * samples.channels)];
  if (samples.channels == 1) return first[0];
  if (outChannels == 1) {
    float sum = 0;
    for (int c = 0; c < samples.channels; ++c) sum += first[c];
    return sum / static_cast<float>(samples.channels);
  }
  return outChannel < samples.channels ? first[outChannel] : 0.0f;
}

}  // namespace

Mixer& Mixer::Instance() {
  static Mixer* mixer = new Mixer();  // the device's thread may render until the process ends
  return *mixer;
}

VoiceId Mixer::NewVoiceId() {
  std::lock_guard lock(mutex_);
  return VoiceId{++lastId_};
}

void Mixer::Start(VoiceId voice, std::shared_ptr<const ClipSamples> samples, double fromSeconds,
                  bool loop, float volume) {
  // RenderVoice depends on this: a listed voice has samples, with a rate and channel count of at
  // least 1.
  if (!voice || !samples || samples->sampleRate < 1 || samples->channels < 1) return;
  Voice started{voice, std::move(samples)};
  // Seconds become clip frames: 1.5 s at 44100 Hz is frame 66150. The voice is built before
  // locking, to keep the audio thread's wait short.
  started.cursor = std::max(0.0, fromSeconds) * started.samples->sampleRate;
  started.loop = loop;
  started.volume = volume;
  std::lock_guard lock(mutex_);
  if (Voice* existing = Find(voice)) {
    std::swap(*existing, started);  // the replaced samples go with `started`, after the unlock
  } else {
    voices_.push_back(std::move(started));
  }
}

void Mixer::SetPaused(VoiceId voice, bool paused) {
  std::lock_guard lock(mutex_);
  if (Voice* found = Find(voice)) found->paused = paused;
}

void Mixer::SetLoop(VoiceId voice, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* found = Find(voice)) found->loop = loop;
}

void Mixer::SetVolume(VoiceId voice, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* found = Find(voice)) found->volume = volume;
}

void Mixer::Stop(VoiceId voice) {
  // Declared before the lock, so it is destroyed after the unlock; freeing a large clip then
  // doesn't hold up Render.
  std::shared_ptr<const ClipSamples> released;
  std::lock_guard lock(mutex_);
  auto found = std::find_if(voices_.begin(), voices_.end(),
                            [&](const Voice& each) { return each.id == voice; });
  if (found == voices_.end()) return;
  released = std::move(found->samples);
  voices_.erase(found);
}

std::size_t Mixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void Mixer::Render(std::span<float> out, int channels, int sampleRate) {
  std::fill(out.begin(), out.end(), 0.0f);
  if (channels < 1 || sampleRate < 1) return;
  {
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_) {
      if (!voice.paused && !voice.ended) RenderVoice(voice, out, channels, sampleRate);
    }
  }
  // Clamped once all voices are summed: 0.8 and 0.7 make 1.5, which becomes 1. The buffer isn't
  // shared, so the lock is no longer needed.
  for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
}

// Call with mutex_ held, and drop the pointer before unlocking: adding or erasing a voice can
// invalidate it.
Mixer::Voice* Mixer::Find(VoiceId voice) {
  for (Voice& each : voices_) {
    if (each.id == voice) return &each;
  }
  return nullptr;
}

void Mixer::RenderVoice(Voice& voice, std::span<float> out, int channels, int sampleRate) {
  const ClipSamples& samples = *voice.samples;
  const std::int64_t frames = samples.frames();
  // Clip frames per output frame: a 44100 Hz clip on a 48000 Hz device moves 0.91875 each time.
  const double step = static_cast<double>(samples.sampleRate) / sampleRate;
  const std::size_t outFrames = out.size() / static_cast<std::size_t>(channels);
  for (std::size_t frame = 0; frame < outFrames; ++frame) {
    if (voice.cursor >= static_cast<double>(frames)) {
      if (!voice.loop || frames == 0) {
        voice.ended = true;
        return;
      }
      // Keeps the fraction, so the loop doesn't drift: in 1000 frames, 1000.5 becomes 0.5. It also
      // brings back a start far past the end.
      voice.cursor = std::fmod(voice.cursor, static_cast<double>(frames));
    }
    const auto at = static_cast<std::int64_t>(voice.cursor);
    const auto weight = static_cast<float>(voice.cursor - static_cast<double>(at));
    // After the last frame a loop blends into frame 0, while a one-shot holds its last frame
    // instead of reading past the data.
    const std::int64_t next = at + 1 < frames ? at + 1 : (voice.loop ? 0 : at);
    for (int c = 0; c < channels; ++c) {
      // A cursor of 10.25 gives three quarters of frame 10 and one quarter of frame 11.
      float value = std::lerp(SampleAt(samples, at, c, channels),
                              SampleAt(samples, next, c, channels), weight);
      out[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] +=
          voice.volume * value;
    }
    voice.cursor += step;
  }
}

}  // namespace engine
