// Converting a 30-level map reply into its reply class, beside a bare JSON parse of the same text.
// Prints both figures and their ratio measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "net/MessageData.h"
#include "net/MessageDataType.h"

namespace {

using nlohmann::ordered_json;

constexpr int kLevelCount = 30;

// Ids are level * 100 + index, so with the three indexes Level passes they never collide: level 12
// gives the number 1200, the text "1201" and the number 1202.
ordered_json Book(int level, int index) {
  const std::string id = std::to_string(level * 100 + index);
  ordered_json book;
  // The service sends some ids as numbers and some as texts.
  book["bookId"] = index % 2 == 0 ? ordered_json(level * 100 + index) : ordered_json(id);
  book["bookName"] = "小熊的第" + id + "次旅行";
  book["description"] =
      "森林里住着一只爱读书的小熊，每天傍晚它都会坐在大树下，给朋友们讲一个新的故事。";
  book["coverUrl"] = "https://static.example.com/reading/covers/" + id + ".jpg";
  book["wordCount"] = 1200 + index;
  return book;
}

ordered_json Item(int level, int index) {
  const std::string id = std::to_string(level * 10 + index);
  return {{"itemId", id},
          {"itemName", "星星徽章" + id},
          {"itemNote", "读完第" + std::to_string(level) + "关的全部书籍即可获得。"},
          {"isWear", level % 5 == 0 ? "1" : "0"},
          {"itemImage", "item_" + id}};
}

// A level below 12 is open and has earned level % 4 stars, so level 11 gets 3 and level 8 gets 0.
// From level 12 on the stars are 0 and islock is "1".
ordered_json Level(int level) {
  ordered_json entry;
  entry["books"] = ordered_json::array();
  for (int i = 0; i < 3; ++i) entry["books"].push_back(Book(level, i));
  entry["items"] = ordered_json::array();
  // Odd levels carry two items and even levels one: level 7 gives 1 + 7 % 2 = 2.
  for (int i = 0; i < 1 + level % 2; ++i) entry["items"].push_back(Item(level, i));
  entry["task"] = std::to_string(level);
  entry["taskInfo"] = "第" + std::to_string(level) + "关：和小熊一起认识森林里的朋友";
  entry["stars"] = "3";
  entry["starhave"] = std::to_string(level < 12 ? level % 4 : 0);
  entry["islock"] = level < 12 ? "0" : "1";
  return entry;
}

// ordered_json keeps the keys in the order they are added here, where the default json type would
// sort them.
std::string MapReplyText() {
  ordered_json data;
  data["map"] = ordered_json::array();
  for (int level = 1; level <= kLevelCount; ++level) data["map"].push_back(Level(level));
  data["userPosition"] = "11";
  data["userCurrent"] = "11";
  data["mapLock"] = "0";
  data["productId"] = "course-famous-2";
  data["productPrice"] = "30";
  data["currentLength"] = "12";
  data["isFirstVisitMap"] = "0";
  return ordered_json{{"code", "99999"}, {"msg", ""}, {"data", data}}.dump();
}

// The text is built on the first call and kept until the process ends, so both benchmarks and the
// final report read the same bytes.
const std::string& ReplyText() {
  static const std::string text = MapReplyText();
  return text;
}

void BM_BareJsonParse(benchmark::State& state) {
  // The parsed value is otherwise unused; DoNotOptimize keeps the compiler from dropping the work
  // being timed.
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(ReplyText()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ReplyText().size()));
}
BENCHMARK(BM_BareJsonParse);

void BM_MapReplyConversion(benchmark::State& state) {
  // The reply type is looked up before the loop, which leaves the conversion alone in the timed
  // part.
  const MessageData::ReplyType& type = MessageData::ReplyTypeOf<MessageData::MapData>();
  for (auto _ : state) benchmark::DoNotOptimize(type.Convert(ReplyText()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ReplyText().size()));
}
BENCHMARK(BM_MapReplyConversion);

// Keeps what the console shows and adds the comparison with the bare parse.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // When a benchmark is repeated, the last iteration run stored under its name is the one
  // compared.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Aggregate rows such as mean and median are not single measurements, and a run without
      // iterations has no time to divide.
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      // The adjusted time is in the run's own unit. Dividing by that unit's multiplier gives
      // seconds, and 1e6 turns them into microseconds: 250000 ns / 1e9 * 1e6 = 250 us.
      microseconds_[run.benchmark_name()] =
          run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    // These keys must match the names of the functions given to BENCHMARK; rename them together.
    const double bare = microseconds_["BM_BareJsonParse"];
    const double conversion = microseconds_["BM_MapReplyConversion"];
    std::printf("\nmap reply of %d levels, %zu bytes\n", kLevelCount, ReplyText().size());
    std::printf("bare JSON parse: %.1f us\n", bare);
    std::printf("conversion:      %.1f us, %.2f of the bare parse (target <= 1.5)\n", conversion,
                conversion / bare);
  }

 private:
  std::map<std::string, double> microseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  engine::PlatformLog::SetMainThread();
  engine::Application::SetConsoleLogging(false);
  // The library takes its own flags out of argv here, so this has to come before the benchmarks
  // run.
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
