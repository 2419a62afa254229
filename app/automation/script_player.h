#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/script.h"
#include "embed/include/readingmap.h"

// Plays a script against a module through the C API, on a manual clock: frames of 1/60 s.
// Commands that look for something (an object to tap, a call, a text, a window) keep running
// frames until it is there, for up to kSettleSeconds of module time, so replies from the network
// have time to arrive; failures are written as "SCRIPT:LINE: command: what went wrong" and the
// script goes on.
class ScriptPlayer {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60;
  static constexpr double kSettleSeconds = 10;

  struct Host {
    readingmap* module = nullptr;
    // After every frame (the host's own reactions).
    std::function<void()> afterFrame;
    // Every call the module made so far, in order.
    const std::vector<std::string>* calls = nullptr;
    // Relative screenshot and dump files go here; empty: the working folder.
    std::string outputDir;
    // Opens a window by name with the command's parameter; false when there is none of that
    // name.
    std::function<bool(const ScriptCommand& show)> showWindow;
  };

  ScriptPlayer(Host host, std::string scriptName, std::ostream& failures);

  // Plays every command; the number of failures.
  int Play(const std::vector<ScriptCommand>& commands);

 private:
  bool Run(const ScriptCommand& command);
  void Frame();
  // Runs frames until `found` answers true; false when the settle time ran out first.
  bool Settle(const std::function<bool()>& found);
  // The shown object with that path in the current UI tree.
  std::optional<nlohmann::json> ShownObject(const std::string& path);
  bool Press(const ScriptCommand& command, double holdSeconds, double dx, double dy);
  bool ExpectCall(const std::string& text);
  bool ExpectText(const std::string& text);
  bool ExpectWindow(const std::string& name, bool active);
  bool Screenshot(const std::string& file);
  bool DumpUi(const std::string& file);
  std::string OutputPath(const std::string& file) const;
  bool Fail(const ScriptCommand& command, const std::string& why);

  Host host_;
  std::string scriptName_;
  std::ostream& failures_;
  // Where the next expect-call starts looking.
  std::size_t nextCall_ = 0;
  // The command being played, for failure lines.
  const ScriptCommand* current_ = nullptr;
};

// Writes the module's last frame as a PNG file. Throws IOException naming the path, or
// InvalidOperationException before the first frame.
void WriteScreenshot(readingmap* module, const std::string& path);

// A host message as a script writes it: a JSON object as it stands, a bare name as
// {"funName": name}.
std::string HostMessageText(const std::string& text);
