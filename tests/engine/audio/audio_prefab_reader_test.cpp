/*
 * Reads prefabs with an AudioSource from JSON text and checks the component they give, its
 * defaults and the messages for faulty input. The fixture registers the audio readers and installs
 * a resolver that answers clip lookups with its own clip. Read then turns text into a prefab,
 * which a test inspects directly or instantiates into the scene to play.
 */
#include "engine/audio/audio_prefab_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/platform/exceptions.h"
#include "engine/resources/prefab_reader.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "support/authored_faults.h"
#include "support/engine_fixture.h"

namespace {

using engine::AssetKind;
using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

// The path given here is the prefix of each message expected in kFaults.
std::unique_ptr<GameObject> Read(std::string_view json) {
  return engine::ReadPrefab({reinterpret_cast<const std::uint8_t*>(json.data()), json.size()},
                            "Prefabs/UI/Chest");
}

// Serves one clip at "Sounds/Open"; nothing else exists.
class AudioPrefabReaderTest : public EngineTest {
 protected:
  // Runs once for the suite, before the first prefab with an AudioSource is read.
  static void SetUpTestSuite() { engine::RegisterAudioPrefabReaders(); }

  AudioPrefabReaderTest() {
    engine::Resources::SetResolver([this](std::string_view path, AssetKind kind) {
      return path == "Sounds/Open" && kind == AssetKind::AudioClip
                 ? engine::Ref<engine::Object>(&clip)
                 : nullptr;
    });
  }
  // The resolver captures `this`, so it must go before the fixture and its clip do.
  void TearDown() override {
    engine::Resources::SetResolver(nullptr);
    EngineTest::TearDown();
  }

  // One second long: the 1.5-second step passes its end, and only a looping source is then still
  // playing.
  AudioClip clip{std::make_shared<const engine::ClipSamples>(
      engine::ClipSamples{100, 1, std::vector<float>(100, 0.5f)})};
};

TEST_F(AudioPrefabReaderTest, ACopyKeepsTheAuthoredSourceAndPlays) {
  std::unique_ptr<GameObject> prefab = Read(R"({"components": [
    {"type": "AudioSource", "clip": "Sounds/Open", "volume": 0.25, "loop": true}]})");
  GameObject* chest = engine::Instantiate(*prefab);
  auto* source = chest->GetComponent<AudioSource>();

  EXPECT_EQ(source->clip().get(), &clip);
  EXPECT_FLOAT_EQ(source->volume(), 0.25f);
  EXPECT_TRUE(source->loop());
  EXPECT_FALSE(source->isPlaying()) << "nothing plays on its own";
  source->Play();
  StepFrames(1, 1.5);
  EXPECT_TRUE(source->isPlaying()) << "a looping source outlasts its clip";
}

TEST_F(AudioPrefabReaderTest, DefaultsToASilentFullVolumeOneShot) {
  std::unique_ptr<GameObject> prefab = Read(R"({"components": [{"type": "AudioSource"}]})");
  auto* source = prefab->GetComponent<AudioSource>();

  EXPECT_FALSE(source->clip());
  EXPECT_FLOAT_EQ(source->volume(), 1);
  EXPECT_FALSE(source->loop());
}

// Each message joins the prefab path, the JSON pointer of the faulty value and the reason.
const struct {
  const char* name;
  std::string_view json;
  const char* message;
} kFaults[] = {
    {"MissingClip", R"({"components": [{"type": "AudioSource", "clip": "Sounds/None"}]})",
     "Prefabs/UI/Chest: /components/0/clip: no AudioClip at 'Sounds/None'"},
    {"NoPlayOnAwake", R"({"components": [{"type": "AudioSource", "playOnAwake": true}]})",
     "Prefabs/UI/Chest: /components/0/playOnAwake: unknown field 'playOnAwake'"},
};

TEST_F(AudioPrefabReaderTest, ReportsFaultsWithTheirPlace) {
  ExpectAuthoredFaults(kFaults, [&](const auto& json) { Read(json); });
}

}  // namespace
