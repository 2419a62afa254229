/*
 * Checks how guide steps from an XML file are joined into chains and how single step fields are
 * read. The first step in file order that no chain has taken starts a new chain, keyed by its id,
 * and nextid is followed among the remaining steps until it is -1 or empty. A broken link ends the
 * load but keeps the chains finished before it, while an unreadable entry ends it before any chain
 * is built. The tests share one singleton whose queues are handed out by pointer, so each test
 * loads its own file first and reads copies where the queue must stay whole.
 */
#include "config/GuideConfig.h"

#include <gmock/gmock.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ConfigTest.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Chains = std::map<int, std::vector<int>>;

namespace {

// A guide file of plain steps, each given as (id, nextid).
std::string Steps(std::initializer_list<std::pair<int, int>> steps) {
  std::string xml = "<guide>";
  // Type and content are always written, because a missing type logs an error and a missing
  // content ends the load, and either would blur a case that is only about links.
  for (auto [id, next] : steps)
    xml += "<step id=\"" + std::to_string(id) + "\" nextid=\"" + std::to_string(next) +
           "\" type=\"0\" content=\"c\"/>";
  return xml + "</guide>";
}

// The step ids of every stored chain with a key from -2 to 20.
Chains StoredChains() {
  Chains chains;
  // Chains outside this range go unnoticed, so the ids in a case must stay inside it. The upper
  // end takes in key 20, which the chain test loads beforehand, so a leftover from that load shows
  // up.
  for (int key = -2; key <= 20; ++key) {
    std::queue<GuideInfo>* queue = GuideConfig::Singleton()->GetGuideQueue(key);
    if (queue == nullptr) continue;
    // The entry is made before the loop, so a stored but empty queue appears as an empty list
    // instead of vanishing from the result.
    std::vector<int>& ids = chains[key];
    // Walks a copy, since popping through the returned pointer would use up the stored chain.
    for (std::queue<GuideInfo> copy = *queue; !copy.empty(); copy.pop())
      ids.push_back(copy.front().id);
  }
  return chains;
}

struct ChainCase {
  const char* name;
  // No file at all when absent.
  std::optional<std::string> xml;
  // The key is the id of the chain's first step, and the list gives the ids in the order they are
  // to be shown by the queue.
  Chains chains;
  std::vector<std::string> errors;
  // A fragment of the one failure logged; none when empty.
  std::string failure;
};

// In InterleavedChains, step 1 pulls step 3 forward, so step 2 is the next one left and starts the
// second chain with step 4. In FirstOfTwoStepsWithTheNextId, chain 1 takes the first step 2 and
// the other starts chain 2. The failures differ by who took the step: a step used by an earlier
// chain is no longer remaining, while one used by the same chain is reported as leading back, as
// with 2, 3, 4 and 3 again. Step 3 after a broken chain is never stored.
const ChainCase kChainCases[] = {
    {"ChainsInFileOrder", Steps({{1, 2}, {2, -1}, {5, -1}}), {{1, {1, 2}}, {5, {5}}}, {}, ""},
    {"LinksNotFileOrderGiveTheStepOrder",
     Steps({{1, 3}, {2, -1}, {3, 2}}),
     {{1, {1, 3, 2}}},
     {},
     ""},
    {"InterleavedChains",
     Steps({{1, 3}, {2, 4}, {3, -1}, {4, -1}}),
     {{1, {1, 3}}, {2, {2, 4}}},
     {},
     ""},
    {"EmptyNextIdEndsTheChain",
     R"(<g><s id="1" nextid="" type="0" content="c"/><s id="2" nextid="-1" type="0" content="c"/>
        </g>)",
     {{1, {1}}, {2, {2}}},
     {},
     ""},
    {"FirstOfTwoStepsWithTheNextId",
     Steps({{1, 2}, {2, -1}, {2, -1}}),
     {{1, {1, 2}}, {2, {2}}},
     {},
     ""},
    {"NextIdIntoAnEarlierChain",
     Steps({{1, -1}, {2, 1}, {3, -1}}),
     {{1, {1}}},
     {},
     "step 2 names the next step 1, which no remaining step has"},
    {"NextIdOfNoStep",
     Steps({{5, -1}, {1, 9}}),
     {{5, {5}}},
     {},
     "step 1 names the next step 9, which no remaining step has"},
    {"StepNamingItself",
     Steps({{1, -1}, {2, 2}, {3, -1}}),
     {{1, {1}}},
     {},
     "the chain of step 2 leads back to its step 2"},
    {"ChainLinkingBackIntoItself",
     Steps({{1, -1}, {2, 3}, {3, 4}, {4, 3}}),
     {{1, {1}}},
     {},
     "the chain of step 2 leads back to its step 3"},
    {"SecondChainWithTheSameKey",
     Steps({{1, -1}, {1, -1}, {3, -1}}),
     {{1, {1}}},
     {},
     "a second chain starts at step 1"},
    {"NonNumericIdIsZero",
     R"(<g><s id="one" nextid="-1" type="0" content="c"/></g>)",
     {{0, {0}}},
     {"StringToInt error from one"},
     ""},
    {"MissingTypeIsReported",
     R"(<g><s id="1" nextid="-1" content="c"/></g>)",
     {{1, {1}}},
     {"StringToInt error from "},
     ""},
    {"BadTruthValueStopsBeforeAnyChain",
     R"(<g><s id="1" nextid="-1" type="0" content="c"/>
        <s id="2" nextid="-1" type="0" bforce="yes" content="c"/></g>)",
     {},
     {},
     "entry 2: "},
    {"MissingContentStopsBeforeAnyChain",
     R"(<g><s id="1" nextid="-1" type="0" content="c"/><s id="2" nextid="-1" type="0"/></g>)",
     {},
     {},
     "entry 2: no attribute \"content\""},
    {"EmptyRootHasNoChains", "<g/>", {}, {}, ""},
    {"MalformedXml",
     R"(<g><s id="1" nextid="-1" type="0" content="c"></g>)",
     {},
     {},
     ".xml: malformed XML"},
    {"MissingFile", std::nullopt, {}, {}, "no root element"},
};

class GuideChainTest : public ConfigTest, public testing::WithParamInterface<ChainCase> {};

TEST_P(GuideChainTest, StoresTheChainsBeforeTheFirstBrokenOne) {
  const ChainCase& c = GetParam();
  GuideConfig* config = GuideConfig::Singleton();
  // Whatever was loaded before is replaced.
  config->ReInit(Write(Steps({{20, -1}})));
  // Drops what the preparing load logged, so the errors and exceptions below belong to the case's
  // file alone.
  capture.Clear();

  config->ReInit(c.xml ? Write(*c.xml) : MissingFile());

  // Equality of the whole map also proves that chain 20 from the preparing load is gone.
  EXPECT_EQ(StoredChains(), c.chains);
  EXPECT_EQ(Errors(), c.errors);
  if (c.failure.empty()) {
    EXPECT_THAT(Exceptions(), IsEmpty());
  } else {
    EXPECT_THAT(Exceptions(), ElementsAre(HasSubstr(c.failure)));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, GuideChainTest, testing::ValuesIn(kChainCases),
                         [](const testing::TestParamInfo<ChainCase>& info) {
                           return std::string(info.param.name);
                         });

struct TruthCase {
  const char* name;
  // The whole attribute, or nothing.
  const char* attribute;
  bool bforce;
};

// Absent and empty both mean false, and letter case is ignored. Other words, such as the yes in
// the chain cases, are a failure and not false.
const TruthCase kTruthCases[] = {
    {"Absent", "", false},
    {"Empty", R"(bforce="")", false},
    {"True", R"(bforce="true")", true},
    {"AnyCase", R"(bforce="TrUe")", true},
    {"False", R"(bforce="FALSE")", false},
};

class GuideTruthTest : public ConfigTest, public testing::WithParamInterface<TruthCase> {};

TEST_P(GuideTruthTest, ForcedStepFromATruthValue) {
  // The attribute is spliced in between type and content; the pieces around it bring the
  // separating blanks, so an empty one still leaves well-formed XML.
  GuideConfig::Singleton()->ReInit(Write(std::string(R"(<g><s id="1" nextid="-1" type="0" )") +
                                         GetParam().attribute + R"( content="c"/></g>)"));
  std::queue<GuideInfo>* queue = GuideConfig::Singleton()->GetGuideQueue(1);
  // A fatal check, because the next line dereferences the pointer.
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->front().bforce, GetParam().bforce);
}

INSTANTIATE_TEST_SUITE_P(Values, GuideTruthTest, testing::ValuesIn(kTruthCases),
                         [](const testing::TestParamInfo<TruthCase>& info) {
                           return std::string(info.param.name);
                         });

class GuideConfigTest : public ConfigTest {};

// The raw strings put the backslashes into the file as they stand here. Pairs shrink from left to
// right: the three before Item become one for the pair plus the one left over, so two remain. In
// the content, #$ and $# turn into angle brackets, the blank into a no-break space, and
// backslash-n into a real line break.
TEST_F(GuideConfigTest, StepFieldsWithBackslashesUndoubledAndContentConverted) {
  GuideConfig::Singleton()->ReInit(Write(
      R"(<g><s id="1" nextid="-1" type="0" targetname="UI\\Map\\\Item" prefabname="Prefabs\\Hint"
           content="tap #$b$#here#$/b$#\nnow"/></g>)"));

  std::queue<GuideInfo>* queue = GuideConfig::Singleton()->GetGuideQueue(1);
  ASSERT_NE(queue, nullptr);
  const GuideInfo& step = queue->front();
  EXPECT_EQ(step.nextid, -1);
  EXPECT_EQ(step.targetname, R"(UI\Map\\Item)");
  EXPECT_EQ(step.prefabname, R"(Prefabs\Hint)");
  EXPECT_EQ(step.content, "tap\u00a0<b>here</b>\nnow");
}

// Steps writes neither attribute, and unlike a missing content this is no failure.
TEST_F(GuideConfigTest, MissingTargetAndHintAreEmpty) {
  GuideConfig::Singleton()->ReInit(Write(Steps({{1, -1}})));
  std::queue<GuideInfo>* queue = GuideConfig::Singleton()->GetGuideQueue(1);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->front().targetname, "");
  EXPECT_EQ(queue->front().prefabname, "");
}

// GetGuideQueue gives access to the stored queue itself, so a pop lasts until the next load. The
// key does not follow the front step: after step 2 is popped, step 3 is still found under key 2,
// and key 3 has no chain.
TEST_F(GuideConfigTest, StepsTakenFromTheQueueAreGoneForLaterCalls) {
  GuideConfig::Singleton()->ReInit(Write(Steps({{1, -1}, {2, 3}, {3, -1}})));

  GuideConfig::Singleton()->GetGuideQueue(1)->pop();
  GuideConfig::Singleton()->GetGuideQueue(2)->pop();

  EXPECT_TRUE(GuideConfig::Singleton()->GetGuideQueue(1)->empty());
  EXPECT_EQ(GuideConfig::Singleton()->GetGuideQueue(2)->front().id, 3);
  EXPECT_EQ(GuideConfig::Singleton()->GetGuideQueue(3), nullptr);
}

}  // namespace
