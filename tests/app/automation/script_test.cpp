/*
 * Checks the script parser from its text input alone, with no scene or host. One test reads a
 * script that uses nine commands and looks at the fields each one fills; the other feeds faulty
 * scripts and expects an exact message with the line number. An empty error text is what marks
 * success.
 */
#include "app/automation/script.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptTest, ReadsEachCommandWithItsLineAndArguments) {
  const ParsedScript script = ParseScript(
      "# opening\n"
      "\n"
      "frames 3\n"
      "wait 0.5\n"
      "host {\"funName\":\"OnReadComplete\",\"taskId\":7}\n"
      "tap UIBeginReadWindow/Panel/BeginBtn\n"
      "hold Map/Level 3 1.5\n"
      "drag Map/List -20 300\n"
      "expect-text 第 1 天\n"
      "expect-window UIBuyDetailWindow hidden\n"
      "show UIBeginReadWindow 2\n");
  ASSERT_EQ(script.error, "");
  ASSERT_EQ(script.commands.size(), 9u);
  const ScriptCommand& frames = script.commands[0];
  EXPECT_EQ(frames.line, 3);
  EXPECT_EQ(frames.number, 3);
  EXPECT_EQ(script.commands[1].number, 0.5);
  EXPECT_EQ(script.commands[2].text, R"({"funName":"OnReadComplete","taskId":7})");
  const ScriptCommand& hold = script.commands[4];
  EXPECT_EQ(hold.text, "Map/Level 3") << "a path may hold blanks";
  // Only the last word is the number and the rest is the path, which keeps the blank in "Level 3".
  // In the drag below, the last two words are the distances.
  EXPECT_EQ(hold.number, 1.5);
  const ScriptCommand& drag = script.commands[5];
  EXPECT_EQ(drag.text, "Map/List");
  EXPECT_EQ(drag.dx, -20);
  EXPECT_EQ(drag.dy, 300);
  EXPECT_EQ(script.commands[6].text, "第 1 天");
  EXPECT_EQ(script.commands[7].text, "UIBuyDetailWindow");
  EXPECT_EQ(script.commands[7].number, 0) << "hidden";
  const ScriptCommand& show = script.commands[8];
  EXPECT_EQ(show.text, "UIBeginReadWindow");
  // The parameter stays text, "2", with a flag saying that it reads as a number.
  EXPECT_TRUE(show.hasParam && show.paramIsNumber);
  EXPECT_EQ(show.param, "2");
}

// The first case begins with a valid "frames 2", which must be dropped too: a script with any
// fault yields no commands at all.
TEST(ScriptTest, TheFirstBadLineIsNamedAndNothingIsKept) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"frames 2\nfly away\n", "2: unknown command 'fly'"},
      {"frames 1.5\n", "1: frames needs a whole number, not '1.5'"},
      {"wait soon\n", "1: wait needs a number of seconds, not 'soon'"},
      {"wait -1\n", "1: wait needs a number of seconds, not '-1'"},
      {"# c\nhold Exit\n", "2: hold needs PATH SECONDS"},
      {"drag List 10\n", "1: drag needs PATH DX DY"},
      {"key Enter\n", "1: key knows only Escape, not 'Enter'"},
      {"expect-window UIMainMapWindow open\n", "1: expect-window needs NAME active|hidden"},
      {"tap\n", "1: tap needs an argument"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedScript script = ParseScript(c.text);
    EXPECT_EQ(script.error, c.error);
    EXPECT_TRUE(script.commands.empty());
  }
}

}  // namespace
