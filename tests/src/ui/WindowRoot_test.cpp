/*
 * Checks the state a WindowRoot sets up and shares: the static current root, the input switch
 * found through the "event" tag, and the pool made from a prefab. The fixture has already created
 * one root and stepped a frame, so tests start from a running root and add, destroy or replace
 * objects around it. Tests needing the pool template first point Resources at the shipped assets,
 * because the fixture's own folder does not hold it.
 */
#include "ui/WindowRoot.h"

#include <gtest/gtest.h>

#include <string>

#include "WindowFixture.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/widgets/object_pool.h"

namespace {

using engine::GameObject;
using engine::LogType;

using WindowRootTest = WindowTest;

// A newer root takes over as current, and destroying it leaves null instead of falling back to the
// older root, which still exists.
TEST_F(WindowRootTest, TheRootIsCurrentFromItsCreationUntilItsDestruction) {
  EXPECT_EQ(WindowRoot::s_Current, root);
  EXPECT_EQ(manager.m_gRootTrans.get(), &rootObject->transform());
  EXPECT_TRUE(canvas->dontDestroyOnLoad());
  EXPECT_TRUE(eventObject->dontDestroyOnLoad());

  GameObject* second = GameObject::Create("Second");
  auto* secondRoot = second->AddComponent<WindowRoot>();
  EXPECT_EQ(WindowRoot::s_Current, secondRoot) << "current once created";
  engine::DestroyImmediate(second);
  EXPECT_EQ(WindowRoot::s_Current, nullptr);
}

TEST_F(WindowRootTest, TheInputSwitchFollowsTheLastCall) {
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
  WindowRoot::SetEventSystemEnabled(false);
  // Off twice, then on once: the switch keeps a plain state, not a count of calls.
  WindowRoot::SetEventSystemEnabled(false);
  EXPECT_FALSE(eventObject->activeSelf());
  WindowRoot::SetEventSystemEnabled(true);
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
}

TEST_F(WindowRootTest, WithoutExactlyOneEventObjectTheSwitchDoesNothing) {
  const struct {
    const char* name;
    int eventObjects;
  } cases[] = {{"none", 0}, {"two", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the fixture's root and event object, so the tag search finds just the objects made
    // for this case.
    engine::Scene::Active().Clear();
    for (int i = 0; i < c.eventObjects; ++i) GameObject::Create("EventSystem")->SetTag("event");
    LogCapture log;
    GameObject::Create("UIWindowRoot")->AddComponent<WindowRoot>();
    StepFrames(1, 0.02);

    EXPECT_EQ(log.texts(LogType::Error), std::vector<std::string>{"can not find event system!"});
    WindowRoot::SetEventSystemEnabled(true);
    // With two tagged objects neither is picked, so the switch reads as off although both are
    // active.
    EXPECT_FALSE(WindowRoot::IsEventSystemEnabled());
  }
}

TEST_F(WindowRootTest, InitRootMakesOnePoolFromTheShippedTemplate) {
  engine::Resources::SetRoot(std::string(READINGMAP_ASSETS_DIR) + "/Resources");
  root->InitRoot();
  ASSERT_TRUE(root->UIPool);
  const engine::Ref<engine::ObjectPool> pool = root->UIPool;
  // The pool hangs under the canvas, next to the root and not below it.
  EXPECT_EQ(pool->transform().parent(), &canvas->transform());
  EXPECT_EQ(pool->gameObject().name(), "UIPool(Clone)");

  // A second call while the pool lives keeps the same one.
  root->InitRoot();
  EXPECT_EQ(root->UIPool, pool);

  // Whoever clears the client destroys the pool; the next call makes a fresh one.
  engine::DestroyImmediate(&pool->gameObject());
  root->InitRoot();
  ASSERT_TRUE(root->UIPool);
  EXPECT_NE(root->UIPool, pool);
}

TEST_F(WindowRootTest, AMissingPoolTemplateIsReported) {
  LogCapture log;
  root->InitRoot();
  EXPECT_FALSE(root->UIPool);
  EXPECT_EQ(log.texts(LogType::Error),
            std::vector<std::string>{"UIPool is not found! path=Prefabs/UI/UIPool/UIPool"});
}

TEST_F(WindowRootTest, TheRootForgetsItsPoolWhenDestroyed) {
  engine::Resources::SetRoot(std::string(READINGMAP_ASSETS_DIR) + "/Resources");
  root->InitRoot();
  // Held separately because the root component goes away with its object. The pool is a child of
  // the canvas, so destroying the root does not take it along.
  engine::Ref<engine::ObjectPool> pool = root->UIPool;
  engine::DestroyImmediate(rootObject);
  EXPECT_EQ(WindowRoot::s_Current, nullptr);
  EXPECT_TRUE(pool) << "the pool lives beside the root";
}

// Covers three places to find the rect: on the root's own object, on the canvas above a plain
// object, and nowhere, which gives null.
TEST_F(WindowRootTest, TheCanvasRectIsTheRootsOrItsNearestAncestors) {
  EXPECT_EQ(root->canvasRect(), &rootObject->transform());
  GameObject* plain = GameObject::Create("Plain", &canvas->transform());
  auto* plainRoot = plain->AddComponent<WindowRoot>();
  EXPECT_EQ(plainRoot->canvasRect(), &canvas->transform());
  EXPECT_EQ(GameObject::Create("Alone")->AddComponent<WindowRoot>()->canvasRect(), nullptr);
}

TEST_F(WindowRootTest, WithoutANotchTheRootKeepsItsAuthoredSize) {
  GameObject* fresh = Stretched("Fresh", canvas);
  auto* freshRect = static_cast<engine::RectTransform*>(&fresh->transform());
  // Stretched over the 1334 high canvas, a size delta of -10 gives a height of 1324; a root that
  // reset its size on starting would lose those 10 units.
  freshRect->SetSizeDelta({0, -10});
  fresh->AddComponent<WindowRoot>();
  StepFrames(1, 0.02);
  EXPECT_FLOAT_EQ(freshRect->rect().height, 1324);
}

}  // namespace
