#pragma once

// Sections: formats · limits · decoding · asset decoders.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

// ---- formats ------------------------------------------------------------------------------------

// The containers decoded; Any takes either. Clips also arrive as untrusted downloads, so nothing
// else reaches a parser.
enum class AudioFormat { Any, Wav, Ogg };

// The format an address names by the extension of its last path segment, ignoring the query and
// the fragment and the letter case ("…/a.OGG?v=2" is Ogg); nullopt when it names neither.
std::optional<AudioFormat> AudioFormatFromAddress(std::string_view address);

// ---- limits -------------------------------------------------------------------------------------

// Bounds on what a clip may decode to; checked while decoding, before the samples grow past them.
struct ClipLimits {
  double maxSeconds = 300;
  int maxChannels = 8;
  int maxSampleRate = 192000;
};

// ---- decoding -----------------------------------------------------------------------------------

// The clip in the bytes, unnamed. Throws FormatException, naming `source` and what was wrong, for
// bytes that are not a WAV or Ogg clip (or not of `expected`), that libsndfile cannot read, or
// that go past the limits. Main thread only (libsndfile reports open failures globally).
std::unique_ptr<AudioClip> DecodeClip(std::span<const std::uint8_t> bytes, std::string_view source,
                                      AudioFormat expected = AudioFormat::Any,
                                      const ClipLimits& limits = {});
// The samples DecodeClip gives its clip, failing as it does. Safe on another thread (makes no
// engine object), one decode at a time: libsndfile keeps the text of an open failure globally.
std::shared_ptr<const ClipSamples> DecodeClipSamples(std::span<const std::uint8_t> bytes,
                                                     std::string_view source,
                                                     AudioFormat expected = AudioFormat::Any,
                                                     const ClipLimits& limits = {});

// The clip in the file, named after its bare name. Throws IOException when it cannot be read,
// FormatException as DecodeClip.
std::unique_ptr<AudioClip> LoadClipFile(const std::string& path, const ClipLimits& limits = {});

// ---- asset decoders -----------------------------------------------------------------------------

// Registers audio clips from "wav" and "ogg" files with AssetDecoders, in that order.
void RegisterClipDecoders();

}  // namespace engine
