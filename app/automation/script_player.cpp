/*
 * Plays parsed commands against the module by driving it frame by frame through the C API. Play
 * hands each command to Run, which either steps frames, sends input or a message, or checks
 * something the module shows or called. Checks and presses go through Settle, which alternates
 * between testing a condition and running a frame. They read the UI from a fresh JSON dump each
 * time, since each frame may change it. A failed command is reported through Fail and counted, and
 * the next one still runs.
 */
#include "app/automation/script_player.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <thread>
#include <utility>

#include "engine/platform/exceptions.h"
#include "engine/render/png_file.h"

namespace {

// Real time given to the network between settle frames.
constexpr auto kSettlePause = std::chrono::milliseconds(3);
constexpr int kDragSteps = 10;

// Depth first, in tree order.
template <class Visit>
bool VisitNodes(const nlohmann::json& nodes, Visit&& visit) {
  // The [] operator on const json requires the key to exist, so each node must have "children", if
  // only an empty list. Optional keys such as "rect" and "text" are tested with contains before
  // they are read.
  for (const nlohmann::json& node : nodes) {
    if (visit(node)) return true;
    if (VisitNodes(node["children"], visit)) return true;
  }
  return false;
}

// No-break spaces read as plain ones, as a script's author types them.
std::string PlainSpaces(std::string text) {
  // "\xC2\xA0" is the UTF-8 form of U+00A0. Two bytes become one, and the search resumes at the
  // replaced place.
  for (std::size_t at = text.find("\xC2\xA0"); at != std::string::npos;
       at = text.find("\xC2\xA0", at))
    text.replace(at, 2, " ");
  return text;
}

bool Matches(const std::string& call, const std::string& expected) {
  if (!expected.empty() && expected.back() == '*')
    return call.rfind(expected.substr(0, expected.size() - 1), 0) == 0;
  return call == expected;
}

}  // namespace

void WriteScreenshot(readingmap* module, const std::string& path) {
  int width = 0;
  int height = 0;
  int stride = 0;
  // Null until a frame was drawn.
  const uint8_t* pixels = readingmap_pixels(module, &width, &height, &stride);
  if (!pixels) throw engine::InvalidOperationException("no frame was drawn yet");
  // Rows are stride bytes apart, so the buffer spans stride * height bytes; the cast makes the
  // product size_t rather than int.
  const auto* end = pixels + static_cast<std::size_t>(stride) * height;
  engine::WritePng({width, height, std::vector<std::uint8_t>(pixels, end)}, path);
}

std::string HostMessageText(const std::string& text) {
  // Only the first character decides; the JSON is not checked here.
  if (!text.empty() && text.front() == '{') return text;
  return nlohmann::json{{"funName", text}}.dump();
}

ScriptPlayer::ScriptPlayer(Host host, std::string scriptName, std::ostream& failures)
    : host_(std::move(host)), scriptName_(std::move(scriptName)), failures_(failures) {}

// current_ points into `commands` during the loop, and the Expect methods, Screenshot and DumpUi
// dereference it on failure, so they can only be reached from here.
int ScriptPlayer::Play(const std::vector<ScriptCommand>& commands) {
  int failed = 0;
  for (const ScriptCommand& command : commands) {
    current_ = &command;
    if (!Run(command)) ++failed;
  }
  current_ = nullptr;
  return failed;
}

bool ScriptPlayer::Run(const ScriptCommand& command) {
  const std::string& name = command.name;
  if (name == "frames") {
    for (int i = 0; i < static_cast<int>(command.number); ++i) Frame();
    return true;
  }
  if (name == "wait") {
    // Rounds up to whole frames: 0.51 s is 30.6 frames and runs 31. The 1e-9 keeps a quotient a
    // hair above a whole number, through floating-point error, from costing an extra frame.
    const int frames = static_cast<int>(std::ceil(command.number / kFrameSeconds - 1e-9));
    for (int i = 0; i < frames; ++i) Frame();
    return true;
  }
  if (name == "host") {
    if (readingmap_post_message(host_.module, HostMessageText(command.text).c_str()) != 0)
      return Fail(command, "the message was refused");
    Frame();
    return true;
  }
  if (name == "show") {
    if (!host_.showWindow || !host_.showWindow(command)) return Fail(command, "no such window");
    Frame();
    return true;
  }
  if (name == "key") {
    // Press and release get a frame each, so the module sees the key down in one and up in the
    // next. The parser lets only Escape through, so the text is not looked at.
    readingmap_key(host_.module, READINGMAP_KEY_BACK, 1);
    Frame();
    readingmap_key(host_.module, READINGMAP_KEY_BACK, 0);
    Frame();
    return true;
  }
  if (name == "tap") return Press(command, 0, 0, 0);
  if (name == "hold") return Press(command, command.number, 0, 0);
  if (name == "drag") return Press(command, 0, command.dx, command.dy);
  if (name == "expect-call") return ExpectCall(command.text);
  if (name == "expect-text") return ExpectText(command.text);
  if (name == "expect-window") return ExpectWindow(command.text, command.number != 0);
  if (name == "screenshot") return Screenshot(command.text);
  if (name == "dump-ui") return DumpUi(command.text);
  // Reached when the parser accepts a name that has no branch above; a new command needs one in
  // both places.
  return Fail(command, "unknown command");
}

void ScriptPlayer::Frame() {
  readingmap_frame(host_.module, kFrameSeconds);
  if (host_.afterFrame) host_.afterFrame();
}

bool ScriptPlayer::Settle(const std::function<bool()>& found) {
  // 10 s at 1/60 s makes 600 frames. The first test comes before any frame, so a condition that
  // already holds costs no time, and the last one sees the result of the 600th frame.
  const int frames = static_cast<int>(kSettleSeconds / kFrameSeconds);
  for (int i = 0; i <= frames; ++i) {
    if (found()) return true;
    // Module time is stepped by hand and would outrun real replies; the pause gives them real
    // time, about 1.8 s over a full settle.
    std::this_thread::sleep_for(kSettlePause);
    Frame();
  }
  return false;
}

std::optional<nlohmann::json> ScriptPlayer::ShownObject(const std::string& path) {
  const nlohmann::json tree = nlohmann::json::parse(readingmap_dump_ui(host_.module));
  std::optional<nlohmann::json> found;
  // A press while input is off would be lost.
  if (!tree["input"].get<bool>()) return found;
  VisitNodes(tree["objects"], [&](const nlohmann::json& node) {
    // An object without a rect has no place to press, so it counts as not found.
    if (node["path"] != path || !node["shown"].get<bool>() || !node.contains("rect")) return false;
    found = node;
    return true;
  });
  return found;
}

bool ScriptPlayer::Press(const ScriptCommand& command, double holdSeconds, double dx, double dy) {
  std::optional<nlohmann::json> object;
  // Each try overwrites `object`, so after success it holds the node as it was in the last dump.
  if (!Settle([&] { return (object = ShownObject(command.text)).has_value(); }))
    return Fail(command, "no shown object at that path while input is on");
  const nlohmann::json& rect = (*object)["rect"];
  // The rect is x, y, width, height, and the press lands in its middle: [100, 40, 60, 20] gives
  // (130, 50). The point is not looked up again if the object moves during the press.
  const float x = rect[0].get<float>() + rect[2].get<float>() / 2;
  const float y = rect[1].get<float>() + rect[3].get<float>() / 2;
  readingmap_pointer(host_.module, READINGMAP_POINTER_DOWN, x, y);
  Frame();
  // These come on top of the frame after the press: hold 0.5 keeps the pointer down for 31 frames.
  const int holdFrames = static_cast<int>(std::ceil(holdSeconds / kFrameSeconds - 1e-9));
  for (int i = 0; i < holdFrames; ++i) Frame();
  const bool drags = dx != 0 || dy != 0;
  // The way is cut into ten equal moves with a frame each, so the module sees a motion and not a
  // jump: a dx of 200 moves 20 further each frame. Taps and holds skip this.
  for (int step = 1; drags && step <= kDragSteps; ++step) {
    const float along = static_cast<float>(step) / kDragSteps;
    readingmap_pointer(host_.module, READINGMAP_POINTER_MOVE, x + static_cast<float>(dx) * along,
                       y + static_cast<float>(dy) * along);
    Frame();
  }
  // The release repeats the last move's position; without a drag it is the point of the press.
  readingmap_pointer(host_.module, READINGMAP_POINTER_UP, x + static_cast<float>(dx),
                     y + static_cast<float>(dy));
  Frame();
  return true;
}

bool ScriptPlayer::ExpectCall(const std::string& text) {
  // A reference, because the host appends to this list while Settle runs frames.
  const std::vector<std::string>& calls = *host_.calls;
  const bool found = Settle([&] {
    for (std::size_t i = nextCall_; i < calls.size(); ++i) {
      if (Matches(calls[i], text)) {
        // Moving past the match makes expectations follow the order of the calls and use each call
        // once. With calls A, B, A, expecting A twice matches the first and the third; B is passed
        // over. A failed search leaves the position as it was.
        nextCall_ = i + 1;
        return true;
      }
    }
    return false;
  });
  return found || Fail(*current_, "no such call after the previous expected one");
}

bool ScriptPlayer::ExpectText(const std::string& text) {
  const bool found = Settle([&] {
    const nlohmann::json tree = nlohmann::json::parse(readingmap_dump_ui(host_.module));
    // Both sides go through PlainSpaces, and a part of the node's text is enough.
    return VisitNodes(tree["objects"], [&](const nlohmann::json& node) {
      return node["shown"].get<bool>() && node.contains("text") &&
             PlainSpaces(node["text"].get<std::string>()).find(PlainSpaces(text)) !=
                 std::string::npos;
    });
  });
  return found || Fail(*current_, "no shown text holds it");
}

bool ScriptPlayer::ExpectWindow(const std::string& name, bool active) {
  const bool found = Settle([&] {
    const nlohmann::json tree = nlohmann::json::parse(readingmap_dump_ui(host_.module));
    const bool shown = VisitNodes(tree["objects"], [&](const nlohmann::json& node) {
      return (node["name"] == name || node["path"] == name) && node["shown"].get<bool>();
    });
    // A window absent from the tree counts as hidden, just like one that is there but not shown.
    return shown == active;
  });
  return found || Fail(*current_, active ? "not active" : "still active");
}

bool ScriptPlayer::Screenshot(const std::string& file) {
  try {
    WriteScreenshot(host_.module, OutputPath(file));
    return true;
  } catch (const std::exception& e) {
    // Turned into a failure line so that the remaining commands still run.
    return Fail(*current_, e.what());
  }
}

bool ScriptPlayer::DumpUi(const std::string& file) {
  const nlohmann::json tree = nlohmann::json::parse(readingmap_dump_ui(host_.module));
  std::ofstream out(OutputPath(file));
  // Parsed and written again to get two-space indentation. A file that did not open leaves the
  // stream failed, so the test below covers that as well.
  out << tree.dump(2) << '\n';
  return out.good() || Fail(*current_, "cannot write " + OutputPath(file));
}

std::string ScriptPlayer::OutputPath(const std::string& file) const {
  // With "shots" as the folder, "a.png" becomes "shots/a.png"; an absolute path is kept.
  if (host_.outputDir.empty() || std::filesystem::path(file).is_absolute()) return file;
  return (std::filesystem::path(host_.outputDir) / file).string();
}

// Returns false so that callers can report and fail in one return statement.
bool ScriptPlayer::Fail(const ScriptCommand& command, const std::string& why) {
  failures_ << scriptName_ << ":" << command.line << ": " << command.source << ": " << why
            << std::endl;
  return false;
}
