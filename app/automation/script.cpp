/*
 * Turns script text into a list of commands and checks the arguments of each line on the way.
 * ParseScript cuts the text into lines, splits each at its first blank and hands the remainder to
 * Read, which fills the command's fields according to its name. Numbers or a state that follow a
 * path are split off from the right, so the path itself may hold blanks. The first bad line ends
 * the parse with an error and no commands.
 */
#include "app/automation/script.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

// Also drops the "\r" that getline leaves on a CRLF line; text of blanks alone gives an empty
// view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The whole text must be one finite number: "12px" stops short of the end and is refused, as are
// empty text, "+3" (from_chars takes no plus sign) and "inf" or "nan", which from_chars alone
// would accept.
std::optional<double> Number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Splits off the last blank-separated word of `text`.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view text) {
  const auto blank = text.find_last_of(" \t");
  // A lone word counts as the last one and leaves the front empty, which is how callers notice a
  // missing path.
  if (blank == std::string_view::npos) return {{}, text};
  // The front is trimmed so that it can be split again, as drag does.
  return {Trim(text.substr(0, blank)), text.substr(blank + 1)};
}

// Empty when the command reads; otherwise what is wrong.
std::string Read(ScriptCommand& command, std::string_view rest) {
  const std::string& name = command.name;
  // Stands for the commands with one argument; branches that split the line overwrite it.
  command.text = std::string(rest);
  if (name == "frames" || name == "wait") {
    const std::optional<double> value = Number(rest);
    if (!value || *value < 0 || (name == "frames" && *value != std::floor(*value)))
      return name + " needs " + (name == "frames" ? "a whole number" : "a number of seconds") +
             ", not '" + std::string(rest) + "'";
    command.number = *value;
    return "";
  }
  if (name == "hold") {
    const auto [path, seconds] = SplitLast(rest);
    const std::optional<double> value = Number(seconds);
    if (path.empty() || !value || *value < 0) return "hold needs PATH SECONDS";
    command.text = std::string(path);
    command.number = *value;
    return "";
  }
  if (name == "drag") {
    // "Map/Bar 200 -30" first gives dy -30 and the front "Map/Bar 200", then dx 200 and the path
    // "Map/Bar".
    const auto [front, dyText] = SplitLast(rest);
    const auto [path, dxText] = SplitLast(front);
    const std::optional<double> dx = Number(dxText);
    const std::optional<double> dy = Number(dyText);
    if (path.empty() || !dx || !dy) return "drag needs PATH DX DY";
    command.text = std::string(path);
    command.dx = *dx;
    command.dy = *dy;
    return "";
  }
  if (name == "key")
    return rest == "Escape" ? "" : "key knows only Escape, not '" + command.text + "'";
  if (name == "expect-window") {
    const auto [window, state] = SplitLast(rest);
    if (window.empty() || (state != "active" && state != "hidden"))
      return "expect-window needs NAME active|hidden";
    command.text = std::string(window);
    command.number = state == "active" ? 1 : 0;
    return "";
  }
  if (name == "show") {
    const auto blank = rest.find_first_of(" \t");
    command.text = std::string(rest.substr(0, blank));
    if (blank != std::string_view::npos) {
      const std::string_view param = Trim(rest.substr(blank));
      const std::optional<double> number = Number(param);
      command.param = std::string(param);
      command.hasParam = true;
      // "3" counts as a number; "3.5" and "abc" stay text.
      command.paramIsNumber = number && *number == std::floor(*number);
    }
    return command.text.empty() ? "show needs NAME [PARAM]" : "";
  }
  if (name == "host" || name == "tap" || name == "expect-call" || name == "expect-text" ||
      name == "screenshot" || name == "dump-ui")
    return rest.empty() ? name + " needs an argument" : "";
  return "unknown command '" + name + "'";
}

}  // namespace

ParsedScript ParseScript(const std::string& text) {
  ParsedScript script;
  std::istringstream lines(text);
  std::string raw;
  // Skipped lines are counted too, so the number in an error matches the line in the file.
  for (int number = 1; std::getline(lines, raw); ++number) {
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    const auto blank = line.find_first_of(" \t");
    ScriptCommand command;
    command.line = number;
    command.source = std::string(line);
    command.name = std::string(line.substr(0, blank));
    const std::string_view rest =
        blank == std::string_view::npos ? std::string_view() : Trim(line.substr(blank));
    if (std::string wrong = Read(command, rest); !wrong.empty()) {
      script.error = std::to_string(number) + ": " + wrong;
      // The commands read so far are dropped, so a script with an error is never half played.
      script.commands.clear();
      return script;
    }
    script.commands.push_back(std::move(command));
  }
  return script;
}
