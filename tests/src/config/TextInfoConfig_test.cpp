/*
 * Checks the table of texts and the table of dialogs, which one ReInit call loads from two files,
 * the texts first. Both keep the entries before the first bad one, but they report it differently:
 * a bad text file is logged as an exception and ReInit returns, while a bad dialog file throws to
 * the caller. Hence the text tests always pass a valid dialog file and the dialog tests a valid
 * text file. The rest covers the conversion of markup and placeholders and the reading of numbers.
 */
#include "config/TextInfoConfig.h"

#include <gmock/gmock.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ConfigTest.h"
#include "engine/platform/exceptions.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Strings = std::vector<std::string>;

namespace {

// Loaded texts and dialog contents have this character where the file has a plain blank, so the
// expected strings must be pieced together with it.
constexpr const char* kNoBreakSpace = "\u00a0";
// Goes with each text file under test; a dialog file that failed would throw out of ReInit and end
// the test before its checks.
constexpr const char* kOneDialog =
    R"(<dialog><item enum="EXIT_GAME" buttontype="3" content="c" clicktoback="0"/></dialog>)";

// The texts a load leaves in the table, by id.
std::map<int, std::string> LoadedTexts() {
  std::map<int, std::string> texts;
  for (int id = 0; id < TEXT_TYPE_COUNT; ++id) {
    std::string text = TextInfoConfig::Singleton()->GetText(static_cast<TEXT_TYPE>(id));
    // A missing entry and one with an empty str look the same here, so the text cases use only
    // non-empty strings.
    if (!text.empty()) texts[id] = text;
  }
  return texts;
}

// ---- texts ----------------------------------------------------------------------------------

struct TextCase {
  const char* name;
  // No file at all when absent.
  std::optional<std::string> xml;
  // What must be left in the table after the load, including the entries read before a failure.
  std::map<int, std::string> texts;
  // A fragment of the one failure logged; none when empty.
  std::string failure;
};

// An id may be the exact member name or its decimal number, and both count as the same id: in
// RepeatedIdKeepsFirstAndStops, entry 2 says 0 and clashes with TEXT_INFO_CONFIRM. A number must
// belong to a member, so 21 is accepted while 22 and -1 are not. Entries are counted from 1 in the
// messages, and good entries after the bad one are not loaded. Malformed XML yields no text at
// all, not even from an entry that stands before the fault.
const TextCase kTextCases[] = {
    {"ByNameOrDecimalIdWhateverTheTags",
     R"(<t><a enum="TEXT_INFO_CONFIRM" str="OK"/><b enum="1" str="Cancel"/>
        <c enum="TEXT_INFO_UNLOCK_POP_1_TEXT" str="last"/></t>)",
     {{0, "OK"}, {1, "Cancel"}, {21, "last"}},
     ""},
    {"DeeperElementsAndTextIgnored",
     R"(<t>words<a enum="TEXT_INFO_CONFIRM" str="OK">inner<b enum="TEXT_INFO_CANCEL" str="no"/>
        </a></t>)",
     {{0, "OK"}},
     ""},
    {"RepeatedIdKeepsFirstAndStops",
     R"(<t><a enum="TEXT_INFO_CONFIRM" str="first"/><a enum="0" str="second"/>
        <a enum="TEXT_INFO_CANCEL" str="after"/></t>)",
     {{0, "first"}},
     "entry 2: id 0 is repeated"},
    {"MisspelledIdStops",
     R"(<t><a enum="TEXT_INFO_CONFIRM" str="OK"/><a enum="TEXT_INFO_CANCLE" str="x"/>
        <a enum="TEXT_INFO_DAY_TEXT" str="after"/></t>)",
     {{0, "OK"}},
     "entry 2: \"TEXT_INFO_CANCLE\" names no TEXT_TYPE member"},
    {"NameIsCaseSensitive",
     R"(<t><a enum="text_info_confirm" str="x"/></t>)",
     {},
     "names no TEXT_TYPE member"},
    {"IdOfNoMember", R"(<t><a enum="22" str="x"/></t>)", {}, "\"22\" names no TEXT_TYPE member"},
    {"NegativeId", R"(<t><a enum="-1" str="x"/></t>)", {}, "names no TEXT_TYPE member"},
    {"MissingEnum",
     R"(<t><a enum="0" str="OK"/><a str="x"/></t>)",
     {{0, "OK"}},
     "entry 2: no attribute \"enum\""},
    {"MissingStr",
     R"(<t><a enum="0" str="OK"/><a enum="1"/><a enum="2" str="after"/></t>)",
     {{0, "OK"}},
     "entry 2: no attribute \"str\""},
    {"EmptyRoot", "<t/>", {}, "no entries"},
    {"MalformedXml", R"(<t><a enum="0" str="OK"></t>)", {}, ".xml: malformed XML"},
    {"MissingFile", std::nullopt, {}, "no root element"},
};

class TextLoadTest : public ConfigTest, public testing::WithParamInterface<TextCase> {};

TEST_P(TextLoadTest, KeepsTheEntriesBeforeTheFirstBadOne) {
  const TextCase& c = GetParam();
  TextInfoConfig* config = TextInfoConfig::Singleton();
  // Whatever was loaded before is replaced.
  config->ReInit(Write(R"(<t><a enum="TEXT_INFO_MONEY_TEXT" str="old"/></t>)"), Write(kOneDialog));
  capture.Clear();

  // C++ leaves open which of the two Write calls runs first, so nothing here may depend on the
  // number in a file's name.
  config->ReInit(c.xml ? Write(*c.xml) : MissingFile(), Write(kOneDialog));

  // No case uses TEXT_INFO_MONEY_TEXT, so an old text that survived the load would appear as an
  // extra id.
  EXPECT_EQ(LoadedTexts(), c.texts);
  if (c.failure.empty()) {
    EXPECT_THAT(Exceptions(), IsEmpty());
  } else {
    EXPECT_THAT(Exceptions(), ElementsAre(HasSubstr(c.failure)));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, TextLoadTest, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& info) {
                           return std::string(info.param.name);
                         });

class TextInfoConfigTest : public ConfigTest {
 protected:
  // For tests about texts only; the dialog file is fixed so that it cannot fail the load.
  void LoadTexts(const std::string& xml) {
    TextInfoConfig::Singleton()->ReInit(Write(xml), Write(kOneDialog));
  }
};

// Loading turns blanks, the bracket markers and backslash-n into their final form but leaves %1
// standing. Only a request that brings values fills it in, so the stored text can serve later
// requests with other values.
TEST_F(TextInfoConfigTest, MarkupIsConvertedOnLoadAndPlaceholdersOnRequest) {
  LoadTexts(R"(<t><a enum="TEXT_INFO_DAY_TEXT" str="day %1 #$b$#now#$/b$#\nnext"/></t>)");
  TextInfoConfig* config = TextInfoConfig::Singleton();

  std::string converted =
      std::string("day") + kNoBreakSpace + "%1" + kNoBreakSpace + "<b>now</b>\nnext";
  EXPECT_EQ(config->GetText(TEXT_TYPE::TEXT_INFO_DAY_TEXT), converted);
  // An absent list of values acts like none given, and the placeholder stays.
  EXPECT_EQ(config->GetText(TEXT_TYPE::TEXT_INFO_DAY_TEXT, std::nullopt), converted);
  EXPECT_EQ(config->GetText(TEXT_TYPE::TEXT_INFO_DAY_TEXT, std::vector<std::any>{3}),
            std::string("day") + kNoBreakSpace + "3" + kNoBreakSpace + "<b>now</b>\nnext");
}

// Values for a text that is not loaded are no failure; the result is simply empty.
TEST_F(TextInfoConfigTest, TextWithoutEntryIsEmptyWithOrWithoutValues) {
  LoadTexts(R"(<t><a enum="TEXT_INFO_CONFIRM" str="OK"/></t>)");
  TextInfoConfig* config = TextInfoConfig::Singleton();

  EXPECT_EQ(config->GetText(TEXT_TYPE::TEXT_INFO_CANCEL), "");
  EXPECT_EQ(config->GetText(TEXT_TYPE::TEXT_INFO_CANCEL, std::vector<std::any>{3}), "");
}

// ---- dialogs --------------------------------------------------------------------------------

TEST_F(TextInfoConfigTest, DialogFieldsAsWrittenContentConverted) {
  TextInfoConfig* config = TextInfoConfig::Singleton();
  config->ReInit(Write("<t><a enum=\"0\" str=\"OK\"/></t>"),
                 Write(R"(<d><item enum="EXIT_GAME" buttontype="3" title="Leave #$b$#?"
                   content="Leave #$b$#now$#?\nSure" confirm="Yes %1" cancel="" clicktoback="1"/>
                   </d>)"));

  const Dialog* dialog = config->GetDialog(DIALOG_TYPE::EXIT_GAME);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->enumType, DIALOG_TYPE::EXIT_GAME);
  // The flags are compared as a number: the 3 in the file must equal CONFIRM and CANCEL combined.
  EXPECT_EQ(dialog->buttonType,
            static_cast<std::int32_t>(DIALOG_BOTTON_TYPE::CONFIRM | DIALOG_BOTTON_TYPE::CANCEL));
  // Only the content is converted; the title keeps its markers and the button texts keep %1.
  EXPECT_EQ(dialog->title, "Leave #$b$#?");
  // Each marker is replaced by itself, without looking for a partner, so the lone $# after now
  // becomes a closing bracket with no opening one.
  EXPECT_EQ(dialog->content, std::string("Leave") + kNoBreakSpace + "<b>now>?\nSure");
  EXPECT_EQ(dialog->confirm, "Yes %1");
  // An attribute that is present but empty gives an empty string, not an absent value.
  EXPECT_EQ(dialog->cancel, "");
  EXPECT_EQ(dialog->clicktoback, 1);
  EXPECT_THAT(Errors(), IsEmpty());
}

struct DialogCase {
  const char* name;
  std::string entry;
  std::int32_t buttonType;
  std::int32_t clicktoback;
  // The conversion failures logged.
  Strings errors;
};

// A number falls into one of three kinds. Missing or non-numeric gives 0 and logs an error with
// the text found, empty gives -1 with no error, and a readable one may have blanks around it and a
// plus sign, so " +7 " gives 7. An absent buttontype thus sets no flag, while an empty one gives
// -1.
const DialogCase kDialogCases[] = {
    {"NoButtonTypeSetsNoFlag",
     R"(<i enum="0" content="c" clicktoback="0"/>)",
     0,
     0,
     {"StringToInt error from "}},
    {"EmptyNumbersAreInvalid",
     R"(<i enum="0" buttontype="" content="c" clicktoback=""/>)",
     -1,
     -1,
     {}},
    {"NonNumericNumbers",
     R"(<i enum="0" buttontype="two" content="c" clicktoback="yes"/>)",
     0,
     0,
     {"StringToInt error from two", "StringToInt error from yes"}},
    {"BlanksAndSignAllowed",
     R"(<i enum="0" buttontype=" +7 " content="c" clicktoback="1"/>)",
     7,
     1,
     {}},
};

class DialogNumberTest : public ConfigTest, public testing::WithParamInterface<DialogCase> {};

TEST_P(DialogNumberTest, NumbersAreReadTolerantly) {
  const DialogCase& c = GetParam();
  TextInfoConfig* config = TextInfoConfig::Singleton();

  config->ReInit(Write("<t><a enum=\"0\" str=\"OK\"/></t>"), Write("<d>" + c.entry + "</d>"));

  const Dialog* dialog = config->GetDialog(DIALOG_TYPE::EXIT_GAME);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->buttonType, c.buttonType);
  EXPECT_EQ(dialog->clicktoback, c.clicktoback);
  EXPECT_EQ(Errors(), c.errors);
  // An unreadable number is logged at error level only; it neither throws nor stops the entry from
  // being stored.
  EXPECT_THAT(Exceptions(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Entries, DialogNumberTest, testing::ValuesIn(kDialogCases),
                         [](const testing::TestParamInfo<DialogCase>& info) {
                           return std::string(info.param.name);
                         });

// These three attributes are optional, and leaving them out must stay distinguishable from writing
// them empty.
TEST_F(TextInfoConfigTest, DialogTextsNotInTheFileStayAbsent) {
  TextInfoConfig::Singleton()->ReInit(Write("<t><a enum=\"0\" str=\"OK\"/></t>"),
                                      Write(kOneDialog));

  const Dialog* dialog = TextInfoConfig::Singleton()->GetDialog(DIALOG_TYPE::EXIT_GAME);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->title, std::nullopt);
  EXPECT_EQ(dialog->confirm, std::nullopt);
  EXPECT_EQ(dialog->cancel, std::nullopt);
}

struct BadDialogCase {
  const char* name;
  // No file at all when absent.
  std::optional<std::string> xml;
  // Whether EXIT_GAME can still be found after the failed load. It is true only where a good entry
  // for it stands before the bad one.
  bool exitGameStays;
  std::string failure;
};

// EXIT_GAME has the id 0, so entry 2 of the first case repeats it under its number, while 1
// belongs to no member. An entry without content is dropped whole, so MissingContent leaves no
// dialog although its id was readable.
const BadDialogCase kBadDialogCases[] = {
    {"RepeatedIdKeepsFirst",
     R"(<d><i enum="EXIT_GAME" buttontype="1" content="c" clicktoback="0"/>
        <i enum="0" buttontype="1" content="c" clicktoback="0"/></d>)",
     true, "entry 2: id 0 is repeated"},
    {"MisspelledIdAfterAGoodOne",
     R"(<d><i enum="EXIT_GAME" buttontype="1" content="c" clicktoback="0"/>
        <i enum="EXIT_GAMES" buttontype="1" content="c" clicktoback="0"/></d>)",
     true, "entry 2: \"EXIT_GAMES\" names no DIALOG_TYPE member"},
    {"IdOfNoMember", R"(<d><i enum="1" buttontype="1" content="c" clicktoback="0"/></d>)", false,
     "\"1\" names no DIALOG_TYPE member"},
    {"MissingContent", R"(<d><i enum="EXIT_GAME" buttontype="1" clicktoback="0"/></d>)", false,
     "entry 1: no attribute \"content\""},
    {"EmptyRoot", "<d></d>", false, "no entries"},
    {"MalformedXml", "<d><i enum=\"0\" content=\"c\"/>", false, ".xml: malformed XML"},
    {"MissingFile", std::nullopt, false, "no root element"},
};

class BadDialogTest : public ConfigTest, public testing::WithParamInterface<BadDialogCase> {};

TEST_P(BadDialogTest, FailureReachesTheCallerAfterTheTexts) {
  const BadDialogCase& c = GetParam();
  TextInfoConfig* config = TextInfoConfig::Singleton();

  // An exception of another type is not caught here and fails the test through GoogleTest.
  try {
    config->ReInit(Write("<t><a enum=\"0\" str=\"OK\"/></t>"),
                   c.xml ? Write(*c.xml) : MissingFile());
    // Reached only when ReInit returns normally. The failure is not fatal, so the checks below
    // still run and show the state of the tables.
    ADD_FAILURE() << "the dialog loading did not fail";
  } catch (const engine::FormatException& e) {
    EXPECT_THAT(e.what(), HasSubstr(c.failure));
  }

  // Other tests in the same process may have left an EXIT_GAME dialog in the singleton, so the
  // false cases also need the old dialogs to be dropped by the failing load.
  EXPECT_EQ(config->GetDialog(DIALOG_TYPE::EXIT_GAME) != nullptr, c.exitGameStays);
  // The texts were loaded before the dialogs and must survive the exception.
  EXPECT_EQ(config->GetText(TEXT_TYPE::TEXT_INFO_CONFIRM), "OK");
  EXPECT_THAT(Exceptions(), IsEmpty()) << "the caller reports it";
}

INSTANTIATE_TEST_SUITE_P(Files, BadDialogTest, testing::ValuesIn(kBadDialogCases),
                         [](const testing::TestParamInfo<BadDialogCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
