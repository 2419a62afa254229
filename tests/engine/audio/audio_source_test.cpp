/*
 * Drives AudioSource with hand-stepped frames and checks whether it plays and where its playhead
 * stands. Most play, pause, stop and loop behaviour is in a table of scenarios, whose steps run in
 * order on one source, each building on the state the last one left. Separate tests cover clip
 * lifetime, disabling, seeking, volume and cloning. The last one follows a playing source into the
 * shared Mixer, which holds a voice for it until it stops or is destroyed.
 */
#include "engine/audio/audio_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "support/engine_fixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::ClipSamples;
using engine::GameObject;
using engine::Mixer;

// `seconds` of a constant level at 100 frames per second.
std::unique_ptr<AudioClip> Clip(double seconds, float level = 0.5f) {
  // At 100 frames per second, one second is 100 frames; zero seconds gives a clip with no samples.
  auto frames = static_cast<std::size_t>(seconds * 100);
  return std::make_unique<AudioClip>(
      std::make_shared<const ClipSamples>(ClipSamples{100, 1, std::vector<float>(frames, level)}));
}

class AudioSourceTest : public EngineTest {
 protected:
  // The scene owns the new object, so the reference holds only until the scene is cleared.
  AudioSource& NewSource(bool loop = false) {
    AudioSource* source = GameObject::Create("audio")->AddComponent<AudioSource>();
    source->SetClip(clip_.get());
    source->SetLoop(loop);
    return *source;
  }

  // Sources are handed a plain pointer; the fixture keeps the clip alive unless a test resets it.
  std::unique_ptr<AudioClip> clip_ = Clip(1.0);
};

enum class Action { None, Play, Stop, Pause, UnPause, LoopOn, LoopOff, TimeScaleZero };

// Frames of `advance` seconds run first (none for 0), then the action; then the source shows.
struct Step {
  double advance;
  Action action;
  // Both are checked after the action, so a Pause step shows the time reached by its own advance.
  bool playing;
  double time;
};

struct Scenario {
  const char* name;
  bool loop;
  std::vector<Step> steps;
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

// The clip lasts one second.
const Scenario kScenarios[] = {
    {"OneShotEndsAtItsLength",
     false,
     {{0, Action::Play, true, 0},
      {0.5, Action::None, true, 0.5},
      {0.25, Action::None, true, 0.75},
      {0.25, Action::None, false, 0},
      {5, Action::None, false, 0}}},
    {"LoopWrapsUntilStopped",
     true,
     {{0, Action::Play, true, 0},
      {0.75, Action::None, true, 0.75},
      {0.5, Action::None, true, 0.25},
      {2, Action::None, true, 0.25},
      {0, Action::Stop, false, 0}}},
    {"PauseHoldsItsTime",
     false,
     {{0, Action::Play, true, 0},
      {0.25, Action::Pause, false, 0.25},
      {5, Action::None, false, 0.25},
      {0, Action::UnPause, true, 0.25},
      {0.5, Action::None, true, 0.75},
      {0.25, Action::None, false, 0}}},
    {"PlayResumesAPausedSource",
     false,
     {{0, Action::Play, true, 0},
      {0.5, Action::Pause, false, 0.5},
      {1, Action::Play, true, 0.5},
      {0.5, Action::None, false, 0}}},
    {"PlayRestartsAPlayingSource",
     false,
     {{0, Action::Play, true, 0}, {0.5, Action::Play, true, 0}, {0.75, Action::None, true, 0.75}}},
    {"StopRewinds",
     false,
     {{0, Action::Play, true, 0},
      {0.5, Action::Stop, false, 0},
      {0.5, Action::Play, true, 0},
      {0.5, Action::None, true, 0.5}}},
    {"PlayAfterTheEndStartsOver",
     false,
     {{0, Action::Play, true, 0}, {1.5, Action::Play, true, 0}, {0.5, Action::None, true, 0.5}}},
    {"PauseAndUnPauseOfAStoppedSourceDoNothing",
     false,
     {{0, Action::Pause, false, 0}, {0, Action::UnPause, false, 0}, {0.5, Action::None, false, 0}}},
    {"PauseAfterTheEndDoesNothing",
     false,
     {{0, Action::Play, true, 0}, {1, Action::Pause, false, 0}, {0, Action::UnPause, false, 0}}},
    {"TimeScaleZeroDoesNotPause",
     false,
     {{0, Action::TimeScaleZero, false, 0},
      {0, Action::Play, true, 0},
      {0.5, Action::None, true, 0.5},
      {0.5, Action::None, false, 0}}},
    {"LoopClearedEndsTheCurrentPass",
     true,
     {{0, Action::Play, true, 0},
      {1.25, Action::LoopOff, true, 0.25},
      {0.5, Action::None, true, 0.75},
      {0.25, Action::None, false, 0}}},
    {"LoopSetKeepsAOneShotGoing",
     false,
     {{0, Action::Play, true, 0},
      {0.75, Action::LoopOn, true, 0.75},
      {0.5, Action::None, true, 0.25}}},
};

class AudioSourceScenario : public AudioSourceTest, public testing::WithParamInterface<Scenario> {
 protected:
  // Source actions go to the source; TimeScaleZero changes the engine's clock for all of the steps
  // that follow.
  void Do(AudioSource& source, Action action) {
    switch (action) {
      case Action::None:
        break;
      case Action::Play:
        source.Play();
        break;
      case Action::Stop:
        source.Stop();
        break;
      case Action::Pause:
        source.Pause();
        break;
      case Action::UnPause:
        source.UnPause();
        break;
      case Action::LoopOn:
        source.SetLoop(true);
        break;
      case Action::LoopOff:
        source.SetLoop(false);
        break;
      case Action::TimeScaleZero:
        // The later steps still expect the playhead to move by their full advance, so a source
        // must not follow scaled time.
        engine::Time::SetTimeScale(0);
        break;
    }
  }
};

TEST_P(AudioSourceScenario, FollowsTheManualClock) {
  AudioSource& source = NewSource(GetParam().loop);
  int index = 0;
  for (const Step& step : GetParam().steps) {
    // The whole advance is a single frame, so one step can cross the clip's end more than once: in
    // LoopWrapsUntilStopped, 0.25 plus 2 seconds wraps twice and lands on 0.25 again.
    if (step.advance > 0) StepFrames(1, step.advance);
    Do(source, step.action);
    EXPECT_EQ(source.isPlaying(), step.playing) << "step " << index;
    EXPECT_NEAR(source.time(), step.time, 1e-9) << "step " << index;
    ++index;
  }
}

INSTANTIATE_TEST_SUITE_P(AudioSource, AudioSourceScenario, testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// Play is ignored both without a clip and with one of zero length, which would have nothing to
// play or loop over.
TEST_F(AudioSourceTest, PlayNeedsALiveClipOfSomeLength) {
  AudioSource& source = NewSource();
  source.SetClip(nullptr);
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  std::unique_ptr<AudioClip> empty = Clip(0);
  source.SetClip(empty.get());
  source.Play();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, ClipDyingStopsTheSource) {
  AudioSource& source = NewSource(true);
  source.Play();
  // No frame runs after the clip is destroyed: the source must notice at once, drop its reference
  // and report time 0.
  clip_.reset();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FALSE(source.clip());
  EXPECT_EQ(source.time(), 0);
}

TEST_F(AudioSourceTest, DisabledSourceDoesNotPlayAndDisablingStopsIt) {
  AudioSource& source = NewSource();
  source.SetEnabled(false);
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  source.SetEnabled(true);
  source.Play();
  StepFrames(1, 0.25);
  // Deactivating the object stops the source as disabling does. Activating it again does not
  // resume play, and the playhead is back at 0.
  source.gameObject().SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  source.gameObject().SetActive(true);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0);
}

TEST_F(AudioSourceTest, ChangingTheClipStops) {
  AudioSource& source = NewSource();
  source.Play();
  // Setting the clip it already has leaves the source playing; only a different clip stops it.
  source.SetClip(clip_.get());
  EXPECT_TRUE(source.isPlaying());
  std::unique_ptr<AudioClip> other = Clip(2);
  source.SetClip(other.get());
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, SetTimeMovesThePlayheadWithinTheClip) {
  AudioSource& source = NewSource();
  // A stopped source keeps the time it is given, and Play starts from there: 0.25 plus a 0.5 frame
  // gives 0.75.
  source.SetTime(0.25);
  EXPECT_EQ(source.time(), 0.25);
  source.Play();
  StepFrames(1, 0.5);
  EXPECT_NEAR(source.time(), 0.75, 1e-9);
  source.SetTime(0.5);
  StepFrames(1, 0.25);
  EXPECT_NEAR(source.time(), 0.75, 1e-9);
  // 7 is past the end of the one-second clip, which stops the source; a negative time becomes 0.
  source.SetTime(7);
  EXPECT_FALSE(source.isPlaying());
  source.SetTime(-1);
  EXPECT_EQ(source.time(), 0);
}

// The range is 0 to 1, and values outside it take the nearer bound.
TEST_F(AudioSourceTest, VolumeIsClamped) {
  AudioSource& source = NewSource();
  source.SetVolume(1.5f);
  EXPECT_EQ(source.volume(), 1);
  source.SetVolume(-0.5f);
  EXPECT_EQ(source.volume(), 0);
}

TEST_F(AudioSourceTest, CopyHasTheAuthoredStateAndIsStopped) {
  AudioSource& source = NewSource(true);
  source.SetVolume(0.25f);
  source.Play();
  // Clip, volume and loop are carried over, but play state is not: the copy is stopped though its
  // original is playing.
  std::unique_ptr<engine::Component> copy = source.Clone();
  auto& copied = static_cast<AudioSource&>(*copy);
  EXPECT_EQ(copied.clip(), source.clip());
  EXPECT_EQ(copied.volume(), 0.25f);
  EXPECT_TRUE(copied.loop());
  EXPECT_FALSE(copied.isPlaying());
}

// The mixer renders what the sources play; with no device open nothing pulls from it, and the
// sources keep their time all the same.
TEST_F(AudioSourceTest, PlayingSourceFeedsTheMixer) {
  // The mixer is shared by the whole process, so voices are counted against this starting number,
  // not against zero.
  const std::size_t before = Mixer::Instance().voiceCount();
  AudioSource& source = NewSource();
  source.SetVolume(0.5f);
  source.Play();
  EXPECT_EQ(Mixer::Instance().voiceCount(), before + 1);
  std::vector<float> out(2);
  // Two mono frames at the clip's own rate: level 0.5 times volume 0.5 gives 0.25 in each.
  Mixer::Instance().Render(out, 1, 100);
  EXPECT_THAT(out, testing::ElementsAre(0.25f, 0.25f));
  source.Pause();
  Mixer::Instance().Render(out, 1, 100);
  EXPECT_THAT(out, testing::ElementsAre(0, 0));
  source.Stop();
  EXPECT_EQ(Mixer::Instance().voiceCount(), before);
  source.Play();
  // Clearing the scene destroys the source while it plays; its voice must go too, or the mixer
  // would go on rendering it.
  engine::Scene::Active().Clear();
  EXPECT_EQ(Mixer::Instance().voiceCount(), before);
}

}  // namespace
