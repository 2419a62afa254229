/*
 * Checks how the factory turns a reply type into a request packet, and how the registration table
 * decides the packet's path and the handler that takes the reply. Packet tests script the host's
 * answers, create a packet by type and compare its address and parameters. Registration tests swap
 * the table with ReInit and push a finished reply through DispatchMessage without a network. The
 * factory is one process-wide object, so a swapped table lasts until NetTest::TearDown puts the
 * standard registrations back.
 */
#include "net/MessageFactory.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

#include "NetTestFixture.h"
#include "engine/platform/log.h"
#include "net/MessageData.h"
#include "net/MessageDataType.h"
#include "net/MsgDef.h"
#include "net/ReplyHandlers.h"

namespace {

using engine::LogType;
using MessageData::ReplyTypeOf;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

class MessageFactoryTest : public NetTest {
 protected:
  MessageFactory& factory = *MessageFactory::Singleton();
};

const MessageData::ReplyType& UnregisteredType() {
  // Static because callers get a reference that must outlive the call. The converter returns an
  // empty value; packet creation is refused before a reply could need it.
  static const MessageData::ReplyType type("MessageData.CourseData",
                                           [](std::string_view) { return std::any(); });
  return type;
}

// ---- packets ------------------------------------------------------------------------------------

struct PathCase {
  const char* name;
  // Held by reference, so the type object has to live as long as the case table.
  const MessageData::ReplyType& type;
  const char* path;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PathCase; failures then print the case name instead of raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) {
  *os << c.name;
}

const PathCase kPathCases[] = {
    {"map", ReplyTypeOf<MessageData::MapData>(), "/vellumtor/famous/map"},
    {"ability", ReplyTypeOf<MessageData::UserAbilityData>(), "/vellumtor/famous/user-ability"},
    {"bag", ReplyTypeOf<MessageData::UserBagData>(), "/vellumtor/famous/user-bag"},
};

class PacketPathTest : public MessageFactoryTest, public testing::WithParamInterface<PathCase> {};

TEST_P(PacketPathTest, CarriesTheRegisteredPathAndItsReplyType) {
  std::unique_ptr<NetMessagePak> pak = factory.CreateMessagePak(GetParam().type);
  ASSERT_NE(pak, nullptr);
  EXPECT_EQ(pak->Url(), GetParam().path);
  EXPECT_EQ(pak->MsgType().FullName(), GetParam().type.FullName());
}

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(Registrations, PacketPathTest, testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageFactoryTest, PacketAsksTheHostForTheSixValuesInTheirOrder) {
  // Keys are the function names that NetTest cuts out of the call strings. The ampersand in the
  // token shows that a packet holds raw values; escaping comes later, when the body is written.
  answers = {{"GetSource", "android"}, {"GetVersion", "3.2.0"}, {"GetToken", "tk&1"},
             {"GetCategoryId", "7"},   {"GetUUID", "u-1"},      {"GetIsTourist", "0"}};

  std::unique_ptr<NetMessagePak> pak =
      factory.CreateMessagePak(ReplyTypeOf<MessageData::MapData>());

  ASSERT_NE(pak, nullptr);
  EXPECT_THAT(pak->GetParams(), ElementsAre(Pair("source", "android"), Pair("version", "3.2.0"),
                                            Pair("token", "tk&1"), Pair("categoryId", "7"),
                                            Pair("UUID", "u-1"), Pair("tourist", "0")));
  // The whole list is compared, so an extra, repeated or reordered host call fails too.
  EXPECT_THAT(hostCalls, ElementsAre("unity://method/GetSource", "unity://method/GetVersion",
                                     "unity://method/GetToken", "unity://method/GetCategoryId",
                                     "unity://method/GetUUID", "unity://method/GetIsTourist"));
}

TEST_F(MessageFactoryTest, EmptyHostAnswersGiveEmptyValuesAndCategoryMinusOne) {
  std::unique_ptr<NetMessagePak> pak =
      factory.CreateMessagePak(ReplyTypeOf<MessageData::UserBagData>());

  ASSERT_NE(pak, nullptr);
  // With no answers set, the fixture returns empty text for each function. Only the category
  // replaces it, with "-1"; the other fields stay in the packet with empty values.
  EXPECT_THAT(pak->GetParams(),
              ElementsAre(Pair("source", ""), Pair("version", ""), Pair("token", ""),
                          Pair("categoryId", "-1"), Pair("UUID", ""), Pair("tourist", "")));
}

TEST_F(MessageFactoryTest, UnregisteredTypeGivesNoPacketAndAnErrorLine) {
  EXPECT_EQ(factory.CreateMessagePak(UnregisteredType()), nullptr);

  EXPECT_THAT(log.texts(LogType::Error),
              ElementsAre("CreateMessagePak Error! MSG Type is MessageData.CourseData"));
  // The type is looked up before the host is asked, so a refused type costs no host calls.
  EXPECT_THAT(hostCalls, IsEmpty());
}

// ---- registrations ------------------------------------------------------------------------------

TEST_F(MessageFactoryTest, HandlerClassesAreFoundByTheirNames) {
  // A dynamic_cast of null gives null, so an unknown name and a handler of the wrong class both
  // fail here.
  EXPECT_NE(dynamic_cast<MapDataHandler*>(MsgDef::CreateHandler("MapDataHandler").get()), nullptr);
  EXPECT_NE(
      dynamic_cast<UserAbilityDataHandler*>(MsgDef::CreateHandler("UserAbilityDataHandler").get()),
      nullptr);
  EXPECT_NE(dynamic_cast<UserBagDataHandler*>(MsgDef::CreateHandler("UserBagDataHandler").get()),
            nullptr);
  // Names match by exact case, and the interface itself cannot be created by name.
  EXPECT_EQ(MsgDef::CreateHandler("mapDataHandler"), nullptr);
  EXPECT_EQ(MsgDef::CreateHandler("IMessageHandler"), nullptr);
}

// A reply that its handler accepts, as the finished request of its type would bring it.
class RegisteredReplyTest : public MessageFactoryTest {
 protected:
  // Whether the map reply was accepted: stored and its action run.
  bool DispatchMapReply() {
    engine::HttpRequest request("http://127.0.0.1/", engine::HttpMethod::Get, nullptr);
    // The tag is what links a finished request to its registration; the request itself is not sent
    // here.
    request.SetTag(ReplyTypeOf<MessageData::MapData>());
    engine::HttpResponse response{200, R"({"code":"99999","msg":"","data":{}})"};
    bool ran = false;
    factory.DispatchMessage(&request, &response, [&ran] { ran = true; });
    return ran && DataManager::Singleton()->GetData<MapDataSetting>() != nullptr;
  }
};

TEST_F(RegisteredReplyTest, TheFirstRegistrationOfATypeWins) {
  // If the second entry replaced the first, the path would be "/second" and the unknown handler
  // would leave the reply unaccepted.
  const NetHandlerAttribute registrations[] = {
      {ReplyTypeOf<MessageData::MapData>(), "/first", "MapDataHandler"},
      {ReplyTypeOf<MessageData::MapData>(), "/second", "NoSuchHandler"},
  };
  factory.ReInit(registrations);

  EXPECT_EQ(factory.CreateMessagePak(ReplyTypeOf<MessageData::MapData>())->Url(), "/first");
  EXPECT_TRUE(DispatchMapReply());
}

TEST_F(RegisteredReplyTest, AMissingHandlerClassDropsItsRepliesSilently) {
  // The unusable first entry still claims the type: its path is used, and the valid handler in the
  // later entry does not step in.
  const NetHandlerAttribute registrations[] = {
      {ReplyTypeOf<MessageData::MapData>(), "/vellumtor/famous/map", "NoSuchHandler"},
      {ReplyTypeOf<MessageData::MapData>(), "/later", "MapDataHandler"},
  };
  factory.ReInit(registrations);

  EXPECT_FALSE(DispatchMapReply());
  EXPECT_EQ(factory.CreateMessagePak(ReplyTypeOf<MessageData::MapData>())->Url(),
            "/vellumtor/famous/map");
  EXPECT_THAT(log.texts(LogType::Error), IsEmpty());
  EXPECT_THAT(journal, IsEmpty());
}

}  // namespace
