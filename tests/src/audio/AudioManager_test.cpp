/*
 * Checks how the audio manager plays, watches and stops sounds, both from clips at hand and from
 * clips downloaded by address. Each sound is an AudioSource on a child object of "Main", and the
 * manager finds out that one has ended only when Tick runs after a frame. It tracks a single sound
 * per name; others played alongside it are out of reach of Stop and StopAll. The manager is a
 * singleton shared by all tests, so the fixtures call Init at the start and silence it at the end.
 * The download tests fetch from a loopback server.
 */
#include "audio/AudioManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_decoder.h"
#include "engine/platform/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "net/NetWorkManager.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/loopback_server.h"
#include "support/wav_bytes.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

// Stands in for the main application component on the object "Main".
class MainBehaviour : public engine::Cloneable<MainBehaviour, engine::Behaviour> {};

class AudioManagerTest : public EngineTest {
 protected:
  // "Main" and its component are in place before Init, since the manager hangs its sounds on that
  // object. AudioManagerWithoutMain covers what happens when there is none.
  AudioManagerTest() {
    main = GameObject::Create("Main");
    main->AddComponent<MainBehaviour>();
    audio.Init();
  }

  void TearDown() override {
    // The manager outlives the fixture, so tracked sounds are stopped before the base class tears
    // down the scene. Passing false keeps callbacks that capture this test from running.
    audio.StopAll(false);
    EngineTest::TearDown();
  }

  // `seconds` of silence at 100 frames per second, named as a resource would be.
  engine::Ref<AudioClip> Clip(const std::string& name, double seconds) {
    // One second gives 100 frames and zero seconds gives none, which is how the empty clip is
    // made.
    auto frames = static_cast<std::size_t>(seconds * 100);
    // The fixture owns the clips and hands out references. Holding them by unique_ptr keeps their
    // addresses steady when the vector grows.
    clips.push_back(std::make_unique<AudioClip>(std::make_shared<const engine::ClipSamples>(
        engine::ClipSamples{100, 1, std::vector<float>(frames, 0.0f)})));
    clips.back()->SetName(name);
    return clips.back().get();
  }

  // Lists the sources in child order, so index 0 is the oldest sound still there. Fetch the list
  // again after stepping frames, because ended sounds lose their objects.
  std::vector<AudioSource*> Sources() const {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < main->transform().childCount(); ++i) {
      sources.push_back(main->transform().GetChild(i)->gameObject().GetComponent<AudioSource>());
    }
    return sources;
  }

  // Frames of dt seconds, each followed by the manager's watch as the client manager runs it.
  void StepAndTick(int n, double dt) {
    for (int i = 0; i < n; ++i) {
      // The order matters: the frame moves the sound along and may end it, and the Tick after it
      // notices the end and runs the callback. Tests that call StepFrames alone look at the state
      // between the two.
      StepFrames(1, dt);
      audio.Tick(0);
    }
  }

  AudioManager& audio = *AudioManager::Singleton();
  GameObject* main = nullptr;
  std::vector<std::unique_ptr<AudioClip>> clips;
  int calls = 0;
  // Default callback for the tests. It captures the fixture, so it must not run after the test is
  // over.
  AudioManager::CallBack count = [this] { ++calls; };
};

struct SameNameCase {
  const char* name;
  // When true, a second Play of the same name starts the sound over on one object at time 0. When
  // false, a second object plays beside the first, which stays at 0.5 s.
  bool stopSameName;
  std::size_t objects;
  double firstTime;  // of the first object, after 0.5 s and the second Play
};

// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const SameNameCase& c, std::ostream* out) {
  *out << c.name;
}

class AudioManagerSameName : public AudioManagerTest,
                             public testing::WithParamInterface<SameNameCase> {};

TEST_P(AudioManagerSameName, SecondPlayOfBgm) {
  engine::Ref<AudioClip> bgm = Clip("bgm", 10);
  audio.Play(bgm, true, 0.8f, GetParam().stopSameName);
  StepFrames(1, 0.5);
  audio.Play(bgm, true, 0.8f, GetParam().stopSameName);

  std::vector<AudioSource*> sources = Sources();
  ASSERT_EQ(sources.size(), GetParam().objects);
  EXPECT_DOUBLE_EQ(sources[0]->time(), GetParam().firstTime);
  for (AudioSource* source : sources) EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(main->transform().GetChild(0)->gameObject().name(), audio.AudioObjName());

  // Only the first sound answers to the name. After the stop IsPlay says false even though the one
  // alongside can still be heard.
  audio.Stop("bgm", false);
  EXPECT_FALSE(audio.IsPlay("bgm"));
  EXPECT_FALSE(sources[0]->isPlaying());
  // With a single object, back() is the source just stopped; with two, it is the one alongside,
  // which must play on.
  EXPECT_EQ(sources.back()->isPlaying(), !GetParam().stopSameName);
}

// The last argument turns the case name into the test's suffix, as in
// Cases/AudioManagerSameName.SecondPlayOfBgm/Restarts. Such names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AudioManagerSameName,
                         testing::Values(SameNameCase{"Restarts", true, 1, 0.0},
                                         SameNameCase{"PlaysAlongside", false, 2, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioManagerTest, OneShotCallbackRunsInFirstTickAfterItStopped) {
  audio.Play(Clip("welcome", 1), false, 1, false, count);
  StepAndTick(1, 0.9);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(audio.IsPlay("welcome"));

  // This frame takes the 1 s clip to 1.1 s, past its end, but without a Tick the callback has not
  // run yet.
  StepFrames(1, 0.2);
  EXPECT_EQ(calls, 0);
  audio.Tick(0);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(audio.IsPlay("welcome"));
  // Later ticks must neither call back a second time nor leave the sound's object behind.
  StepAndTick(3, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Sources().empty());
}

TEST_F(AudioManagerTest, CallbackPlayingAgainIsWatchedFromTheNextTick) {
  engine::Ref<AudioClip> click = Clip("click", 0.1);
  // Plays from within Tick, while the manager is going through its sounds. The finished one has
  // already given up its name by then, so the new sound is tracked under "click" and is first
  // checked in the next Tick.
  audio.Play(click, false, 1, false, [&] {
    ++calls;
    audio.Play(click, false, 1, false, count);
  });
  StepAndTick(1, 0.2);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(audio.IsPlay("click"));
  StepAndTick(1, 0.2);
  EXPECT_EQ(calls, 2);
}

TEST_F(AudioManagerTest, EmptyClipFinishesAtOnce) {
  engine::Ref<AudioClip> empty = Clip("empty", 0);
  // A clip without frames has nothing to wait for, so the callback runs inside Play, before it
  // returns and without a Tick. The clip is still handed back as usual.
  EXPECT_EQ(audio.Play(empty, false, 1, false, count), empty);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(audio.IsPlay("empty"));
}

struct StopCase {
  const char* name;
  bool callAction;
  // How often the callback of the first Play should run: once if Stop is asked to call it,
  // otherwise not at all.
  int firstCalls;
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.name;
}

class AudioManagerStop : public AudioManagerTest, public testing::WithParamInterface<StopCase> {};

TEST_P(AudioManagerStop, RunsOnlyTheRegisteredCallbackAndNeverTheFinishAction) {
  int secondCalls = 0;
  engine::Ref<AudioClip> voice = Clip("talk_1", 1);
  audio.Play(voice, false, 1, false, count);
  // Restarting a tracked name keeps the callback registered by the first Play. The one passed here
  // is never run, neither by Stop nor by later ticks.
  audio.Play(voice, false, 1, true, [&] { ++secondCalls; });

  audio.Stop("talk_1", GetParam().callAction);
  EXPECT_EQ(calls, GetParam().firstCalls);
  EXPECT_FALSE(audio.IsPlay("talk_1"));
  StepAndTick(3, 1);
  EXPECT_EQ(calls, GetParam().firstCalls);
  EXPECT_EQ(secondCalls, 0);
  EXPECT_TRUE(Sources().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioManagerStop,
                         testing::Values(StopCase{"WithoutAction", false, 0},
                                         StopCase{"WithAction", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three sounds start, but only the first "bgm" and "welcome" are tracked, so StopAll runs two
// callbacks. The second "bgm" is the one source left after a frame has cleared away the stopped
// objects.
TEST_F(AudioManagerTest, StopAllLeavesSoundsPlayingAlongside) {
  engine::Ref<AudioClip> bgm = Clip("bgm", 10);
  audio.Play(bgm, true, 1, false, count);
  audio.Play(bgm, true, 1, false, count);
  audio.Play(Clip("welcome", 5), false, 1, false, count);

  audio.StopAll(true);
  EXPECT_EQ(calls, 2);
  StepAndTick(1, 0.1);
  std::vector<AudioSource*> alongside = Sources();
  ASSERT_EQ(alongside.size(), 1u);
  EXPECT_TRUE(alongside[0]->isPlaying());
  EXPECT_FALSE(audio.IsPlay("bgm"));
}

TEST_F(AudioManagerTest, StopAllLogsACallbackThatChangesTheSounds) {
  LogCapture log;
  // StopAll runs this callback while still working through its sounds, and the callback adds one.
  // The manager reports that in the log.
  audio.Play(Clip("a", 5), false, 1, false, [&] { audio.Play(Clip("b", 5), false, 1, false); });
  audio.StopAll(true);
  EXPECT_TRUE(log.Contains("a callback changed the sounds while stopping"));
}

TEST_F(AudioManagerTest, PauseKeepsAOneShotAliveUntilResumed) {
  audio.Play(Clip("getaward", 1), false, 1, false, count);
  audio.Pause("getaward", true);
  // A paused source isn't playing either, so Tick has to tell a pause from an end. Ten seconds
  // over a 1 s clip must neither call back nor remove the object.
  StepAndTick(10, 1);
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(Sources().size(), 1u);

  audio.Pause("getaward", false);
  EXPECT_TRUE(audio.IsPlay("getaward"));
  // Playback goes on from where it was paused: 0.5 s is short of the end, and 0.6 s more makes 1.1
  // s and finishes it.
  StepAndTick(1, 0.5);
  EXPECT_EQ(calls, 0);
  StepAndTick(1, 0.6);
  EXPECT_EQ(calls, 1);
}

TEST_F(AudioManagerTest, ZeroTimeScaleStartsPausedUntilResumed) {
  engine::Time::SetTimeScale(0);
  audio.Play(Clip("welcome", 1), false, 1, false, count);
  EXPECT_FALSE(audio.IsPlay("welcome"));
  // Restoring the time scale doesn't start the sound. It was put on pause when Play found a scale
  // of 0, and it stays so until Pause is called with false.
  engine::Time::SetTimeScale(1);
  StepAndTick(3, 1);
  EXPECT_EQ(calls, 0);

  audio.Pause("welcome", false);
  StepAndTick(1, 1.1);
  EXPECT_EQ(calls, 1);
}

TEST_F(AudioManagerTest, DestroyedSoundIsDroppedWithoutItsAction) {
  audio.Play(Clip("welcome", 1), false, 1, false, count);
  // Removes the sound's object behind the manager's back. The following ticks have to drop the
  // entry without touching the dead source, and they don't treat the loss as a finished sound.
  engine::Destroy(&main->transform().GetChild(0)->gameObject());
  StepAndTick(3, 1);
  EXPECT_EQ(calls, 0);
}

TEST_F(AudioManagerTest, SetVolumeByNameAndClip) {
  engine::Ref<AudioClip> bgm = Clip("bgm", 10);
  audio.Play(bgm, true, 0.8f, true);
  audio.SetVolume("bgm", 0.3f);
  EXPECT_FLOAT_EQ(Sources()[0]->volume(), 0.3f);
  audio.SetVolume(bgm, 0.6f);
  EXPECT_FLOAT_EQ(Sources()[0]->volume(), 0.6f);
}

TEST_F(AudioManagerTest, PlaysShippedClipsByName) {
  // Clips asked for by name are loaded from resources, and the decoders must be registered before
  // that can work.
  engine::RegisterClipDecoders();
  LogCapture log;
  engine::Ref<AudioClip> welcome = audio.Play("welcome", false, 1, false);
  ASSERT_TRUE(welcome);
  EXPECT_EQ(welcome->name(), "welcome");
  EXPECT_TRUE(audio.IsPlay("welcome"));

  // A name without a clip gives an empty reference and logs nothing, so callers have to check the
  // result.
  EXPECT_FALSE(audio.Play("no_such_sound", false, 1, false));
  EXPECT_TRUE(log.entries().empty());
  // Stops the sound first, so that no source is still playing a clip when the resources are
  // unloaded.
  audio.StopAll(false);
  engine::Resources::UnloadAll();
}

class AudioManagerWithoutMain : public EngineTest {};

TEST_F(AudioManagerWithoutMain, PlaysNothingAndAnswersTheClip) {
  AudioManager& audio = *AudioManager::Singleton();
  audio.Init();
  auto clip = std::make_unique<AudioClip>(std::make_shared<const engine::ClipSamples>(
      engine::ClipSamples{100, 1, std::vector<float>(100, 0.0f)}));
  clip->SetName("bgm");
  int calls = 0;
  // With no object to play on, Play still returns the clip but creates nothing and never runs the
  // callback, so code that waits for the end would wait for good.
  EXPECT_EQ(audio.Play(clip.get(), false, 1, false, [&] { ++calls; }), engine::Ref(clip.get()));
  EXPECT_TRUE(engine::Scene::Active().roots().empty());
  EXPECT_FALSE(audio.IsPlay("bgm"));
  EXPECT_EQ(calls, 0);
}

TEST_F(AudioManagerWithoutMain, DownloadThatCannotStartIsLogged) {
  LogCapture log;
  AudioManager& audio = *AudioManager::Singleton();
  audio.Init();
  bool called = false;
  // This overload takes an address and three callbacks: begin, complete and failed. When the
  // download can't even start, none of them runs, and the log entry is the only sign.
  audio.Play(
      "http://127.0.0.1:9/voice.wav", false, 1, [&](engine::Ref<AudioClip>) { called = true; },
      [&] { called = true; }, [&] { called = true; });
  EXPECT_TRUE(log.Contains("no main application object to download on"));
  EXPECT_FALSE(called);
}

// ---- clips downloaded by address ----------------------------------------------------------------

// Clips from a loopback server, fetched by frames of no duration stepped on the manual clock.
class AudioManagerDownload : public AudioManagerTest {
 protected:
  AudioManagerDownload() {
    engine::RegisterClipDecoders();
    NetWorkManager::Singleton()->Init();
  }

  void TearDown() override {
    // Lets open requests finish while the fixture still exists, since their callbacks write to its
    // members.
    EXPECT_TRUE(FramesUntilSettled(Client()));
    AudioManagerTest::TearDown();
  }

  static engine::HttpClient& Client() { return NetWorkManager::Singleton()->GetHttpClient(); }

  bool FramesUntil(const std::function<bool()>& done) {
    return EngineTest::FramesUntil(Client(), done);
  }

  // Plays the clip at `path`, journaling "begin", "complete" and "failed"; true once the
  // download ended and its routine had a frame to resume in.
  bool PlayFromServer(const std::string& path, bool loop = false) {
    audio.Play(
        server.url(path), loop, 0.5f,
        [this](engine::Ref<AudioClip> clip) {
          journal.push_back("begin");
          // Begin runs once the clip has arrived but before it plays, so a caller can learn its
          // generated name. The flag records that order for the tests.
          playingAtBegin = audio.IsPlay(clip->name());
          // This reference doesn't keep the clip alive. It turns false when the clip is released,
          // which the tests use to check its lifetime.
          begun = clip;
        },
        [this] { journal.push_back("complete"); }, [this] { journal.push_back("failed"); });
    if (!FramesUntilSettled(Client())) return false;
    // A frame of no duration lets the waiting routine resume without moving the sound forward.
    StepFrames(1, 0);
    return true;
  }

  LoopbackServer server;
  std::vector<std::string> journal;
  engine::Ref<AudioClip> begun;
  bool playingAtBegin = false;
};

TEST_F(AudioManagerDownload, ServedClipPlaysAfterBeginAndCompletesWhenItEnds) {
  server.SetHandler(
      [](const RecordedRequest&) { return LoopbackReply::Text(200, SilentWav(4000)); });
  ASSERT_TRUE(PlayFromServer("/voices/talk_1.wav"));

  ASSERT_THAT(journal, testing::ElementsAre("begin"));
  ASSERT_TRUE(begun);
  EXPECT_THAT(begun->name(), testing::StartsWith("audio_url_name_"));
  EXPECT_FALSE(playingAtBegin);
  EXPECT_TRUE(audio.IsPlay(begun->name()));
  std::vector<AudioSource*> sources = Sources();
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0]->clip(), begun);
  EXPECT_FLOAT_EQ(sources[0]->volume(), 0.5f);

  StepAndTick(1, 0.4);
  EXPECT_THAT(journal, testing::ElementsAre("begin"));
  // The served clip is still playing after 0.4 s and has ended by 0.6 s. Complete runs in that
  // Tick, and the downloaded clip is released along with its sound.
  StepAndTick(1, 0.2);
  EXPECT_THAT(journal, testing::ElementsAre("begin", "complete"));
  EXPECT_FALSE(begun) << "the clip goes with its sound";
}

TEST_F(AudioManagerDownload, LoopingClipPlaysOnUntilStopped) {
  server.SetHandler(
      [](const RecordedRequest&) { return LoopbackReply::Text(200, SilentWav(4000)); });
  ASSERT_TRUE(PlayFromServer("/voices/talk_1.wav", true));
  ASSERT_TRUE(begun);
  // Copied because Stop releases the clip, after which its name can no longer be read through the
  // reference.
  const std::string name = begun->name();

  // Two seconds is several times the clip's length, so only looping can keep it playing.
  StepAndTick(4, 0.5);
  EXPECT_TRUE(audio.IsPlay(name));
  EXPECT_TRUE(begun);
  audio.Stop(name, false);
  EXPECT_FALSE(begun) << "the clip goes with its sound";
  // Stop was told not to run the action, so "complete" never reaches the journal.
  EXPECT_THAT(journal, testing::ElementsAre("begin"));
}

struct FailedDownloadCase {
  const char* name;
  LoopbackReply reply;
};

void PrintTo(const FailedDownloadCase& c, std::ostream* out) {
  *out << c.name;
}

class AudioManagerFailedDownload : public AudioManagerDownload,
                                   public testing::WithParamInterface<FailedDownloadCase> {};

// A failed download runs only the failed callback. Neither begin nor complete follows in later
// frames, no source is made, and no exception is logged.
TEST_P(AudioManagerFailedDownload, RunsFailedAndPlaysNothing) {
  LogCapture log;
  server.SetHandler([reply = GetParam().reply](const RecordedRequest&) { return reply; });
  ASSERT_TRUE(PlayFromServer("/voices/talk_1.wav"));
  StepAndTick(2, 0.5);

  EXPECT_THAT(journal, testing::ElementsAre("failed"));
  EXPECT_TRUE(Sources().empty());
  EXPECT_TRUE(log.texts(engine::LogType::Exception).empty());
}

// The 404 reply carries a valid WAV body, so the status alone has to fail it. The 200 reply
// carries HTML, so there the decoding has to fail.
INSTANTIATE_TEST_SUITE_P(
    Replies, AudioManagerFailedDownload,
    testing::Values(FailedDownloadCase{"NotFound", LoopbackReply::Text(404, SilentWav(4000))},
                    FailedDownloadCase{"NotAudio", LoopbackReply::Html(200, "<html>moved</html>")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
