/*
 * Checks that the clips named by the shipped talk table, plus four fixed names, load and decode to
 * more than 0.02 seconds of sound. The names are read straight from the XML on disk, while the
 * clips go through the resource loader, so the fixture registers the decoders and sets the
 * resource root before a test body runs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_decoder.h"
#include "engine/platform/xml.h"
#include "engine/resources/resources.h"
#include "support/engine_fixture.h"

namespace {

const std::string kAssets = READINGMAP_ASSETS_DIR;

// Every clip the talk table names, then the ones the screens name.
std::vector<std::string> ShippedNames() {
  std::ifstream in(kAssets + "/StreamingAssets/Config/talk.xml", std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  std::vector<std::string> names;
  for (const engine::XmlElement& item : engine::XmlDocument::Parse(text).Root()->ChildElements()) {
    // An item without an audio attribute adds no name. Duplicates are kept.
    if (auto audio = item.Attribute("audio")) names.push_back(*audio);
  }
  names.insert(names.end(), {"bgm", "welcome", "getaward", "click"});
  return names;
}

class ShippedSounds : public EngineTest {
 protected:
  void SetUp() override {
    engine::RegisterClipDecoders();
    engine::Resources::SetRoot(kAssets + "/Resources");
  }
  void TearDown() override {
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot("");
    EngineTest::TearDown();
  }
};

TEST_F(ShippedSounds, EveryNamedClipIsBuiltAndDecodes) {
  std::vector<std::string> names = ShippedNames();
  // The fixed list alone gives 4 names, so a talk table that yields none fails here.
  ASSERT_GT(names.size(), 4u);
  for (const std::string& name : names) {
    auto clip =
        engine::Resources::Load<engine::AudioClip>("Audio/" + name, engine::AssetKind::AudioClip);
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->length(), 0.02) << name;
  }
}

}  // namespace
