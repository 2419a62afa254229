/*
 * Runs the reading map module from the command line, in a window or headless, with a host on the
 * other side of the C API. RunReadingMap parses the options and the script, then builds the
 * window, the host, the module and the retry prompt in that order. Frames then come from RunFrames
 * on the real clock or from PlayScript on a manual one. After each frame the host's due reactions
 * run and the window, if there is one, shows the picture. The module is destroyed first at the
 * end, while the host it calls still exists.
 */
#include "app/runner.h"

#include <any>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/script.h"
#include "app/automation/script_player.h"
#include "app/host/host_simulator.h"
#include "app/host/retry_prompt.h"
#include "app/host/sample_host.h"
#include "embed/include/readingmap.h"
#include "engine/audio/audio_output.h"
#include "engine/net/web_address.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/java_vm.h"
#include "engine/platform/jni_host_bridge.h"
#include "engine/platform/log.h"
#include "engine/render/desktop_window.h"
#include "engine/ui/screen.h"
#include "ui/UIManager.h"

// Sections: options · the host · the window · the run.

namespace {

// --- Options -----------------------------------------------------------------------------------

struct RunnerOptions {
  bool headless = false;
  int frames = -1;  // -1: until asked to quit
  // Set from READINGMAP_DEFAULT_DATA_DIR in ParseOptions before the arguments are read.
  std::string dataDir;
  std::string assetsDir = READINGMAP_ASSETS_DIR;
  std::string generatedAssetsDir = READINGMAP_GENERATED_ASSETS_DIR;
  std::string jvmClassPath;  // empty: the simulated host
  std::string service;       // empty: the sample service on a free port
  std::string token;         // empty: the sample service's, or the simulator's default
  std::string screenshot;    // empty: none
  std::string screenshotDir;
  std::string script;  // empty: no automation
};

constexpr const char* kUsage =
    "usage: readingmap [--headless] [--frames N] [--data-dir DIR] [--assets DIR]\n"
    "                  [--generated-assets DIR]\n"
    "                  [--service URL [--token T] | --jvm-classpath DIR]\n"
    "                  [--script FILE] [--screenshot FILE] [--screenshot-dir DIR]\n"
    "  --headless      run without a window or sound\n"
    "  --frames N      run N frames, then quit\n"
    "  --data-dir DIR  the persistent data folder (logs, preferences; default build/run-data)\n"
    "  --assets DIR    the packaged assets (default: the source tree's assets/)\n"
    "  --generated-assets DIR  pictures and sounds made for them, read first (default: this\n"
    "                  build's generated-assets/; \"\" for none)\n"
    "  --service URL   the reading service to use instead of the sample service\n"
    "  --token T       the token the simulated host hands out with --service (default: the\n"
    "                  sample service's, from assets/sample-service/service.json)\n"
    "  --jvm-classpath DIR  call the host class found on this Java class path\n"
    "  --script FILE   play an automation script on a manual clock; exit 0 when every\n"
    "                  expectation held, 1 otherwise\n"
    "  --screenshot FILE    after the last frame, write the screen as a PNG file\n"
    "  --screenshot-dir DIR where the script's relative screenshot and dump files go\n";

// Takes digits only, so a sign is refused and a user cannot pass -1 for "no limit".
std::optional<int> ParseCount(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    // Tested before the next digit is added: at most 100000000 is multiplied, giving 1000000009 at
    // the largest, which fits a 32-bit int.
    if (c < '0' || c > '9' || value > 100000000) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Returns the options, or nothing after printing what was wrong.
std::optional<RunnerOptions> ParseOptions(int argc, char** argv) {
  RunnerOptions options;
  options.dataDir = READINGMAP_DEFAULT_DATA_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // An option that needs a value but comes last fails its branch and ends up in the final else
    // as incomplete. The next argument is taken as the value whatever it looks like, even if it
    // starts with "--".
    bool hasValue = i + 1 < argc;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--frames" && hasValue) {
      std::optional<int> frames = ParseCount(argv[++i]);
      if (!frames) {
        // argv[i] is already the value here, as the index moved on above.
        std::fprintf(stderr, "readingmap: --frames needs a whole number, not '%s'\n", argv[i]);
        return std::nullopt;
      }
      options.frames = *frames;
    } else if (arg == "--data-dir" && hasValue) {
      options.dataDir = argv[++i];
    } else if (arg == "--assets" && hasValue) {
      options.assetsDir = argv[++i];
    } else if (arg == "--generated-assets" && hasValue) {
      options.generatedAssetsDir = argv[++i];
    } else if (arg == "--service" && hasValue) {
      options.service = argv[++i];
      if (!engine::IsWebAddress(options.service)) {
        std::fprintf(stderr, "readingmap: --service needs an http or https address, not '%s'\n",
                     argv[i]);
        return std::nullopt;
      }
    } else if (arg == "--token" && hasValue) {
      options.token = argv[++i];
    } else if (arg == "--jvm-classpath" && hasValue) {
      options.jvmClassPath = argv[++i];
    } else if (arg == "--script" && hasValue) {
      options.script = argv[++i];
    } else if (arg == "--screenshot" && hasValue) {
      options.screenshot = argv[++i];
    } else if (arg == "--screenshot-dir" && hasValue) {
      options.screenshotDir = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      // Leaves the program from inside the parser, before any window, host or module exists.
      std::exit(0);
    } else {
      std::fprintf(stderr, "readingmap: unknown or incomplete option '%s'\n%s", argv[i], kUsage);
      return std::nullopt;
    }
  }
  // Checked after the loop because the two options may come in either order.
  if (!options.service.empty() && !options.jvmClassPath.empty()) {
    std::fputs("readingmap: --service and --jvm-classpath exclude each other\n", stderr);
    return std::nullopt;
  }
  return options;
}

// --- The host ----------------------------------------------------------------------------------

// The token the sample service hands out when run on its own; empty when its data has none.
std::string SampleToken(const std::string& assetsDir) {
  std::ifstream in(assetsDir + "/sample-service/service.json");
  // With exceptions turned off, a missing or malformed file gives a discarded value, which is not
  // an object and so leads to the empty token.
  const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
  const auto token = settings.is_object() ? settings.find("token") : settings.end();
  return token != settings.end() && token->is_string() ? token->get<std::string>() : "";
}

// The host the module calls through the C API: the host's own Java class in a JVM, or the
// simulated host (with the sample service unless --service names another). Records every call.
class RunnerHost {
 public:
  // Picks one of three hosts. For the Java one simulator_ stays null, which switches off
  // AfterFrame and the service address; the other two share everything after bridge_ is set.
  explicit RunnerHost(const RunnerOptions& options) {
    if (!options.jvmClassPath.empty()) {
      bridge_ = std::make_shared<engine::JniHostBridge>(engine::StartJavaVm(options.jvmClassPath));
      return;
    }
    if (options.service.empty()) {
      // Built without a frame loop: the module runs its frames inside the C API, so AfterFrame
      // runs the reactions instead.
      sample_ = std::make_unique<SampleHost>(options.assetsDir + "/sample-service");
      simulator_ = &sample_->simulator();
    } else {
      HostSettings settings;
      settings.host = options.service;
      settings.token = options.token.empty() ? SampleToken(options.assetsDir) : options.token;
      own_ = std::make_unique<HostSimulator>(settings);
      simulator_ = own_.get();
    }
    bridge_ = simulator_->bridge();
  }

  // The service address the module is given; empty for a Java host (it answers for itself).
  std::string serviceAddress() const {
    return simulator_ ? simulator_->settings().host : std::string();
  }
  HostSimulator* simulator() { return simulator_; }
  const std::vector<std::string>& calls() const { return calls_; }
  // Told of "OnUnityInitFailed".
  std::function<void()> onInitFailed;

  // The C API takes a plain function and a pointer, so `host` must be the RunnerHost passed along
  // with it in the module's options. `call` must not be null, as it becomes a std::string.
  static const char* Call(void* host, const char* call) {
    return static_cast<RunnerHost*>(host)->Answer(call);
  }

  void AfterFrame() {
    if (simulator_) simulator_->RunDueReactions();
  }

 private:
  // The returned pointer refers to answer_ and holds only until the next call, which overwrites
  // it.
  const char* Answer(const std::string& call) {
    calls_.push_back(call);
    // Cleared first, so a bridge that throws answers with an empty string and not with the
    // previous answer.
    answer_.clear();
    try {
      answer_ = bridge_->Call(kActivity, call).value_or(std::string());
    } catch (const std::exception& e) {
      engine::PlatformLog::WriteException(e);
    }
    // Compares the entire call string, so one with a query would not match. The callback is empty
    // until the prompt was built.
    if (call == "unity://method/OnUnityInitFailed" && onInitFailed) onInitFailed();
    return answer_.c_str();
  }

  // Names the same class, field and method that HostSimulator defines, so one entry point serves
  // the Java host and the simulated one.
  const engine::HostEntryPoint kActivity{HostSimulator::kActivityClass, "m_instance",
                                         "receiveFromU3d"};
  // At most one of sample_ and own_ is set; simulator_ points into that one and owns nothing.
  std::unique_ptr<SampleHost> sample_;
  std::unique_ptr<HostSimulator> own_;
  HostSimulator* simulator_ = nullptr;
  std::shared_ptr<engine::HostBridge> bridge_;
  std::vector<std::string> calls_;
  std::string answer_;
};

// --- The window --------------------------------------------------------------------------------

// What a windowed run shows the module in and plays its sounds through.
struct Desktop {
  // Opens at half the module's screen size in each direction. As a member it is made before the
  // constructor's body, so without a display the audio output is never opened.
  engine::DesktopWindow window{"Reading Map", engine::Screen::width() / 2,
                               engine::Screen::height() / 2};

  // Throws InvalidOperationException when there is no display. No sound device means silence.
  Desktop() {
    if (!engine::AudioOutput::Open()) std::fputs("readingmap: no sound device\n", stderr);
  }
  ~Desktop() { engine::AudioOutput::Close(); }
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Shows the module's last frame; false once the window was closed.
  bool Show(readingmap* module) {
    int width = 0;
    int height = 0;
    int stride = 0;
    // Before the first frame there are no pixels; nothing is presented then, but events are still
    // handled.
    if (const uint8_t* pixels = readingmap_pixels(module, &width, &height, &stride))
      window.Present(pixels, width, height, stride);
    // PumpEvents answers true when the window is to close, hence the negation.
    return !window.PumpEvents();
  }
};

bool SaveScreenshot(readingmap* module, const std::string& path) {
  try {
    WriteScreenshot(module, path);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "readingmap: no screenshot: %s\n", e.what());
    return false;
  }
}

// --- The run -----------------------------------------------------------------------------------

std::optional<ParsedScript> ReadScript(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "readingmap: cannot read the script %s\n", path.c_str());
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  ParsedScript script = ParseScript(text.str());
  if (!script.error.empty()) {
    // The error already starts with its line number, so this prints "demo.txt:3: hold needs PATH
    // SECONDS".
    std::fprintf(stderr, "readingmap: %s:%s\n", path.c_str(), script.error.c_str());
    return std::nullopt;
  }
  return script;
}

// A screen not built yet opens its windows by name (in the module's own thread, between frames).
bool ShowWindow(const ScriptCommand& show) {
  // std::any gives its value back only as the exact type stored, so a window that takes a number
  // needs std::int32_t here: "show Map 3" passes the integer 3, "show Map a" the string "a".
  // Without a parameter it stays empty.
  std::any param;
  if (show.hasParam && show.paramIsNumber) {
    param = static_cast<std::int32_t>(std::stol(show.param));
  } else if (show.hasParam) {
    param = show.param;
  }
  return UIManager::Singleton()->ShowWindow(show.text, std::move(param)) != nullptr;
}

// Frames on the real clock until the count is reached or the window closes.
void RunFrames(readingmap* module, const RunnerOptions& options, RunnerHost& host,
               Desktop* desktop) {
  // A negative count never ends the loop; headless, with no window to close, nothing else in it
  // does either. A count of 0 runs no frame, so the module is not opened and there is no picture
  // to save.
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    readingmap_frame(module, READINGMAP_REAL_TIME);
    host.AfterFrame();
    // Sent once, after the first frame has built the managers; later frames act on it.
    if (frame == 0) readingmap_post_message(module, R"({"funName":"ForceInit"})");
    if (desktop && !desktop->Show(module)) break;
  }
}

// The first frame builds the managers; then the host opens the module, as the script's
// first line sees it.
int PlayScript(readingmap* module, const RunnerOptions& options, const ParsedScript& script,
               RunnerHost& host, Desktop* desktop) {
  // The window's answer is ignored, so closing it does not cut a script short. The --frames count
  // has no say here either.
  const auto afterFrame = [module, &host, desktop] {
    host.AfterFrame();
    if (desktop) desktop->Show(module);
  };
  // Uses the player's fixed step, so the whole run stays on the manual clock.
  readingmap_frame(module, ScriptPlayer::kFrameSeconds);
  afterFrame();
  readingmap_post_message(module, R"({"funName":"ForceInit"})");
  // The player reads the host's call list through this pointer while the host keeps adding to it,
  // so calls from before the script's first line can be expected too.
  ScriptPlayer player({module, afterFrame, &host.calls(), options.screenshotDir, &ShowWindow},
                      options.script, std::cerr);
  return player.Play(script.commands) == 0 ? 0 : 1;
}

}  // namespace

// Returns 2 when the run could not start, 1 when a script command or the final screenshot failed,
// and 0 otherwise.
int RunReadingMap(int argc, char** argv) {
  std::optional<RunnerOptions> options = ParseOptions(argc, argv);
  if (!options) return 2;
  std::optional<ParsedScript> script;
  // Read before anything is opened, so a script with an error costs no window, service or module.
  if (!options->script.empty() && !(script = ReadScript(options->script))) return 2;
  std::unique_ptr<Desktop> desktop;
  std::unique_ptr<RunnerHost> host;
  try {
    // Has a try of its own because only this failure is helped by the --headless hint.
    if (!options->headless) desktop = std::make_unique<Desktop>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "readingmap: %s; run with --headless\n", e.what());
    return 2;
  }
  try {
    host = std::make_unique<RunnerHost>(*options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "readingmap: %s\n", e.what());
    return 2;
  }
  if (host->simulator())
    std::printf("readingmap: reading service %s\n", host->serviceAddress().c_str());
  // Output to a pipe is buffered, so without the flush a program waiting for the address might not
  // get it until the end.
  std::fflush(stdout);

  std::filesystem::create_directories(options->dataDir);
  // Holds bare pointers into `options` and to the host; both live until this function returns,
  // past the module's end.
  const readingmap_options moduleOptions{options->dataDir.c_str(), options->assetsDir.c_str(),
                                         &RunnerHost::Call, host.get(),
                                         options->generatedAssetsDir.c_str()};
  readingmap* module = readingmap_create(&moduleOptions);
  if (!module) {
    std::fprintf(stderr, "readingmap: %s\n", readingmap_last_error());
    return 2;
  }
  std::unique_ptr<RetryPrompt> prompt;
  try {
    // Built after the module because the prompt is loaded into the module's scene. Its button
    // sends the same message that opened the module at the start.
    prompt = std::make_unique<RetryPrompt>(READINGMAP_HOST_UI_DIR "/RetryPrompt.json", [module] {
      readingmap_post_message(module, R"({"funName":"ForceInit"})");
    });
    // Captures the pointer variable by reference and is set only once the prompt exists; if
    // building it threw, the callback stays empty and the run goes on without a prompt.
    host->onInitFailed = [&prompt] { prompt->Show(); };
  } catch (const std::exception& e) {
    std::fprintf(stderr, "readingmap: no retry prompt: %s\n", e.what());
  }

  int result = 0;
  if (script) {
    result = PlayScript(module, *options, *script, *host, desktop.get());
  } else {
    RunFrames(module, *options, *host, desktop.get());
  }
  // The picture is attempted even after a failed script, which is when it helps most, and must be
  // taken before the module goes. A failure here only turns a 0 into 1.
  if (!options->screenshot.empty() && !SaveScreenshot(module, options->screenshot) && result == 0)
    result = 1;
  // The module goes first, since it may call the host until it is destroyed. The prompt follows,
  // as its button cannot be tapped any more, then the window and the host.
  readingmap_destroy(module);
  prompt.reset();
  desktop.reset();
  host.reset();
  return result;
}
