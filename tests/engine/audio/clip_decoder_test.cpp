/*
 * Decodes audio bytes into clips and checks what is accepted, what is refused and how files are
 * found as assets. Inputs are made on the spot: Tone builds a sine, Encode has libsndfile write it
 * to a scratch file, and the bytes read back go to DecodeClip. Refused inputs sit in a table with
 * the reason expected in the exception. The last fixture goes through Resources instead, where the
 * decoders must be registered and the root set before a load.
 */
#include "engine/audio/clip_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/resources/resources.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {

using engine::AudioFormat;
using engine::ClipLimits;
using engine::ClipSamples;
using engine::DecodeClip;
using Bytes = std::vector<std::uint8_t>;
using testing::HasSubstr;
using namespace std::literals;

// libsndfile takes a container and a sample encoding joined in one value.
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kOggVorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
constexpr int kFlac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;

// A sine of `seconds` at 440 Hz on every channel.
ClipSamples Tone(int sampleRate, int channels, double seconds) {
  // The peak of 0.5 stays inside the -1 to 1 range that 16-bit PCM can hold. Samples are
  // interleaved: each frame adds one value per channel.
  ClipSamples tone{sampleRate, channels, {}};
  const auto frames = static_cast<int>(std::lround(seconds * sampleRate));
  for (int frame = 0; frame < frames; ++frame) {
    float value = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * frame / sampleRate));
    for (int c = 0; c < channels; ++c) tone.interleaved.push_back(value);
  }
  return tone;
}

// Writes the samples with libsndfile in the given format and gives back the file's bytes.
Bytes Encode(const ClipSamples& samples, int format, const std::string& path) {
  SF_INFO info{};
  // When writing, libsndfile needs rate, channels and format filled in before the file is opened.
  info.samplerate = samples.sampleRate;
  info.channels = samples.channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  // Counts frames, not single floats: a stereo frame takes two values from the buffer.
  sf_writef_float(file, samples.interleaved.data(), samples.frames());
  // Closing completes the file; bytes read before this could lack data or a final header.
  sf_close(file);
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Takes a view so that zero bytes inside the text survive; the callers that have them use `sv`
// literals, which carry their length.
Bytes Text(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

class ClipDecoder : public testing::Test {
 protected:
  // Each call overwrites the same scratch file, which is fine as the bytes are already in memory.
  Bytes Encoded(const ClipSamples& samples, int format) {
    return Encode(samples, format, dir_.Child("clip"));
  }

  TempDir dir_;
};

TEST_F(ClipDecoder, WavBytesGiveRateChannelsLengthAndSamples) {
  ClipSamples tone = Tone(22050, 1, 0.5);
  auto clip = DecodeClip(Encoded(tone, kWav16), "voice.wav", AudioFormat::Wav);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->samples(), 11025);
  EXPECT_DOUBLE_EQ(clip->length(), 0.5);
  ASSERT_EQ(clip->data()->interleaved.size(), tone.interleaved.size());
  // Looks at every 97th sample. 1/16384 is two steps of 16-bit PCM, enough for rounding on the way
  // in and out.
  for (std::size_t i = 0; i < tone.interleaved.size(); i += 97) {
    EXPECT_NEAR(clip->data()->interleaved[i], tone.interleaved[i], 1.0 / 16384);
  }
}

TEST_F(ClipDecoder, OggBytesGiveTheirLength) {
  auto clip = DecodeClip(Encoded(Tone(44100, 2, 1.25), kOggVorbis), "bgm.ogg", AudioFormat::Ogg);
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_EQ(clip->channels(), 2);
  // Vorbis is lossy, so the length is compared to within a millisecond and the samples not at all.
  EXPECT_NEAR(clip->length(), 1.25, 0.001);
}

TEST_F(ClipDecoder, AnyTakesEitherContainer) {
  // With no format given, the container is told from the bytes; the names here have no extension
  // to go by.
  EXPECT_EQ(DecodeClip(Encoded(Tone(8000, 1, 0.1), kWav16), "a")->samples(), 800);
  EXPECT_NEAR(DecodeClip(Encoded(Tone(8000, 1, 0.1), kOggVorbis), "b")->length(), 0.1, 0.001);
}

// The clip's name drops both directory and extension.
TEST_F(ClipDecoder, FileLoadsNamedAfterItsBareName) {
  Encode(Tone(16000, 1, 0.25), kWav16, dir_.Child("welcome.wav"));
  auto clip = engine::LoadClipFile(dir_.Child("welcome.wav"));
  EXPECT_EQ(clip->name(), "welcome");
  EXPECT_EQ(clip->samples(), 4000);
  EXPECT_THROW(engine::LoadClipFile(dir_.Child("missing.wav")), engine::IOException);
}

struct Refusal {
  const char* name;
  // Given a scratch file to encode into.
  Bytes (*bytes)(const std::string& scratch);
  AudioFormat expected;
  // Left as {}, the limits keep their defaults; a case sets just the one it means to exceed.
  ClipLimits limits;
  const char* why;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

// Bytes with neither signature are refused as no clip at all, while a right signature over garbage
// gets as far as "unreadable clip". FLAC is refused although libsndfile can write it. `why` is
// only part of the message, so the length case leaves out the limit's number.
const Refusal kRefusals[] = {
    {"HtmlBody",
     [](const std::string&) { return Text("<html><body>Not Found</body></html>"); },
     AudioFormat::Any,
     {},
     "not a WAV or Ogg clip"},
    {"Empty",
     [](const std::string&) { return Bytes{}; },
     AudioFormat::Any,
     {},
     "not a WAV or Ogg clip"},
    {"WavHeaderOverGarbage",
     [](const std::string&) { return Text("RIFF\x24\x00\x00\x00WAVEjunkjunkjunkjunkjunk"sv); },
     AudioFormat::Any,
     {},
     "unreadable clip"},
    {"OggPageOfGarbage",
     [](const std::string&) { return Text("OggS\x00\x02garbage-garbage-garbage"sv); },
     AudioFormat::Any,
     {},
     "unreadable clip"},
    {"FlacIsNotTaken",
     [](const std::string& scratch) { return Encode(Tone(8000, 1, 0.1), kFlac, scratch); },
     AudioFormat::Any,
     {},
     "not a WAV or Ogg clip"},
    {"WavWhereOggWasExpected",
     [](const std::string& scratch) { return Encode(Tone(8000, 1, 0.1), kWav16, scratch); },
     AudioFormat::Ogg,
     {},
     "a WAV clip where Ogg was expected"},
    {"LongerThanTheLimit",
     [](const std::string& scratch) { return Encode(Tone(8000, 1, 0.5), kWav16, scratch); },
     AudioFormat::Any,
     {.maxSeconds = 0.25},
     "clip longer than"},
    {"MoreChannelsThanTheLimit",
     [](const std::string& scratch) { return Encode(Tone(8000, 3, 0.1), kWav16, scratch); },
     AudioFormat::Any,
     {.maxChannels = 2},
     "clip with 3 channels"},
};

class ClipRefusal : public ClipDecoder, public testing::WithParamInterface<Refusal> {};

TEST_P(ClipRefusal, ThrowsNamingSourceAndReason) {
  const Refusal& refusal = GetParam();
  try {
    DecodeClip(refusal.bytes(dir_.Child("clip")), "voice.wav", refusal.expected, refusal.limits);
    // Reached only if nothing was thrown; an exception of another type is not caught here and
    // fails the test as well.
    FAIL() << "decoded";
  } catch (const engine::FormatException& e) {
    EXPECT_THAT(e.what(), HasSubstr("voice.wav: "));
    EXPECT_THAT(e.what(), HasSubstr(refusal.why));
  }
}

INSTANTIATE_TEST_SUITE_P(ClipDecoder, ClipRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

struct Address {
  const char* address;
  std::optional<AudioFormat> format;
};

// The query and fragment are cut off first and case is ignored, so "b.OGG?v=2&x=.wav" is Ogg. A
// dot in an earlier segment does not count: "folder.wav/voice" has no format.
TEST(AudioFormatFromAddress, JudgesTheLastSegmentsExtension) {
  const Address addresses[] = {
      {"http://host/voices/talk_1.wav", AudioFormat::Wav},
      {"https://host/a/b.OGG?v=2&x=.wav", AudioFormat::Ogg},
      {"http://host/c.oga#t=1", AudioFormat::Ogg},
      {"http://host/voice.mp3", std::nullopt},
      {"http://host/folder.wav/voice", std::nullopt},
      {"http://host/voice", std::nullopt},
      {"", std::nullopt},
  };
  for (const Address& each : addresses) {
    EXPECT_EQ(engine::AudioFormatFromAddress(each.address), each.format) << each.address;
  }
}

class ClipAssets : public EngineTest {
 protected:
  void SetUp() override {
    engine::RegisterClipDecoders();
    engine::Resources::SetRoot(dir_.path());
  }
  void TearDown() override {
    engine::Resources::UnloadAll();
    // The root is global and points into this test's temporary directory, so it must not stay set
    // for later tests.
    engine::Resources::SetRoot("");
    EngineTest::TearDown();
  }

  TempDir dir_;
};

TEST_F(ClipAssets, WavAndOggFilesLoadAsClips) {
  std::filesystem::create_directories(dir_.Child("Audio"));
  Encode(Tone(8000, 1, 0.5), kWav16, dir_.Child("Audio/click.wav"));
  Encode(Tone(8000, 1, 2.0), kOggVorbis, dir_.Child("Audio/bgm.ogg"));
  // Assets are asked for without an extension; the lookup finds the .wav here and the .ogg below.
  auto click =
      engine::Resources::Load<engine::AudioClip>("Audio/click", engine::AssetKind::AudioClip);
  ASSERT_TRUE(click);
  EXPECT_EQ(click->name(), "click");
  EXPECT_DOUBLE_EQ(click->length(), 0.5);
  auto bgm = engine::Resources::Load<engine::AudioClip>("Audio/bgm", engine::AssetKind::AudioClip);
  ASSERT_TRUE(bgm);
  EXPECT_NEAR(bgm->length(), 2.0, 0.001);
}

// Unlike DecodeClip, which throws, a load through Resources gives an empty reference for bytes
// that are no clip.
TEST_F(ClipAssets, NonAudioFileLoadsAsNothing) {
  dir_.WriteFile("Audio/fake.wav", "<html>not a sound</html>");
  EXPECT_FALSE(engine::Resources::Load("Audio/fake", engine::AssetKind::AudioClip));
}

}  // namespace
