/*
 * Turns the command line into SampleServiceOptions, starts a SampleService with them and blocks
 * until SIGINT or SIGTERM. Help is looked for first, then the options are parsed, so a bad one
 * ends the run before a service exists. Requests run on the service's own thread while the calling
 * thread waits.
 */
#include "app/service/sample_service_main.h"

// Before Boost.Asio 1.74, which uses std::exchange without including it.
#include <utility>

#include <boost/asio.hpp>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "app/service/sample_service.h"

namespace {

constexpr const char* kUsage =
    "usage: readingmap-service [--port N] [--data DIR] [--token T]\n"
    "  --port N    listen on 127.0.0.1:N (default: a port the system picks)\n"
    "  --data DIR  the sample data (default: the source tree's assets/sample-service)\n"
    "  --token T   the token requests must carry (default: the data's)\n";

std::optional<std::uint16_t> ParsePort(std::string_view text) {
  // Five digits at most keep the value under 100000, so it cannot overflow before the range check:
  // "65536" fails there, "080" gives 80.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + unsigned(c - '0');
  }
  if (value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// The options, or nothing after printing what was wrong.
std::optional<SampleServiceOptions> ParseOptions(int argc, char** argv) {
  SampleServiceOptions options;
  options.dataDir = std::string(READINGMAP_ASSETS_DIR) + "/sample-service";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that comes last has no value, so a trailing "--port" is reported as unknown.
    const bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) {
      std::optional<std::uint16_t> port = ParsePort(argv[++i]);
      if (!port) {
        std::fprintf(stderr, "readingmap-service: --port needs 0 to 65535, not '%s'\n", argv[i]);
        return std::nullopt;
      }
      options.port = *port;
    } else if (arg == "--data" && hasValue) {
      options.dataDir = argv[++i];
    } else if (arg == "--token" && hasValue) {
      options.token = argv[++i];
    } else {
      std::fprintf(stderr, "readingmap-service: unknown option '%s'\n%s", argv[i], kUsage);
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

int RunSampleService(int argc, char** argv) {
  // Scanned ahead of parsing, so help wins even after a bad option or in a value's place, as in
  // "--data -h".
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  std::optional<SampleServiceOptions> options = ParseOptions(argc, argv);
  if (!options) return 2;
  try {
    SampleService service(*options);
    // The token stays out of the output: it is the requests' credential.
    std::printf("readingmap-service: serving %s\n", service.baseUrl().c_str());
    // Piped output is buffered, and the wait below would hold the address back from a reader.
    std::fflush(stdout);
    boost::asio::io_context signals;
    boost::asio::signal_set stop(signals, SIGINT, SIGTERM);
    // The pending wait is what keeps run() from returning at once; the first signal completes it.
    stop.async_wait([](const boost::system::error_code&, int) {});
    signals.run();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "readingmap-service: %s\n", e.what());
    return 1;
  }
}
