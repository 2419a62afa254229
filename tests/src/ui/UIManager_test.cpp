/*
 * Exercises the window manager with real prefabs under a test root. Showing a window loads it on
 * first use, registers it by its bare name, raises it above its siblings and, if it asks for back,
 * pushes it on a stack. Hiding, going back and destroying then act on the registry, the stack and
 * the broadcast subscribers, which the tests inspect separately. Probe windows record the calls
 * they receive, and destroyed objects linger until a frame is stepped, so several tests check both
 * before and after that frame.
 */
#include "ui/UIManager.h"

// Sections: creating and showing · lookups · hiding and destroying · the back stack · broadcasts.

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "engine/scene/scene.h"

namespace {

using Calls = std::vector<std::string>;
using engine::LogType;

class UIManagerTest : public WindowTest {
 protected:
  // Goes through the manager's public call, so the registry, stack and log change as they would
  // for a real caller. An omitted parameter arrives as an empty any.
  ProbeWindow* Show(const std::string& path, std::any param = {}) {
    return Probed(manager.ShowWindow(path, std::move(param)));
  }
  std::vector<std::string> LogLines() const { return log.texts(LogType::Log); }
  std::size_t StackSize() const { return manager.CurrentQueue().size(); }

  LogCapture log;
};

// ---- creating and showing -----------------------------------------------------------------------

TEST_F(UIManagerTest, TheFirstShowOfABareNameLoadsRegistersAndShowsTheWindow) {
  ProbeWindow* window = Show("TestWindow", 5);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->gameObject().name(), "TestWindow");
  EXPECT_EQ(window->transform().parent(), &rootObject->transform());
  // In the template's layout: it fills the root.
  auto& rect = static_cast<engine::RectTransform&>(window->transform());
  // World corners run from the bottom left clockwise, so indexes 0 and 2 are opposite corners and
  // fix the whole rectangle at 750 by 1334.
  EXPECT_EQ(rect.GetWorldCorners()[0], engine::Vector3(0, 0, 0));
  EXPECT_EQ(rect.GetWorldCorners()[2], engine::Vector3(750, 1334, 0));
  // Init ran while the manager deactivated the new instance, before the show.
  EXPECT_EQ(window->calls, (Calls{"Init:active", "Show", "OnShow"}));
  EXPECT_EQ(std::any_cast<int>(window->m_Param_), 5);
  EXPECT_TRUE(window->activeInHierarchy());
  ASSERT_EQ(manager.Windows().size(), 1u);
  EXPECT_EQ(LogLines(), Calls{"ShowWindow WindowName=TestWindow"});

  // The second show finds the registered window: the same instance returns, Init does not run
  // again and only the parameter is replaced.
  EXPECT_EQ(Show("TestWindow", 6), window);
  EXPECT_EQ(window->initCount, 1);
  EXPECT_EQ(std::any_cast<int>(window->m_Param_), 6);
  EXPECT_EQ(manager.Windows().size(), 1u);
}

TEST_F(UIManagerTest, AWindowGivenByPathIsKnownByItsBareName) {
  const std::string path = "Prefabs/UI/Common/TestLoaderWindow";
  ProbeWindow* window = Show(path);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->gameObject().name(), "TestLoaderWindow");
  // GetWindow reduces a path to its last part before looking it up, so both forms find the same
  // window, whereas GetWindowActive takes its argument as it is.
  EXPECT_EQ(manager.GetWindow(path), window);
  EXPECT_EQ(manager.GetWindow("TestLoaderWindow"), window);
  EXPECT_FALSE(manager.GetWindowActive(path)) << "compares the whole text";
  EXPECT_TRUE(manager.GetWindowActive("TestLoaderWindow"));

  // HideWindow also accepts the full path, as the inactive bare name on the next line shows.
  manager.HideWindow(path);
  EXPECT_FALSE(manager.GetWindowActive("TestLoaderWindow"));
  EXPECT_EQ(LogLines(), Calls{"ShowWindow WindowName=TestLoaderWindow"});
}

TEST_F(UIManagerTest, FailedLoadsLogThePathAsTheCallerGaveIt) {
  // A failed show logs two lines: first the fault with the path as given, then the show with the
  // bare name. For a path with folders the two therefore name the window differently.
  const struct {
    const char* path;
    Calls lines;
  } cases[] = {
      {"Missing", {"prefab is not found! path=Missing", "ShowWindow WindowName=Missing"}},
      {"Prefabs/UI/Common/Missing",
       {"prefab is not found! path=Prefabs/UI/Common/Missing", "ShowWindow WindowName=Missing"}},
      {"TestNoWindow",
       {"WWindow is not found! path=TestNoWindow", "ShowWindow WindowName=TestNoWindow"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Removes the previous case's lines, since the comparison below is with the complete log.
    log.Clear();
    EXPECT_EQ(manager.ShowWindow(c.path), nullptr);
    EXPECT_EQ(LogLines(), c.lines);
    // A failed load must leave no entry behind, or later lookups and backs would meet a window
    // that does not exist.
    EXPECT_TRUE(manager.Windows().empty());
    EXPECT_EQ(StackSize(), 0u);
  }
  // The instance without a window stays where it was made.
  EXPECT_NE(rootObject->transform().Find("TestNoWindow(Clone)"), nullptr);
}

TEST_F(UIManagerTest, AddWindowOutsideTheRegistry) {
  // With false the window is started but left inactive and unregistered, so the manager cannot
  // find it by name and the caller has to keep the pointer.
  WWindow* window = manager.AddWindow("TestPlainWindow", false);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->gameObject().activeSelf());
  EXPECT_TRUE(window->IsStart());
  EXPECT_TRUE(manager.Windows().empty());
  EXPECT_EQ(manager.GetWindow("TestPlainWindow"), nullptr);
}

TEST_F(UIManagerTest, AShownWindowIsDrawnAboveTheOthers) {
  ProbeWindow* first = Show("TestWindow");
  ProbeWindow* second = Show("TestOtherWindow");
  const int last = rootObject->transform().childCount() - 1;
  EXPECT_EQ(second->transform().GetSiblingIndex(), last);

  // Showing an already visible window still moves it to the last sibling position, which is drawn
  // on top.
  Show("TestWindow");
  EXPECT_EQ(first->transform().GetSiblingIndex(), last);
  EXPECT_EQ(UIManager::GetTopWindowIndex(), last);
}

TEST_F(UIManagerTest, ShowingNeverHidesAnotherWindow) {
  ProbeWindow* first = Show("TestWindow");
  ProbeWindow* second = Show("TestPlainWindow");
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_TRUE(second->activeInHierarchy());
}

// ---- lookups ------------------------------------------------------------------------------------

TEST_F(UIManagerTest, GetWindowAsItsClassLeavesHiddenWindowsOutUnlessAsked) {
  Show("TestWindow");
  EXPECT_NE(manager.GetWindow<ProbeWindow>("TestWindow", false), nullptr);
  manager.HideWindow("TestWindow");
  EXPECT_EQ(manager.GetWindow<ProbeWindow>("TestWindow", false), nullptr);
  EXPECT_NE(manager.GetWindow<ProbeWindow>("TestWindow", true), nullptr);
  // Unlike the plain GetWindow, this form does not shorten a path, so only the bare name matches.
  EXPECT_EQ(manager.GetWindow<ProbeWindow>("Prefabs/UI/TestWindow", true), nullptr);
  EXPECT_EQ(manager.GetWindow<ProbeWindow>("Missing", true), nullptr);
}

TEST_F(UIManagerTest, TheHighestWindowIsTheLastShownOneInHierarchyOrder) {
  EXPECT_EQ(manager.GetCurrentHighestWindow(), std::nullopt);
  Show("TestWindow");
  Show("TestPlainWindow");
  Show("TestOtherWindow");
  EXPECT_EQ(manager.GetCurrentHighestWindow(), "TestOtherWindow");

  // The hidden window keeps its place in the hierarchy but is passed over, so the answer becomes
  // the last sibling still shown.
  manager.HideWindow("TestOtherWindow");
  EXPECT_EQ(manager.GetCurrentHighestWindow(), "TestPlainWindow");
}

TEST_F(UIManagerTest, ATopWindowIsDrawnLastInTheTopLayer) {
  for (const char* name : {"TestWindow", "TestOtherWindow"}) {
    // The flag is set on the instance after its first show, so the window is hidden and shown
    // again for the manager to place it by the new value.
    Show(name)->isTopWindow = true;
    manager.HideWindow(name);
  }
  ProbeWindow* first = Show("TestWindow");
  ProbeWindow* second = Show("TestOtherWindow");
  EXPECT_EQ(first->transform().parent(), &top->transform());
  // The top layer then holds just these two windows, so index 1 is the last place. Showing the
  // first again moves it there from index 0.
  EXPECT_EQ(second->transform().GetSiblingIndex(), 1);

  Show("TestWindow");
  EXPECT_EQ(first->transform().GetSiblingIndex(), 1);
}

TEST_F(UIManagerTest, WithoutARootThereIsNoHighestWindowAndNoTopIndex) {
  // Immediate destruction clears the current root at once, so no frame is needed before the
  // lookups. They have to cope with having no hierarchy.
  engine::DestroyImmediate(rootObject);
  EXPECT_EQ(WindowRoot::s_Current, nullptr);
  EXPECT_EQ(manager.GetCurrentHighestWindow(), std::nullopt);
  EXPECT_EQ(UIManager::GetTopWindowIndex(), 0);
}

TEST_F(UIManagerTest, UnknownNamesAnswerAbsentOrFalse) {
  // Hiding an unknown name and destroying a null window must both pass without effect.
  manager.HideWindow("Missing");
  manager.DestroyWindow(nullptr);
  EXPECT_EQ(manager.GetWindow("Missing"), nullptr);
  EXPECT_FALSE(manager.GetWindowActive("Missing"));
}

// ---- hiding and destroying ----------------------------------------------------------------------

TEST_F(UIManagerTest, HideWindowsHidesEveryRegisteredWindowAndKeepsTheStack) {
  ProbeWindow* first = Show("TestWindow");
  Show("TestImmediateWindow");
  ProbeWindow* plain = Show("TestPlainWindow");
  // Drops the calls made by the show, so what remains comes from the hide alone.
  plain->calls.clear();

  manager.HideWindows();
  EXPECT_FALSE(first->activeInHierarchy());
  EXPECT_EQ(plain->calls, Calls{"OnHide"});
  // The immediate window left the registry at the end of its hide.
  EXPECT_EQ(manager.Windows().size(), 2u);
  // The plain window does not ask for back and was never stacked. Hiding pops nothing, so the
  // other two entries remain, even that of the immediate window.
  EXPECT_EQ(StackSize(), 2u);
}

TEST_F(UIManagerTest, DestroyWindowsDestroysAtTheEndOfTheFrameAndDropsEverySubscriber) {
  engine::Ref<WWindow> first(Show("TestWindow"));
  engine::Ref<WWindow> second(Show("TestOtherWindow"));
  int external = 0;
  // This listener belongs to no window, yet destroying all windows removes it too. Code that
  // subscribes from outside has to subscribe again afterwards.
  manager.WindowEvent.Add([&](const std::string&) { ++external; });

  manager.DestroyWindows();
  EXPECT_TRUE(manager.Windows().empty());
  EXPECT_EQ(manager.WindowEvent.size(), 0u);
  // The registry is empty at once, but the object lives until the frame ends. The reference turns
  // false only after the step below.
  EXPECT_TRUE(first);
  StepFrames(1, 0.02);
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  manager.BroadCast("Escape");
  EXPECT_EQ(external, 0);

  ProbeWindow* again = Show("TestWindow");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(engine::Ref<WWindow>(again), first) << "a new instance";
}

TEST_F(UIManagerTest, DestroyWindowGoesByTheNameOfTheWindowsObject) {
  engine::Ref<WWindow> shown(Show("TestWindow"));
  WWindow* outside = manager.AddWindow("TestWindow", false);

  // The window passed in is not the registered one but shares its object name. The registry entry
  // is found by that name, so the registered window is the one that goes.
  manager.DestroyWindow(outside);
  EXPECT_EQ(manager.GetWindow("TestWindow"), nullptr);
  StepFrames(1, 0.02);
  EXPECT_FALSE(shown);
}

// ---- the back stack -----------------------------------------------------------------------------

TEST_F(UIManagerTest, GoingBackShowsTheWindowBeneathWithItsLastParameter) {
  ProbeWindow* first = Show("TestWindow", std::string("first"));
  ProbeWindow* second = Show("TestOtherWindow");
  EXPECT_EQ(StackSize(), 2u);
  first->calls.clear();

  // Going back hides this window, removes its entry and shows the one beneath with the parameter
  // it was last given. The window beneath is reused, so there is no Init among its calls.
  second->ToBack();
  EXPECT_FALSE(second->activeInHierarchy());
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_EQ(first->calls, (Calls{"Show", "OnShow"}));
  EXPECT_EQ(std::any_cast<std::string>(first->m_Param_), "first");
  EXPECT_EQ(StackSize(), 1u);
}

TEST_F(UIManagerTest, AWindowShownTwiceNeedsTwoBacks) {
  ProbeWindow* window = Show("TestWindow");
  Show("TestWindow");
  EXPECT_EQ(StackSize(), 2u);

  // Both stack entries are the same window. The first back hides it and then shows it again as the
  // window beneath; the second finds nothing left and leaves it hidden.
  window->ToBack();
  EXPECT_EQ(StackSize(), 1u);
  EXPECT_TRUE(window->activeInHierarchy()) << "it is the window beneath itself";
  window->ToBack();
  EXPECT_EQ(StackSize(), 0u);
  EXPECT_FALSE(window->activeInHierarchy());
}

TEST_F(UIManagerTest, PoppingTheLastWindowShowsNothing) {
  ProbeWindow* window = Show("TestWindow");
  window->calls.clear();
  // Popping removes the entry only: with nothing beneath there is nothing to show, and the popped
  // window is not hidden either. A further pop on the empty stack has no effect.
  manager.PopWindow();
  EXPECT_EQ(StackSize(), 0u);
  EXPECT_TRUE(window->calls.empty());
  manager.PopWindow();
  EXPECT_EQ(StackSize(), 0u);
}

TEST_F(UIManagerTest, AWindowWithoutBackGoesBackWithoutTouchingTheStack) {
  ProbeWindow* first = Show("TestWindow");
  ProbeWindow* plain = Show("TestPlainWindow");
  EXPECT_EQ(StackSize(), 1u);
  first->calls.clear();

  // The window never entered the stack, so going back only hides it. A pop here would remove the
  // first window's entry and lose its way back.
  plain->ToBack();
  EXPECT_FALSE(plain->activeInHierarchy());
  EXPECT_EQ(StackSize(), 1u);
  EXPECT_TRUE(first->calls.empty());
}

// A destroyed window is dropped from the stack as soon as the stack is read, also while its
// object still waits for the end of the frame.
TEST_F(UIManagerTest, ADestroyedWindowIsNeverShownAgainFromTheStack) {
  const struct {
    const char* name;
    std::function<void(UIManager&, WWindow&)> destroy;
    bool stepFrame;
  } cases[] = {
      {"DestroyWindow, same frame", [](UIManager& m, WWindow& w) { m.DestroyWindow(&w); }, false},
      {"DestroyWindow, frame ended", [](UIManager& m, WWindow& w) { m.DestroyWindow(&w); }, true},
      {"DestroyWindows, same frame", [](UIManager& m, WWindow&) { m.DestroyWindows(); }, false},
      {"destroyed by the engine", [](UIManager&, WWindow& w) { engine::Destroy(&w.gameObject()); },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Ref<WWindow> beneath(Show("TestWindow"));
    ProbeWindow* onTop = Show("TestOtherWindow");
    // Calls from the setup are dropped, so any call left later means the destroyed window was
    // shown again.
    Probed(beneath.get())->calls.clear();

    c.destroy(manager, *beneath);
    // DestroyWindows also destroys the window on top, so that case must not step the frame: the
    // next line still uses its pointer.
    if (c.stepFrame) StepFrames(1, 0.02);
    onTop->ToBack();
    // In the same-frame cases the object may still exist, and only then can its calls be read.
    if (beneath) {
      EXPECT_TRUE(Probed(beneath.get())->calls.empty());
    }
    // Going back removed the top entry, and the destroyed one beneath was dropped along with it.
    EXPECT_EQ(StackSize(), 0u);

    // The cases share one manager, so what is left is destroyed and the frame ended before the
    // next case shows the same names.
    manager.DestroyWindows();
    StepFrames(1, 0.02);
  }
}

TEST_F(UIManagerTest, AnImmediateWindowGoesAtTheEndOfItsHideAndComesBackAsANewInstance) {
  ProbeWindow* beneath = Show("TestWindow");
  engine::Ref<WWindow> first(Show("TestImmediateWindow"));
  beneath->calls.clear();

  // The window is set to be destroyed on hide, so it leaves the registry during this call, and the
  // one beneath is shown in the same step.
  first->ToBack();
  EXPECT_EQ(manager.GetWindow("TestImmediateWindow"), nullptr);
  EXPECT_TRUE(beneath->activeInHierarchy());
  EXPECT_EQ(beneath->calls, (Calls{"Show", "OnShow"}));

  // Shown again before the old instance's object is gone: the new one must survive it.
  engine::Ref<WWindow> second(Show("TestImmediateWindow"));
  // The old object is destroyed in this frame while a new window holds the same name. Its late
  // cleanup must not take the new window's registry entry away.
  StepFrames(1, 0.02);
  EXPECT_FALSE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(manager.GetWindow("TestImmediateWindow"), second.get());
  EXPECT_TRUE(second->activeInHierarchy());
}

// ---- broadcasts ---------------------------------------------------------------------------------

TEST_F(UIManagerTest, AWindowHearsBroadcastsOncePerShowUntilItHides) {
  ProbeWindow* window = Show("TestPlainWindow");
  // Each show subscribes the window again, even when it is already visible, so one broadcast
  // reaches it twice.
  Show("TestPlainWindow");
  window->calls.clear();

  manager.BroadCast("Escape");
  EXPECT_EQ(window->calls, (Calls{"OnBroadCast:Escape", "OnBroadCast:Escape"}));

  window->calls.clear();
  // One hide removes one of the two subscriptions, so the window still hears the next broadcast
  // once although it is hidden. The second hide removes the other.
  window->Hide();
  manager.BroadCast("Escape");
  EXPECT_EQ(window->calls, (Calls{"OnHide", "OnBroadCast:Escape"}));

  window->calls.clear();
  window->Hide();
  manager.BroadCast("Escape");
  EXPECT_EQ(window->calls, Calls{"OnHide"});
}

TEST_F(UIManagerTest, BroadcastsReachTheShownWindowsInTheOrderTheyWereShown) {
  std::vector<std::string> heard;
  manager.WindowEvent.Add([&](const std::string& param) { heard.push_back("first:" + param); });
  ProbeWindow* window = Show("TestPlainWindow");
  manager.WindowEvent.Add([&](const std::string& param) { heard.push_back("last:" + param); });

  manager.BroadCast("Escape");
  EXPECT_EQ(heard, (Calls{"first:Escape", "last:Escape"}));
  EXPECT_EQ(window->calls.back(), "OnBroadCast:Escape");
  // The listeners refer to the local vector above, and the manager outlives this function, so they
  // are removed before the vector goes.
  manager.WindowEvent.RemoveAll();
}

TEST_F(UIManagerTest, ADestroyedWindowLeavesTheBroadcast) {
  Show("TestPlainWindow");
  Show("TestPlainWindow");
  // The window was shown twice and so holds two subscriptions. Destroying it has to remove both,
  // or a broadcast would call into a destroyed object.
  ASSERT_EQ(manager.WindowEvent.size(), 2u);
  manager.DestroyWindow(manager.GetWindow("TestPlainWindow"));
  StepFrames(1, 0.02);
  EXPECT_EQ(manager.WindowEvent.size(), 0u);
}

}  // namespace
