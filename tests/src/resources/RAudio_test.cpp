#include "resources/RAudio.h"

// Sections: fixture · clips by name · downloads · the download's owner · a fresh process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "ResourcesFixture.h"
#include "engine/audio/clip_decoder.h"
#include "engine/platform/exceptions.h"
#include "engine/platform/paths.h"
#include "engine/resources/decode_worker.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "net/NetWorkManager.h"
#include "support/loopback_server.h"
#include "support/wav_bytes.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// ---- fixture ------------------------------------------------------------------------------------

class Owner : public engine::Cloneable<Owner, engine::Behaviour> {};

// The clip loader with built-in resources in a temporary folder and a loopback server for the
// downloads, fetched by frames stepped on the manual clock.
class RAudioTest : public ResourcesFixture {
 protected:
  RAudioTest() {
    engine::RegisterClipDecoders();
    NetWorkManager::Singleton()->Init();
    owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
  }

  void TearDown() override {
    server.ReleaseReplies();
    EXPECT_TRUE(FramesUntilSettled(Client()));
    ResourcesFixture::TearDown();
  }

  static engine::HttpClient& Client() { return NetWorkManager::Singleton()->GetHttpClient(); }

  bool FramesUntil(const std::function<bool()>& done) {
    return EngineTest::FramesUntil(Client(), done);
  }

  // Downloads `path` and records "clip <name>" or "failed"; true once the routine is over.
  bool Download(const std::string& path, bool withCompletion = true) {
    engine::RoutineId id = audio.LoadFromUrl(
        server.url(path), owner,
        withCompletion ? RAudio::CompleteDelegate([this](std::unique_ptr<engine::AudioClip> clip) {
          outcome.push_back("clip " + clip->name());
          clips.push_back(std::move(clip));
        })
                       : nullptr,
        [this] { outcome.push_back("failed"); });
    EXPECT_TRUE(id) << "the routine did not start";
    return DownloadEnded();
  }

  // The download ended and the routine had a frame to resume in.
  bool DownloadEnded() {
    if (!FramesUntilSettled(Client())) return false;
    StepFrames(1, 0);
    return true;
  }

  RAudio& audio = *RAudio::Singleton();
  LoopbackServer server;
  Owner* owner = nullptr;
  std::vector<std::string> outcome;
  std::vector<std::unique_ptr<engine::AudioClip>> clips;
};

// ---- clips by name ------------------------------------------------------------------------------

TEST_F(RAudioTest, LoadGivesOnlyClipsBelowTheAudioFolder) {
  dir_.WriteFile("Resources/Audio/bgm.wav", SilentWav(800));
  dir_.WriteFile("Resources/Audio/notes.json", R"({"name": "notes"})");

  engine::Ref<engine::AudioClip> clip = audio.Load("bgm");
  ASSERT_TRUE(clip);
  EXPECT_DOUBLE_EQ(clip->length(), 0.1);
  EXPECT_FALSE(audio.Load("notes"));
  EXPECT_FALSE(audio.Load("missing"));
  EXPECT_EQ(RAudio::kAudioPath, "Audio");
}

// ---- downloads ----------------------------------------------------------------------------------

struct DownloadCase {
  const char* name;
  const char* path;
  LoopbackReply reply;
  bool givesClip;
};
void PrintTo(const DownloadCase& c, std::ostream* os) {
  *os << c.name;
}

const DownloadCase kDownloadCases[] = {
    {"wav", "/voices/talk_1.wav", LoopbackReply::Text(200, SilentWav(4000)), true},
    {"addressNamingNoFormat", "/voices/7", LoopbackReply::Text(200, SilentWav(4000)), true},
    {"htmlServedAsClip", "/voices/talk_1.wav", LoopbackReply::Html(200, "<html>moved</html>"),
     false},
    {"wavServedAsOgg", "/voices/talk_1.ogg", LoopbackReply::Text(200, SilentWav(4000)), false},
    {"truncatedWav", "/voices/talk_1.wav", LoopbackReply::Text(200, SilentWav(4000).substr(0, 30)),
     false},
    {"notFound", "/voices/talk_1.wav", LoopbackReply::Text(404, SilentWav(4000)), false},
    {"connectionDropped", "/voices/talk_1.wav", LoopbackReply::CloseWithoutAnswer(), false},
};

class RAudioDownloadTest : public RAudioTest, public testing::WithParamInterface<DownloadCase> {};

TEST_P(RAudioDownloadTest, GivesTheClipOrRunsTheFailureOnce) {
  server.SetHandler([reply = GetParam().reply](const RecordedRequest&) { return reply; });
  ASSERT_TRUE(Download(GetParam().path));

  ASSERT_EQ(outcome.size(), 1u);
  if (GetParam().givesClip) {
    EXPECT_THAT(outcome[0], testing::StartsWith("clip audio_url_name_"));
    EXPECT_DOUBLE_EQ(clips.at(0)->length(), 0.5);
  } else {
    EXPECT_EQ(outcome[0], "failed");
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, RAudioDownloadTest, testing::ValuesIn(kDownloadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The counter is process-wide, so this reads where it stands and checks that each clip takes
// the next number and a failure takes none.
TEST_F(RAudioTest, DownloadedClipsAreNumberedInOrder) {
  std::string reply = SilentWav(80);
  server.SetHandler([&reply](const RecordedRequest&) { return LoopbackReply::Text(200, reply); });
  ASSERT_TRUE(Download("/a.wav"));
  ASSERT_EQ(outcome.size(), 1u);
  const int first = std::stoi(outcome[0].substr(std::string("clip audio_url_name_").size()));

  reply = "not a clip";
  ASSERT_TRUE(Download("/b.wav"));
  reply = SilentWav(80);
  ASSERT_TRUE(Download("/c.wav"));

  EXPECT_THAT(outcome, ElementsAre(outcome[0], "failed",
                                   "clip audio_url_name_" + std::to_string(first + 1)));
  EXPECT_GE(first, 0);
}

TEST_F(RAudioTest, WithoutCompletionNothingRunsNotEvenTheFailure) {
  server.SetHandler([](const RecordedRequest&) { return LoopbackReply::Text(200, "not a clip"); });
  ASSERT_TRUE(Download("/a.wav", false));
  EXPECT_THAT(outcome, IsEmpty());
  EXPECT_EQ(server.requests().size(), 1u) << "it still downloads";
}

TEST_F(RAudioTest, EachCallDownloadsAgain) {
  server.SetHandler([](const RecordedRequest&) { return LoopbackReply::Text(200, SilentWav(80)); });
  ASSERT_TRUE(Download("/a.wav"));
  ASSERT_TRUE(Download("/a.wav"));
  EXPECT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(outcome.size(), 2u);
}

TEST_F(RAudioTest, AFailingReceiverEndsTheRoutineQuietly) {
  server.SetHandler([](const RecordedRequest&) { return LoopbackReply::Text(200, SilentWav(80)); });
  audio.LoadFromUrl(
      server.url("/a.wav"), owner,
      [](std::unique_ptr<engine::AudioClip>) { throw engine::InvalidOperationException("busy"); },
      [this] { outcome.push_back("failed"); });
  ASSERT_TRUE(FramesUntil([&] {
    return !server.requests().empty() && Client().pendingCount() == 0 &&
           !engine::DecodeWorker::Instance().busy();
  }));
  StepFrames(2, 0);
  EXPECT_THAT(outcome, IsEmpty());
  EXPECT_THAT(log_.texts(engine::LogType::Exception), IsEmpty());
}

TEST_F(RAudioTest, AnOwnerGoneWhileTheClipDecodesCallsNothing) {
  server.SetHandler([](const RecordedRequest&) { return LoopbackReply::Text(200, SilentWav(80)); });
  // The worker stays busy with a job of its own until released, so the clip's decode waits.
  std::promise<void> release;
  engine::DecodeWorker::Instance().Post<int>(
      [held = release.get_future().share()] { return held.wait(), 0; }, [](int) {});
  audio.LoadFromUrl(
      server.url("/a.wav"), owner,
      [this](std::unique_ptr<engine::AudioClip>) { outcome.push_back("clip"); },
      [this] { outcome.push_back("failed"); });
  ASSERT_TRUE(FramesUntil([] { return Client().pendingCount() == 0; }));
  engine::DestroyImmediate(&owner->gameObject());

  release.set_value();
  EXPECT_TRUE(FramesUntilSettled(Client()));
  StepFrames(2, 0);
  EXPECT_THAT(outcome, IsEmpty());
}

// ---- the download's owner -----------------------------------------------------------------------

TEST_F(RAudioTest, NoRoutineStartsWithoutAnActiveOwner) {
  EXPECT_FALSE(audio.LoadFromUrl(server.url("/a.wav"), nullptr));
  owner->gameObject().SetActive(false);
  EXPECT_FALSE(audio.LoadFromUrl(server.url("/a.wav"), owner));
  StepFrames(2, 0);
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(RAudioTest, DestroyingTheOwnerAbortsTheDownloadAndCallsNothing) {
  server.HoldReplies();
  audio.LoadFromUrl(
      server.url("/a.wav"), owner,
      [this](std::unique_ptr<engine::AudioClip>) { outcome.push_back("clip"); },
      [this] { outcome.push_back("failed"); });
  ASSERT_TRUE(FramesUntil([&] { return !server.requests().empty(); }));

  engine::DestroyImmediate(&owner->gameObject());
  EXPECT_TRUE(FramesUntilSettled(Client())) << "the abandoned download still runs";
  EXPECT_THAT(outcome, IsEmpty());
}

// ---- a fresh process ----------------------------------------------------------------------------

// The fixture as a plain object, so a test can set it up and tear it down inside a scope of its
// own.
class FirstDownload : public RAudioTest {
 public:
  // The outcome of downloading one clip, fixture torn down again.
  static std::vector<std::string> Run() {
    FirstDownload probe;
    probe.server.SetHandler(
        [](const RecordedRequest&) { return LoopbackReply::Text(200, SilentWav(80)); });
    probe.Download("/a.wav");
    probe.TearDown();
    return probe.outcome;
  }

 private:
  void TestBody() override {}
};

// The counter lives for the process, so this runs in a copy of the test binary started for this
// test alone.
TEST(RAudioFreshProcess, ClipNamesCountFromZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool first =
            FirstDownload::Run() == std::vector<std::string>{"clip audio_url_name_0"};
        // Straight out: the child stands in the middle of the test run, where static
        // destructors and the sanitizer's exit-time leak check would judge a half-run process.
        // So it flushes and drops its own data folder, which main would have removed.
        std::fflush(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(engine::Paths::persistentDataPath(), ignored);
        std::_Exit(first ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
