#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"

namespace engine {

// Plays a clip on its object.
//
// Clock: a source follows the frame loop's unscaled time (Time::unscaledTimeAsDouble()), so a
// playing source moves on by each frame's unscaled delta, on the real clock or a manual one alike.
// The time scale does not touch it: a time scale of 0 does not pause sounds; whoever wants
// them paused then pauses them. A source started during a frame counts from that frame's start.
//
// States: stopped (time 0 unless set), playing, paused (isPlaying false, time kept). A one-shot
// that reaches the end of its clip is stopped from then on; a looping one wraps. It sounds through
// the mixer while playing, whether or not an output device is open.
class AudioSource final : public Cloneable<AudioSource, Behaviour> {
 public:
  AudioSource();
  // Authored state only (clip, volume, loop): the copy is stopped.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  // May be empty or dead; a dead clip stops the source.
  const Ref<AudioClip>& clip() const { return clip_; }
  // Stops the source when the clip changes.
  void SetClip(Ref<AudioClip> clip);
  float volume() const { return volume_; }
  // Clamped to [0, 1].
  void SetVolume(float volume);
  bool loop() const { return loop_; }
  // Applies from now: a playing one-shot whose time passed its length is already stopped.
  void SetLoop(bool loop);

  // Starts from the current time (0 after Stop or the end), resumes when paused, starts over
  // when playing. Does nothing without a live clip of some length, or while the source is not
  // active and enabled.
  void Play();
  void Stop();
  // Only a playing source pauses, and only a paused one resumes.
  void Pause();
  void UnPause();

  bool isPlaying() const;
  // Seconds into the clip: 0 when stopped unless set.
  double time() const;
  // Clamped to [0, length]; a playing source goes on from there.
  void SetTime(double seconds);

 protected:
  // A source stops when disabled or deactivated.
  void OnDisable() override;

 private:
  enum class State { Stopped, Playing, Paused };

  double length() const;
  // Where a playing source is now, before wrapping or ending.
  double UnwrappedPosition() const;
  bool ReachedEnd() const;
  // Brings a one-shot that ran to its end, or whose clip died, to the stopped state.
  void Settle();
  void StartVoice();

  Ref<AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  State state_ = State::Stopped;
  // Position at `anchor_` for a playing source; the position itself otherwise.
  double position_ = 0;
  double anchor_ = 0;  // unscaled time the playing position counts from
  VoiceId voice_;
};

}  // namespace engine
