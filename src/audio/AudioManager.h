#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/TSingleton.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "resources/RAudio.h"

// One registered sound: its own object with one source, below the main application object.
struct AudioInfo {
  using CallBack = std::function<void()>;

  AudioInfo(engine::Ref<engine::GameObject> audioObj, engine::Ref<engine::AudioSource> source,
            CallBack callback)
      : audioObj(audioObj), audioSource(source), callBack(std::move(callback)) {}

  engine::Ref<engine::GameObject> audioObj;
  engine::Ref<engine::AudioSource> audioSource;
  // May be empty.
  CallBack callBack;
};

// A non-looping source watched every frame until it has stopped playing.
struct delayInfo {
  delayInfo(engine::Ref<engine::AudioSource> source, std::function<void()> action)
      : audioSource(source), delayAction(std::move(action)) {}

  engine::Ref<engine::AudioSource> audioSource;
  std::function<void()> delayAction;
  // Set while paused through Pause, so the watch does not take it for finished.
  bool isPause = false;
};

// Plays music, voices and click sounds by clip name. Each sound gets an object of its own named
// AudioObjName() under the main application object; at most one sound per clip name is
// registered, a second one started alongside plays unregistered until its own end. Every
// operation that touches sources logs its failures and never throws. Main thread only.
class AudioManager : public TSingleton<AudioManager> {
 public:
  using CallBack = AudioInfo::CallBack;
  // Gets a downloaded clip just before it plays; the handle dies with the sound.
  using BeginDelegate = std::function<void(engine::Ref<engine::AudioClip> clip)>;

  // Takes the main application object from the network manager; draws the object name once.
  void Init();

  // Plays `clip` and returns it, also when nothing could play (no main object, no clip).
  // callBack runs when a one-shot ends by itself; with stopSameName, a sound registered under
  // the clip's name restarts and keeps its original callBack.
  engine::Ref<engine::AudioClip> Play(engine::Ref<engine::AudioClip> clip, bool loop, float volume,
                                      bool stopSameName, CallBack callBack = {});
  // The clip of that resource name played as above; empty when there is no such clip.
  engine::Ref<engine::AudioClip> Play(const std::string& name, bool loop, float volume,
                                      bool stopSameName, CallBack callBack = {});
  // Downloads the clip at `url` in a routine of the main application object, then plays it
  // under its fresh name: begin first, complete when a one-shot ends by itself, failed instead
  // when the reply holds no clip. The manager owns the clip while its sound is registered. A
  // download that cannot start is logged. begin, complete and failed may each be empty.
  void Play(const std::string& url, bool loop, float volume, BeginDelegate begin, CallBack complete,
            RAudio::FailedDelegate failed);

  void SetVolume(const std::string& name, float volume);
  void SetVolume(const engine::Ref<engine::AudioClip>& clip, float volume);
  bool IsPlay(const std::string& name) const;

  // Ends the registered sound without its finish action; callAction runs its callBack instead.
  void Stop(const std::string& name, bool callAction);
  // Stop for every registered sound; unregistered ones play on.
  void StopAll(bool callAction);
  // StopAll(false), then every routine of the main application object.
  void StopAndBreak();
  void BreakCoroutines();
  void Pause(const std::string& clipName, bool bPause);

  // Runs the finish action of every watched one-shot that stopped playing. Entries added while
  // it runs are first looked at in the next call.
  void Tick(std::int64_t deltaTimeInMillisecond);

  const std::string& AudioObjName() const { return m_AudioObjName; }

 private:
  friend class TSingleton<AudioManager>;
  AudioManager() = default;

  void PlayGuarded(const engine::Ref<engine::AudioClip>& clip, bool loop, float volume,
                   bool stopSameName, CallBack callBack);
  void PlayDownloaded(std::unique_ptr<engine::AudioClip> clip, bool loop, float volume,
                      const BeginDelegate& begin, const CallBack& complete);
  void Watch(const engine::Ref<engine::AudioSource>& source, std::function<void()> action);
  std::function<void()> FinishAction(engine::Ref<engine::GameObject> audioObj,
                                     engine::Ref<engine::AudioSource> source, CallBack callBack);
  std::shared_ptr<delayInfo> FindDelay(const engine::Ref<engine::AudioSource>& source) const;
  void Register(const std::string& name, AudioInfo info);
  void Unregister(std::string name);

  std::map<std::string, AudioInfo> m_AudioList;
  // Downloaded clips by name, each kept exactly as long as its registration in m_AudioList.
  std::map<std::string, std::unique_ptr<engine::AudioClip>> m_DownloadedClips;
  engine::Ref<engine::Behaviour> clientApp;
  std::vector<std::shared_ptr<delayInfo>> delayList;
  std::string m_AudioObjName;
  // Changes with every registration or removal, so StopAll notices a callback that changed
  // the registrations under it.
  std::uint64_t m_AudioListVersion = 0;
  // Reused by Tick, so a frame with watched sounds does not allocate.
  std::vector<std::shared_ptr<delayInfo>> m_TickSnapshot;
};
