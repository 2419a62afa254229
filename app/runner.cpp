#include "app/runner.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/host/sample_host.h"
#include "app/main_scene.h"
#include "engine/audio/audio_output.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/java_vm.h"
#include "engine/platform/jni_host_bridge.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/render/desktop_window.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/screen.h"

namespace {

struct RunnerOptions {
  bool headless = false;
  int frames = -1;  // -1: until asked to quit
  std::string dataDir;
  std::string assetsDir = READINGMAP_ASSETS_DIR;
  std::string jvmClassPath;  // empty: the in-process host
  std::string screenshot;    // empty: none
};

constexpr const char* kUsage =
    "usage: readingmap [--headless] [--frames N] [--data-dir DIR] [--assets DIR]\n"
    "                  [--jvm-classpath DIR] [--screenshot FILE]\n"
    "  --headless      run without a window or sound\n"
    "  --frames N      run N frames, then quit\n"
    "  --data-dir DIR  the persistent data folder (logs, preferences)\n"
    "  --assets DIR    the packaged assets (default: the source tree's assets/)\n"
    "  --jvm-classpath DIR  call the host class found on this Java class path\n"
    "  --screenshot FILE    after the last frame, write the screen as a PNG file\n";

std::optional<int> ParseCount(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > 100000000) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Returns the options, or nothing after printing what was wrong.
std::optional<RunnerOptions> ParseOptions(int argc, char** argv) {
  RunnerOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--frames" && hasValue) {
      std::optional<int> frames = ParseCount(argv[++i]);
      if (!frames) {
        std::fprintf(stderr, "readingmap: --frames needs a whole number, not '%s'\n", argv[i]);
        return std::nullopt;
      }
      options.frames = *frames;
    } else if (arg == "--data-dir" && hasValue) {
      options.dataDir = argv[++i];
    } else if (arg == "--assets" && hasValue) {
      options.assetsDir = argv[++i];
    } else if (arg == "--jvm-classpath" && hasValue) {
      options.jvmClassPath = argv[++i];
    } else if (arg == "--screenshot" && hasValue) {
      options.screenshot = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else {
      std::fprintf(stderr, "readingmap: unknown or incomplete option '%s'\n%s", argv[i], kUsage);
      return std::nullopt;
    }
  }
  return options;
}

// The host the module calls: the host's own Java class in a JVM, or by default the simulated host
// with the sample reading service (`sampleHost` is then set).
std::shared_ptr<engine::HostBridge> MakeHost(const RunnerOptions& options, engine::FrameLoop& loop,
                                             std::unique_ptr<SampleHost>& sampleHost) {
  if (!options.jvmClassPath.empty())
    return std::make_shared<engine::JniHostBridge>(engine::StartJavaVm(options.jvmClassPath));
  sampleHost = std::make_unique<SampleHost>(options.assetsDir + "/sample-service", loop);
  return sampleHost->simulator().bridge();
}

// What a windowed run shows the UI in and plays its sounds through.
struct Desktop {
  std::unique_ptr<engine::UiRenderer> renderer;
  std::unique_ptr<engine::DesktopWindow> window;

  // Throws InvalidOperationException when there is no display. No sound device means silence.
  explicit Desktop(engine::FrameLoop& loop)
      : renderer(std::make_unique<engine::UiRenderer>()),
        window(std::make_unique<engine::DesktopWindow>("Reading Map", engine::Screen::width() / 2,
                                                       engine::Screen::height() / 2)) {
    renderer->AttachTo(loop);
    window->AttachTo(loop, *renderer);
    if (!engine::AudioOutput::Open()) std::fputs("readingmap: no sound device\n", stderr);
  }
  ~Desktop() { engine::AudioOutput::Close(); }
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;
};

bool SaveScreenshot(const std::string& path) {
  try {
    engine::UiRenderer renderer;
    renderer.Render();
    renderer.SavePng(path);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "readingmap: no screenshot: %s\n", e.what());
    return false;
  }
}

}  // namespace

int RunReadingMap(int argc, char** argv) {
  std::optional<RunnerOptions> options = ParseOptions(argc, argv);
  if (!options) return 2;
  engine::PlatformLog::SetMainThread();
  engine::Paths::SetDataPath(options->assetsDir);
  engine::Paths::SetStreamingAssetsPath(options->assetsDir + "/StreamingAssets");
  if (!options->dataDir.empty()) engine::Paths::SetPersistentDataPath(options->dataDir);
  engine::RealClock clock;
  engine::FrameLoop loop(clock);
  std::unique_ptr<Desktop> desktop;
  std::unique_ptr<SampleHost> sampleHost;
  try {
    if (!options->headless) desktop = std::make_unique<Desktop>(loop);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "readingmap: %s; run with --headless\n", e.what());
    return 2;
  }
  try {
    engine::SetHostBridge(MakeHost(*options, loop, sampleHost));
    LoadMainScene(options->assetsDir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "readingmap: %s\n", e.what());
    engine::SetHostBridge(nullptr);
    return 2;
  }
  for (int frame = 0; options->frames < 0 || frame < options->frames; ++frame) {
    if (loop.quitRequested()) break;
    loop.Run(1);
    // The first frame builds the managers; then the host opens the module.
    if (frame == 0 && sampleHost) sampleHost->simulator().Send("ForceInit");
  }
  const bool saved = options->screenshot.empty() || SaveScreenshot(options->screenshot);
  loop.Quit();
  engine::Scene::Active().Clear();
  desktop.reset();
  engine::SetHostBridge(nullptr);
  sampleHost.reset();
  return saved ? 0 : 1;
}
