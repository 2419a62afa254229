#include "engine/audio/audio_output.h"

#include <SDL.h>

#include <span>

#include "engine/audio/mixer.h"

namespace engine {
namespace {

// Set while the device is open; the device's thread reads rate and channels, which change only
// while it is stopped.
struct Device {
  SDL_AudioDeviceID id = 0;
  int sampleRate = 0;
  int channels = 0;
};

Device& OpenDevice() {
  static Device device;
  return device;
}

void SDLCALL FillBuffer(void* user, Uint8* stream, int length) {
  const auto& device = *static_cast<const Device*>(user);
  std::span<float> out(reinterpret_cast<float*>(stream),
                       static_cast<std::size_t>(length) / sizeof(float));
  Mixer::Instance().Render(out, device.channels, device.sampleRate);
}

bool InitAudio(const char* driver) {
  if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return initialised;
}

}  // namespace

bool AudioOutput::Open(const char* driver) {
  Device& device = OpenDevice();
  if (device.id) return true;
  if (!InitAudio(driver)) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = 48000;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = &FillBuffer;
  wanted.userdata = &device;
  SDL_AudioSpec obtained{};
  // SDL converts format and channels itself; only the rate is left to the device, and the mixer
  // resamples to it.
  SDL_AudioDeviceID id =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  device = {id, obtained.freq, obtained.channels};
  SDL_PauseAudioDevice(id, 0);
  return true;
}

void AudioOutput::Close() {
  Device& device = OpenDevice();
  if (!device.id) return;
  SDL_CloseAudioDevice(device.id);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device = {};
}

bool AudioOutput::isOpen() {
  return OpenDevice().id != 0;
}

int AudioOutput::sampleRate() {
  return OpenDevice().sampleRate;
}

}  // namespace engine
