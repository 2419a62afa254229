/*
 * Feeds JSON messages to ClientApp::ClientCallBack and checks what follows in three places: the
 * journal, which mixes shown windows with calls to the host, the captured log, and the requests
 * that reached a loopback server. The fixture writes window templates as JSON files into a
 * temporary folder, so showing a window creates a JournalWindow that reports itself. A message
 * usually goes through Deliver, which also runs the requests it started to their end; tests about
 * interrupted openings call ClientCallBack directly. The journal is compared as an ordered list in
 * most tests, so the order of windows and host calls is part of what is checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../net/NetTestFixture.h"
#include "core/ClientApp.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/widgets/widget_prefab_readers.h"
#include "net/NetWorkManager.h"
#include "screens/map/MapReaders.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "ui/UIButtonExtension.h"
#include "ui/UIComponentReaders.h"
#include "ui/UIManager.h"
#include "ui/WWindow.h"
#include "ui/WindowRoot.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr const char* kMapReply =
    R"({"code":"99999","msg":"","data":{"userPosition":"3","userCurrent":"3","mapLock":"0",
        "map":[{"task":"1","taskInfo":"第一关","stars":"3","starhave":"2","islock":"0"}]}})";
constexpr const char* kBagReply =
    R"({"code":"99999","data":{"userCurrent":"3","map":[{"itemId":"7","taskId":"2"}]}})";

// A window that writes "<name> shown with <param>" into the journal of the test.
class JournalWindow : public engine::Cloneable<JournalWindow, WWindow> {
 public:
  // Static because the windows are created from templates and a test never holds one to hand it a
  // journal. While it is null, nothing is written.
  inline static std::vector<std::string>* s_journal = nullptr;

  using WWindow::Show;
  void Show(std::any param) override {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the kinds
    // can be tried in turn. A bool becomes "true" or "false", a string stands for itself, and an
    // empty or otherwise typed param stays "none".
    std::string text = "none";
    if (const bool* flag = std::any_cast<bool>(&param)) text = *flag ? "true" : "false";
    if (const std::string* value = std::any_cast<std::string>(&param)) text = *value;
    if (s_journal) s_journal->push_back(cachedGameObject().name() + " shown with " + text);
    // Moves param away, so the text has to be taken from it before this call.
    WWindow::Show(std::move(param));
  }
};

// The module's host-message entry against a loopback reading service, with a window root, the
// object "Main" carrying a ClientApp that stands still (its managers are the test bench's), and
// templates for the map and award windows, the intro object and the UI pool.
class ClientCallBackTest : public NetTest {
 protected:
  ClientCallBackTest() {
    // The host's answer to GetHost is the address of the loopback server, which sends the module's
    // requests there. As a member, the server is already constructed when this body runs.
    answers["GetHost"] = server.url("");
    RegisterUIComponentReaders();
    engine::RegisterWidgetPrefabReaders();
    RegisterUIButtonExtensionReader();
    RegisterMainMapReaders();
    // Ties the type name used in the two window templates below to JournalWindow. Without it those
    // templates could not produce a window that writes to the journal.
    engine::ComponentRegistry::Instance().RegisterComponent<JournalWindow>(
        "JournalWindow", [](engine::AuthoredFields& fields) {
          auto window = std::make_unique<JournalWindow>();
          ReadWindowFields(*window, fields);
          return window;
        });
    JournalWindow::s_journal = &journal;
    const std::string window = R"({"components": [{"type": "JournalWindow"}]})";
    resources_.WriteFile("Prefabs/UI/UIMainMapWindow.json", window);
    resources_.WriteFile("Prefabs/UI/UIGetAwardWindow.json", window);
    resources_.WriteFile(
        "Prefabs/UI/UIMapAnimObject.json",
        R"({"name": "UIMapAnimObject", "components": [{"type": "UIMapAnimControl"}]})");
    resources_.WriteFile("Prefabs/UI/UIPool/UIPool.json",
                         R"({"components": [{"type": "ObjectPool"}]})");
    resources_.WriteFile("Prefabs/UI/Common/UINetLoaderWindow.json",
                         R"({"components": [{"type": "WWindow"}]})");
    engine::Resources::SetRoot(resources_.path());

    engine::GameObject* eventSystem = engine::GameObject::Create("EventSystem");
    eventSystem->SetTag("event");
    rootObject = engine::GameObject::Create("UIWindowRoot");
    root = rootObject->AddComponent<WindowRoot>();
    app = engine::GameObject::Create("Main")->AddComponent<ClientApp>();
    // Has to happen before the frame below, since an enabled ClientApp builds its managers on its
    // first frame. Messages still reach it, because the tests call ClientCallBack themselves.
    app->SetEnabled(false);
    StepFrames(1, 0);
    // Tests compare the whole journal, so nothing from the set-up may remain in it.
    journal.clear();
    log.Clear();
  }

  void TearDown() override {
    // Comes first, so that outstanding replies are handled while the windows and the app still
    // exist.
    EXPECT_TRUE(AllEnded()) << "a request was still in flight";
    // The journal belongs to the fixture, while this pointer is static and would outlive it.
    JournalWindow::s_journal = nullptr;
    UIManager::Singleton()->DestroyWindows();
    engine::Scene::Active().Clear();
    UIManager::Singleton()->PopWindow();
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot("");
    NetTest::TearDown();
  }

  // Steps frames until the client has nothing pending. The count covers the whole client, not one
  // request, so a single call also waits for the bag request that ForceInit sends after the map
  // reply.
  bool AllEnded() {
    return FramesUntil(NetWorkManager::Singleton()->GetHttpClient(), [] {
      return NetWorkManager::Singleton()->GetHttpClient().pendingCount() == 0;
    });
  }
  // Delivers the message and lets its requests run to their end.
  bool Deliver(const std::string& message) {
    app->ClientCallBack(message);
    return AllEnded();
  }
  // Counts direct children of the window root by the name a cloned template gets. Each comparison
  // adds 0 or 1, so a second intro would give 2.
  int IntroObjects() const {
    int count = 0;
    for (int i = 0; i < root->cachedTransform().childCount(); ++i)
      count += root->cachedTransform().GetChild(i)->gameObject().name() == "UIMapAnimObject(Clone)";
    return count;
  }

  // Answers by path: /vellumtor/famous/map gets the map reply, a target with user-bag the bag
  // reply, and other targets a 404. Tests that need a broken connection replace this handler with
  // SetHandler.
  LoopbackServer server{[](const RecordedRequest& request) {
    if (request.target.find("user-bag") != std::string::npos) return LoopbackReply::Json(kBagReply);
    if (request.target.find("/map") != std::string::npos) return LoopbackReply::Json(kMapReply);
    return LoopbackReply::Text(404, "");
  }};
  TempDir resources_;
  engine::GameObject* rootObject = nullptr;
  WindowRoot* root = nullptr;
  ClientApp* app = nullptr;
};

TEST_F(ClientCallBackTest, ForceInitOpensTheMapOnceAndTellsTheHostEachTime) {
  ASSERT_TRUE(Deliver(R"({"funName":"ForceInit"})"));
  EXPECT_THAT(journal, ElementsAre("UIMainMapWindow shown with true", "host:OnUnityInitComplete"));
  EXPECT_TRUE(root->UIPool);
  EXPECT_EQ(IntroObjects(), 1);
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_THAT(server.requests()[0].target, HasSubstr("/vellumtor/famous/map"));
  EXPECT_THAT(server.requests()[1].target, HasSubstr("/vellumtor/famous/user-bag"));

  journal.clear();
  // The map is already open, so it is shown with false instead of true, yet the host is told again
  // that the set-up is complete. The unknown member "extra" does not get in the way.
  ASSERT_TRUE(Deliver(R"({"funName":"ForceInit","extra":1})"));
  EXPECT_THAT(journal, ElementsAre("UIMainMapWindow shown with false", "host:OnUnityInitComplete"));
  EXPECT_EQ(IntroObjects(), 1) << "no second intro while the map is shown";
}

TEST_F(ClientCallBackTest, ClearClientThenForceInitOpensAgainWithAFreshPoolAndIntro) {
  ASSERT_TRUE(Deliver(R"({"funName":"ForceInit"})"));
  // This reference turns false when its object is destroyed, so the copy can show that the old
  // pool is gone, and later that the new one is a different object.
  engine::Ref<engine::ObjectPool> firstPool = root->UIPool;
  ASSERT_TRUE(Deliver(R"({"funName":"ClearClient"})"));
  EXPECT_FALSE(firstPool) << "the pool goes at once";
  EXPECT_FALSE(root->UIPool);
  StepFrames(1, 0);
  EXPECT_FALSE(UIManager::Singleton()->GetWindowActive("UIMainMapWindow"));

  journal.clear();
  ASSERT_TRUE(Deliver(R"({"funName":"ForceInit"})"));
  EXPECT_THAT(journal, ElementsAre("UIMainMapWindow shown with true", "host:OnUnityInitComplete"));
  EXPECT_TRUE(root->UIPool);
  EXPECT_NE(root->UIPool, firstPool);
  EXPECT_EQ(IntroObjects(), 1) << "the first intro went with the client";
}

TEST_F(ClientCallBackTest, ClearClientDuringTheIntroLeavesNoIntroBehind) {
  ASSERT_TRUE(Deliver(R"({"funName":"ForceInit"})"));
  ASSERT_EQ(IntroObjects(), 1);
  // Within the intro's wait before its animation.
  StepFrames(1, 0.5);
  ASSERT_TRUE(Deliver(R"({"funName":"ClearClient"})"));
  // Gives whatever the intro might still have scheduled the time to run; none of it may bring the
  // object back.
  StepFrames(1, 1.0);
  EXPECT_EQ(IntroObjects(), 0);
}

TEST_F(ClientCallBackTest, ClearClientBeforeTheRepliesArriveCancelsTheOpening) {
  // Not sent through Deliver, which would wait for the replies before the second message could get
  // in between.
  app->ClientCallBack(R"({"funName":"ForceInit"})");
  app->ClientCallBack(R"({"funName":"ClearClient"})");
  ASSERT_TRUE(AllEnded());
  EXPECT_THAT(journal, IsEmpty()) << "no map shown and the host told nothing";
  // The map request was already out when ClearClient came, so it still counts; its reply must not
  // set off the next step.
  EXPECT_EQ(server.requests().size(), 1u) << "no bag request after the map reply";
  EXPECT_EQ(IntroObjects(), 0);
  EXPECT_FALSE(UIManager::Singleton()->GetWindowActive("UIMainMapWindow"));
}

TEST_F(ClientCallBackTest, AMissingIntroOpensTheMapWithoutIt) {
  // The constructor has only written this file so far, so removing it here is early enough for the
  // lookup during ForceInit to fail.
  std::filesystem::remove(resources_.Child("Prefabs/UI/UIMapAnimObject.json"));
  ASSERT_TRUE(Deliver(R"({"funName":"ForceInit"})"));
  EXPECT_THAT(journal, ElementsAre("UIMainMapWindow shown with true", "host:OnUnityInitComplete"));
  EXPECT_THAT(log.texts(engine::LogType::Error),
              testing::Contains("the map intro is not found; the map starts without it"));
}

TEST_F(ClientCallBackTest, AMapWindowThatCannotBeShownTellsTheHostInitFailed) {
  std::filesystem::remove(resources_.Child("Prefabs/UI/UIMainMapWindow.json"));
  ASSERT_TRUE(Deliver(R"({"funName":"ForceInit"})"));
  EXPECT_THAT(journal, ElementsAre("host:OnUnityInitFailed"));
  StepFrames(1, 0);
  EXPECT_EQ(IntroObjects(), 0) << "no intro over a map that is not there";
}

TEST_F(ClientCallBackTest, AFailedMapRequestTellsTheHostInitFailed) {
  server.SetHandler([](const RecordedRequest&) { return LoopbackReply::CloseWithoutAnswer(); });
  ASSERT_TRUE(Deliver(R"({"funName":"ForceInit"})"));
  // Contains leaves room for other journal entries around the failure report; what matters is that
  // failure is told and completion is not.
  EXPECT_THAT(journal, testing::Contains("host:OnUnityInitFailed"));
  EXPECT_THAT(journal, testing::Not(testing::Contains("host:OnUnityInitComplete")));
}

TEST_F(ClientCallBackTest, AFailedBagRequestTellsTheHostNothing) {
  // Only the second request is cut off. The map data has arrived by then, so this is neither a
  // finished opening nor the failed map request of the test above, and the host hears neither
  // message.
  server.SetHandler([](const RecordedRequest& request) {
    return request.target.find("user-bag") != std::string::npos
               ? LoopbackReply::CloseWithoutAnswer()
               : LoopbackReply::Json(kMapReply);
  });
  ASSERT_TRUE(Deliver(R"({"funName":"ForceInit"})"));
  EXPECT_THAT(journal, testing::Not(testing::Contains("host:OnUnityInitComplete")));
  EXPECT_THAT(journal, testing::Not(testing::Contains("host:OnUnityInitFailed")));
}

TEST_F(ClientCallBackTest, AReadingCompleteShowsTheMapThenTheAwardsOfItsTask) {
  ASSERT_TRUE(Deliver(R"({"funName":"OnReadComplete","taskId":7})"));
  // The map is shown without a bool here, unlike after ForceInit, and it comes before the award
  // window.
  EXPECT_THAT(journal,
              ElementsAre("UIMainMapWindow shown with none", "UIGetAwardWindow shown with 7"));
  EXPECT_THAT(log.texts(engine::LogType::Log), testing::Contains("OnReadComplete"));

  journal.clear();
  // The first message carries taskId as a number, this one as a string. Both must reach the award
  // window as a string, because JournalWindow would write "none" for an integer.
  ASSERT_TRUE(Deliver(R"({"funName":"OnReadComplete","taskId":"12"})"));
  EXPECT_THAT(journal,
              ElementsAre("UIMainMapWindow shown with none", "UIGetAwardWindow shown with 12"));
}

TEST_F(ClientCallBackTest, APurchaseCompleteShowsTheMapFromNewData) {
  ASSERT_TRUE(Deliver(R"({"funName":"OnBuyComplete"})"));
  EXPECT_THAT(journal, ElementsAre("UIMainMapWindow shown with none"));
  EXPECT_THAT(log.texts(engine::LogType::Log), testing::Contains("OnBuyCompletecd"));
  // One request is enough here, whereas ForceInit sends two.
  EXPECT_EQ(server.requests().size(), 1u);
}

// A message that must be refused: text is delivered, and a log entry of the kind type has to
// contain line. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct RefusedMessage {
  const char* name;
  const char* text;
  engine::LogType type;
  const char* line;
};

// The log kind depends on how far the message gets: a missing funName is a plain Log line, a name
// that matches no function exactly is an Error, and text that is no JSON object or lacks a needed
// member is an Exception. Function names are case-sensitive, so "forceinit" is not ForceInit.
const RefusedMessage kRefusedMessages[] = {
    {"noFunName", R"({"taskId":7})", engine::LogType::Log, R"(ClientCallBack Failed:{"taskId":7})"},
    {"otherLetterCase", R"({"funName":"forceinit"})", engine::LogType::Error,
     "ClientCallBack function name error! forceinit"},
    {"unknownName", R"({"funName":"Open"})", engine::LogType::Error,
     "ClientCallBack function name error! Open"},
    {"notJson", "ForceInit", engine::LogType::Exception, "parse error"},
    {"notAnObject", R"(["ForceInit"])", engine::LogType::Exception, "no JSON object"},
    {"readWithoutTask", R"({"funName":"OnReadComplete"})", engine::LogType::Exception,
     "without a taskId"},
};

class ClientCallBackRefusalTest : public ClientCallBackTest,
                                  public testing::WithParamInterface<RefusedMessage> {};

TEST_P(ClientCallBackRefusalTest, IsLoggedAndSendsNothing) {
  ASSERT_TRUE(Deliver(GetParam().text));
  // Looks for a part of the line only, since the entry may hold more text, such as the parser's
  // details.
  EXPECT_THAT(log.texts(GetParam().type), testing::Contains(HasSubstr(GetParam().line)));
  // The received text is logged in full even though the message is refused.
  EXPECT_THAT(log.texts(engine::LogType::Log),
              testing::Contains(std::string("ClientCallBack:") + GetParam().text));
  EXPECT_THAT(server.requests(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Messages, ClientCallBackRefusalTest, testing::ValuesIn(kRefusedMessages),
                         [](const auto& info) { return std::string(info.param.name); });

// A host message whose "extra" member nests arrays so that the whole text is `depth` deep.
std::string NestedMessage(const std::string& funName, std::size_t depth) {
  // The outer object is one level itself, so the arrays add depth - 1: for 64 there are 63 opening
  // and 63 closing brackets inside the braces. The depth must be at least 1, as 0 would wrap
  // around to a huge length.
  return R"({"funName":")" + funName + R"(","extra":)" + std::string(depth - 1, '[') +
         std::string(depth - 1, ']') + "}";
}

TEST_F(ClientCallBackTest, NestingUpToSixtyFourLevelsIsReadAndDeeperIsRefused) {
  ASSERT_TRUE(Deliver(NestedMessage("ForceInit", 64)));
  EXPECT_THAT(journal, ElementsAre("UIMainMapWindow shown with true", "host:OnUnityInitComplete"));

  // 65 is the first depth over the limit; 20000 is deep enough to strain a parser that calls
  // itself once per level.
  for (std::size_t depth : {65u, 20000u}) {
    journal.clear();
    log.Clear();
    ASSERT_TRUE(Deliver(NestedMessage("ForceInit", depth)));
    EXPECT_THAT(log.texts(engine::LogType::Exception),
                testing::Contains(HasSubstr("host message: nested deeper than 64 levels")))
        << depth;
    EXPECT_THAT(journal, testing::Not(testing::Contains("host:OnUnityInitComplete"))) << depth;
  }
}

TEST_F(ClientCallBackTest, AHugeNestedFunNameIsRefusedAndTheNextMessageStillAnswered) {
  const std::size_t depth = 20000;
  // The nesting sits in funName here, not in a member the module has no use for. With the outer
  // object the text is 20001 levels deep.
  const std::string attack =
      R"({"funName":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  ASSERT_TRUE(Deliver(attack));
  EXPECT_THAT(log.texts(engine::LogType::Exception),
              testing::Contains(HasSubstr("host message: nested deeper than 64 levels")));
  journal.clear();
  // The refusal must leave no state behind: this still counts as a first opening, shown with true.
  ASSERT_TRUE(Deliver(R"({"funName":"ForceInit"})"));
  EXPECT_THAT(journal, ElementsAre("UIMainMapWindow shown with true", "host:OnUnityInitComplete"));
}

}  // namespace
