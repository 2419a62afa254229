/*
 * Runs the address configuration loader over small XML files and checks three results of each
 * load: the two stored addresses, the plain log lines and the logged exceptions. A single
 * parameterized test walks the case table. The singleton keeps its state between tests, so the
 * test first loads a known pair of addresses and clears the capture. Together the cases pin the
 * order of work: the CDN address is looked up, stored and logged before the server address, and a
 * failure leaves in place what was stored up to then.
 */
#include "config/GameConfig.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "ConfigTest.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Strings = std::vector<std::string>;

namespace {

struct LoadCase {
  const char* name;
  // No file at all when absent.
  std::optional<std::string> xml;
  // Absent and empty are told apart here: a tag without baseurl must make the getter return no
  // value, while baseurl="" must give an empty string.
  std::optional<std::string> cdn;
  std::optional<std::string> server;
  // Compared whole and in order, so an extra or swapped line fails the case.
  Strings logLines;
  // A fragment of the one failure logged; none when empty.
  std::string failure;
};

// Every load starts from these addresses, so a case shows what it overwrites and what it keeps.
constexpr const char* kPrevious =
    R"(<config><cdnurl baseurl="old-cdn"/><serverurl baseurl="old-server"/></config>)";

// MissingCdnSkipsServer has a usable server entry and still expects old-server, because the load
// ends at the missing CDN tag. MissingServerKeepsCdn expects the mix of c and old-server, because
// the CDN address was stored before the failure.
const LoadCase kCases[] = {
    {"BothAddresses",
     R"(<config><cdnurl baseurl="http://127.0.0.1:8080/cdn/"/>
        <serverurl baseurl="http://127.0.0.1:8080"/></config>)",
     "http://127.0.0.1:8080/cdn/",
     "http://127.0.0.1:8080",
     {"CDNBaseUrl http://127.0.0.1:8080/cdn/", "ServerBaseUrl http://127.0.0.1:8080"},
     ""},
    {"ServerBeforeCdnStillLogsCdnFirst",
     R"(<any><serverurl baseurl="s"/><cdnurl baseurl="c"/></any>)",
     "c",
     "s",
     {"CDNBaseUrl c", "ServerBaseUrl s"},
     ""},
    {"FirstOfTwoCdnWins",
     R"(<config><cdnurl baseurl="first"/><cdnurl baseurl="second"/><serverurl baseurl="s"/>
        </config>)",
     "first",
     "s",
     {"CDNBaseUrl first", "ServerBaseUrl s"},
     ""},
    {"ValueTakenUntrimmed",
     R"(<config><cdnurl baseurl=" c "/><serverurl baseurl=""/></config>)",
     " c ",
     "",
     {"CDNBaseUrl  c ", "ServerBaseUrl "},
     ""},
    {"MissingBaseUrlMakesTheAddressAbsent",
     R"(<config><cdnurl/><serverurl baseurl="s"/></config>)",
     std::nullopt,
     "s",
     {"CDNBaseUrl ", "ServerBaseUrl s"},
     ""},
    {"NestedCdnIsNotFound",
     R"(<config><group><cdnurl baseurl="c"/></group><serverurl baseurl="s"/></config>)",
     "old-cdn",
     "old-server",
     {},
     "<cdnurl>"},
    {"TagIsCaseSensitive",
     R"(<config><CdnUrl baseurl="c"/><serverurl baseurl="s"/></config>)",
     "old-cdn",
     "old-server",
     {},
     "<cdnurl>"},
    {"MissingCdnSkipsServer",
     R"(<config><serverurl baseurl="s"/></config>)",
     "old-cdn",
     "old-server",
     {},
     "<cdnurl>"},
    {"MissingServerKeepsCdn",
     R"(<config><cdnurl baseurl="c"/></config>)",
     "c",
     "old-server",
     {"CDNBaseUrl c"},
     "<serverurl>"},
    {"EmptyRoot", "<config/>", "old-cdn", "old-server", {}, "<cdnurl>"},
    {"EmptyFile", "", "old-cdn", "old-server", {}, "no root element"},
    {"MalformedXml",
     R"(<config><cdnurl baseurl="c"></config>)",
     "old-cdn",
     "old-server",
     {},
     ".xml: malformed XML"},
    {"MissingFile", std::nullopt, "old-cdn", "old-server", {}, "no root element"},
};

class GameConfigLoadTest : public ConfigTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(GameConfigLoadTest, StoresAndLogsWhatTheFileReaches) {
  const LoadCase& c = GetParam();
  GameConfig* config = GameConfig::Singleton();
  // This load logs its own two address lines, so the capture must be cleared after it and before
  // the load under test.
  config->ReInit(Write(kPrevious));
  capture.Clear();

  config->ReInit(c.xml ? Write(*c.xml) : MissingFile());

  EXPECT_EQ(config->DownLoadCDNURL(), c.cdn);
  EXPECT_EQ(config->ServerInterFaceBaseURL(), c.server);
  EXPECT_EQ(capture.texts(engine::LogType::Log), c.logLines);
  if (c.failure.empty()) {
    EXPECT_THAT(Exceptions(), IsEmpty());
  } else {
    EXPECT_THAT(Exceptions(), ElementsAre(HasSubstr(c.failure)));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, GameConfigLoadTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                           // GoogleTest uses this as part of the test name, so case names must be
                           // unique in the table and made of letters and digits.
                           return std::string(info.param.name);
                         });

}  // namespace
