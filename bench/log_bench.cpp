// Appending log entries: the log manager's writer on one thread and on eight threads (rotation
// included), beside a baseline that opens, appends and closes the file for every entry.
// Prints each figure and the ratios to the baseline measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "engine/platform/application.h"
#include "engine/platform/file_io.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "log/LogManager.h"

namespace {

namespace fs = std::filesystem;

const std::string kMessage = "D/[ClientLog]:2026-12-23 10:00:00:NetWorkManager Initial OK!";

fs::path BenchDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("readingmap-log-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void BM_OpenAppendClosePerEntry(benchmark::State& state) {
  std::string path = (BenchDir() / "baseline.log").string();
  for (auto _ : state) engine::AppendToFile(path, kMessage + "\n\n");
  state.SetItemsProcessed(state.iterations());
  fs::remove(path);
}
BENCHMARK(BM_OpenAppendClosePerEntry);

void BM_LogManagerEntry(benchmark::State& state) {
  for (auto _ : state) engine::PlatformLog::Write(engine::LogType::Log, kMessage);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogManagerEntry);
BENCHMARK(BM_LogManagerEntry)->Threads(8)->UseRealTime();

// Keeps what the console shows and adds the comparison with the baseline.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      double nsPerEntry =
          run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto items = run.counters.find("items_per_second");
      perEntry_[run.benchmark_name()] = nsPerEntry;
      if (items != run.counters.end()) perSecond_[run.benchmark_name()] = items->second;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    double baseline = perEntry_["BM_OpenAppendClosePerEntry"];
    double one = perEntry_["BM_LogManagerEntry"];
    double eight = perSecond_["BM_LogManagerEntry/real_time/threads:8"];
    std::printf("\nbaseline (open-append-close): %.0f ns an entry\n", baseline);
    std::printf("one thread:    %.0f ns an entry, %.2f of the baseline (target <= 2000 ns)\n", one,
                one / baseline);
    std::printf("eight threads: %.0f entries a second (target >= 100000)\n", eight);
  }

 private:
  std::map<std::string, double> perEntry_;
  std::map<std::string, double> perSecond_;
};

}  // namespace

int main(int argc, char** argv) {
  engine::PlatformLog::SetMainThread();
  engine::Application::SetConsoleLogging(false);
  engine::Paths::SetPersistentDataPath(BenchDir().string());
  LogUtil::LogManager::Singleton();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove_all(BenchDir());
  return 0;
}
