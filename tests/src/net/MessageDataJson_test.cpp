/*
 * Checks how reply texts become MessageData objects and how those are written back as JSON.
 * Reading goes through ReadReply or through the converter held by a ReplyType key; both yield a
 * reply whose absent members are empty optionals. Failures surface as FormatException, and their
 * messages are compared in full, since they name the reply class and the path of the offending
 * member. Writing is compared as whole strings, so member order and nulls count as well. The last
 * tests cover the keys themselves: their names, equality and hash.
 */
#include "net/MessageDataJson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/exceptions.h"
#include "net/MessageData.h"
#include "net/MessageDataType.h"

namespace {

using MessageData::MapData;
using MessageData::ReadReply;
using MessageData::ReplyType;
using MessageData::ReplyTypeOf;
using MessageData::UserAbilityData;
using MessageData::UserBagData;
using MessageData::WriteReply;
using testing::StartsWith;

// The first book has a number as id and the second a text. Members such as userCurrent,
// description and itemNote are left out on purpose, so that their absence can be checked.
const char* const kMapReply = R"({"code":"99999","msg":"","data":{"userPosition":"3","mapLock":"0",
  "productId":"p1","productPrice":"30","currentLength":"10","isFirstVisitMap":"0",
  "map":[{"task":"1","taskInfo":"第一关","stars":"3","starhave":"2","islock":"0",
    "books":[{"bookId":101,"bookName":"小熊读书","coverUrl":"https://example.com/c.jpg"},
             {"bookId":"102","bookName":"月亮船"}],
    "items":[{"itemId":"5","itemName":"帽子","isWear":"0"}]}]}})";

// The message of the FormatException the conversion throws.
std::string FailureOf(const ReplyType& type, const std::string& text) {
  // Any other exception type passes through and fails the calling test. A text that converts gives
  // "(converted)", which shows up clearly in the failed comparison.
  try {
    type.Convert(text);
  } catch (const engine::FormatException& e) {
    return e.what();
  }
  return "(converted)";
}

// A member given as "" arrives as an empty text, whereas one that is left out arrives as nullopt;
// the two must not be mixed up.
TEST(MessageDataReadTest, MapReplyFillsEveryDeclaredMember) {
  const std::shared_ptr<MapData> reply = ReadReply<MapData>(kMapReply);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->code, "99999");
  EXPECT_EQ(reply->msg, "");
  ASSERT_TRUE(reply->data);
  const auto& data = *reply->data;
  EXPECT_EQ(data.userPosition, "3");
  EXPECT_EQ(data.productId, "p1");
  EXPECT_EQ(data.isFirstVisitMap, "0");
  EXPECT_EQ(data.userCurrent, std::nullopt);
  ASSERT_TRUE(data.map);
  ASSERT_EQ(data.map->size(), 1u);
  const auto& level = data.map->front();
  EXPECT_EQ(level.task, "1");
  EXPECT_EQ(level.taskInfo, "第一关");
  EXPECT_EQ(level.starhave, "2");
  ASSERT_TRUE(level.books);
  ASSERT_EQ(level.books->size(), 2u);
  // One id came as a number, the other as a text: both arrive as text.
  EXPECT_EQ((*level.books)[0].bookId, "101");
  EXPECT_EQ((*level.books)[0].coverUrl, "https://example.com/c.jpg");
  EXPECT_EQ((*level.books)[0].description, std::nullopt);
  EXPECT_EQ((*level.books)[1].bookId, "102");
  ASSERT_TRUE(level.items);
  EXPECT_EQ(level.items->front().itemName, "帽子");
  EXPECT_EQ(level.items->front().itemNote, std::nullopt);
}

// The entries of the two lists differ: those of the bag carry taskId and isWear, those of the
// ability reply carry task.
TEST(MessageDataReadTest, BagAndAbilityRepliesFillTheirOwnShapes) {
  const auto bag = ReadReply<UserBagData>(
      R"({"code":"99999","data":{"userCurrent":"4","map":[{"itemId":"7","taskId":"2",
          "taskInfo":"第二关","isWear":"1"}]}})");
  // The reply pointer and both optionals are checked in turn, because the lines below dereference
  // them without further tests.
  ASSERT_TRUE(bag && bag->data && bag->data->map);
  EXPECT_EQ(bag->data->userCurrent, "4");
  EXPECT_EQ(bag->data->map->front().taskId, "2");
  EXPECT_EQ(bag->data->map->front().isWear, "1");

  const auto ability = ReadReply<UserAbilityData>(
      R"({"code":"99999","data":{"wordCount":"1200","ability":"A","dayTask":"1",
          "map":[{"itemId":"7","task":"2"}]}})");
  ASSERT_TRUE(ability && ability->data && ability->data->map);
  EXPECT_EQ(ability->data->wordCount, "1200");
  EXPECT_EQ(ability->data->dayTask, "1");
  EXPECT_EQ(ability->data->map->front().task, "2");
}

// Names are matched with their case, so "Code" is undeclared and does not overwrite code. The
// number under more.map is no error either: what lies inside an undeclared member is not checked
// against the declared types.
TEST(MessageDataReadTest, UndeclaredMembersAreSkippedAndNullLeavesAMemberAbsent) {
  const auto reply = ReadReply<MapData>(
      R"({"code":"99999","msg":null,"extra":[1,{"x":2}],"Code":"1",
          "data":{"map":null,"userPosition":null,"more":{"map":5},"mapLock":"0"}})");
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->code, "99999");
  EXPECT_EQ(reply->msg, std::nullopt);
  ASSERT_TRUE(reply->data);
  EXPECT_EQ(reply->data->map, std::nullopt);
  EXPECT_EQ(reply->data->userPosition, std::nullopt);
  EXPECT_EQ(reply->data->mapLock, "0");

  // A null data member still yields a reply object, unlike a reply that is null as a whole.
  const auto withoutData = ReadReply<MapData>(R"({"code":"500","data":null})");
  ASSERT_NE(withoutData, nullptr);
  EXPECT_EQ(withoutData->data, std::nullopt);
}

// The reply object is one level; the undeclared member adds `depth - 1` more.
std::string NestedReply(std::size_t depth) {
  // For depth 64 this gives 63 nested arrays inside the object. The depth must be at least 1,
  // since depth - 1 is unsigned.
  return R"({"code":"99999","x":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') +
         "}";
}

TEST(MessageDataReadTest, NestedUndeclaredMemberIsSkippedUpToSixtyFourLevels) {
  const auto reply = ReadReply<MapData>(NestedReply(64));
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->code, "99999");
}

TEST(MessageDataReadTest, DeeperNestingFailsNamingTheReply) {
  // 65 is the first depth past the limit. 100000 shows that extreme nesting ends in the same
  // message.
  for (std::size_t depth : {65u, 100000u})
    EXPECT_EQ(FailureOf(ReplyTypeOf<MapData>(), NestedReply(depth)),
              "MessageData.MapData: nested deeper than 64 levels")
        << depth;
}

TEST(MessageDataReadTest, TheNullLiteralGivesNoReply) {
  // The blanks around the literal do not matter. Convert returns an empty any here, not an any
  // holding a null pointer, so callers can test has_value.
  EXPECT_EQ(ReadReply<MapData>(" null "), nullptr);
  EXPECT_FALSE(ReplyTypeOf<MapData>().Convert("null").has_value());
}

// Book members are more lenient than the others, which accept a text or null. Numbers and flags
// take a fixed text form: 1e21 becomes "1E+21" and true becomes "True". The beyondSigned value is
// the largest unsigned 64-bit number and must keep all its digits.
TEST(MessageDataReadTest, BookMembersKeepTheTextFormOfAnyScalar) {
  const struct {
    const char* name;
    const char* json;
    std::optional<std::string> text;
  } cases[] = {
      {"text", R"("阅读")", "阅读"},
      {"integer", "101", "101"},
      {"negative", "-7", "-7"},
      {"beyondSigned", "18446744073709551615", "18446744073709551615"},
      {"fraction", "2.5", "2.5"},
      {"large", "1e21", "1E+21"},
      {"true", "true", "True"},
      {"false", "false", "False"},
      {"null", "null", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same literal goes into both members. For "integer" the text is
    // {"data":{"map":[{"books":[{"bookId":101,"description":101}]}]}}.
    const auto reply = ReadReply<MapData>(std::string(R"({"data":{"map":[{"books":[{"bookId":)") +
                                          c.json + R"(,"description":)" + c.json + "}]}]}}");
    const auto& book = reply->data->map->front().books->front();
    EXPECT_EQ(book.bookId, c.text);
    EXPECT_EQ(book.description, c.text);
  }
}

// One unsuitable member anywhere rejects the reply; there is no partly filled result. Indexes in
// the path count from zero, so in numberDeepInside the good first entry is passed and
// data.map[1].task is named. The expected kinds vary with the member: lists and objects may be
// null, entries of a list may not.
TEST(MessageDataReadTest, ATextThatDoesNotFitFailsTheWholeReply) {
  const struct {
    const char* name;
    const ReplyType& type;
    const char* text;
    std::string message;
  } cases[] = {
      {"codeAsNumber", ReplyTypeOf<MapData>(), R"({"code":99999,"msg":""})",
       "MessageData.MapData: member code is number, expected a text or null"},
      {"flagInText", ReplyTypeOf<MapData>(), R"({"code":"99999","msg":true})",
       "MessageData.MapData: member msg is boolean, expected a text or null"},
      {"objectInText", ReplyTypeOf<MapData>(), R"({"msg":{}})",
       "MessageData.MapData: member msg is object, expected a text or null"},
      {"arrayForObject", ReplyTypeOf<MapData>(), R"({"code":"99999","data":[]})",
       "MessageData.MapData: member data is array, expected an object or null"},
      {"objectForList", ReplyTypeOf<MapData>(), R"({"data":{"map":{}}})",
       "MessageData.MapData: member data.map is object, expected a list or null"},
      {"entryNotAnObject", ReplyTypeOf<MapData>(), R"({"data":{"map":[{},"x"]}})",
       "MessageData.MapData: member data.map[1] is string, expected an object"},
      {"nullEntry", ReplyTypeOf<MapData>(), R"({"data":{"map":[null]}})",
       "MessageData.MapData: member data.map[0] is null, expected an object"},
      {"numberDeepInside", ReplyTypeOf<MapData>(), R"({"data":{"map":[{"task":"1"},{"task":2}]}})",
       "MessageData.MapData: member data.map[1].task is number, expected a text or null"},
      {"flagInItem", ReplyTypeOf<MapData>(), R"({"data":{"map":[{"items":[{"isWear":false}]}]}})",
       "MessageData.MapData: member data.map[0].items[0].isWear is boolean, expected a text or "
       "null"},
      {"listInBook", ReplyTypeOf<MapData>(), R"({"data":{"map":[{"books":[{"bookName":["a"]}]}]}})",
       "MessageData.MapData: member data.map[0].books[0].bookName is array, expected a text, a "
       "number, a flag or null"},
      {"topLevelArray", ReplyTypeOf<MapData>(), "[]",
       "MessageData.MapData: the reply is array, expected an object or null"},
      {"topLevelText", ReplyTypeOf<MapData>(), R"("99999")",
       "MessageData.MapData: the reply is string, expected an object or null"},
      {"bagTaskNumber", ReplyTypeOf<UserBagData>(), R"({"data":{"map":[{"taskId":3}]}})",
       "MessageData.UserBagData: member data.map[0].taskId is number, expected a text or null"},
      {"abilityWordCountNumber", ReplyTypeOf<UserAbilityData>(), R"({"data":{"wordCount":1200}})",
       "MessageData.UserAbilityData: member data.wordCount is number, expected a text or null"},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureOf(c.type, c.text), c.message) << c.name;
}

// Covers a web page, an empty text, stray characters, a missing closing brace and a byte that is
// not valid UTF-8. Just the start of the message is compared, because the remainder is the detail
// of the parse error.
TEST(MessageDataReadTest, TextThatIsNotJsonFailsNamingTheReply) {
  for (const char* text : {"<html><body>502 Bad Gateway</body></html>", "", R"({"code":"1"} x)",
                           R"({"code":"1")", "{\"code\":\"\xff\"}"}) {
    SCOPED_TRACE(text);
    EXPECT_THAT(FailureOf(ReplyTypeOf<MapData>(), text),
                StartsWith("MessageData.MapData: the reply is not JSON: "));
  }
}

TEST(MessageDataWriteTest, EveryMemberInDeclarationOrderAbsentOnesAsNull) {
  EXPECT_EQ(WriteReply(MapData()), R"({"code":null,"data":null,"msg":null})");
  // One declared member is set at each level, so the expected text shows the nulls written around
  // it. The output follows the declaration order, with data before msg although the input has msg
  // first, and the Chinese text is written unescaped.
  const auto bag = ReadReply<UserBagData>(R"({"msg":"好","data":{"map":[{"taskId":"3"}]}})");
  EXPECT_EQ(WriteReply(*bag),
            R"({"code":null,"data":{"map":[{"itemId":null,"itemName":null,"itemNote":null,)"
            R"("itemImage":null,"isWear":null,"taskInfo":null,"taskId":"3"}],)"
            R"("userPosition":null,"userCurrent":null},"msg":"好"})");
}

// The source reply cannot be compared directly, since writing turns the id 101 into "101" and adds
// nulls for absent members. After one pass the form is stable, and a second pass must reproduce it
// exactly.
TEST(MessageDataWriteTest, WrittenReplyReadsBackTheSame) {
  const std::string written = WriteReply(*ReadReply<MapData>(kMapReply));
  EXPECT_EQ(WriteReply(*ReadReply<MapData>(written)), written);
  EXPECT_THAT(written, testing::HasSubstr(R"("books":[{"bookId":"101","bookName":"小熊读书")"));
}

TEST(MessageDataTypeTest, KeysCarryTheFullNamesAndConvertIntoTheirClass) {
  EXPECT_EQ(ReplyTypeOf<MapData>().FullName(), "MessageData.MapData");
  EXPECT_EQ(ReplyTypeOf<UserAbilityData>().FullName(), "MessageData.UserAbilityData");
  EXPECT_EQ(ReplyTypeOf<UserBagData>().FullName(), "MessageData.UserBagData");

  // The any holds a shared_ptr to the reply class itself. The pointer form of any_cast gives null
  // for another type instead of throwing, which the assertion below then catches.
  const std::any converted = ReplyTypeOf<UserBagData>().Convert(R"({"code":"99999"})");
  const auto* bag = std::any_cast<std::shared_ptr<UserBagData>>(&converted);
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ((*bag)->code, "99999");
}

TEST(MessageDataTypeTest, KeysWithTheSameFullNameAreTheSameKey) {
  // The converter differs and returns an empty any, yet the key is equal: the full name alone
  // decides. Equal keys must also hash alike, or lookups in hashed containers would miss them.
  const ReplyType lookalike("MessageData.MapData", [](std::string_view) { return std::any(); });
  EXPECT_EQ(lookalike, ReplyTypeOf<MapData>());
  EXPECT_EQ(std::hash<ReplyType>()(lookalike), std::hash<ReplyType>()(ReplyTypeOf<MapData>()));
  EXPECT_FALSE(ReplyTypeOf<MapData>() == ReplyTypeOf<UserBagData>());
}

}  // namespace
