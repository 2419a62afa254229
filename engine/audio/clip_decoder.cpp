/*
 * Turns WAV and Ogg data into float samples through libsndfile. Each decode checks the magic
 * bytes, opens the data, checks the header against the limits, then reads in chunks. Bytes in
 * memory reach libsndfile through the MemoryStream callbacks and files through their path; both
 * meet in ReadSamples. Refusals leave as FormatException through Refuse, so no partly read clip is
 * returned.
 */
#include "engine/audio/clip_decoder.h"

// Sections: containers · reading from memory · reading samples · public functions.

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/resources/asset_decoders.h"
#include "engine/resources/resource_path.h"

namespace engine {
namespace {

// ---- containers ---------------------------------------------------------------------------------

[[noreturn]] void Refuse(std::string_view source, const std::string& why) {
  throw FormatException(std::string(source) + ": " + why);
}

// What the first bytes say the container is; nullopt for anything else. WAV is "RIFF" or "RF64",
// a length, "WAVE"; Ogg is "OggS".
std::optional<AudioFormat> ContainerOf(std::span<const std::uint8_t> head) {
  const auto is = [&](std::size_t at, const char* tag) {
    // The size test comes first, so a short head simply doesn't match. "WAVE" at offset 8 needs 8
    // + 4 = 12 bytes.
    return head.size() >= at + 4 && std::memcmp(&head[at], tag, 4) == 0;
  };
  if ((is(0, "RIFF") || is(0, "RF64")) && is(8, "WAVE")) return AudioFormat::Wav;
  if (is(0, "OggS")) return AudioFormat::Ogg;
  return std::nullopt;
}

const char* FormatName(AudioFormat format) {
  return format == AudioFormat::Wav ? "WAV" : "Ogg";
}

// Refuses bytes whose container is not the one asked for, before libsndfile parses them.
void CheckContainer(std::span<const std::uint8_t> head, AudioFormat expected,
                    std::string_view source) {
  std::optional<AudioFormat> found = ContainerOf(head);
  if (!found) Refuse(source, "not a WAV or Ogg clip");
  if (expected != AudioFormat::Any && *found != expected) {
    Refuse(source, std::string("a ") + FormatName(*found) + " clip where " + FormatName(expected) +
                       " was expected");
  }
}

// libsndfile's own view of the container must agree with the magic bytes.
bool IsMajorFormatOf(int sndfileFormat, AudioFormat container) {
  // The format word also holds the sample encoding; the mask leaves just the container. RIFF files
  // may be reported as plain or extensible WAV, hence several accepted values.
  int major = sndfileFormat & SF_FORMAT_TYPEMASK;
  if (container == AudioFormat::Ogg) return major == SF_FORMAT_OGG;
  return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

// ---- reading from memory ------------------------------------------------------------------------

struct MemoryStream {
  // A view, not a copy: the caller's bytes must stay alive until the SNDFILE reading them is
  // closed.
  std::span<const std::uint8_t> bytes;
  sf_count_t position = 0;
};

MemoryStream& StreamOf(void* user) {
  return *static_cast<MemoryStream*>(user);
}

sf_count_t StreamLength(void* user) {
  return static_cast<sf_count_t>(StreamOf(user).bytes.size());
}

sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
  MemoryStream& stream = StreamOf(user);
  sf_count_t base = whence == SEEK_CUR   ? stream.position
                    : whence == SEEK_END ? static_cast<sf_count_t>(stream.bytes.size())
                                         : 0;
  // Keeps position within [0, size], which StreamRead relies on for a count that isn't negative.
  // In 100 bytes, seeking 10 past the end lands on 100.
  stream.position = std::clamp<sf_count_t>(base + offset, 0, stream.bytes.size());
  return stream.position;
}

sf_count_t StreamRead(void* destination, sf_count_t count, void* user) {
  MemoryStream& stream = StreamOf(user);
  sf_count_t available = static_cast<sf_count_t>(stream.bytes.size()) - stream.position;
  // Near the end this gives a short read, and at the end 0: with 30 bytes left, a request for 64
  // copies 30.
  sf_count_t taken = std::clamp<sf_count_t>(count, 0, available);
  std::memcpy(destination, stream.bytes.data() + stream.position, static_cast<std::size_t>(taken));
  stream.position += taken;
  return taken;
}

// Fills the write slot of the callback table; the stream is opened for reading, and this accepts
// no bytes.
sf_count_t StreamWrite(const void*, sf_count_t, void*) {
  return 0;
}

sf_count_t StreamTell(void* user) {
  return StreamOf(user).position;
}

// ---- reading samples ----------------------------------------------------------------------------

struct SndfileClose {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileClose>;

// Reads every frame, refusing the clip as soon as it goes past the limits; a header that claims
// more than the data holds is not trusted, so nothing is reserved from it.
std::shared_ptr<const ClipSamples> ReadSamples(SNDFILE* file, const SF_INFO& info,
                                               AudioFormat container, std::string_view source,
                                               const ClipLimits& limits) {
  if (!IsMajorFormatOf(info.format, container)) Refuse(source, "container not recognised");
  // Channels and rate are checked before they are used to size the chunk and work out the frame
  // limit.
  if (info.channels < 1 || info.channels > limits.maxChannels) {
    Refuse(source, "clip with " + std::to_string(info.channels) + " channels");
  }
  if (info.samplerate < 1 || info.samplerate > limits.maxSampleRate) {
    Refuse(source, "clip at " + std::to_string(info.samplerate) + " Hz");
  }
  // A limit in frames, whatever the channel count: 300 s at 48000 Hz allows 14,400,000.
  const auto maxFrames = static_cast<std::int64_t>(std::floor(limits.maxSeconds * info.samplerate));
  auto samples = std::make_shared<ClipSamples>();
  samples->sampleRate = info.samplerate;
  samples->channels = info.channels;
  constexpr sf_count_t kChunkFrames = 4096;
  std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
  std::int64_t frames = 0;
  // Counts are in frames, not samples, so a stereo chunk of 4096 frames needs 8192 floats. A read
  // of 0 ends the loop.
  while (sf_count_t read = sf_readf_float(file, chunk.data(), kChunkFrames)) {
    if (read < 0) break;
    frames += read;
    // Tested before the chunk is appended, so the stored samples stay within the limit.
    if (frames > maxFrames) {
      Refuse(source, "clip longer than " + std::to_string(limits.maxSeconds) + " s");
    }
    // Only the part just read is copied; after a short read the rest of the chunk still holds
    // older samples.
    samples->interleaved.insert(samples->interleaved.end(), chunk.begin(),
                                chunk.begin() + read * info.channels);
  }
  // The loop ends the same way at the end of the data and on an error, and this tells them apart.
  // A clip with no frames and no error is accepted.
  if (sf_error(file) != SF_ERR_NO_ERROR) Refuse(source, sf_strerror(file));
  return samples;
}

}  // namespace

// ---- public functions ---------------------------------------------------------------------------

std::optional<AudioFormat> AudioFormatFromAddress(std::string_view address) {
  // The query goes first because it may hold slashes and dots of its own: "x/a.wav?from=b/c.ogg"
  // becomes "x/a.wav", then "a.wav". With no slash, npos + 1 wraps to 0 and the whole address is
  // kept.
  address = address.substr(0, address.find_first_of("?#"));
  std::string extension(ExtensionOf(address.substr(address.find_last_of('/') + 1)));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "wav") return AudioFormat::Wav;
  if (extension == "ogg" || extension == "oga") return AudioFormat::Ogg;
  return std::nullopt;
}

std::unique_ptr<AudioClip> DecodeClip(std::span<const std::uint8_t> bytes, std::string_view source,
                                      AudioFormat expected, const ClipLimits& limits) {
  return std::make_unique<AudioClip>(DecodeClipSamples(bytes, source, expected, limits));
}

std::shared_ptr<const ClipSamples> DecodeClipSamples(std::span<const std::uint8_t> bytes,
                                                     std::string_view source, AudioFormat expected,
                                                     const ClipLimits& limits) {
  // Throws unless a container is found, which is why ContainerOf can be dereferenced below.
  CheckContainer(bytes, expected, source);
  MemoryStream stream{bytes};
  SF_VIRTUAL_IO io{&StreamLength, &StreamSeek, &StreamRead, &StreamWrite, &StreamTell};
  SF_INFO info{};
  // Declared after stream and io, so it is destroyed first and closes while both still exist.
  SndfilePtr file(sf_open_virtual(&io, SFM_READ, &info, &stream));
  if (!file) Refuse(source, std::string("unreadable clip: ") + sf_strerror(nullptr));
  return ReadSamples(file.get(), info, *ContainerOf(bytes), source, limits);
}

std::unique_ptr<AudioClip> LoadClipFile(const std::string& path, const ClipLimits& limits) {
  std::array<std::uint8_t, 12> head{};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IOException(path + ": cannot open");
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  // Only the bytes really read count; a file shorter than 12 bytes isn't judged by the array's
  // zero padding.
  std::span<const std::uint8_t> read(head.data(), static_cast<std::size_t>(in.gcount()));
  CheckContainer(read, AudioFormat::Any, path);
  SF_INFO info{};
  SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) Refuse(path, std::string("unreadable clip: ") + sf_strerror(nullptr));
  auto clip =
      std::make_unique<AudioClip>(ReadSamples(file.get(), info, *ContainerOf(read), path, limits));
  clip->SetName(std::string(BareName(path)));
  return clip;
}

void RegisterClipDecoders() {
  for (AudioFormat format : {AudioFormat::Wav, AudioFormat::Ogg}) {
    AssetDecoders::Instance().Register(
        AssetKind::AudioClip, format == AudioFormat::Wav ? "wav" : "ogg",
        [format](std::span<const std::uint8_t> bytes, std::string_view source) {
          return DecodeClip(bytes, source, format);
        });
  }
}

}  // namespace engine
