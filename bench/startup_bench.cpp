// Start-up of the runner with the shipped assets: a whole `readingmap --headless --frames 1`
// process (its first frame builds every manager), beside the same executable asked only for its
// usage, which costs the process start and the loading of its libraries. Prints the medians and
// the module's own share against its 50 ms target.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 21;

// Milliseconds the command took, or a negative number when it did not exit with 0.
double TimedRun(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int status = -1;
  const bool ran = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                   waitpid(child, &status, 0) == child;
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double MedianOf(const std::vector<std::string>& arguments) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    const double ms = TimedRun(arguments);
    if (ms < 0) {
      std::fprintf(stderr, "startup_bench: '%s' failed\n", arguments.back().c_str());
      std::exit(1);
    }
    times.push_back(ms);
  }
  std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
  return times[kRuns / 2];
}

}  // namespace

int main() {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("readingmap-startup-" + std::to_string(getpid()));
  const double baseline = MedianOf({READINGMAP_RUNNER, "--help"});
  const double startup =
      MedianOf({READINGMAP_RUNNER, "--headless", "--frames", "1", "--data-dir", data.string()});
  std::filesystem::remove_all(data);
  std::printf("median of %d runs\n", kRuns);
  std::printf("process start (--help):        %6.1f ms\n", baseline);
  std::printf("start-up through first frame:  %6.1f ms\n", startup);
  std::printf("the module's share:            %6.1f ms (target <= 50)\n", startup - baseline);
  return 0;
}
