/*
 * Tracks play state and position on the frame clock and mirrors each change to one mixer voice.
 * While playing, the position is position_ plus the time since anchor_, so a change of course must
 * rebase both. Nothing signals the end of a clip: Settle notices it when a later call needs the
 * true state.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/time/time.h"

namespace engine {
namespace {

double AudioNow() {
  return Time::unscaledTimeAsDouble();
}

}  // namespace

AudioSource::AudioSource() : voice_(Mixer::Instance().NewVoiceId()) {}

// The copy takes its own voice id, so stopping or destroying either source leaves the other's
// sound alone.
AudioSource::AudioSource(const AudioSource& other)
    : Cloneable(other),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_),
      voice_(Mixer::Instance().NewVoiceId()) {}

AudioSource::~AudioSource() {
  Mixer::Instance().Stop(voice_);
}

void AudioSource::SetClip(Ref<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = clip;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  Mixer::Instance().SetVolume(voice_, volume_);
}

void AudioSource::SetLoop(bool loop) {
  Settle();
  if (state_ == State::Playing) {
    // Rebases before loop_ changes. A looping 10 s clip that has run 25 s is at 5 s; without this,
    // turning the loop off would compare 25 with 10 and end it at once.
    position_ = time();
    anchor_ = AudioNow();
  }
  loop_ = loop;
  Mixer::Instance().SetLoop(voice_, loop_);
}

void AudioSource::Play() {
  Settle();
  if (!isActiveAndEnabled() || length() <= 0) return;
  if (state_ == State::Paused) {
    UnPause();
    return;
  }
  // Only a playing source rewinds; a stopped one keeps the position SetTime gave it.
  if (state_ == State::Playing) position_ = 0;
  state_ = State::Playing;
  anchor_ = AudioNow();
  StartVoice();
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  position_ = 0;
  Mixer::Instance().Stop(voice_);
}

void AudioSource::Pause() {
  Settle();
  if (state_ != State::Playing) return;
  // Read before the state changes, since time() returns the old position_ once the source isn't
  // playing.
  position_ = time();
  state_ = State::Paused;
  Mixer::Instance().SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  anchor_ = AudioNow();
  Mixer::Instance().SetPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
  return state_ == State::Playing && length() > 0 && !ReachedEnd();
}

double AudioSource::time() const {
  if (state_ != State::Playing) return position_;
  // Also covers a dead clip, whose length of 0 must not reach fmod.
  if (!isPlaying()) return 0;
  double position = UnwrappedPosition();
  return loop_ ? std::fmod(position, length()) : position;
}

void AudioSource::SetTime(double seconds) {
  Settle();
  position_ = std::clamp(seconds, 0.0, length());
  if (state_ == State::Stopped) return;
  anchor_ = AudioNow();
  StartVoice();
}

void AudioSource::OnDisable() {
  Stop();
}

double AudioSource::length() const {
  const AudioClip* clip = clip_.get();
  return clip ? clip->length() : 0;
}

double AudioSource::UnwrappedPosition() const {
  return position_ + std::max(0.0, AudioNow() - anchor_);
}

bool AudioSource::ReachedEnd() const {
  return state_ == State::Playing && !loop_ && UnwrappedPosition() >= length();
}

void AudioSource::Settle() {
  if (state_ == State::Playing && !isPlaying()) Stop();
}

void AudioSource::StartVoice() {
  const AudioClip* clip = clip_.get();
  if (!clip) return;
  Mixer::Instance().Start(voice_, clip->data(), position_, loop_, volume_);
  // Start replaces the whole voice, pause flag included, so a seek while paused has to set it
  // again.
  if (state_ == State::Paused) Mixer::Instance().SetPaused(voice_, true);
}

}  // namespace engine
