#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The reading service's replies, member for member. The service sends every number, flag and id
// as text; a member the reply did not carry (or carried as null) is std::nullopt. Every record
// starts with all members absent.
namespace MessageData {

namespace MapDataJsonTypes {

// The service sends these as any JSON scalar; each keeps its text form (numbers in decimal,
// flags "True" / "False").
struct Book {
  std::optional<std::string> bookId;
  std::optional<std::string> bookName;
  std::optional<std::string> description;
  std::optional<std::string> coverUrl;
};

struct Item {
  std::optional<std::string> itemId;
  std::optional<std::string> itemName;
  std::optional<std::string> itemNote;
  std::optional<std::string> isWear;
  std::optional<std::string> itemImage;
};

// One level (task) of the course.
struct Map {
  std::optional<std::vector<Book>> books;
  std::optional<std::vector<Item>> items;
  std::optional<std::string> task;
  std::optional<std::string> taskInfo;
  std::optional<std::string> stars;
  std::optional<std::string> starhave;
  std::optional<std::string> islock;
};

struct Data {
  std::optional<std::vector<Map>> map;
  std::optional<std::string> userPosition;
  std::optional<std::string> userCurrent;
  std::optional<std::string> mapLock;
  std::optional<std::string> productId;
  std::optional<std::string> productPrice;
  std::optional<std::string> currentLength;
  std::optional<std::string> isFirstVisitMap;
};

}  // namespace MapDataJsonTypes

namespace UserAbilityDataJsonTypes {

struct Map {
  std::optional<std::string> itemId;
  std::optional<std::string> itemName;
  std::optional<std::string> itemNote;
  std::optional<std::string> itemImage;
  std::optional<std::string> isWear;
  std::optional<std::string> task;
  std::optional<std::string> taskInfo;
};

struct Data {
  std::optional<std::string> wordCount;
  std::optional<std::string> ability;
  std::optional<std::vector<Map>> map;
  std::optional<std::string> dayTask;
  std::optional<std::string> userPosition;
  std::optional<std::string> userCurrent;
};

}  // namespace UserAbilityDataJsonTypes

namespace UserBagDataJsonTypes {

struct Map {
  std::optional<std::string> itemId;
  std::optional<std::string> itemName;
  std::optional<std::string> itemNote;
  std::optional<std::string> itemImage;
  std::optional<std::string> isWear;
  std::optional<std::string> taskInfo;
  std::optional<std::string> taskId;
};

struct Data {
  std::optional<std::vector<Map>> map;
  std::optional<std::string> userPosition;
  std::optional<std::string> userCurrent;
};

}  // namespace UserBagDataJsonTypes

// The envelope every reply shares: `code` "99999" is success, anything else a refusal whose
// `msg` is shown to the user.
template <class PayloadT>
struct Reply {
  using Payload = PayloadT;

  std::optional<std::string> code;
  std::optional<Payload> data;
  std::optional<std::string> msg;
};

struct MapData : Reply<MapDataJsonTypes::Data> {
  static constexpr std::string_view FullName = "MessageData.MapData";
};

struct UserAbilityData : Reply<UserAbilityDataJsonTypes::Data> {
  static constexpr std::string_view FullName = "MessageData.UserAbilityData";
};

struct UserBagData : Reply<UserBagDataJsonTypes::Data> {
  static constexpr std::string_view FullName = "MessageData.UserBagData";
};

}  // namespace MessageData
