/*
 * Checks how the handlers for map, ability and bag replies turn a converted reply into stored
 * state, a toast or an exception. The typed suite runs the same tests on each handler, and a case
 * struct supplies the types and the way to read the reply back out of its setting. JSON text goes
 * through the reply class's own conversion into a std::any, then through Process, and the result
 * is read from the data manager. Two plain tests cover the success code on its own and a map reply
 * without data.
 */
#include "net/ReplyHandlers.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ReplyCaseNames.h"
#include "data/BagDataSetting.h"
#include "data/DataManager.h"
#include "data/MapDataSetting.h"
#include "data/UserAbilityDataSetting.h"
#include "engine/net/http_request.h"
#include "engine/platform/exceptions.h"
#include "net/IMessageHandler.h"
#include "net/MessageData.h"
#include "net/MessageDataType.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::LogType;

// Handlers log through the log manager (code conversions), show toasts and store into the
// process-wide data manager, which each test starts and leaves empty.
class ReplyHandlerTest : public EngineTest {
 protected:
  ReplyHandlerTest() {
    DataManager::Singleton()->Init();
    IMessageHandler::SetShowToast([this](const std::string& text) { toasts.push_back(text); });
  }
  // The toast callback holds a pointer to this fixture, so it is taken out before the fixture is
  // destroyed; a later toast would otherwise write into a dead vector.
  void TearDown() override {
    IMessageHandler::SetShowToast(nullptr);
    DataManager::Singleton()->Init();
    EngineTest::TearDown();
  }

  engine::HttpRequest request{"http://127.0.0.1/vellumtor/famous/map", engine::HttpMethod::Get,
                              nullptr};
  std::vector<std::string> toasts;
  LogCapture log;
};

// ---- one handler per reply class ----------------------------------------------------------------

struct MapCase {
  using Handler = MapDataHandler;
  using Reply = MessageData::MapData;
  using Setting = MapDataSetting;
  static const std::shared_ptr<const Reply>& ReplyOf(const Setting& s) { return s.mapData(); }
};
struct AbilityCase {
  using Handler = UserAbilityDataHandler;
  using Reply = MessageData::UserAbilityData;
  using Setting = UserAbilityDataSetting;
  static const std::shared_ptr<const Reply>& ReplyOf(const Setting& s) {
    return s.userAbilityData();
  }
};
struct BagCase {
  using Handler = UserBagDataHandler;
  using Reply = MessageData::UserBagData;
  using Setting = BagDataSetting;
  static const std::shared_ptr<const Reply>& ReplyOf(const Setting& s) { return s.bagData(); }
};

// The base class depends on the template parameter, so typed test bodies have to reach the
// fixture's members through this->.
template <class Case>
class EachReplyHandlerTest : public ReplyHandlerTest {
 protected:
  using Reply = typename Case::Reply;
  using Setting = typename Case::Setting;

  static std::any Converted(const std::string& text) {
    return MessageData::ReplyTypeOf<Reply>().Convert(text);
  }
  // Gives a reference into the std::any, so data must outlive the result. A std::any holding
  // another type makes the cast throw std::bad_any_cast.
  static const std::shared_ptr<Reply>& ReplyIn(const std::any& data) {
    return std::any_cast<const std::shared_ptr<Reply>&>(data);
  }
  // The reply the data manager holds for the handler's setting; null when there is none.
  static std::shared_ptr<const Reply> Stored() {
    const auto setting = DataManager::Singleton()->GetData<Setting>();
    return setting ? Case::ReplyOf(*setting) : nullptr;
  }

  typename Case::Handler handler;
};

using Cases = testing::Types<MapCase, AbilityCase, BagCase>;
TYPED_TEST_SUITE(EachReplyHandlerTest, Cases, ReplyCaseNames);

TYPED_TEST(EachReplyHandlerTest, AcceptedReplyReplacesTheStoredOne) {
  const std::any first = this->Converted(R"({"code":"99999","msg":"","data":{},"extra":1})");
  EXPECT_TRUE(this->handler.Process(this->request, first));
  // Shared pointers compare by address: the setting has to hold the very object that was
  // converted, not an equal one.
  EXPECT_EQ(this->Stored(), this->ReplyIn(first));

  const std::any second = this->Converted(R"({"code":"99999","data":{"userPosition":"2"}})");
  EXPECT_TRUE(this->handler.Process(this->request, second));
  EXPECT_EQ(this->Stored(), this->ReplyIn(second));
  EXPECT_TRUE(this->toasts.empty());
}

TYPED_TEST(EachReplyHandlerTest, RefusedReplyShowsItsMessageAndStoresNothing) {
  const std::any accepted = this->Converted(R"({"code":"99999"})");
  // An accepted reply goes in first, so the last check shows that the refusal left it in place
  // instead of just finding an empty store.
  ASSERT_TRUE(this->handler.Process(this->request, accepted));

  EXPECT_FALSE(this->handler.Process(this->request,
                                     this->Converted(R"({"code":"500","msg":"登录已过期"})")));
  EXPECT_EQ(this->toasts, std::vector<std::string>{"登录已过期"});
  EXPECT_EQ(this->Stored(), this->ReplyIn(accepted));
}

TYPED_TEST(EachReplyHandlerTest, RefusalWithoutMessageFailsAndStoresNothing) {
  // The toast for a refusal needs msg; where that is absent, Process throws and no toast is
  // recorded.
  EXPECT_THROW(this->handler.Process(this->request, this->Converted(R"({"code":"500"})")),
               engine::NullReferenceException);
  EXPECT_TRUE(this->toasts.empty());
  EXPECT_EQ(this->Stored(), nullptr);
}

TYPED_TEST(EachReplyHandlerTest, NoReplyIsNotAccepted) {
  // No reply comes in two forms, an empty std::any and one holding a null pointer of the right
  // type; both give false without throwing.
  EXPECT_FALSE(this->handler.Process(this->request, std::any()));
  EXPECT_FALSE(
      this->handler.Process(this->request, std::any(std::shared_ptr<typename TypeParam::Reply>())));
  EXPECT_EQ(this->Stored(), nullptr);
}

TYPED_TEST(EachReplyHandlerTest, ReplyOfAnotherClassIsAFailure) {
  EXPECT_THROW(this->handler.Process(this->request, std::any(std::string("{}"))),
               engine::InvalidOperationException);
  EXPECT_EQ(this->Stored(), nullptr);
}

// ---- the success code ---------------------------------------------------------------------------

TEST_F(ReplyHandlerTest, OnlyACodeThatConvertsToTheSuccessCodeIsAccepted) {
  // Codes count as numbers: " 99999 " and "099999" both convert to 99999 and pass. An empty code
  // is refused without a log line, while an absent one is logged like unreadable text, with
  // nothing after "from ".
  const struct {
    const char* name;
    std::optional<std::string> code;
    bool accepted;
    std::vector<std::string> errors;
  } cases[] = {
      {"success", "99999", true, {}},
      {"blanksAround", " 99999 ", true, {}},
      {"leadingZero", "099999", true, {}},
      {"refusal", "500", false, {}},
      {"empty", "", false, {}},
      {"absent", std::nullopt, false, {"StringToInt error from "}},
      {"notANumber", "ok", false, {"StringToInt error from ok"}},
  };
  MapDataHandler handler;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Log and toasts pile up across rows, so both are emptied before each one.
    log.Clear();
    toasts.clear();
    EXPECT_EQ(handler.ProcessErrorCode(c.code, "请稍后再试"), c.accepted);
    EXPECT_EQ(toasts,
              c.accepted ? std::vector<std::string>{} : std::vector<std::string>{"请稍后再试"});
    EXPECT_EQ(log.texts(LogType::Error), c.errors);
  }
}

TEST_F(ReplyHandlerTest, AcceptedMapReplyWithoutDataLeavesEveryLevelLocked) {
  MapDataHandler handler;
  ASSERT_TRUE(handler.Process(
      request, MessageData::ReplyTypeOf<MessageData::MapData>().Convert(R"({"code":"99999"})")));
  const auto setting = DataManager::Singleton()->GetData<MapDataSetting>();
  ASSERT_NE(setting, nullptr);
  // The reply is stored although its data is absent, so level lookups have to cope with that:
  // level 1 gives no record and counts as locked.
  EXPECT_EQ(setting->mapData()->data, std::nullopt);
  EXPECT_EQ(setting->GetLevelData(1), nullptr);
  EXPECT_EQ(setting->GetLevelState(1), LevelState::Lock);
}

}  // namespace
