/*
 * Starts the built runner as a separate process and judges it from outside, by exit code, log
 * files, printed text and screenshot. RunRunner gives just the exit code, RunnerErrors adds the
 * error text, and LoggedTexts reduces a log file to the module's own messages. In these tests 0 is
 * a completed run, 1 a failed script expectation or a screenshot that could not be written, and 2
 * a run refused for its options, display, scene, service or script. Temporary data directories
 * keep the logs of one test away from another's.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/regex.h"
#include "engine/render/png_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// `environment` is put before the command, as in "NAME=value".
int RunRunner(const std::string& arguments, const std::string& environment = "") {
  // The command goes through the shell, which is what makes a leading NAME=value, an env prefix,
  // quotes and the redirection work.
  std::string command =
      environment + " " + std::string(READINGMAP_RUNNER) + " " + arguments + " 2>/dev/null";
  int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit code: on Linux an exit with 2 comes back as
  // 512 and is unpacked to 2. A run ended by a signal gives -1, which no test expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The caller texts of the module's entries in a log file, in order.
std::vector<std::string> LoggedTexts(const fs::path& file) {
  // A missing file cannot be read from, so it gives an empty list instead of an error.
  std::ifstream in(file);
  std::vector<std::string> texts;
  // The group takes what follows the time, so a line ending in "D/[ClientLog]:x 12:34:56:UIManager
  // Initial OK!" gives "UIManager Initial OK!". Lines of another shape are skipped, among them the
  // further lines of a message that spans several.
  const engine::Regex entry(R"(^\S+ \S+ \[Log\] D/\[ClientLog\]:\S+ \d{2}:\d{2}:\d{2}:(.*)\z)");
  std::string line;
  while (std::getline(in, line)) {
    if (entry.IsMatch(line)) texts.push_back(entry.ReplaceAll(line, "$1"));
  }
  return texts;
}

TEST(RunnerTest, AHeadlessRunBuildsTheManagersInOrderAndQuitsCleanly) {
  TempDir data;
  ASSERT_EQ(RunRunner("--headless --frames 3 --data-dir " + data.path()), 0);

  std::vector<std::string> texts = LoggedTexts(fs::path(data.path()) / "log" / "Log.log");
  const std::vector<std::string> managerLines = {
      "RAssetMap Initial OK!",      "GameConfig Initial OK!",    "TextConfig Initial OK!",
      "NetWorkManager Initial OK!", "m_DataManager Initial OK!", "m_BundleManager Initial OK!",
      "UIManager Initial OK!",      "AudioManager Initial OK"};
  // Keeps the manager lines in logged order. Other messages between them do not matter, but a
  // missing, repeated or swapped manager line makes the lists differ.
  std::vector<std::string> found;
  for (const std::string& text : texts)
    if (std::find(managerLines.begin(), managerLines.end(), text) != managerLines.end())
      found.push_back(text);
  EXPECT_EQ(found, managerLines);
  // The shipped configuration is loaded and its addresses logged.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "CDNBaseUrl http://127.0.0.1:8080/cdn/"),
            texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "ServerBaseUrl http://127.0.0.1:8080"),
            texts.end());
  EXPECT_FALSE(fs::exists(fs::path(data.path()) / "log" / "Exception.log"));
}

TEST(RunnerTest, TheSimulatedHostOpensTheModuleAgainstTheSampleService) {
  TempDir data;
  ASSERT_EQ(RunRunner("--headless --frames 90 --data-dir " + data.path()), 0);

  std::vector<std::string> texts = LoggedTexts(fs::path(data.path()) / "log" / "Log.log");
  // Position of the first equal entry, or texts.size() when there is none. A missing text thus
  // sorts after all others, which is why the order check below is joined by checks against the
  // size.
  const auto at = [&texts](const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) - texts.begin();
  };
  const auto opened = at(R"(ClientCallBack:{"funName":"ForceInit"})");
  ASSERT_LT(opened, static_cast<std::ptrdiff_t>(texts.size()));
  EXPECT_LT(opened, at("OnUnityInitComplete")) << "both replies came from the sample service";
  EXPECT_LT(at("OnUnityInitComplete"), static_cast<std::ptrdiff_t>(texts.size()));
  EXPECT_FALSE(fs::exists(fs::path(data.path()) / "log" / "Exception.log"));
}

TEST(RunnerTest, BadOptionsAreRefusedWithUsage) {
  EXPECT_EQ(RunRunner("--headless --frames many"), 2);
  EXPECT_EQ(RunRunner("--bogus"), 2);
}

TEST(RunnerTest, AWindowedRunNeedsADisplay) {
  TempDir data;
  // The dummy driver is accepted when asked for by name, unlike the silent fallback tested last.
  EXPECT_EQ(RunRunner("--frames 3 --data-dir " + data.path(), "SDL_VIDEODRIVER=dummy"), 0);
  EXPECT_EQ(RunRunner("--frames 3 --data-dir " + data.path(), "SDL_VIDEODRIVER=no-such-driver"), 2);
  // Without a display SDL would fall back to a driver that shows nothing.
  EXPECT_EQ(RunRunner("--frames 3 --data-dir " + data.path(),
                      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"),
            2);
}

TEST(RunnerTest, WritesTheLastFrameAsAScreenshot) {
  TempDir data;
  const std::string shot = data.Child("shot.png");
  ASSERT_EQ(RunRunner("--headless --frames 2 --data-dir " + data.path() + " --screenshot " + shot),
            0);
  engine::PixelData picture = engine::ReadPng(shot);
  EXPECT_EQ(picture.width, 750);
  EXPECT_EQ(picture.height, 1334);
  // The folder does not exist, so the run itself works but the picture cannot be written, which is
  // reported as 1 and not as the 2 of a refused start.
  EXPECT_EQ(RunRunner("--headless --frames 1 --data-dir " + data.path() + " --screenshot " +
                      data.Child("no/such/folder/shot.png")),
            1);
}

TEST(RunnerTest, ShowsThePicturesThisBuildGeneratedUnlessToldOtherwise) {
  TempDir data;
  // A point of the opening screen's moving sky, which only the generated pictures paint; the
  // screen is black without them.
  auto skyAt = [&](const std::string& options) {
    // Each call overwrites the same file, so the picture is read before the next run starts.
    const std::string shot = data.Child("shot.png");
    // EXPECT is used because ASSERT cannot return from a lambda that gives a value.
    EXPECT_EQ(RunRunner("--headless --frames 30 --data-dir " + data.path() + " --screenshot " +
                        shot + " " + options),
              0);
    const engine::PixelData picture = engine::ReadPng(shot);
    // Index of the red byte at row 200, column 375, the middle of a picture 750 wide: (750 * 200 +
    // 375) * 4 = 601500. Green and blue are the next two bytes.
    const std::size_t at = (static_cast<std::size_t>(picture.width) * 200 + 375) * 4;
    // A picture too small for the point gives -1, which fails both the check for light and the
    // check for black.
    return picture.rgba.size() > at + 2
               ? picture.rgba[at] + picture.rgba[at + 1] + picture.rgba[at + 2]
               : -1;
  };
  EXPECT_GT(skyAt(""), 0);
  EXPECT_EQ(skyAt("--generated-assets ''"), 0);
}

TEST(RunnerTest, ASceneFileThatDoesNotReadStopsBeforeTheFirstFrame) {
  TempDir assets;
  // The service data is copied in, so that in the first run the scene file is what is at fault.
  fs::copy(fs::path(READINGMAP_ASSETS_DIR) / "sample-service", assets.Child("sample-service"));
  assets.WriteFile("Scenes/Main.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
  const std::string options =
      "--headless --frames 2 --data-dir " + assets.Child("data") + " --assets " + assets.path();
  EXPECT_EQ(RunRunner(options), 2);
  // The absence of the log shows that the run stopped before the module wrote anything.
  EXPECT_FALSE(fs::exists(fs::path(assets.Child("data")) / "log" / "Log.log"));

  fs::remove_all(assets.Child("sample-service"));
  EXPECT_EQ(RunRunner(options), 2) << "nor does a sample service without its data";
}

// `environment` is put before the command; the runner's standard error is returned.
std::string RunnerErrors(const std::string& arguments, int& exitCode) {
  // The folder is removed when this function returns, so the error text is read into a string
  // first.
  TempDir out;
  const std::string errors = out.Child("errors.txt");
  const std::string command =
      std::string(READINGMAP_RUNNER) + " " + arguments + " >/dev/null 2>" + errors;
  const int status = std::system(command.c_str());
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RunnerTest, AScriptsVerdictIsItsExitCodeAndEachFailureNamesItsLine) {
  TempDir dir;
  const struct {
    const char* name;
    const char* script;
    int exitCode;
    const char* failure;
  } cases[] = {
      {"held", "expect-call unity://method/OnUnityInitComplete\nexpect-window Nowhere hidden\n", 0,
       ""},
      {"failed", "# the map is not built\n\nexpect-window Nowhere active\nframes 1\n", 1,
       "failed.script:3: expect-window Nowhere active: not active"},
      {"bad", "frames 1\nfly\n", 2, "bad.script:2: unknown command 'fly'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.WriteFile(std::string(c.name) + ".script", c.script);
    int exitCode = -1;
    const std::string errors =
        RunnerErrors("--headless --data-dir " + dir.Child("data") + " --script " +
                         dir.Child(std::string(c.name) + ".script"),
                     exitCode);
    // The captured error text is printed on a mismatch, as the runner's output is not otherwise
    // shown.
    EXPECT_EQ(exitCode, c.exitCode) << errors;
    EXPECT_NE(errors.find(c.failure), std::string::npos) << errors;
  }
}

TEST(RunnerTest, PrintsTheServiceItUsesAndRefusesOneThatIsNoWebAddress) {
  TempDir data;
  const std::string output = data.Child("out.txt");
  const std::string command = std::string(READINGMAP_RUNNER) +
                              " --headless --frames 1 --data-dir " + data.path() +
                              " --service http://127.0.0.1:1/rm >" + output + " 2>/dev/null";
  // The raw status is enough here, since it is 0 only for a normal exit with 0. The run needs no
  // answer from the service address to end well.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(output);
  std::string first;
  std::getline(in, first);
  // The service line must be the very first on standard output, so nothing may be printed before
  // it.
  EXPECT_EQ(first, "readingmap: reading service http://127.0.0.1:1/rm");
  EXPECT_EQ(RunRunner("--headless --frames 1 --service file:///etc/passwd"), 2);
}

TEST(RunnerTest, RunsAgainstAHostClassInAJavaVm) {
  TempDir data;
  // The class path is the only change from a plain headless run, so the same exit code and the
  // same lack of an exception log are expected with the Java host.
  EXPECT_EQ(RunRunner("--headless --frames 2 --data-dir " + data.path() + " --jvm-classpath " +
                      READINGMAP_TEST_JAVA_CLASSPATH),
            0);
  EXPECT_FALSE(fs::exists(fs::path(data.path()) / "log" / "Exception.log"));
}

}  // namespace
