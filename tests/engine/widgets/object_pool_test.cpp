/*
 * Checks a pool that copies template objects, takes the copies back and hands them out again. Each
 * test spawns from a detached template owned by the fixture, then looks at parents, active state
 * and the two counts. Spawning from an object also makes its name known, so spawning by name works
 * only after that and while the template lives. Copies move between the requested parent when out
 * and the pool's own object when waiting, which decides what is destroyed along with either.
 */
#include "engine/widgets/object_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/resources/prefab_reader.h"
#include "engine/scene/scene.h"
#include "engine/widgets/widget_prefab_readers.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::ObjectPool;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

// Counts the enable hooks its object runs, so reuse and activation show.
class EnableCounter : public engine::Cloneable<EnableCounter, engine::Behaviour> {
 public:
  int enabled = 0;

 protected:
  void OnEnable() override { ++enabled; }
};

// A pool in the scene, a detached template "Coin" (as a resource cache holds one) and a parent
// to spawn under.
class ObjectPoolTest : public EngineTest {
 protected:
  // The template gets a scale of 2 and the parent an offset of 100, so that a lost scale or a
  // mix-up of local and world position shows in the results.
  ObjectPoolTest() {
    pool = GameObject::Create("Pool")->AddComponent<ObjectPool>();
    coin = GameObject::CreateDetached("Coin");
    coin->transform().SetLocalScale({2, 2, 2});
    coin->AddComponent<EnableCounter>();
    parent = GameObject::Create("Slot");
    parent->transform().SetLocalPosition({100, 0, 0});
  }

  GameObject* SpawnCoin(const Vector3& at = {}) {
    return pool->Spawn(*coin, &parent->transform(), at, Quaternion::identity());
  }

  ObjectPool* pool = nullptr;
  // The test owns the template, since a detached object is not held by the scene. Resetting this
  // pointer is how a test unloads it.
  std::unique_ptr<GameObject> coin;
  GameObject* parent = nullptr;
};

TEST_F(ObjectPoolTest, SpawnsACopyUnderTheParentAtTheLocalPlace) {
  GameObject* copy = SpawnCoin({1, 2, 0});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Coin");
  EXPECT_EQ(copy->transform().parent(), &parent->transform());
  EXPECT_EQ(copy->transform().localPosition(), Vector3(1, 2, 0));
  // The place is given relative to the parent: 100 + 1 makes a world x of 101.
  EXPECT_EQ(copy->transform().position(), Vector3(101, 2, 0));
  EXPECT_EQ(copy->transform().localScale(), Vector3(2, 2, 2));
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_TRUE(pool->IsSpawned(*copy));
  // The pool refers to the template itself, not to a copy of it.
  EXPECT_EQ(pool->FindTemplate("Coin"), coin.get());
}

TEST_F(ObjectPoolTest, SpawnsByNameOnlyTemplatesItKnows) {
  EXPECT_FALSE(pool->HasTemplate("Coin"));
  EXPECT_EQ(pool->Spawn("Coin", &parent->transform(), {}, Quaternion::identity()), nullptr);

  // This spawn from the object is what teaches the pool the name; the same lookup failed just
  // before.
  SpawnCoin();
  GameObject* byName = pool->Spawn("Coin", nullptr, {5, 0, 0}, Quaternion::identity());
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->transform().parent(), nullptr);
  EXPECT_EQ(pool->spawnedCount(), 2u);
}

TEST_F(ObjectPoolTest, ADespawnedCopyWaitsInactiveUnderThePoolAndIsReused) {
  GameObject* copy = SpawnCoin();
  // Spoils the scale on purpose, so the later check for 2 shows that reuse restores the template's
  // value.
  copy->transform().SetLocalScale({5, 5, 5});
  auto* counter = copy->GetComponent<EnableCounter>();
  ASSERT_EQ(counter->enabled, 1);

  EXPECT_TRUE(pool->Despawn(*copy));
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->transform().parent(), &pool->transform());
  EXPECT_EQ(pool->despawnedCount(), 1u);
  EXPECT_FALSE(pool->Despawn(*copy)) << "already taken back";

  GameObject* again = SpawnCoin({3, 0, 0});
  EXPECT_EQ(again, copy);
  EXPECT_TRUE(again->activeSelf());
  EXPECT_EQ(again->transform().parent(), &parent->transform());
  EXPECT_EQ(again->transform().localScale(), Vector3(2, 2, 2));
  // Once for the first spawn and once for the reuse: a copy that comes back goes through its
  // enable hook again, so code there must cope with repeated runs.
  EXPECT_EQ(counter->enabled, 2);
  EXPECT_EQ(pool->despawnedCount(), 0u);
}

// The stranger bears the template's name, so a refusal shows that the pool goes by the object it
// handed out and not by its name. A refused object keeps its parent and stays active.
TEST_F(ObjectPoolTest, ObjectsItDidNotHandOutAreRefused) {
  GameObject* stranger = GameObject::Create("Coin", &parent->transform());
  EXPECT_FALSE(pool->Despawn(*stranger));
  EXPECT_EQ(stranger->transform().parent(), &parent->transform());
  EXPECT_TRUE(stranger->activeSelf());
}

TEST_F(ObjectPoolTest, DespawnAllTakesBackEveryCopyThatIsOut) {
  GameObject* first = SpawnCoin();
  GameObject* second = SpawnCoin();
  ASSERT_NE(first, second);

  pool->DespawnAll();
  EXPECT_EQ(pool->spawnedCount(), 0u);
  EXPECT_EQ(pool->despawnedCount(), 2u);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());
}

TEST_F(ObjectPoolTest, CopiesDestroyedElsewhereAreDroppedAndTheRestGoWithThePool) {
  Ref<GameObject> out(SpawnCoin());
  Ref<GameObject> waiting(SpawnCoin());
  // Moves this copy under the pool, out of reach of the parent that is destroyed next.
  pool->Despawn(*waiting);

  engine::DestroyImmediate(parent);
  EXPECT_FALSE(out);
  EXPECT_EQ(pool->spawnedCount(), 0u);
  // The destroyed copy must not be offered again; the pool hands out the one that was waiting.
  EXPECT_EQ(pool->Spawn("Coin", nullptr, {}, Quaternion::identity()), waiting.get());

  // Goes back under the pool first, so that destroying the pool's object takes it along.
  pool->Despawn(*waiting);
  engine::DestroyImmediate(&pool->gameObject());
  EXPECT_FALSE(waiting);
}

TEST_F(ObjectPoolTest, AnUnloadedTemplateIsForgotten) {
  SpawnCoin();
  // The pool does not keep the template alive. With it gone the name is unknown again, although a
  // copy is still out.
  coin.reset();
  EXPECT_FALSE(pool->HasTemplate("Coin"));
  EXPECT_EQ(pool->Spawn("Coin", nullptr, {}, Quaternion::identity()), nullptr);
}

// A second object with the same name replaces the first in lookups, while the copy made from the
// first still counts as spawned, giving 2.
TEST_F(ObjectPoolTest, ALaterTemplateOfTheSameNameTakesOver) {
  SpawnCoin();
  std::unique_ptr<GameObject> reloaded = GameObject::CreateDetached("Coin");
  pool->Spawn(*reloaded, nullptr, {}, Quaternion::identity());
  EXPECT_EQ(pool->FindTemplate("Coin"), reloaded.get());
  EXPECT_EQ(pool->spawnedCount(), 2u);
}

// Copying the component brings neither the known templates nor the record of copies that are out,
// so the two pools never claim the same object.
TEST_F(ObjectPoolTest, ACopiedPoolStartsEmpty) {
  SpawnCoin();
  ObjectPool* copy = engine::Instantiate(*pool);
  EXPECT_FALSE(copy->HasTemplate("Coin"));
  EXPECT_EQ(copy->spawnedCount(), 0u);
}

TEST_F(ObjectPoolTest, TemplatesAuthorAPool) {
  // The reader has to know the ObjectPool type before the JSON is read, and this fixture does not
  // register it.
  engine::RegisterWidgetPrefabReaders();
  constexpr std::string_view json = R"({"components": [{"type": "ObjectPool"}]})";
  std::unique_ptr<GameObject> prefab = engine::ReadPrefab(
      {reinterpret_cast<const std::uint8_t*>(json.data()), json.size()}, "Prefabs/UI/Pool");
  EXPECT_NE(prefab->GetComponent<ObjectPool>(), nullptr);
}

}  // namespace
