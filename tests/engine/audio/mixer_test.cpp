/*
 * Renders voices from a Mixer into plain float buffers and compares the samples, with no audio
 * device involved. Each test has its own Mixer, takes a voice id from it, starts samples on that
 * id and then calls Render, which moves every unpaused voice on. The table covers a single voice
 * under different rates, channel counts and loops; the tests after it cover what carries over
 * between calls.
 */
#include "engine/audio/mixer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::ClipSamples;
using engine::Mixer;
using engine::VoiceId;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

std::shared_ptr<const ClipSamples> Samples(int rate, int channels, std::vector<float> values) {
  return std::make_shared<const ClipSamples>(ClipSamples{rate, channels, std::move(values)});
}

std::vector<float> Render(Mixer& mixer, int frames, int channels, int rate) {
  // Filled with 99 so that a sample Render left untouched, or added to instead of overwriting,
  // shows up in the comparison.
  std::vector<float> out(static_cast<std::size_t>(frames * channels), 99.0f);
  mixer.Render(out, channels, rate);
  return out;
}

struct MixCase {
  const char* name;
  std::shared_ptr<const ClipSamples> samples;
  // Turned into a frame by the clip's own rate: 0.002 seconds at 1000 per second starts at the
  // third value, 0.3.
  double fromSeconds;
  bool loop;
  float volume;
  int channels;
  int rate;
  // Interleaved output; its length also sets how many frames are rendered.
  std::vector<float> expected;
};

void PrintTo(const MixCase& mix, std::ostream* out) {
  *out << mix.name;
}

// At twice the rate the cursor moves half a frame per output, so values between frames are
// averaged: 0, 0.5, 1. Position 3.5 has no next frame and holds the last value, hence -1 twice
// before silence. At half the rate it moves two frames and takes 0 and 0.2. Stereo on mono takes
// the mean: 0.2 and 0.4 give 0.3.
const MixCase kMixes[] = {
    {"MonoOnStereoScaledByVolumeThenSilent",
     Samples(1000, 1, {0.2f, 0.4f, 0.6f}),
     0,
     false,
     0.5f,
     2,
     1000,
     {0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0, 0}},
    {"ResampledLinearlyToTwiceTheRate",
     Samples(1000, 1, {0, 1, 0, -1}),
     0,
     false,
     1,
     1,
     2000,
     {0, 0.5f, 1, 0.5f, 0, -0.5f, -1, -1, 0}},
    {"ResampledToHalfTheRate",
     Samples(2000, 1, {0, 0.1f, 0.2f, 0.3f}),
     0,
     false,
     1,
     1,
     1000,
     {0, 0.2f, 0}},
    {"LoopWraps",
     Samples(1000, 1, {0.1f, 0.2f}),
     0,
     true,
     1,
     1,
     1000,
     {0.1f, 0.2f, 0.1f, 0.2f, 0.1f}},
    {"StartsPartWay",
     Samples(1000, 1, {0.1f, 0.2f, 0.3f, 0.4f}),
     0.002,
     false,
     1,
     1,
     1000,
     {0.3f, 0.4f, 0}},
    {"StereoKeepsItsChannels",
     Samples(1000, 2, {0.1f, -0.1f, 0.2f, -0.2f}),
     0,
     false,
     1,
     2,
     1000,
     {0.1f, -0.1f, 0.2f, -0.2f}},
    {"StereoOnMonoAverages",
     Samples(1000, 2, {0.2f, 0.4f, -0.2f, 0.6f}),
     0,
     false,
     1,
     1,
     1000,
     {0.3f, 0.2f}},
    {"EmptyClipIsSilent", Samples(1000, 1, {}), 0, true, 1, 1, 1000, {0, 0}},
};

class MixerMix : public testing::TestWithParam<MixCase> {};

TEST_P(MixerMix, RendersTheExpectedSamples) {
  const MixCase& mix = GetParam();
  Mixer mixer;
  mixer.Start(mixer.NewVoiceId(), mix.samples, mix.fromSeconds, mix.loop, mix.volume);
  // Eight expected values on two channels are four frames.
  int frames = static_cast<int>(mix.expected.size()) / mix.channels;
  EXPECT_THAT(Render(mixer, frames, mix.channels, mix.rate),
              Pointwise(FloatNear(1e-6f), mix.expected));
}

INSTANTIATE_TEST_SUITE_P(Mixer, MixerMix, testing::ValuesIn(kMixes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, CursorMovesOnAcrossRenders) {
  Mixer mixer;
  mixer.Start(mixer.NewVoiceId(), Samples(1000, 1, {0.1f, 0.2f, 0.3f}), 0, false, 1);
  EXPECT_THAT(Render(mixer, 2, 1, 1000), ElementsAre(0.1f, 0.2f));
  EXPECT_THAT(Render(mixer, 2, 1, 1000), ElementsAre(0.3f, 0));
}

TEST(Mixer, PausedVoiceIsSilentAndKeepsItsPlace) {
  Mixer mixer;
  VoiceId voice = mixer.NewVoiceId();
  mixer.Start(voice, Samples(1000, 1, {0.1f, 0.2f, 0.3f}), 0, false, 1);
  // Plays the first value only; after the pause the voice goes on with the second, so paused
  // renders do not move its cursor.
  Render(mixer, 1, 1, 1000);
  mixer.SetPaused(voice, true);
  EXPECT_THAT(Render(mixer, 2, 1, 1000), ElementsAre(0, 0));
  mixer.SetPaused(voice, false);
  EXPECT_THAT(Render(mixer, 2, 1, 1000), ElementsAre(0.2f, 0.3f));
}

TEST(Mixer, VoicesSumAndTheSumIsClamped) {
  Mixer mixer;
  mixer.Start(mixer.NewVoiceId(), Samples(1000, 1, {0.25f, 0.8f, -0.8f}), 0, false, 1);
  mixer.Start(mixer.NewVoiceId(), Samples(1000, 1, {0.25f, 0.8f, -0.8f}), 0, false, 1);
  // 0.25 twice gives 0.5, while 0.8 twice would be 1.6 and is cut to 1. The sum is clamped, not
  // each voice.
  EXPECT_THAT(Render(mixer, 3, 1, 1000), ElementsAre(0.5f, 1.0f, -1.0f));
}

TEST(Mixer, VolumeAndLoopChangeAPlayingVoice) {
  Mixer mixer;
  VoiceId voice = mixer.NewVoiceId();
  mixer.Start(voice, Samples(1000, 1, {0.4f, 0.4f}), 0, false, 1);
  Render(mixer, 1, 1, 1000);
  mixer.SetVolume(voice, 0.5f);
  // One frame is left when looping is set, so three more values prove the wrap; each is 0.4 times
  // the new volume 0.5.
  mixer.SetLoop(voice, true);
  EXPECT_THAT(Render(mixer, 3, 1, 1000), ElementsAre(0.2f, 0.2f, 0.2f));
}

TEST(Mixer, StartReplacesAndStopForgets) {
  Mixer mixer;
  VoiceId voice = mixer.NewVoiceId();
  mixer.Start(voice, Samples(1000, 1, {0.1f}), 0, false, 1);
  // A second Start on the same id takes the first one's place, so only 0.7 is heard, not the sum.
  mixer.Start(voice, Samples(1000, 1, {0.7f}), 0, false, 1);
  EXPECT_EQ(mixer.voiceCount(), 1u);
  EXPECT_THAT(Render(mixer, 1, 1, 1000), ElementsAre(0.7f));
  mixer.Stop(voice);
  EXPECT_EQ(mixer.voiceCount(), 0u);
  // Stopping an id that is already gone does nothing. Its number is not handed out again next, so
  // a stale id cannot reach the new voice.
  mixer.Stop(voice);
  EXPECT_NE(mixer.NewVoiceId(), voice);
}

}  // namespace
