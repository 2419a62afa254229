/*
 * Plays each clip on an audio source, usually on a fresh child of the main application object, and
 * keeps a registry of sounds by clip name for volume, pause and stop. Non-looping sounds also
 * enter a watch list; the per-frame tick finds those that have ended, then unregisters them,
 * destroys their object and runs their callback. Downloaded clips are owned here for as long as
 * their name stays registered. Init has to run first, because without the main object nothing
 * plays.
 */
#include "audio/AudioManager.h"

// Sections: start-up · playing · volume and state · stopping and pausing · the per-frame watch.

#include <algorithm>
#include <utility>

#include "engine/platform/exceptions.h"
#include "engine/scene/scene.h"
#include "log/Guarded.h"
#include "net/NetWorkManager.h"
#include "resources/RAudio.h"
#include "util/StringUtils.h"
#include "util/ToolsFunctions.h"

namespace {

// Turns a reference that may have outlived its object into a usable source, and throws when the
// source is gone, so callers need no null check of their own.
engine::AudioSource& Live(const engine::Ref<engine::AudioSource>& source) {
  engine::AudioSource* live = source.get();
  if (!live) throw engine::NullReferenceException("the sound's source was destroyed");
  return *live;
}

}  // namespace

// ---- start-up -----------------------------------------------------------------------------------

void AudioManager::Init() {
  clientApp = NetWorkManager::Singleton()->GetBehaviour();
  // The object name is made once; a repeated Init only looks up the main object again.
  if (m_AudioObjName.empty()) {
    m_AudioObjName =
        StringUtils::LinkText({"audio", std::to_string(ToolsFunctions::GetGuidUI64())});
  }
}

// ---- playing ------------------------------------------------------------------------------------

engine::Ref<engine::AudioClip> AudioManager::Play(engine::Ref<engine::AudioClip> clip, bool loop,
                                                  float volume, bool stopSameName,
                                                  CallBack callBack) {
  // The clip handed in comes back even when nothing was started, for instance before Init, so a
  // non-null result is no proof that it plays.
  Guarded([&] { PlayGuarded(clip, loop, volume, stopSameName, std::move(callBack)); });
  return clip;
}

engine::Ref<engine::AudioClip> AudioManager::Play(const std::string& name, bool loop, float volume,
                                                  bool stopSameName, CallBack callBack) {
  engine::Ref<engine::AudioClip> clip;
  Guarded([&] { clip = RAudio::Singleton()->Load(name); });
  if (!clip) return nullptr;
  return Play(clip, loop, volume, stopSameName, std::move(callBack));
}

void AudioManager::Play(const std::string& url, bool loop, float volume, BeginDelegate begin,
                        CallBack complete, RAudio::FailedDelegate failed) {
  Guarded([&] {
    // An inactive main object is reported by the routine's refusal itself.
    if (!clientApp)
      throw engine::NullReferenceException("no main application object to download on");
    // The callbacks are moved into the completion lambda, which also holds this manager by
    // pointer, so the manager has to outlive the download.
    RAudio::Singleton()->LoadFromUrl(
        url, clientApp.get(),
        [this, loop, volume, begin = std::move(begin),
         complete = std::move(complete)](std::unique_ptr<engine::AudioClip> clip) {
          PlayDownloaded(std::move(clip), loop, volume, begin, complete);
        },
        std::move(failed));
  });
}

// Holds the only ownership of the clip while it starts. Begin runs before playback, and the clip
// moves into the owned map only if the source registered under its name really plays this clip;
// otherwise it is destroyed on return.
void AudioManager::PlayDownloaded(std::unique_ptr<engine::AudioClip> clip, bool loop, float volume,
                                  const BeginDelegate& begin, const CallBack& complete) {
  const engine::Ref<engine::AudioClip> downloaded(clip.get());
  if (begin) begin(downloaded);
  Play(downloaded, loop, volume, false, complete);
  const std::string name = clip->name();
  // Not registered when nothing played or a clip of no length already finished.
  auto registered = m_AudioList.find(name);
  if (registered == m_AudioList.end()) return;
  const engine::AudioSource* source = registered->second.audioSource.get();
  if (source && source->clip() == downloaded)
    m_DownloadedClips.insert_or_assign(name, std::move(clip));
}

// Either restarts the registered source of the same name or creates a new object with its own
// source. Without stopSameName, playing one name twice gives two sources but one registry entry,
// so calls by name reach the first.
void AudioManager::PlayGuarded(const engine::Ref<engine::AudioClip>& clip, bool loop, float volume,
                               bool stopSameName, CallBack callBack) {
  if (!clientApp || !clip) return;
  const std::string name = clip->name();
  auto registered = m_AudioList.find(name);
  const bool exists = registered != m_AudioList.end();
  engine::Ref<engine::GameObject> audioObj;
  engine::Ref<engine::AudioSource> source;
  if (stopSameName && exists) {
    audioObj = registered->second.audioObj;
    source = registered->second.audioSource;
    Live(source).Stop();
  } else {
    engine::GameObject* created =
        engine::GameObject::Create(m_AudioObjName, &clientApp->gameObject().transform());
    audioObj = created;
    source = created->AddComponent<engine::AudioSource>();
    if (!exists) Register(name, AudioInfo(audioObj, source, callBack));
  }
  engine::AudioSource& playing = Live(source);
  playing.SetClip(clip);
  playing.SetVolume(volume);
  playing.Play();
  playing.SetLoop(loop);
  // Only a non-looping sound gets a finish action. If the source is already silent after Play, as
  // with a clip of no length, the action runs here and does not wait for a tick.
  if (!loop) {
    std::function<void()> finish = FinishAction(audioObj, source, std::move(callBack));
    if (playing.isPlaying()) {
      Watch(source, std::move(finish));
    } else {
      finish();
    }
  }
  // A sound started while time stands still begins paused. This comes after Watch so that the
  // pause flag lands on the new watch entry; otherwise the tick would take the silent source for a
  // finished one.
  if (ToolsFunctions::GetTimeScale() <= 0) Pause(name, true);
}

// Keeps one watch entry per source: a restarted source gets its action replaced, and the earlier
// action never runs.
void AudioManager::Watch(const engine::Ref<engine::AudioSource>& source,
                         std::function<void()> action) {
  if (std::shared_ptr<delayInfo> watched = FindDelay(source)) {
    watched->delayAction = std::move(action);
  } else {
    delayList.push_back(std::make_shared<delayInfo>(source, std::move(action)));
  }
}

std::function<void()> AudioManager::FinishAction(engine::Ref<engine::GameObject> audioObj,
                                                 engine::Ref<engine::AudioSource> source,
                                                 CallBack callBack) {
  // The action may run many frames later, so it checks the source again and does nothing once that
  // is gone. The callback comes last, when the name is already free, so it can start the same clip
  // anew.
  return [this, audioObj, source, callBack = std::move(callBack)] {
    engine::AudioSource* finished = source.get();
    if (!finished || !finished->clip()) return;
    Unregister(finished->clip()->name());
    engine::Destroy(audioObj.get());
    if (callBack) callBack();
  };
}

// ---- volume and state ---------------------------------------------------------------------------

void AudioManager::SetVolume(const std::string& name, float volume) {
  Guarded([&] {
    auto registered = m_AudioList.find(name);
    if (registered != m_AudioList.end()) Live(registered->second.audioSource).SetVolume(volume);
  });
}

void AudioManager::SetVolume(const engine::Ref<engine::AudioClip>& clip, float volume) {
  if (engine::AudioClip* live = clip.get()) SetVolume(live->name(), volume);
}

bool AudioManager::IsPlay(const std::string& name) const {
  auto registered = m_AudioList.find(name);
  if (registered == m_AudioList.end()) return false;
  engine::AudioSource* source = registered->second.audioSource.get();
  return source && source->isPlaying();
}

// ---- stopping and pausing -----------------------------------------------------------------------

void AudioManager::Stop(const std::string& name, bool callAction) {
  Guarded([&] {
    auto registered = m_AudioList.find(name);
    if (registered == m_AudioList.end()) return;
    // A copy, because the callback below may change the registry and invalidate the iterator.
    const AudioInfo info = registered->second;
    Live(info.audioSource).Stop();
    // A stopped source no longer plays, so a watch left behind would make the next tick treat it
    // as finished and run its callback.
    std::erase_if(delayList, [&](const std::shared_ptr<delayInfo>& watched) {
      return watched->audioSource == info.audioSource;
    });
    if (callAction && info.callBack) info.callBack();
    Unregister(name);
    engine::Destroy(info.audioObj.get());
  });
}

void AudioManager::StopAll(bool callAction) {
  Guarded([&] {
    delayList.clear();
    // Callbacks run while the registry is being walked, and a change to it could invalidate the
    // iterator. If the version was 7 and a callback registers a sound, it becomes 8 and the throw
    // ends the walk before the next step, leaving the maps uncleared.
    const std::uint64_t version = m_AudioListVersion;
    for (const auto& [name, info] : m_AudioList) {
      if (engine::AudioSource* source = info.audioSource.get()) source->Stop();
      if (callAction && info.callBack) {
        info.callBack();
        if (m_AudioListVersion != version) {
          throw engine::InvalidOperationException("a callback changed the sounds while stopping");
        }
      }
      engine::Destroy(info.audioObj.get());
    }
    m_AudioList.clear();
    // Released only after the registered sources that play these clips have been stopped.
    m_DownloadedClips.clear();
    ++m_AudioListVersion;
  });
}

void AudioManager::StopAndBreak() {
  StopAll(false);
  BreakCoroutines();
}

// Stops the routines running on the main application behaviour, not just those started for sounds.
void AudioManager::BreakCoroutines() {
  if (engine::Behaviour* app = clientApp.get()) app->StopAllRoutines();
}

void AudioManager::Pause(const std::string& clipName, bool bPause) {
  Guarded([&] {
    auto registered = m_AudioList.find(clipName);
    if (clipName.empty() || registered == m_AudioList.end()) return;
    engine::AudioSource& source = Live(registered->second.audioSource);
    if (bPause) {
      source.Pause();
    } else {
      source.UnPause();
    }
    // The flag tells the tick that this silence is a pause and not the end. A sound without a
    // watch entry, such as a newly started looping one, needs no flag.
    if (std::shared_ptr<delayInfo> watched = FindDelay(registered->second.audioSource)) {
      watched->isPause = bPause;
    }
  });
}

std::shared_ptr<delayInfo> AudioManager::FindDelay(
    const engine::Ref<engine::AudioSource>& source) const {
  auto found = std::find_if(delayList.begin(), delayList.end(),
                            [&](const auto& watched) { return watched->audioSource == source; });
  return found != delayList.end() ? *found : nullptr;
}

void AudioManager::Register(const std::string& name, AudioInfo info) {
  m_AudioList.insert_or_assign(name, std::move(info));
  ++m_AudioListVersion;
}

// By value: the name may be the downloaded clip's own, which the removal destroys.
void AudioManager::Unregister(std::string name) {
  // The version moves only on a real removal, so unregistering an unknown name from a callback
  // does not abort StopAll.
  if (m_AudioList.erase(name) > 0) ++m_AudioListVersion;
  m_DownloadedClips.erase(name);
}

// ---- the per-frame watch ------------------------------------------------------------------------

void AudioManager::Tick(std::int64_t /*deltaTimeInMillisecond*/) {
  if (delayList.empty()) return;
  // Finish actions may add or remove watches, so the walk uses a copy, newest first. With A, B and
  // C listed, C is checked first; if its callback stops A, A is skipped, and a D added meanwhile
  // waits for the next tick.
  m_TickSnapshot.assign(delayList.begin(), delayList.end());
  for (auto entry = m_TickSnapshot.rbegin(); entry != m_TickSnapshot.rend(); ++entry) {
    const std::shared_ptr<delayInfo> watched = *entry;
    auto listed = std::find(delayList.begin(), delayList.end(), watched);
    // Stopped by an earlier callback of this walk.
    if (listed == delayList.end()) continue;
    engine::AudioSource* source = watched->audioSource.get();
    // A paused or still playing sound stays listed. A destroyed source falls through and is
    // dropped without its action.
    if (source && (watched->isPause || source->isPlaying())) continue;
    // Removed before the action runs, so the action sees a list without this entry and cannot be
    // run twice for it.
    delayList.erase(listed);
    if (source && watched->delayAction) Guarded(watched->delayAction);
  }
  m_TickSnapshot.clear();
}
