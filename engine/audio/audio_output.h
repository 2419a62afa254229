#pragma once

namespace engine {

// The sound card: SDL's audio device, fed from Mixer::Instance() on SDL's audio thread, as
// float32 stereo at the rate the device prefers. Optional: a headless run never opens it, and
// when no device can be opened everything plays on in silence. Main thread only.
class AudioOutput {
 public:
  // Opens the default device of `driver` (SDL's choice when nullptr). False, leaving the output
  // closed, when SDL has no audio driver or device here; a second Open while open answers true.
  static bool Open(const char* driver = nullptr);
  // Stops the device's thread; the mixer keeps its voices.
  static void Close();
  static bool isOpen();
  // Frames per second the device plays; 0 while closed.
  static int sampleRate();
};

}  // namespace engine
