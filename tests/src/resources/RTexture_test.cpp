/*
 * Exercises the picture loader along its two paths. A sprite name is resolved at once through a
 * template in the built-in folder. A download goes from the HTTP client to a decode worker and
 * back to the main thread, where the element gets its texture and a callback fires; that happens
 * only while frames are stepped, so tests wait before reading the outcome. The loader is a
 * singleton that remembers the addresses being downloaded, so the fixture clears it at both ends
 * of a test.
 */
#include "resources/RTexture.h"

// Sections: fixture · sprites by name · downloads · one download per address · decoding off the
// main thread.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ResourcesFixture.h"
#include "engine/platform/exceptions.h"
#include "engine/render/png_file.h"
#include "engine/resources/decode_worker.h"
#include "engine/resources/picture_decoder.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_prefab_readers.h"
#include "net/NetWorkManager.h"
#include "support/loopback_server.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// ---- fixture ------------------------------------------------------------------------------------

// A 4 × 2 PNG of one opaque colour.
std::string RedPng(const TempDir& dir) {
  engine::PixelData picture{4, 2, {}};
  // 4 × 2 makes eight pixels of four bytes each, matching the size given above.
  for (int i = 0; i < 8; ++i) picture.rgba.insert(picture.rgba.end(), {200, 0, 0, 255});
  const std::string path = dir.Child("red.png");
  engine::WritePng(picture, path);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A JPEG download cut after its frame header: no scan, no end marker.
std::string TruncatedJpeg() {
  // The length is explicit because the data contains zero bytes: without it the string would stop
  // before the fifth byte and hold 4 instead of 15.
  return std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x02\x00\x04\x01\x01\x11\x00", 15);
}

// The loader with built-in resources in a temporary folder, raw images of a chosen size, and a
// loopback server for the downloads, fetched by frames stepped on the manual clock.
class RTextureTest : public ResourcesFixture {
 protected:
  RTextureTest() {
    // The readers let templates with UI components such as Image load, and the decoders turn reply
    // bodies into pixels; both must be in place before the first load.
    engine::RegisterUiPrefabReaders();
    engine::RegisterPictureDecoders();
    NetWorkManager::Singleton()->Init();
    texture.Clear();
  }

  void TearDown() override {
    // Held replies must be let go first, or the wait below could not finish. That wait comes
    // before the fixture is destroyed because the callbacks recorded by Load point into it.
    server.ReleaseReplies();
    EXPECT_TRUE(AllEnded());
    texture.Clear();
    ResourcesFixture::TearDown();
  }

  static engine::HttpClient& Client() { return NetWorkManager::Singleton()->GetHttpClient(); }

  bool FramesUntil(const std::function<bool()>& done) {
    // The qualifier is needed because this one-argument function hides the base class's function
    // of the same name.
    return EngineTest::FramesUntil(Client(), done);
  }
  // Tests read the outcome right after this, so it covers the decode as well as the reply, unlike
  // a check of the client's pending count.
  bool AllEnded() { return FramesUntilSettled(Client()); }

  engine::RawImage* Element(const std::string& name, float width, float height) {
    engine::GameObject* object = engine::GameObject::CreateWith<engine::RectTransform>(name);
    object->GetComponent<engine::RectTransform>()->SetSizeDelta({width, height});
    return object->AddComponent<engine::RawImage>();
  }

  // Records "<name> failed" and "<name> completed" in `outcome`.
  void Load(const std::string& path, engine::RawImage* image, const std::string& name) {
    // The failure callback comes before the completion callback. Both run in a later frame, so
    // they keep their own copy of the name.
    texture.LoadFromUrl(
        server.url(path), image, [this, name] { outcome.push_back(name + " failed"); },
        [this, name] { outcome.push_back(name + " completed"); });
  }

  RTexture& texture = *RTexture::Singleton();
  LoopbackServer server;
  std::vector<std::string> outcome;
};

// ---- sprites by name ----------------------------------------------------------------------------

TEST_F(RTextureTest, LoadSpriteGivesTheSpriteOfTheTemplatesImage) {
  // The name leads to a template in Prefabs/Textures, and the result is the sprite of its Image,
  // not a picture called Cover. A template without an Image throws, while a missing template gives
  // an empty Ref and an error line.
  dir_.WriteFile("Resources/Prefabs/Textures/Cover.json",
                 R"({"components": [{"type": "Image", "sprite": "Prefabs/Textures/blue"}]})");
  dir_.WriteFile("Resources/Prefabs/Textures/Bare.json", R"({"name": "Bare"})");
  engine::WritePng(engine::PixelData{1, 1, {0, 0, 255, 255}},
                   dir_.Child("Resources/Prefabs/Textures/blue.png"));

  engine::Ref<engine::Sprite> sprite = texture.LoadSprite("Cover");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->pixels()->width, 1);
  EXPECT_THROW(texture.LoadSprite("Bare"), engine::NullReferenceException);
  EXPECT_FALSE(texture.LoadSprite("None"));
  EXPECT_THAT(log_.texts(engine::LogType::Error),
              ElementsAre("load texture error! can not find NoneinPrefabs/Textures/"));
}

TEST_F(RTextureTest, LoadSpriteRefusesNamesThatAreNotPlainNames) {
  // Each would reach a template if joined to the folder as a path.
  dir_.WriteFile("Resources/Prefabs/Cover.json",
                 R"({"components": [{"type": "Image", "sprite": "Prefabs/Textures/blue"}]})");
  dir_.WriteFile("Resources/Prefabs/Textures/Sub/Cover.json",
                 R"({"components": [{"type": "Image", "sprite": "Prefabs/Textures/blue"}]})");
  engine::WritePng(engine::PixelData{1, 1, {0, 0, 255, 255}},
                   dir_.Child("Resources/Prefabs/Textures/blue.png"));
  // The second column is the name as it appears in the log, where the line feed and the zero byte
  // become "?". The zero byte needs the explicit length 6, or the string would end after "Co".
  const struct {
    std::string name;
    std::string logged;
  } cases[] = {
      {"", ""},
      {"../Cover", "../Cover"},
      {"..", ".."},
      {"Sub/Cover", "Sub/Cover"},
      {"Sub\\Cover", "Sub\\Cover"},
      {std::string("Cover\n", 6), "Cover?"},
      {std::string("Co\0ver", 6), "Co?ver"},
  };
  for (const auto& c : cases) {
    log_.Clear();
    EXPECT_FALSE(texture.LoadSprite(c.name)) << c.logged;
    EXPECT_THAT(log_.texts(engine::LogType::Error),
                ElementsAre("load texture error! not a plain sprite name: \"" + c.logged + "\""));
  }
}

// ---- downloads ----------------------------------------------------------------------------------

TEST_F(RTextureTest, APictureIsResizedToTheElementOpaque) {
  const std::string png = RedPng(dir_);
  server.SetHandler([png](const RecordedRequest&) { return LoopbackReply::Text(200, png); });
  // The fractions show that the size is cut, not rounded: 20.9 × 10.2 gives 20 × 10, where
  // rounding would give a width of 21.
  engine::RawImage* cover = Element("Cover", 20.9f, 10.2f);
  Load("/covers/1.png", cover, "cover");
  ASSERT_TRUE(AllEnded());

  EXPECT_THAT(outcome, ElementsAre("cover completed"));
  ASSERT_TRUE(cover->texture());
  EXPECT_EQ(cover->texture()->width(), 20);
  EXPECT_EQ(cover->texture()->height(), 10);
  EXPECT_THAT(std::vector<int>(cover->texture()->pixels()->rgba.begin(),
                               cover->texture()->pixels()->rgba.begin() + 4),
              ElementsAre(200, 0, 0, 255));
}

// One server reply and what should come of it. The body is a function because RedPng needs the
// temporary folder of a running test, which does not exist when the table is set up.
struct ReplyCase {
  const char* name;
  std::function<std::string(const TempDir&)> body;
  int status;
  const char* outcome;
  // The element's texture afterwards, -1 for none.
  int width;
};
// GoogleTest finds this by argument lookup and shows the case's name instead of the raw bytes of
// the struct.
void PrintTo(const ReplyCase& c, std::ostream* os) {
  *os << c.name;
}

// The reply decides the callback, not the picture: a non-empty 200 that cannot be decoded still
// completes and leaves a texture, while an empty 200 fails, and so does a 404 even with a valid
// PNG as its body.
const ReplyCase kReplyCases[] = {
    {"zeroSizedElement", RedPng, 200, "cover completed", 0},
    {"corruptPng", [](const TempDir& dir) { return RedPng(dir).substr(0, 40) + "garbage"; }, 200,
     "cover completed", 0},
    {"truncatedJpeg", [](const TempDir&) { return TruncatedJpeg(); }, 200, "cover completed", 0},
    {"emptyReply", [](const TempDir&) { return std::string(); }, 200, "cover failed", -1},
    {"notFound", RedPng, 404, "cover failed", -1},
};

class RTextureReplyTest : public RTextureTest, public testing::WithParamInterface<ReplyCase> {};

TEST_P(RTextureReplyTest, EndsWithOneCallbackAndNoCrash) {
  const std::string body = GetParam().body(dir_);
  server.SetHandler([body, status = GetParam().status](const RecordedRequest&) {
    return LoopbackReply::Text(status, body);
  });
  const float side = GetParam().name == std::string("zeroSizedElement") ? 0 : 6;
  engine::RawImage* cover = Element("Cover", side, side);
  Load("/covers/1.png", cover, "cover");
  ASSERT_TRUE(AllEnded());

  EXPECT_THAT(outcome, ElementsAre(GetParam().outcome));
  // Only the sign of the table's width counts. corruptPng has 0 there and expects the element's
  // side, 6; notFound has -1 and expects no texture.
  const int expected = GetParam().width < 0 ? -1 : static_cast<int>(side);
  EXPECT_EQ(cover->texture() ? cover->texture()->width() : -1, expected);
}

INSTANTIATE_TEST_SUITE_P(Replies, RTextureReplyTest, testing::ValuesIn(kReplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RTextureTest, AnElementGoneBeforeTheReplyGetsNothing) {
  server.HoldReplies();
  const std::string png = RedPng(dir_);
  server.SetHandler([png](const RecordedRequest&) { return LoopbackReply::Text(200, png); });
  engine::RawImage* cover = Element("Cover", 6, 6);
  Load("/covers/1.png", cover, "cover");
  // Waits until the request has reached the server, so the element goes away in the middle of the
  // download and not before it.
  ASSERT_TRUE(FramesUntil([&] { return !server.requests().empty(); }));
  engine::DestroyImmediate(&cover->gameObject());
  server.ReleaseReplies();
  ASSERT_TRUE(AllEnded());
  EXPECT_THAT(outcome, IsEmpty());
}

// ---- one download per address -------------------------------------------------------------------

TEST_F(RTextureTest, ASecondElementAskingWhileItDownloadsHasNoEffect) {
  // Downloads are keyed by address. While the first is running, the second request is dropped
  // whole: no queueing, no callback, no texture and no second request to the server.
  const std::string png = RedPng(dir_);
  server.SetHandler([png](const RecordedRequest&) { return LoopbackReply::Text(200, png); });
  engine::RawImage* first = Element("First", 6, 6);
  engine::RawImage* second = Element("Second", 6, 6);
  Load("/covers/1.png", first, "first");
  Load("/covers/1.png", second, "second");
  ASSERT_TRUE(AllEnded());

  EXPECT_THAT(outcome, ElementsAre("first completed"));
  EXPECT_TRUE(first->texture());
  EXPECT_FALSE(second->texture());
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(RTextureTest, AfterAnAbortAFreshDownloadStartsAndTheAbortedOneCallsNothing) {
  const std::string png = RedPng(dir_);
  server.SetHandler([png](const RecordedRequest&) { return LoopbackReply::Text(200, png); });
  server.HoldReplies();
  engine::RawImage* first = Element("First", 6, 6);
  engine::RawImage* second = Element("Second", 6, 6);
  Load("/covers/1.png", first, "first");
  ASSERT_TRUE(FramesUntil([&] { return server.requests().size() == 1; }));
  // Takes the full address, as given to LoadFromUrl. Without this call the address would still be
  // taken and the second load ignored.
  texture.AbortDownLoad(server.url("/covers/1.png"));
  Load("/covers/1.png", second, "second");
  server.ReleaseReplies();
  ASSERT_TRUE(AllEnded());

  EXPECT_THAT(outcome, ElementsAre("second completed"));
  EXPECT_FALSE(first->texture());
  EXPECT_TRUE(second->texture());
}

// Clear forgets the address but does not stop the download, so two run for one address. When the
// first ends it removes the entry by address, though that entry now belongs to the second, and the
// third load is accepted while the second is still on its way.
TEST_F(RTextureTest, AfterClearASecondDownloadStartsAndTheFirstToEndFreesTheAddress) {
  const std::string png = RedPng(dir_);
  // The second reply comes late, so the first ends alone.
  auto served = std::make_shared<std::atomic<int>>(0);
  server.SetHandler([png, served](const RecordedRequest&) {
    LoopbackReply reply = LoopbackReply::Text(200, png);
    // The counter is shared by the copies of the handler. Delaying the second reply by 300 ms
    // leaves time to start the third load before it arrives.
    if (++*served == 2) reply.delay = std::chrono::milliseconds(300);
    return reply;
  });
  engine::RawImage* first = Element("First", 6, 6);
  engine::RawImage* second = Element("Second", 6, 6);
  Load("/covers/1.png", first, "first");
  texture.Clear();
  Load("/covers/1.png", second, "second");
  ASSERT_TRUE(FramesUntil([&] { return outcome.size() == 1; }));
  Load("/covers/1.png", Element("Third", 6, 6), "third");
  ASSERT_TRUE(AllEnded());

  EXPECT_EQ(server.requests().size(), 3u)
      << "the first reply removed the entry of the second, so a third download started";
  EXPECT_EQ(outcome.size(), 3u);
}

// ---- decoding off the main thread ---------------------------------------------------------------

// A large cover that compresses well: 2048 × 2048, one colour.
std::string LargePng(const TempDir& dir) {
  engine::PixelData picture{2048, 2048, {}};
  // 2048 × 2048 × 4 is 16,777,216 bytes. Each is 90, alpha included.
  picture.rgba.resize(std::size_t{2048} * 2048 * 4, 90);
  const std::string path = dir.Child("large.png");
  engine::WritePng(picture, path);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RTextureDecodeTest : public RTextureTest {
 protected:
  // Keeps the decode worker busy with a job of its own until the test lets it go, so a
  // picture's decode is still pending while frames run.
  void HoldTheWorker() {
    // The job blocks on the future until the promise is set, then returns 0 just to satisfy
    // Post<int>. share() makes the captured future copyable, as a callable stored in a
    // std::function must be. A promise gives out its future once, so a test may call this once.
    engine::DecodeWorker::Instance().Post<int>(
        [held = release_.get_future().share()] { return held.wait(), 0; }, [](int) {});
  }
  // A promise can be set only once; a second call would throw.
  void ReleaseTheWorker() { release_.set_value(); }

  // The download ended: its reply is in, its decode not done.
  bool DownloadEnded() {
    // AllEnded will not do here, since it would wait for a decode that is stuck behind the held
    // job.
    return FramesUntil([] { return Client().pendingCount() == 0; });
  }

 private:
  std::promise<void> release_;
};

TEST_F(RTextureDecodeTest, FramesRunOnWhileALargeCoverDecodesAndThePictureArrivesAfter) {
  const std::string png = LargePng(dir_);
  server.SetHandler([png](const RecordedRequest&) { return LoopbackReply::Text(200, png); });
  engine::RawImage* cover = Element("Cover", 140, 180);
  // Comes before Load so that the blocking job is ahead of the picture's decode in the worker.
  HoldTheWorker();
  Load("/covers/large.png", cover, "cover");
  ASSERT_TRUE(DownloadEnded());
  const int framesBefore = engine::Time::frameCount();
  StepFrames(5, 0.016);
  EXPECT_EQ(engine::Time::frameCount(), framesBefore + 5);
  EXPECT_FALSE(cover->texture()) << "shown before its decode";
  EXPECT_THAT(outcome, IsEmpty());

  ReleaseTheWorker();
  ASSERT_TRUE(AllEnded());
  EXPECT_THAT(outcome, ElementsAre("cover completed"));
  ASSERT_TRUE(cover->texture());
  EXPECT_EQ(cover->texture()->width(), 140);
  EXPECT_EQ(cover->texture()->height(), 180);
}

TEST_F(RTextureDecodeTest, AnElementGoneOrAClearDuringTheDecodeIsSafe) {
  const std::string png = RedPng(dir_);
  server.SetHandler([png](const RecordedRequest&) { return LoopbackReply::Text(200, png); });
  engine::RawImage* gone = Element("Gone", 6, 6);
  engine::RawImage* kept = Element("Kept", 6, 6);
  HoldTheWorker();
  // The two addresses differ because a second load of the same one would be ignored. Both decodes
  // are pending when one element is destroyed and the loader cleared: the destroyed element gets
  // no callback, while the other still gets its picture, since Clear drops only the record of the
  // address.
  Load("/covers/1.png", gone, "gone");
  Load("/covers/2.png", kept, "kept");
  ASSERT_TRUE(DownloadEnded());
  engine::DestroyImmediate(&gone->gameObject());
  texture.Clear();

  ReleaseTheWorker();
  ASSERT_TRUE(AllEnded());
  EXPECT_THAT(outcome, ElementsAre("kept completed")) << "the cleared one still shows";
  EXPECT_TRUE(kept->texture());
}

}  // namespace
