/*
 * Builds an AudioSource from authored fields and registers that reader under the component's name.
 */
#include "engine/audio/audio_prefab_reader.h"

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/resources/authored_fields.h"
#include "engine/resources/component_registry.h"

namespace engine {
namespace {

std::unique_ptr<AudioSource> ReadAudioSource(AuthoredFields& fields) {
  auto source = std::make_unique<AudioSource>();
  source->SetClip(fields.LoadedAsset<AudioClip>("clip", AssetKind::AudioClip));
  // Going through the setter applies its clamp. The mixer has no voice under this new id yet, so
  // its part does nothing.
  source->SetVolume(fields.Float("volume", 1));
  source->SetLoop(fields.Bool("loop", false));
  return source;
}

}  // namespace

void RegisterAudioPrefabReaders() {
  ComponentRegistry::Instance().RegisterComponent<AudioSource>("AudioSource", &ReadAudioSource);
}

}  // namespace engine
