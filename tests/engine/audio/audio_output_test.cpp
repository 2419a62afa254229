/*
 * Opens and closes the process-wide audio output, once under a driver name that cannot be opened
 * and once with SDL's dummy driver. A source keeps time from the stepped frames, not from the
 * device, so a clip runs to its end even in silence. The output is static, so the fixture closes
 * it after each test.
 */
#include "engine/audio/audio_output.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "support/engine_fixture.h"

namespace {

using engine::AudioOutput;

class AudioOutputTest : public EngineTest {
 protected:
  void TearDown() override {
    AudioOutput::Close();
    EngineTest::TearDown();
  }
};

TEST_F(AudioOutputTest, WithoutADeviceSoundsPlayOnInSilence) {
  EXPECT_FALSE(AudioOutput::Open("no-such-driver"));
  EXPECT_FALSE(AudioOutput::isOpen());
  EXPECT_EQ(AudioOutput::sampleRate(), 0);
  auto clip = std::make_unique<engine::AudioClip>(std::make_shared<const engine::ClipSamples>(
      engine::ClipSamples{100, 1, std::vector<float>(50, 0.5f)}));
  // 50 frames at 100 per second last 0.5 seconds, so the second 0.25 step lands exactly on the
  // end.
  auto* source = engine::GameObject::Create("audio")->AddComponent<engine::AudioSource>();
  source->SetClip(clip.get());
  source->Play();
  StepFrames(1, 0.25);
  EXPECT_TRUE(source->isPlaying());
  StepFrames(1, 0.25);
  EXPECT_FALSE(source->isPlaying());
}

// SDL's dummy driver plays to nowhere on its own thread, like a sound card would.
TEST_F(AudioOutputTest, OpensAndClosesADevice) {
  ASSERT_TRUE(AudioOutput::Open("dummy"));
  EXPECT_TRUE(AudioOutput::isOpen());
  EXPECT_GT(AudioOutput::sampleRate(), 0);
  // With a device already open, Open succeeds whatever driver is named.
  EXPECT_TRUE(AudioOutput::Open("no-such-driver"));
  AudioOutput::Close();
  EXPECT_FALSE(AudioOutput::isOpen());
  EXPECT_EQ(AudioOutput::sampleRate(), 0);
}

}  // namespace
