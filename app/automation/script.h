#pragma once

#include <string>
#include <vector>

// One line of an automation script: its command word and the rest split as the command needs.
struct ScriptCommand {
  int line = 0;
  // The line as written, for failure reports.
  std::string source;
  // frames, wait, host, show, tap, hold, drag, key, expect-call, expect-text, expect-window,
  // screenshot, dump-ui.
  std::string name;
  // The text after the command word (one argument that may hold blanks).
  std::string text;
  // Numbers of frames, wait, hold and drag.
  double number = 0;
  double dx = 0;
  double dy = 0;
  // show's parameter: a whole number goes as a number, anything else as text.
  std::string param;
  bool hasParam = false;
  bool paramIsNumber = false;
};

// What a script says, or the first thing wrong with it.
struct ParsedScript {
  std::vector<ScriptCommand> commands;
  // "LINE: what is wrong" for the first bad line; empty when every line read.
  std::string error;
};

// Reads a script: one command a line; blank lines and lines starting with "#" are skipped.
ParsedScript ParseScript(const std::string& text);
