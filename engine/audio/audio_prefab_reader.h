#pragma once

namespace engine {

// Registers "AudioSource" with the ComponentRegistry; call at start-up, before the first
// template is read. Fields (all optional): clip (resource path of an audio clip; none by
// default), volume 1 (clamped to [0, 1]), loop false. A source read from a template is stopped.
void RegisterAudioPrefabReaders();

}  // namespace engine
