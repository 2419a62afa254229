// The sample reading service, in sections:
//   Course data      the levels, books, items and settings read from the data folder
//   Progress         one user's state and the rules that move it
//   Progress store   every user's state, one small file each in the state folder
//   Replies          the JSON answers built from the data and a user's progress
//   Form fields      URL-encoded and multipart bodies
//   Covers           small generated PNG pictures of the books
//   Routes           which path gets which answer
//   HTTP             the connections, on the service's own thread
//   SampleService    the public face

#include "app/service/sample_service.h"

// Before Boost.Asio 1.74, which uses std::exchange without including it.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/digest.h"
#include "engine/platform/exceptions.h"
#include "engine/platform/log.h"
#include "engine/render/png_file.h"
#include "engine/ui/texture.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

namespace {

// ---- Course data ----------------------------------------------------------------------------

struct SampleBook {
  std::int64_t bookId = 0;
  std::string bookName;
  std::string description;
  std::int64_t words = 0;
};

struct SampleItem {
  std::int64_t itemId = 0;
  std::string itemName;
  std::string itemNote;
  std::string itemImage;
  bool wearable = false;
};

struct SampleLevel {
  int task = 0;
  std::string taskInfo;
  int stars = 0;
  std::vector<SampleBook> books;
  std::vector<SampleItem> items;

  std::int64_t Words() const {
    std::int64_t words = 0;
    for (const SampleBook& book : books) words += book.words;
    return words;
  }
};

// Immutable once loaded. Levels are tasks 1 to N in order.
struct SampleCourse {
  std::string token;
  std::string productId;
  std::string productPrice;
  // Tasks up to this one are open without the course.
  int freeLevels = 0;
  int baseScore = 0;
  int scorePerStar = 0;
  int topScore = 0;
  std::vector<SampleLevel> levels;

  const SampleLevel* FindLevel(int task) const {
    if (task < 1 || task > static_cast<int>(levels.size())) return nullptr;
    return &levels[task - 1];
  }
  const SampleBook* FindBook(std::int64_t bookId) const {
    for (const SampleLevel& level : levels)
      for (const SampleBook& book : level.books)
        if (book.bookId == bookId) return &book;
    return nullptr;
  }
  int LastTask() const { return static_cast<int>(levels.size()); }
};

// Reads members with their kinds checked, naming the member's path in every failure.
class DataReader {
 public:
  DataReader(const Json& value, std::string where) : value_(value), where_(std::move(where)) {
    if (!value_.is_object()) Fail("is not an object");
  }

  std::string Text(const char* name) const {
    const Json& member = Member(name);
    if (!member.is_string()) FailMember(name, "is not a string");
    return member.get<std::string>();
  }

  std::int64_t Whole(const char* name, std::int64_t min, std::int64_t max) const {
    const Json& member = Member(name);
    if (!member.is_number_integer()) FailMember(name, "is not a whole number");
    const std::int64_t value = member.get<std::int64_t>();
    if (value < min || value > max) {
      FailMember(name, "is outside " + std::to_string(min) + " to " + std::to_string(max));
    }
    return value;
  }

  bool Flag(const char* name) const {
    const Json& member = Member(name);
    if (!member.is_boolean()) FailMember(name, "is not true or false");
    return member.get<bool>();
  }

  // Each entry of the array member as a reader.
  std::vector<DataReader> Entries(const char* name) const {
    const Json& member = Member(name);
    if (!member.is_array()) FailMember(name, "is not an array");
    std::vector<DataReader> entries;
    for (std::size_t i = 0; i < member.size(); ++i)
      entries.emplace_back(member[i], Path(name) + "[" + std::to_string(i) + "]");
    return entries;
  }

  DataReader Object(const char* name) const { return DataReader(Member(name), Path(name)); }

  [[noreturn]] void Fail(const std::string& what) const {
    throw engine::FormatException(where_ + " " + what);
  }

 private:
  const Json& Member(const char* name) const {
    auto found = value_.find(name);
    if (found == value_.end()) FailMember(name, "is missing");
    return *found;
  }
  std::string Path(const char* name) const { return where_ + "." + name; }
  [[noreturn]] void FailMember(const char* name, const std::string& what) const {
    throw engine::FormatException(Path(name) + " " + what);
  }

  const Json& value_;
  std::string where_;
};

Json ReadJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw engine::IOException("cannot read " + file.string());
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw engine::IOException("cannot read " + file.string());
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    throw engine::FormatException(file.string() + " is not JSON: " + e.what());
  }
}

constexpr std::int64_t kMaxId = 999999999;

SampleBook ReadBook(const DataReader& data) {
  SampleBook book;
  book.bookId = data.Whole("bookId", 1, kMaxId);
  book.bookName = data.Text("bookName");
  book.description = data.Text("description");
  book.words = data.Whole("words", 0, 10000000);
  return book;
}

SampleItem ReadItem(const DataReader& data) {
  SampleItem item;
  item.itemId = data.Whole("itemId", 1, kMaxId);
  item.itemName = data.Text("itemName");
  item.itemNote = data.Text("itemNote");
  item.itemImage = data.Text("itemImage");
  item.wearable = data.Flag("wearable");
  return item;
}

SampleLevel ReadLevel(const DataReader& data, int expectedTask) {
  SampleLevel level;
  level.task = static_cast<int>(data.Whole("task", 1, 10000));
  if (level.task != expectedTask) {
    data.Fail("has task " + std::to_string(level.task) + " where task " +
              std::to_string(expectedTask) + " comes next");
  }
  level.taskInfo = data.Text("taskInfo");
  level.stars = static_cast<int>(data.Whole("stars", 1, 10));
  for (const DataReader& book : data.Entries("books")) level.books.push_back(ReadBook(book));
  for (const DataReader& item : data.Entries("items")) level.items.push_back(ReadItem(item));
  return level;
}

// Books and items are found by id, so an id names one of them only.
void RequireUniqueIds(const SampleCourse& course, const DataReader& maps) {
  std::set<std::int64_t> books;
  std::set<std::int64_t> items;
  for (const SampleLevel& level : course.levels) {
    for (const SampleBook& book : level.books)
      if (!books.insert(book.bookId).second)
        maps.Fail("has book " + std::to_string(book.bookId) + " twice");
    for (const SampleItem& item : level.items)
      if (!items.insert(item.itemId).second)
        maps.Fail("has item " + std::to_string(item.itemId) + " twice");
  }
}

SampleCourse LoadCourse(const std::filesystem::path& dataDir) {
  SampleCourse course;
  const Json settingsJson = ReadJsonFile(dataDir / "service.json");
  const DataReader settings(settingsJson, "service.json");
  course.token = settings.Text("token");
  if (course.token.empty()) settings.Fail("has an empty token");
  const DataReader product = settings.Object("course");
  course.productId = product.Text("productId");
  course.productPrice = product.Text("productPrice");
  const DataReader ability = settings.Object("ability");
  course.baseScore = static_cast<int>(ability.Whole("baseScore", 0, 1000000));
  course.scorePerStar = static_cast<int>(ability.Whole("scorePerStar", 0, 1000000));
  course.topScore = static_cast<int>(ability.Whole("topScore", 0, 1000000));

  const Json mapsJson = ReadJsonFile(dataDir / "maps.json");
  const DataReader maps(mapsJson, "maps.json");
  for (const DataReader& map : maps.Entries("maps")) {
    // The map's name is for the people who edit the data; the replies list levels only.
    map.Text("name");
    for (const DataReader& level : map.Entries("levels"))
      course.levels.push_back(ReadLevel(level, course.LastTask() + 1));
  }
  if (course.levels.empty()) maps.Fail("holds no level");
  RequireUniqueIds(course, maps);
  course.freeLevels = static_cast<int>(product.Whole("freeLevels", 0, course.LastTask()));
  return course;
}

// ---- Progress -------------------------------------------------------------------------------

// One user's progress. A user nobody has heard of yet starts at the first level.
struct UserProgress {
  // The highest task reached; tasks after it are locked.
  int position = 1;
  // The highest task read; its items and those of every earlier task are awarded. 0: none.
  int current = 0;
  // By task; a task that is absent has earned none.
  std::map<int, int> starsEarned;
  bool courseBought = false;
  bool mapVisited = false;
  std::int64_t wordsRead = 0;

  bool IsLockedByCourse(const SampleCourse& course, int task) const {
    return !courseBought && task > course.freeLevels;
  }
  bool CanRead(const SampleCourse& course, int task) const {
    return course.FindLevel(task) != nullptr && task <= position && !IsLockedByCourse(course, task);
  }
  int StarsOf(int task) const {
    auto found = starsEarned.find(task);
    return found == starsEarned.end() ? 0 : found->second;
  }
  int TotalStars() const {
    int total = 0;
    for (const auto& [task, stars] : starsEarned) total += stars;
    return total;
  }

  // The caller checked CanRead.
  void Read(const SampleLevel& level, int lastTask) {
    starsEarned[level.task] = std::min(StarsOf(level.task) + 1, level.stars);
    current = std::max(current, level.task);
    position = std::max(position, std::min(level.task + 1, lastTask));
    wordsRead += level.Words();
  }
};

// ---- Progress store -------------------------------------------------------------------------

// Users' progress kept in a folder, one JSON file per user named by the MD5 of the user id (ids
// come from requests, so they never form a path). Nothing is held in memory, so however many
// users appear the service stays the same size. The caller serialises access.
class ProgressStore {
 public:
  // An empty folder: a private one under the system's temporary folder, removed with the store.
  explicit ProgressStore(const std::string& folder) {
    if (folder.empty()) {
      std::string pattern = std::filesystem::temp_directory_path() / "sample-service-XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr)
        throw engine::IOException("cannot create a folder for the users' progress");
      folder_ = pattern;
      owned_ = true;
    } else {
      folder_ = folder;
      std::filesystem::create_directories(folder_);
    }
  }
  ~ProgressStore() {
    std::error_code ignored;
    if (owned_) std::filesystem::remove_all(folder_, ignored);
  }
  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;

  // A user nobody has heard of, or whose file does not read, starts afresh.
  UserProgress Load(const std::string& userId) const {
    std::ifstream file(PathOf(userId), std::ios::binary);
    if (!file) return {};
    try {
      return FromJson(Json::parse(file));
    } catch (const std::exception&) {
      return {};
    }
  }

  // Written to a side file first and moved over the old one, so a file is never half written.
  void Save(const std::string& userId, const UserProgress& progress) const {
    const std::filesystem::path path = PathOf(userId);
    std::filesystem::path side = path;
    side += ".new";
    std::ofstream(side, std::ios::binary | std::ios::trunc) << ToJson(progress).dump();
    std::filesystem::rename(side, path);
  }

 private:
  std::filesystem::path PathOf(const std::string& userId) const {
    return folder_ / (engine::HexLower(engine::Md5(userId)) + ".json");
  }

  static Json ToJson(const UserProgress& progress) {
    Json stars = Json::object();
    for (const auto& [task, earned] : progress.starsEarned) stars[std::to_string(task)] = earned;
    return {{"position", progress.position},         {"current", progress.current},
            {"courseBought", progress.courseBought}, {"mapVisited", progress.mapVisited},
            {"wordsRead", progress.wordsRead},       {"starsEarned", stars}};
  }

  // Throws for a file that is not what ToJson wrote.
  static UserProgress FromJson(const Json& saved) {
    UserProgress progress;
    progress.position = saved.at("position").get<int>();
    progress.current = saved.at("current").get<int>();
    progress.courseBought = saved.at("courseBought").get<bool>();
    progress.mapVisited = saved.at("mapVisited").get<bool>();
    progress.wordsRead = saved.at("wordsRead").get<std::int64_t>();
    for (const auto& [task, earned] : saved.at("starsEarned").items())
      progress.starsEarned[std::stoi(task)] = earned.get<int>();
    return progress;
  }

  std::filesystem::path folder_;
  bool owned_ = false;
};

// ---- Replies --------------------------------------------------------------------------------

constexpr const char* kSuccessCode = "99999";

// Refusals: the code and the message the module shows the user.
struct Refusal {
  const char* code;
  const char* msg;
};
constexpr Refusal kTokenRefused{"10001", "登录信息已失效，请重新登录"};
constexpr Refusal kMalformedRequest{"10002", "请求内容无法识别，请稍后再试"};
constexpr Refusal kServiceFailed{"10003", "服务器开小差了，请稍后再试"};

std::string Decimal(std::int64_t value) {
  return std::to_string(value);
}
std::string Flag(bool on) {
  return on ? "1" : "0";
}

std::string SuccessReply(OrderedJson data) {
  OrderedJson reply;
  reply["code"] = kSuccessCode;
  reply["data"] = std::move(data);
  reply["msg"] = "";
  return reply.dump();
}

std::string RefusalReply(const Refusal& refusal) {
  OrderedJson reply;
  reply["code"] = refusal.code;
  reply["msg"] = refusal.msg;
  return reply.dump();
}

std::string CoverPath(std::int64_t bookId) {
  return "/covers/" + Decimal(bookId) + ".png";
}

// Book ids travel as numbers, as the service has always sent them.
OrderedJson BookJson(const SampleBook& book, const std::string& baseUrl) {
  OrderedJson json;
  json["bookId"] = book.bookId;
  json["bookName"] = book.bookName;
  json["description"] = book.description;
  json["coverUrl"] = baseUrl + CoverPath(book.bookId);
  return json;
}

OrderedJson LevelItemJson(const SampleItem& item) {
  OrderedJson json;
  json["itemId"] = Decimal(item.itemId);
  json["itemName"] = item.itemName;
  json["itemNote"] = item.itemNote;
  json["isWear"] = Flag(item.wearable);
  json["itemImage"] = item.itemImage;
  return json;
}

OrderedJson LevelJson(const SampleCourse& course, const SampleLevel& level,
                      const UserProgress& progress, const std::string& baseUrl) {
  OrderedJson books = OrderedJson::array();
  for (const SampleBook& book : level.books) books.push_back(BookJson(book, baseUrl));
  OrderedJson items = OrderedJson::array();
  for (const SampleItem& item : level.items) items.push_back(LevelItemJson(item));
  OrderedJson json;
  json["books"] = std::move(books);
  json["items"] = std::move(items);
  json["task"] = Decimal(level.task);
  json["taskInfo"] = level.taskInfo;
  json["stars"] = Decimal(level.stars);
  json["starhave"] = Decimal(progress.StarsOf(level.task));
  json["islock"] = Flag(progress.IsLockedByCourse(course, level.task));
  return json;
}

// `progress` as it was before this request; a first visit is one whose mapVisited is false.
std::string MapReply(const SampleCourse& course, const UserProgress& progress,
                     const std::string& baseUrl) {
  OrderedJson levels = OrderedJson::array();
  for (const SampleLevel& level : course.levels)
    levels.push_back(LevelJson(course, level, progress, baseUrl));
  const bool locked = !progress.courseBought;
  OrderedJson data;
  data["map"] = std::move(levels);
  data["userPosition"] = Decimal(progress.position);
  data["userCurrent"] = Decimal(progress.current);
  data["mapLock"] = Flag(locked);
  data["productId"] = course.productId;
  data["productPrice"] = course.productPrice;
  data["currentLength"] = Decimal(locked ? course.freeLevels : course.LastTask());
  data["isFirstVisitMap"] = Flag(!progress.mapVisited);
  return SuccessReply(std::move(data));
}

std::string AbilityReply(const SampleCourse& course, const UserProgress& progress) {
  OrderedJson milestones = OrderedJson::array();
  for (const SampleLevel& level : course.levels) {
    for (const SampleItem& item : level.items) {
      if (!item.wearable) continue;
      OrderedJson json;
      json["itemId"] = Decimal(item.itemId);
      json["itemName"] = item.itemName;
      json["itemNote"] = item.itemNote;
      json["itemImage"] = item.itemImage;
      json["isWear"] = Flag(true);
      json["task"] = Decimal(level.task);
      json["taskInfo"] = level.taskInfo;
      milestones.push_back(std::move(json));
    }
  }
  const int score =
      std::min(course.topScore, course.baseScore + course.scorePerStar * progress.TotalStars());
  OrderedJson data;
  data["wordCount"] = Decimal(progress.wordsRead);
  data["ability"] = Decimal(score) + "/" + Decimal(course.topScore);
  data["map"] = std::move(milestones);
  data["dayTask"] = Decimal(progress.position);
  data["userPosition"] = Decimal(progress.position);
  data["userCurrent"] = Decimal(progress.current);
  return SuccessReply(std::move(data));
}

std::string BagReply(const SampleCourse& course, const UserProgress& progress) {
  OrderedJson items = OrderedJson::array();
  for (const SampleLevel& level : course.levels) {
    for (const SampleItem& item : level.items) {
      OrderedJson json;
      json["itemId"] = Decimal(item.itemId);
      json["itemName"] = item.itemName;
      json["itemNote"] = item.itemNote;
      json["itemImage"] = item.itemImage;
      json["isWear"] = Flag(item.wearable);
      json["taskInfo"] = level.taskInfo;
      json["taskId"] = Decimal(level.task);
      items.push_back(std::move(json));
    }
  }
  OrderedJson data;
  data["map"] = std::move(items);
  data["userPosition"] = Decimal(progress.position);
  data["userCurrent"] = Decimal(progress.current);
  return SuccessReply(std::move(data));
}

// ---- Form fields ----------------------------------------------------------------------------

// Name and value in the order they came.
using FormFields = std::vector<std::pair<std::string, std::string>>;

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A header value such as `multipart/form-data; boundary="x"`: its first part and its parameters
// (names in lower case, quotes removed).
struct HeaderValue {
  std::string main;
  std::map<std::string, std::string> parameters;
};

HeaderValue ParseHeaderValue(std::string_view text) {
  HeaderValue value;
  std::size_t end = text.find(';');
  value.main = std::string(Trim(text.substr(0, end)));
  while (end != std::string_view::npos) {
    text.remove_prefix(end + 1);
    end = text.find(';');
    std::string_view parameter = Trim(text.substr(0, end));
    std::size_t equals = parameter.find('=');
    if (equals == std::string_view::npos) continue;
    std::string name(Trim(parameter.substr(0, equals)));
    std::transform(name.begin(), name.end(), name.begin(), Lower);
    std::string_view raw = Trim(parameter.substr(equals + 1));
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"')
      raw = raw.substr(1, raw.size() - 2);
    value.parameters.emplace(std::move(name), std::string(raw));
  }
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Absent for a broken escape.
std::optional<std::string> PercentDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexDigit(text[i + 1]);
      const int low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

std::optional<FormFields> ReadUrlEncoded(std::string_view body) {
  FormFields fields;
  while (!body.empty()) {
    const std::size_t end = body.find('&');
    const std::string_view pair = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    std::optional<std::string> name = PercentDecode(pair.substr(0, equals));
    std::optional<std::string> value = PercentDecode(
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
    if (!name || !value) return std::nullopt;
    fields.emplace_back(std::move(*name), std::move(*value));
  }
  return fields;
}

// The field name of one part's headers; absent when they carry none.
std::optional<std::string> PartName(std::string_view headers) {
  while (!headers.empty()) {
    const std::size_t end = headers.find("\r\n");
    const std::string_view line = headers.substr(0, end);
    headers = end == std::string_view::npos ? std::string_view() : headers.substr(end + 2);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    if (!SameLetters(Trim(line.substr(0, colon)), "content-disposition")) continue;
    const HeaderValue disposition = ParseHeaderValue(line.substr(colon + 1));
    auto name = disposition.parameters.find("name");
    if (!SameLetters(disposition.main, "form-data") || name == disposition.parameters.end())
      return std::nullopt;
    return name->second;
  }
  return std::nullopt;
}

std::optional<FormFields> ReadMultipart(std::string_view body, const std::string& boundary) {
  if (boundary.empty()) return std::nullopt;
  const std::string delimiter = "--" + boundary;
  std::size_t at = body.find(delimiter);
  if (at == std::string_view::npos) return std::nullopt;
  body.remove_prefix(at + delimiter.size());
  FormFields fields;
  const std::string next = "\r\n" + delimiter;
  while (true) {
    if (body.substr(0, 2) == "--") return fields;
    if (body.substr(0, 2) != "\r\n") return std::nullopt;
    body.remove_prefix(2);
    const std::size_t headersEnd = body.find("\r\n\r\n");
    if (headersEnd == std::string_view::npos) return std::nullopt;
    std::optional<std::string> name = PartName(body.substr(0, headersEnd));
    if (!name) return std::nullopt;
    body.remove_prefix(headersEnd + 4);
    at = body.find(next);
    if (at == std::string_view::npos) return std::nullopt;
    fields.emplace_back(std::move(*name), std::string(body.substr(0, at)));
    body.remove_prefix(at + next.size());
  }
}

// The fields of a request body; absent when the body is not a form or not a well-formed one.
// A request without a body has no fields.
std::optional<FormFields> ReadForm(std::string_view contentType, std::string_view body) {
  const HeaderValue type = ParseHeaderValue(contentType);
  if (SameLetters(type.main, "multipart/form-data")) {
    auto boundary = type.parameters.find("boundary");
    if (boundary == type.parameters.end()) return std::nullopt;
    return ReadMultipart(body, boundary->second);
  }
  if (type.main.empty() || SameLetters(type.main, "application/x-www-form-urlencoded"))
    return ReadUrlEncoded(body);
  if (body.empty()) return FormFields{};
  return std::nullopt;
}

// The first field of that name.
std::optional<std::string> FieldValue(const FormFields& fields, std::string_view name) {
  for (const auto& [key, value] : fields)
    if (key == name) return value;
  return std::nullopt;
}

// ---- Covers ---------------------------------------------------------------------------------

constexpr int kCoverWidth = 96;
constexpr int kCoverHeight = 128;

// A book cover: a vertical gradient in a colour chosen by the id, a darker spine on the left
// and a light title band.
engine::PixelData DrawCover(std::int64_t bookId) {
  static constexpr std::array<std::array<int, 3>, 6> kColours{{{231, 111, 81},
                                                               {42, 157, 143},
                                                               {233, 196, 106},
                                                               {69, 123, 157},
                                                               {155, 93, 229},
                                                               {244, 162, 97}}};
  const std::array<int, 3>& colour = kColours[static_cast<std::size_t>(bookId % 6)];
  engine::PixelData picture;
  picture.width = kCoverWidth;
  picture.height = kCoverHeight;
  picture.rgba.reserve(std::size_t(kCoverWidth) * kCoverHeight * 4);
  for (int y = 0; y < kCoverHeight; ++y) {
    for (int x = 0; x < kCoverWidth; ++x) {
      const bool spine = x < 8;
      const bool band = y >= 80 && y < 104 && x >= 16 && x < kCoverWidth - 8;
      for (int c = 0; c < 3; ++c) {
        int value = colour[c] * (256 - y) / 256 + 40 * y / kCoverHeight;
        if (spine) value = value * 3 / 5;
        if (band) value = 250;
        picture.rgba.push_back(static_cast<std::uint8_t>(std::clamp(value, 0, 255)));
      }
      picture.rgba.push_back(255);
    }
  }
  return picture;
}

// The PNG bytes of each cover asked for, drawn on first request. Belongs to the serving thread.
class CoverPictures {
 public:
  const std::string& Png(std::int64_t bookId) {
    auto found = pngs_.find(bookId);
    if (found != pngs_.end()) return found->second;
    const std::vector<std::uint8_t> png = engine::EncodePng(DrawCover(bookId));
    return pngs_.emplace(bookId, std::string(png.begin(), png.end())).first->second;
  }

 private:
  std::map<std::int64_t, std::string> pngs_;
};

// ---- Routes ---------------------------------------------------------------------------------

constexpr std::string_view kMapPath = "/vellumtor/famous/map";
constexpr std::string_view kAbilityPath = "/vellumtor/famous/user-ability";
constexpr std::string_view kBagPath = "/vellumtor/famous/user-bag";
constexpr std::string_view kCoverPrefix = "/covers/";
constexpr std::string_view kCoverSuffix = ".png";
constexpr const char* kJsonType = "application/json; charset=utf-8";

struct Answer {
  http::status status = http::status::ok;
  std::string contentType;
  std::string body;

  static Answer Json(std::string body) { return {http::status::ok, kJsonType, std::move(body)}; }
  static Answer Refused(http::status status, const Refusal& refusal) {
    return {status, kJsonType, RefusalReply(refusal)};
  }
  static Answer NotFound() { return {http::status::not_found, "text/plain", "Not Found"}; }
  static Answer BadRequest() { return {http::status::bad_request, "text/plain", "Bad Request"}; }
};

// The book id of a cover path; absent for any other path.
std::optional<std::int64_t> CoverBookId(std::string_view path) {
  if (!path.starts_with(kCoverPrefix) || !path.ends_with(kCoverSuffix)) return std::nullopt;
  const std::string_view digits =
      path.substr(kCoverPrefix.size(), path.size() - kCoverPrefix.size() - kCoverSuffix.size());
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  std::int64_t id = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  return id;
}

// Answers requests from the course and the users' progress. Route runs on the serving thread;
// the progress calls on any thread, under the same lock as the requests' reads of it.
class ServiceRoutes {
 public:
  ServiceRoutes(SampleCourse course, std::string token, const std::string& stateDir)
      : course_(std::move(course)), token_(std::move(token)), users_(stateDir) {}

  // Set once, before the first request.
  void SetBaseUrl(std::string baseUrl) { baseUrl_ = std::move(baseUrl); }
  const std::string& baseUrl() const { return baseUrl_; }
  const std::string& token() const { return token_; }
  const SampleCourse& course() const { return course_; }

  Answer Route(std::string_view target, std::string_view contentType, std::string_view body) {
    const std::string_view path = target.substr(0, target.find('?'));
    try {
      if (std::optional<std::int64_t> bookId = CoverBookId(path)) {
        if (course_.FindBook(*bookId) == nullptr) return Answer::NotFound();
        return {http::status::ok, "image/png", covers_.Png(*bookId)};
      }
      if (path != kMapPath && path != kAbilityPath && path != kBagPath) return Answer::NotFound();
      std::optional<FormFields> fields = ReadForm(contentType, body);
      if (!fields) return Answer::Refused(http::status::bad_request, kMalformedRequest);
      return Serve(path, *fields);
    } catch (const std::exception&) {
      return Answer::Refused(http::status::internal_server_error, kServiceFailed);
    }
  }

  bool MarkLevelRead(const std::string& userId, int level) {
    std::lock_guard lock(mutex_);
    UserProgress user = users_.Load(userId);
    if (!user.CanRead(course_, level)) return false;
    user.Read(*course_.FindLevel(level), course_.LastTask());
    users_.Save(userId, user);
    return true;
  }

  bool MarkCourseBought(const std::string& userId, const std::string& productId) {
    if (productId != course_.productId) return false;
    std::lock_guard lock(mutex_);
    UserProgress user = users_.Load(userId);
    user.courseBought = true;
    users_.Save(userId, user);
    return true;
  }

 private:
  Answer Serve(std::string_view path, const FormFields& fields) {
    if (FieldValue(fields, "token") != token_) {
      return Answer::Refused(http::status::ok, kTokenRefused);
    }
    const std::string userId = FieldValue(fields, "UUID").value_or("");
    UserProgress progress;
    {
      std::lock_guard lock(mutex_);
      progress = users_.Load(userId);
      if (path == kMapPath && !progress.mapVisited) {
        UserProgress visited = progress;
        visited.mapVisited = true;
        users_.Save(userId, visited);
      }
    }
    if (path == kMapPath) return Answer::Json(MapReply(course_, progress, baseUrl_));
    if (path == kAbilityPath) return Answer::Json(AbilityReply(course_, progress));
    return Answer::Json(BagReply(course_, progress));
  }

  const SampleCourse course_;
  const std::string token_;
  std::string baseUrl_;
  CoverPictures covers_;

  std::mutex mutex_;
  // A user appears on first mention.
  ProgressStore users_;
};

// ---- HTTP -----------------------------------------------------------------------------------

constexpr std::size_t kMaxBodyBytes = 1u << 20;
constexpr std::chrono::seconds kIdleLimit{30};

std::string_view AsStd(beast::string_view text) {
  return {text.data(), text.size()};
}

bool IsConnectionEnd(const beast::error_code& error) {
  return error == http::error::end_of_stream || error == beast::error::timeout ||
         error == asio::error::operation_aborted || error == asio::error::connection_reset ||
         error == asio::error::eof;
}

// One accepted connection: reads requests one after the other and answers each. Lives as long
// as one of its operations is pending; the routes outlive every session.
class Session : public std::enable_shared_from_this<Session> {
 public:
  // `onClosed` runs when the session ends.
  Session(tcp::socket socket, ServiceRoutes& routes, std::function<void()> onClosed)
      : stream_(std::move(socket)), routes_(routes), onClosed_(std::move(onClosed)) {}
  ~Session() { onClosed_(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Read() {
    parser_.emplace();
    parser_->body_limit(kMaxBodyBytes);
    stream_.expires_after(kIdleLimit);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->OnHeader(error);
                            });
  }

 private:
  // A client that waits for leave to send its body gets it at once.
  void OnHeader(const beast::error_code& error) {
    if (error) return OnRead(error);
    if (!SameLetters(AsStd(parser_->get()[http::field::expect]), "100-continue")) return ReadBody();
    continue_.emplace(http::status::continue_, 11);
    http::async_write(stream_, *continue_,
                      [self = shared_from_this()](beast::error_code error, std::size_t) {
                        if (error) return self->Close();
                        self->ReadBody();
                      });
  }

  void ReadBody() {
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
  }

  void OnRead(const beast::error_code& error) {
    if (IsConnectionEnd(error)) return Close();
    // After a request that does not parse, nothing later on the connection can be trusted.
    if (error) return Write(Answer::BadRequest(), false);
    const http::request<http::string_body>& request = parser_->get();
    Write(routes_.Route(AsStd(request.target()), AsStd(request[http::field::content_type]),
                        request.body()),
          request.keep_alive());
  }

  void Write(Answer answer, bool keepAlive) {
    response_.emplace(answer.status, 11);
    response_->set(http::field::content_type, answer.contentType);
    response_->body() = std::move(answer.body);
    response_->keep_alive(keepAlive);
    response_->prepare_payload();
    http::async_write(stream_, *response_,
                      [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                        if (error || !keepAlive) return self->Close();
                        self->Read();
                      });
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  ServiceRoutes& routes_;
  std::function<void()> onClosed_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response<http::empty_body>> continue_;
  std::optional<http::response<http::string_body>> response_;
};

}  // namespace

// ---- SampleService --------------------------------------------------------------------------

// The routes are declared before the io_context, so the sessions that refer to them, which die
// with the io_context, go first.
struct SampleService::Impl {
  Impl(SampleCourse course, std::string token, const SampleServiceOptions& options)
      : routes(std::move(course), std::move(token), options.stateDir),
        maxConnections(options.maxConnections) {}

  // While the connections are at their cap, accepting waits for one of them to close.
  void Accept() {
    if (openConnections >= maxConnections) {
      acceptPaused = true;
      return;
    }
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
      if (error == asio::error::operation_aborted) return;
      if (error) return AcceptLater(error);
      ++openConnections;
      std::make_shared<Session>(std::move(socket), routes, [this] { ConnectionClosed(); })->Read();
      Accept();
    });
  }

  // A failed accept (out of file descriptors, say) is tried again after a pause.
  void AcceptLater(const beast::error_code& error) {
    engine::PlatformLog::Write(
        engine::LogType::Warning,
        "sample service: accepting a connection failed (" + error.message() + "), trying again");
    backOff.expires_after(kAcceptBackOff);
    backOff.async_wait([this](beast::error_code waitError) {
      if (!waitError) Accept();
    });
  }

  void ConnectionClosed() {
    --openConnections;
    if (acceptPaused && !stopped) {
      acceptPaused = false;
      Accept();
    }
  }

  static constexpr std::chrono::milliseconds kAcceptBackOff{100};

  ServiceRoutes routes;
  // Belong to the service's thread; they outlive the io_context, whose end closes sessions.
  const std::size_t maxConnections;
  std::size_t openConnections = 0;
  bool acceptPaused = false;
  // Set once the thread has ended: sessions closed from then on accept nothing.
  bool stopped = false;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::steady_timer backOff{io};
  std::uint16_t port = 0;
  std::thread thread;
};

SampleService::SampleService(SampleServiceOptions options) {
  SampleCourse course = LoadCourse(options.dataDir);
  std::string token = options.token.empty() ? course.token : options.token;
  impl_ = std::make_unique<Impl>(std::move(course), std::move(token), options);
  try {
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), options.port);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    impl_->port = impl_->acceptor.local_endpoint().port();
  } catch (const boost::system::system_error& e) {
    throw engine::IOException("cannot listen on 127.0.0.1:" + std::to_string(options.port) + ": " +
                              e.what());
  }
  impl_->routes.SetBaseUrl("http://127.0.0.1:" + std::to_string(impl_->port));
  impl_->Accept();
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

SampleService::~SampleService() {
  impl_->io.stop();
  impl_->thread.join();
  impl_->stopped = true;
}

std::uint16_t SampleService::port() const {
  return impl_->port;
}

std::string SampleService::baseUrl() const {
  return impl_->routes.baseUrl();
}

const std::string& SampleService::token() const {
  return impl_->routes.token();
}

const std::string& SampleService::productId() const {
  return impl_->routes.course().productId;
}

bool SampleService::MarkLevelRead(const std::string& userId, int level) {
  return impl_->routes.MarkLevelRead(userId, level);
}

bool SampleService::MarkCourseBought(const std::string& userId, const std::string& productId) {
  return impl_->routes.MarkCourseBought(userId, productId);
}
