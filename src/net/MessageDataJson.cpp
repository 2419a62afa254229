// Sections: shapes (each record's members, shared by reading and writing) · paths in failure
// reports · reading · writing · the three replies.

#include "net/MessageDataJson.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <tuple>
#include <utility>

#include "engine/platform/exceptions.h"
#include "engine/resources/json_document.h"
#include "util/StringUtils.h"

namespace MessageData {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// ---- shapes -------------------------------------------------------------------------------------

template <class R, class V>
struct Member {
  std::string_view name;
  // A pointer to member lets one table entry serve both directions: reading assigns through it,
  // writing reads through it.
  V R::*field;
};

// A member that takes any JSON scalar and keeps its text form.
template <class R>
struct ScalarMember {
  // Same contents as Member, but a separate type, so that overload resolution sends it to
  // ReadScalar. Writing makes no such difference: a bookId read from the number 12 is written back
  // as the text "12".
  std::string_view name;
  std::optional<std::string> R::*field;
};

// Strict text: a number or flag in such a member fails the whole reply.
template <class R>
using Text = Member<R, std::optional<std::string>>;
template <class R, class Entry>
using List = Member<R, std::optional<std::vector<Entry>>>;

// Shape<R>::members lists the record's members in declaration order.
template <class R>
struct Shape;

// True only for types with a Shape specialization, since the primary template is never defined. It
// keeps the ReadValue and WriteValue overloads apart: a vector has no Shape, so an optional list
// cannot match the overload for a single record.
template <class R>
concept Shaped = requires {
  Shape<R>::members;
};

// Matches Reply<P> itself, not a class derived from it such as MapData, which is why ReadReply and
// WriteReply cast to the base first.
template <class P>
struct Shape<Reply<P>> {
  using R = Reply<P>;
  // The order here is the order of the written keys. Reading looks members up by name, so the
  // reply may carry them in any order.
  static constexpr std::tuple members{Text<R>{"code", &R::code},
                                      Member<R, std::optional<P>>{"data", &R::data},
                                      Text<R>{"msg", &R::msg}};
};

// The one record whose members accept any scalar; the others insist on text.
template <>
struct Shape<MapDataJsonTypes::Book> {
  using R = MapDataJsonTypes::Book;
  static constexpr std::tuple members{
      ScalarMember<R>{"bookId", &R::bookId}, ScalarMember<R>{"bookName", &R::bookName},
      ScalarMember<R>{"description", &R::description}, ScalarMember<R>{"coverUrl", &R::coverUrl}};
};

template <>
struct Shape<MapDataJsonTypes::Item> {
  using R = MapDataJsonTypes::Item;
  static constexpr std::tuple members{
      Text<R>{"itemId", &R::itemId}, Text<R>{"itemName", &R::itemName},
      Text<R>{"itemNote", &R::itemNote}, Text<R>{"isWear", &R::isWear},
      Text<R>{"itemImage", &R::itemImage}};
};

template <>
struct Shape<MapDataJsonTypes::Map> {
  using R = MapDataJsonTypes::Map;
  // Both lists hold records with their own Shape, so reading and writing recurse into them without
  // further code.
  static constexpr std::tuple members{List<R, MapDataJsonTypes::Book>{"books", &R::books},
                                      List<R, MapDataJsonTypes::Item>{"items", &R::items},
                                      Text<R>{"task", &R::task},
                                      Text<R>{"taskInfo", &R::taskInfo},
                                      Text<R>{"stars", &R::stars},
                                      Text<R>{"starhave", &R::starhave},
                                      Text<R>{"islock", &R::islock}};
};

template <>
struct Shape<MapDataJsonTypes::Data> {
  using R = MapDataJsonTypes::Data;
  static constexpr std::tuple members{List<R, MapDataJsonTypes::Map>{"map", &R::map},
                                      Text<R>{"userPosition", &R::userPosition},
                                      Text<R>{"userCurrent", &R::userCurrent},
                                      Text<R>{"mapLock", &R::mapLock},
                                      Text<R>{"productId", &R::productId},
                                      Text<R>{"productPrice", &R::productPrice},
                                      Text<R>{"currentLength", &R::currentLength},
                                      Text<R>{"isFirstVisitMap", &R::isFirstVisitMap}};
};

template <>
struct Shape<UserAbilityDataJsonTypes::Map> {
  using R = UserAbilityDataJsonTypes::Map;
  static constexpr std::tuple members{
      Text<R>{"itemId", &R::itemId},     Text<R>{"itemName", &R::itemName},
      Text<R>{"itemNote", &R::itemNote}, Text<R>{"itemImage", &R::itemImage},
      Text<R>{"isWear", &R::isWear},     Text<R>{"task", &R::task},
      Text<R>{"taskInfo", &R::taskInfo}};
};

template <>
struct Shape<UserAbilityDataJsonTypes::Data> {
  using R = UserAbilityDataJsonTypes::Data;
  static constexpr std::tuple members{Text<R>{"wordCount", &R::wordCount},
                                      Text<R>{"ability", &R::ability},
                                      List<R, UserAbilityDataJsonTypes::Map>{"map", &R::map},
                                      Text<R>{"dayTask", &R::dayTask},
                                      Text<R>{"userPosition", &R::userPosition},
                                      Text<R>{"userCurrent", &R::userCurrent}};
};

// Unlike the entry of the ability reply, this one has taskId and no task.
template <>
struct Shape<UserBagDataJsonTypes::Map> {
  using R = UserBagDataJsonTypes::Map;
  static constexpr std::tuple members{
      Text<R>{"itemId", &R::itemId},     Text<R>{"itemName", &R::itemName},
      Text<R>{"itemNote", &R::itemNote}, Text<R>{"itemImage", &R::itemImage},
      Text<R>{"isWear", &R::isWear},     Text<R>{"taskInfo", &R::taskInfo},
      Text<R>{"taskId", &R::taskId}};
};

template <>
struct Shape<UserBagDataJsonTypes::Data> {
  using R = UserBagDataJsonTypes::Data;
  static constexpr std::tuple members{List<R, UserBagDataJsonTypes::Map>{"map", &R::map},
                                      Text<R>{"userPosition", &R::userPosition},
                                      Text<R>{"userCurrent", &R::userCurrent}};
};

// ---- paths --------------------------------------------------------------------------------------

// Where a value sits in the reply. Lives on the reader's stack; spelled out only for a failure.
class Path {
 public:
  // Only a view is kept, so the name must outlive the path; the names passed here are compile-time
  // constants.
  explicit Path(std::string_view replyName) : name_(replyName) {}
  // Links to the parent by address, so the parent must outlive this path. That holds because each
  // child is made in a call that received the parent by reference.
  Path(const Path& parent, std::string_view member) : parent_(&parent), name_(member) {}
  Path(const Path& parent, std::size_t entry) : parent_(&parent), entry_(entry), isEntry_(true) {}

  // Builds the text from the whole chain, for example "MessageData.MapData: member
  // data.map[2].task is number, expected a text or null".
  [[noreturn]] void Fail(std::string_view expected, const Json& found) const {
    std::string where;
    // The call fills where as a side effect and leaves it empty for the root, which the next line
    // turns into "the reply".
    const std::string_view replyName = Describe(where);
    where = where.empty() ? "the reply" : "member " + where;
    throw engine::FormatException(std::string(replyName) + ": " + where + " is " +
                                  found.type_name() + ", expected " + std::string(expected));
  }

 private:
  // Appends the path below the root ("data.map[2].task") and returns the reply's name.
  std::string_view Describe(std::string& text) const {
    if (parent_ == nullptr) return name_;
    // The parent writes its part first, so the text runs from the outermost member inwards
    // although the chain is followed from the innermost.
    const std::string_view replyName = parent_->Describe(text);
    if (isEntry_) {
      text += '[' + std::to_string(entry_) + ']';
    } else {
      // No dot before the first member, and an index attaches directly: "data", then "data.map",
      // then "data.map[2]".
      if (!text.empty()) text += '.';
      text += name_;
    }
    return replyName;
  }

  // Null marks the root, whose name is the reply's and not a member's.
  const Path* parent_ = nullptr;
  std::string_view name_;
  std::size_t entry_ = 0;
  // Needed because 0 is a valid index, so entry_ alone cannot tell an entry from a member.
  bool isEntry_ = false;
};

// ---- reading ------------------------------------------------------------------------------------
// The parsed document is the reader's own, so texts are moved out of it rather than copied.

template <Shaped R>
void ReadObject(Json& object, R& record, const Path& at);

// A null leaves out untouched, which means absent in a fresh record. The move empties the text
// inside the document, so each value can be read only once.
void ReadValue(Json& value, std::optional<std::string>& out, const Path& at) {
  if (value.is_string())
    out = std::move(value.get_ref<std::string&>());
  else if (!value.is_null())
    at.Fail("a text or null", value);
}

void ReadScalar(Json& value, std::optional<std::string>& out, const Path& at) {
  switch (value.type()) {
    case Json::value_t::string:
      out = std::move(value.get_ref<std::string&>());
      break;
    case Json::value_t::number_integer:
      out = std::to_string(value.get<std::int64_t>());
      break;
    // The parser stores non-negative integers as unsigned, so 12 comes through here; a separate
    // case also keeps values beyond the signed 64-bit range exact.
    case Json::value_t::number_unsigned:
      out = std::to_string(value.get<std::uint64_t>());
      break;
    case Json::value_t::number_float:
      out = StringUtils::ObjectToString(value.get<double>());
      break;
    case Json::value_t::boolean:
      out = StringUtils::ObjectToString(value.get<bool>());
      break;
    case Json::value_t::null:
      break;
    // Objects and lists end up here, as they have no single text form.
    default:
      at.Fail("a text, a number, a flag or null", value);
  }
}

template <Shaped R>
void ReadValue(Json& value, std::optional<R>& out, const Path& at) {
  // The record is created before its members are read, so an empty object yields a present record
  // with every member absent, while null yields no record.
  if (value.is_object())
    ReadObject(value, out.emplace(), at);
  else if (!value.is_null())
    at.Fail("an object or null", value);
}

template <Shaped Entry>
void ReadValue(Json& value, std::optional<std::vector<Entry>>& out, const Path& at) {
  if (value.is_null()) return;
  if (!value.is_array()) at.Fail("a list or null", value);
  Json::array_t& entries = value.get_ref<Json::array_t&>();
  // Created even when there are no entries, so an empty list stays distinct from null.
  std::vector<Entry>& list = out.emplace();
  list.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Path entryAt(at, i);
    // Stricter than for a member: a null entry is refused too, because the vector holds plain
    // records and has no way to mark one absent.
    if (!entries[i].is_object()) entryAt.Fail("an object", entries[i]);
    ReadObject(entries[i], list.emplace_back(), entryAt);
  }
}

template <class R, class V>
void ReadMember(Json::object_t& members, R& record, const Member<R, V>& member, const Path& at) {
  const auto found = members.find(member.name);
  // A key the reply lacks leaves the field absent, and keys the table does not name are never
  // looked at. The temporary Path lives until the whole call returns, so nested reads can point to
  // it.
  if (found != members.end()) ReadValue(found->second, record.*member.field, Path(at, member.name));
}

template <class R>
void ReadMember(Json::object_t& members, R& record, const ScalarMember<R>& member, const Path& at) {
  const auto found = members.find(member.name);
  if (found != members.end())
    ReadScalar(found->second, record.*member.field, Path(at, member.name));
}

// The callers check that the value is an object before coming here. The fold runs from left to
// right, so with several bad members the first one in the table is reported.
template <Shaped R>
void ReadObject(Json& object, R& record, const Path& at) {
  Json::object_t& members = object.get_ref<Json::object_t&>();
  std::apply([&](const auto&... member) { (ReadMember(members, record, member, at), ...); },
             Shape<R>::members);
}

// Replies nest about five levels; deeper text is refused before it is built.
constexpr std::size_t kReplyMaxDepth = 64;

Json Parse(std::string_view text, std::string_view replyName) {
  try {
    return engine::ParseBoundedJson(text, kReplyMaxDepth, replyName);
  } catch (const Json::parse_error& e) {
    // Turns the JSON library's syntax error into the exception type Path::Fail uses, so callers
    // can catch malformed text and wrongly typed members alike.
    throw engine::FormatException(std::string(replyName) + ": the reply is not JSON: " + e.what());
  }
}

// ---- writing ------------------------------------------------------------------------------------

template <Shaped R>
OrderedJson WriteObject(const R& record);

// Absent members are written as null rather than left out, so each record shows all its keys;
// reading the null back gives an absent member again.
OrderedJson WriteValue(const std::optional<std::string>& value) {
  return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

template <Shaped R>
OrderedJson WriteValue(const std::optional<R>& value) {
  return value ? WriteObject(*value) : OrderedJson(nullptr);
}

template <Shaped Entry>
OrderedJson WriteValue(const std::optional<std::vector<Entry>>& value) {
  // Absent becomes null and an empty vector becomes [], matching what the reader tells apart.
  if (!value) return nullptr;
  OrderedJson list = OrderedJson::array();
  for (const Entry& entry : *value) list.push_back(WriteObject(entry));
  return list;
}

template <Shaped R>
OrderedJson WriteObject(const R& record) {
  // The ordered variant keeps keys as inserted, where the plain JSON type would sort them by name.
  OrderedJson object = OrderedJson::object();
  std::apply(
      [&](const auto&... member) {
        ((object[std::string(member.name)] = WriteValue(record.*member.field)), ...);
      },
      Shape<R>::members);
  return object;
}

}  // namespace

// ---- the three replies --------------------------------------------------------------------------

template <class ReplyT>
std::shared_ptr<ReplyT> ReadReply(std::string_view text) {
  Json json = Parse(text, ReplyT::FullName);
  // A bare null is valid and gives a null pointer, so callers must check the result before using
  // it.
  if (json.is_null()) return nullptr;
  const Path root(ReplyT::FullName);
  // Must come before ReadObject, which takes the value as an object without a check of its own.
  if (!json.is_object()) root.Fail("an object or null", json);
  auto reply = std::make_shared<ReplyT>();
  ReadObject(json, static_cast<Reply<typename ReplyT::Payload>&>(*reply), root);
  return reply;
}

// An indent of -1 gives compact text on a single line.
template <class ReplyT>
std::string WriteReply(const ReplyT& reply) {
  // Texts set by code may hold broken UTF-8; they are written with replacement characters.
  return WriteObject(static_cast<const Reply<typename ReplyT::Payload>&>(reply))
      .dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// The template bodies live in this source file, so other files can link only to the instantiations
// listed here. A new reply type needs a line for reading, one for writing, and a Shape for its
// payload and each nested record.
template std::shared_ptr<MapData> ReadReply<MapData>(std::string_view);
template std::shared_ptr<UserAbilityData> ReadReply<UserAbilityData>(std::string_view);
template std::shared_ptr<UserBagData> ReadReply<UserBagData>(std::string_view);
template std::string WriteReply<MapData>(const MapData&);
template std::string WriteReply<UserAbilityData>(const UserAbilityData&);
template std::string WriteReply<UserBagData>(const UserBagData&);

}  // namespace MessageData
