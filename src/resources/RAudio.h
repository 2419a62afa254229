#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/scene/behaviour.h"
#include "engine/time/routine.h"
#include "resources/RResource.h"

// Audio clips by name below "Audio", and clips downloaded from an address in a routine that runs
// across frames. Downloads are never kept: each call downloads again. Main thread only.
class RAudio : public RResource<RAudio> {
 public:
  inline static const std::string kAudioPath = "Audio";

  // The receiver owns the clip from then on.
  using CompleteDelegate = std::function<void(std::unique_ptr<engine::AudioClip> clip)>;
  using FailedDelegate = std::function<void()>;

  using RResource<RAudio>::Load;
  // Empty when nothing was found or the asset is not a clip.
  engine::Ref<engine::AudioClip> Load(const std::string& name);

  // Starts the download routine on coroutineBehaviour; it stops (and its download is aborted)
  // when the behaviour goes. A clip, named "audio_url_name_" and a number counting from 0, goes
  // to completeDelegate; a reply that holds no clip (or none at all) runs failedDelegate. With
  // no completeDelegate nothing runs. Both may be empty. Empty id when the routine did not
  // start (no behaviour, or one not active in the scene).
  engine::RoutineId LoadFromUrl(const std::string& url, engine::Behaviour* coroutineBehaviour,
                                CompleteDelegate completeDelegate = {},
                                FailedDelegate failedDelegate = {});

 private:
  friend class TSingleton<RAudio>;
  RAudio() = default;

  engine::Routine LoadFromUrl(std::string url, CompleteDelegate completeDelegate,
                              FailedDelegate failedDelegate);
  // `samples` is nullptr when the reply held no clip.
  void DeliverClip(std::shared_ptr<const engine::ClipSamples> samples,
                   const CompleteDelegate& completeDelegate, const FailedDelegate& failedDelegate);

  // Numbers the downloaded clips for the life of the process.
  std::int32_t url_index = 0;
};
