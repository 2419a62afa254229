// Appending log entries: the log manager's writer on one thread and on eight threads (rotation
// included), beside two baselines: one that opens, appends and closes the file for every entry,
// and the floor of any writer, one `write` per entry to a file kept open (on one thread and on
// eight sharing it). The baselines write the very bytes the writer writes for an entry. Prints
// each figure and the ratios measured in the same run: on one thread by CPU time, which other
// programs on the machine do not inflate; on eight by wall time, which includes waiting for the
// file. Each figure is the median of five runs, the runs of all five benchmarks interleaved at
// random, so a slow spell of the machine or of the file system does not favour one of them.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/file_io.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "log/LogManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRepetitions = 15;

const std::string kMessage = "D/[ClientLog]:2026-12-23 10:00:00:NetWorkManager Initial OK!";

// What the writer appends for kMessage: time, severity, the message and its empty stack trace.
std::string Entry() {
  return LogUtil::LogManager::TimeText() + " [Log] " + kMessage + "\n\n";
}

fs::path BenchDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("readingmap-log-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Before each run: what earlier runs left dirty is written out, so a run does not pay for the
// write-back of the one before it.
void WriteOutEarlierRuns(const benchmark::State&) {
  int dir = open(BenchDir().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir < 0) return;
  syncfs(dir);
  close(dir);
}

// Every figure: the median of its runs, each run starting with the earlier runs written out.
void OnOneThread(benchmark::internal::Benchmark* benchmark) {
  benchmark->Setup(WriteOutEarlierRuns)
      ->MinTime(0.1)
      ->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true);
}

// The same on eight threads at once, in wall time, which includes waiting for the file.
void OnEightThreads(benchmark::internal::Benchmark* benchmark) {
  OnOneThread(benchmark);
  benchmark->Threads(8)->UseRealTime();
}

void BM_OpenAppendClosePerEntry(benchmark::State& state) {
  std::string path = (BenchDir() / "baseline.log").string();
  const std::string entry = Entry();
  for (auto _ : state) engine::AppendToFile(path, entry);
  state.SetItemsProcessed(state.iterations());
  fs::remove(path);
}
BENCHMARK(BM_OpenAppendClosePerEntry)->Apply(OnOneThread);

// Shared by the threads of a run; opened by its first thread, closed by it at the end.
int keptOpen = -1;

void BM_WriteToKeptOpenFile(benchmark::State& state) {
  const std::string path = (BenchDir() / "kept-open.log").string();
  if (state.thread_index() == 0) keptOpen = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  const std::string entry = Entry();
  for (auto _ : state) {
    if (write(keptOpen, entry.data(), entry.size()) < 0) state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0) {
    close(keptOpen);
    fs::remove(path);
  }
}
BENCHMARK(BM_WriteToKeptOpenFile)->Apply(OnOneThread);
BENCHMARK(BM_WriteToKeptOpenFile)->Apply(OnEightThreads);

void BM_LogManagerEntry(benchmark::State& state) {
  for (auto _ : state) engine::PlatformLog::Write(engine::LogType::Log, kMessage);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogManagerEntry)->Apply(OnOneThread);
BENCHMARK(BM_LogManagerEntry)->Apply(OnEightThreads);

// Keeps what the console shows and adds the comparison with the baseline.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      const double seconds = run.threads > 1 ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
      double nsPerEntry = seconds * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto items = run.counters.find("items_per_second");
      const std::string name = Key(run.run_name.function_name, run.threads);
      perEntry_[name] = nsPerEntry;
      if (items != run.counters.end()) perSecond_[name] = items->second;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    double baseline = perEntry_[Key("BM_OpenAppendClosePerEntry", 1)];
    double floor = perEntry_[Key("BM_WriteToKeptOpenFile", 1)];
    double floorEight = perEntry_[Key("BM_WriteToKeptOpenFile", 8)];
    double one = perEntry_[Key("BM_LogManagerEntry", 1)];
    double eightPerThread = perEntry_[Key("BM_LogManagerEntry", 8)];
    double eight = perSecond_[Key("BM_LogManagerEntry", 8)];
    std::printf("\nbaseline (open-append-close): %.0f ns of CPU an entry\n", baseline);
    std::printf(
        "floor (write to a kept-open file): %.0f ns of CPU an entry on one thread, %.0f ns of "
        "wall time on each of eight\n",
        floor, floorEight);
    std::printf(
        "one thread:    %.0f ns of CPU an entry, %.2f of the baseline, %.2f of the floor "
        "(target <= 1.3)\n",
        one, one / baseline, one / floor);
    std::printf(
        "eight threads: %.0f ns of wall time an entry on each (one thread: %.0f ns of CPU), "
        "%.2f of the floor's eight; %.0f entries a second\n",
        eightPerThread, one, eightPerThread / floorEight, eight);
  }

 private:
  static std::string Key(const std::string& benchmark, std::int64_t threads) {
    return benchmark + " x" + std::to_string(threads);
  }

  std::map<std::string, double> perEntry_;
  std::map<std::string, double> perSecond_;
};

}  // namespace

int main(int argc, char** argv) {
  engine::PlatformLog::SetMainThread();
  engine::Application::SetConsoleLogging(false);
  engine::Paths::SetPersistentDataPath(BenchDir().string());
  LogUtil::LogManager::Singleton();
  // Flags given on the command line come later and win.
  std::vector<char*> args{argv[0],
                          const_cast<char*>("--benchmark_enable_random_interleaving=true")};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove_all(BenchDir());
  return 0;
}
