/*
 * Covers which graphic a raycast picks and which pointer, drag and submit events follow from
 * queued input. The event tests queue raw input, let a frame process it, and compare the log that
 * the recorder components share. The table-driven tests call ResetUi and then BuildScene for each
 * row, so hover, press and scene state do not carry over.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/input.h"
#include "engine/platform/pointer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raycast.h"
#include "engine/ui/rect_mask.h"
#include "ui_test_scene.h"

namespace {

using engine::GameObject;
using engine::Pointer;
using engine::PointerButton;
using engine::PointerDevice;
using Log = std::vector<std::string>;

// Writes "<object>:<drag event>".
class DragRecorder : public engine::Cloneable<DragRecorder, engine::Behaviour>,
                     public engine::BeginDragHandler,
                     public engine::DragHandler,
                     public engine::EndDragHandler {
 public:
  // The log is borrowed from the fixture, and a PointerRecorder can write to the same one, which
  // is how the order of events across objects can be checked.
  explicit DragRecorder(Log* log) : log_(log) {}
  void OnBeginDrag(engine::PointerEventData&) override { Record("begin"); }
  void OnDrag(engine::PointerEventData&) override { Record("drag"); }
  void OnEndDrag(engine::PointerEventData&) override { Record("end"); }

 private:
  void Record(const char* event) { log_->push_back(gameObject().name() + ":" + event); }
  Log* log_;
};

// ---- raycasting ---------------------------------------------------------------------------------

// Back (0..300) with Child (50..150) inside, and Front (100..400) drawn after them; Edge sticks
// out of Back to the right (250..350 by 0..100).
class RaycastTest : public UiTest {
 public:
  RaycastTest() { BuildScene(); }

  // Creation order matters: Front comes after Back's whole subtree, so it is drawn over Back and
  // Child where they overlap. A child's x and y count from its parent. The members are public
  // because the set-up functions in the case table reach them from outside the class.
  void BuildScene() {
    back = Target("Back", nullptr, 0, 0, 300, 300);
    child = Target("Child", back, 50, 50, 100, 100);
    edge = Target("Edge", back, 250, 0, 100, 100);
    front = Target("Front", nullptr, 100, 100, 300, 300);
  }

  // A miss becomes the text "none", so hits and misses fit in one column of the table.
  std::string HitAt(float x, float y) {
    engine::Graphic* hit = engine::RaycastTopmost({x, y});
    return hit ? hit->gameObject().name() : "none";
  }

  GameObject* back;
  GameObject* child;
  GameObject* edge;
  GameObject* front;
};

const struct {
  const char* name;
  std::function<void(RaycastTest&)> setUp;
  float x, y;
  const char* hit;
} kRaycastCases[] = {
    {"ParentAlone", [](RaycastTest&) {}, 20, 20, "Back"},
    {"ChildOverItsParent", [](RaycastTest&) {}, 60, 60, "Child"},
    {"LaterSiblingOverEarlierSubtree", [](RaycastTest&) {}, 120, 120, "Front"},
    {"NothingThere", [](RaycastTest&) {}, 500, 500, "none"},
    {"NotARaycastTarget",
     [](RaycastTest& t) { t.front->GetComponent<engine::Image>()->SetRaycastTarget(false); }, 120,
     120, "Child"},
    {"DisabledGraphic",
     [](RaycastTest& t) { t.front->GetComponent<engine::Image>()->SetEnabled(false); }, 120, 120,
     "Child"},
    {"InactiveObject", [](RaycastTest& t) { t.front->SetActive(false); }, 120, 120, "Child"},
    {"GroupLettingRaycastsThrough",
     [](RaycastTest& t) { t.front->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false); },
     120, 120, "Child"},
    {"GroupIgnoringItsParentsBlocksAgain",
     [](RaycastTest& t) {
       // Back's group alone would let the ray through Child too, as the next case shows. Child's
       // own group cuts that inheritance and blocks with its default setting.
       t.back->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false);
       t.child->AddComponent<engine::CanvasGroup>()->SetIgnoreParentGroups(true);
     },
     60, 60, "Child"},
    {"GroupBlockingNothingBelowIt",
     [](RaycastTest& t) { t.back->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false); },
     60, 60, "none"},
    {"OutsideItsParentWithoutAMask", [](RaycastTest&) {}, 320, 50, "Edge"},
    {"ClippedByTheParentsMask", [](RaycastTest& t) { t.back->AddComponent<engine::RectMask>(); },
     320, 50, "none"},
    {"InsideTheParentsMask", [](RaycastTest& t) { t.back->AddComponent<engine::RectMask>(); }, 280,
     50, "Edge"},
    {"HigherSortedCanvasOnTop",
     [](RaycastTest& t) {
       // Popup covers (20, 20), where Back is hit otherwise. Making Overlay the first sibling
       // rules out hierarchy order as the reason for the hit, leaving the sorting order to decide.
       GameObject* overlay = GameObject::CreateWith<engine::RectTransform>("Overlay");
       overlay->AddComponent<engine::Canvas>()->SetSortingOrder(1);
       t.Target("Popup", overlay, 0, 0, 100, 100);
       // Drawn before the first canvas in the scene, yet sorted above it.
       overlay->transform().SetAsFirstSibling();
     },
     20, 20, "Popup"},
};

TEST_F(RaycastTest, PicksTheTopMostTargetThatBlocks) {
  for (const auto& c : kRaycastCases) {
    SCOPED_TRACE(c.name);
    // The fixture's constructor has already built a scene, so it is cleared even for the first
    // row. BuildScene then points the members at new objects before setUp changes them.
    ResetUi();
    BuildScene();
    c.setUp(*this);
    EXPECT_EQ(HitAt(c.x, c.y), c.hit);
  }
}

// ---- pointer events -----------------------------------------------------------------------------

// A at 0..100, B at 200..300 (both recorders), C an image inside A without handlers.
class PointerEventsTest : public UiTest {
 public:
  PointerEventsTest() { BuildScene(); }

  // Clearing the log here, after ResetUi in the table test, also drops whatever the previous row
  // recorded.
  void BuildScene() {
    log.clear();
    a = Target("A", nullptr, 0, 0, 100, 100);
    a->AddComponent<PointerRecorder>(&log);
    // C is hit in front of A but handles nothing, so its events have to climb to A.
    c = Target("C", a, 10, 10, 30, 30);
    b = Target("B", nullptr, 200, 0, 100, 100);
    b->AddComponent<PointerRecorder>(&log);
  }

  Log log;
  GameObject* a;
  GameObject* b;
  GameObject* c;
};

const struct {
  const char* name;
  std::function<void()> queue;
  Log expected;
} kClickCases[] = {
    {"TapOnA",
     [] {
       Pointer::QueueDown(PointerButton::Primary, 50, 50);
       Pointer::QueueUp(PointerButton::Primary, 50, 50);
     },
     {"A:enter", "A:down", "A:up", "A:click"}},
    {"DownOnAUpOnB",
     [] {
       // The up goes to A, which took the press, although the pointer is over B by then. B gets no
       // click because it never received the down.
       Pointer::QueueDown(PointerButton::Primary, 50, 50);
       Pointer::QueueMove(250, 50);
       Pointer::QueueUp(PointerButton::Primary, 250, 50);
     },
     {"A:enter", "A:down", "A:exit", "B:enter", "A:up"}},
    {"BackOnABeforeTheUp",
     [] {
       // Leaving A does not cancel the press: what counts for the click is that the release is
       // over A again.
       Pointer::QueueDown(PointerButton::Primary, 50, 50);
       Pointer::QueueMove(250, 50);
       Pointer::QueueMove(60, 50);
       Pointer::QueueUp(PointerButton::Primary, 60, 50);
     },
     {"A:enter", "A:down", "A:exit", "B:enter", "B:exit", "A:enter", "A:up", "A:click"}},
    {"SecondaryButton",
     [] {
       // The recorder writes a secondary click as "click2", while enter, down and up keep their
       // plain names.
       Pointer::QueueDown(PointerButton::Secondary, 50, 50);
       Pointer::QueueUp(PointerButton::Secondary, 50, 50);
     },
     {"A:enter", "A:down", "A:up", "A:click2"}},
    {"OnAChildWithoutHandlers",
     [] {
       Pointer::QueueDown(PointerButton::Primary, 20, 20);
       Pointer::QueueUp(PointerButton::Primary, 20, 20);
     },
     {"A:enter", "A:down", "A:up", "A:click"}},
    {"TouchLeavesOnRelease",
     [] {
       // A lifted finger no longer points anywhere, so the exit follows the click in the same
       // frame. A mouse stays over A and sends none.
       Pointer::QueueDown(PointerButton::Primary, 50, 50, PointerDevice::Touch);
       Pointer::QueueUp(PointerButton::Primary, 50, 50, PointerDevice::Touch);
     },
     {"A:enter", "A:down", "A:up", "A:click", "A:exit"}},
    {"UpWithoutDown", [] { Pointer::QueueUp(PointerButton::Primary, 50, 50); }, {"A:enter"}},
};

TEST_F(PointerEventsTest, ClicksOnlyWhenDownAndUpHitTheSameHandler) {
  for (const auto& c : kClickCases) {
    SCOPED_TRACE(c.name);
    ResetUi();
    BuildScene();
    Frame();
    c.queue();
    // The row's whole queue is handled in this one frame, so several moves and button changes must
    // be delivered one by one in queue order, not merged into a final state.
    Frame();
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(PointerEventsTest, HandlersSeeTheObjectUnderThePointer) {
  struct HitRecorder : engine::Cloneable<HitRecorder, engine::Behaviour>,
                       engine::PointerClickHandler {
    // The handler sits on A, yet hitObject names the object the ray struck, which may be a
    // descendant.
    void OnPointerClick(engine::PointerEventData& data) override { hit = data.hitObject->name(); }
    std::string hit;
  };
  auto* recorder = a->AddComponent<HitRecorder>();
  Frame();
  // (20, 20) lies in C, which spans 10 to 40, and the click climbs to A. (80, 80) misses C and
  // strikes A itself.
  Tap(20, 20);
  EXPECT_EQ(recorder->hit, "C");
  Tap(80, 80);
  EXPECT_EQ(recorder->hit, "A");
}

TEST_F(PointerEventsTest, AMovingInterfaceUnderAStillMouseSendsExit) {
  Frame();
  Pointer::QueueMove(50, 50);
  Frame();
  // No pointer input is queued after this move, so the exit can come only from testing the last
  // known position again each frame.
  static_cast<engine::RectTransform&>(a->transform()).SetAnchoredPosition({500, 0});
  Frame();
  EXPECT_EQ(log, (Log{"A:enter", "A:exit"}));
}

TEST_F(PointerEventsTest, NothingIsDeliveredWhileTheEventSystemIsInactive) {
  Frame();
  eventObject->SetActive(false);
  // This input has to be discarded, not held back: the two frames after reactivation would
  // otherwise deliver it late. There is not even an enter for A, and the later tap on B starts
  // without an exit from A.
  Tap(50, 50);
  eventObject->SetActive(true);
  Frame();
  Frame();
  EXPECT_TRUE(log.empty());
  Tap(250, 50);
  EXPECT_EQ(log, (Log{"B:enter", "B:down", "B:up", "B:click"}));
}

TEST_F(PointerEventsTest, AHandlerSwitchingInputOffStopsTheRestOfTheFrame) {
  auto* button = a->AddComponent<engine::Button>();
  button->onClick()->AddListener([this] { eventObject->SetActive(false); });
  Frame();
  Tap(50, 50);
  EXPECT_EQ(log, (Log{"A:enter", "A:down", "A:up", "A:click"}));
  log.clear();
  // Input queued while the event system is off is dropped even though it is switched on again
  // before the next frame runs.
  Pointer::QueueDown(PointerButton::Primary, 50, 50);
  Pointer::QueueUp(PointerButton::Primary, 50, 50);
  Pointer::QueueDown(PointerButton::Primary, 250, 50);
  Pointer::QueueUp(PointerButton::Primary, 250, 50);
  eventObject->SetActive(true);
  Frame();
  EXPECT_TRUE(log.empty());
  // There is no second "A:enter" because A still counts as hovered from the first tap. The click
  // switches the event system off again, so the tap on B that follows leaves no trace.
  Tap(50, 50);
  Tap(250, 50);
  EXPECT_EQ(log, (Log{"A:down", "A:up", "A:click"}));
}

// Item handles presses and its parent List handles drags. A move of 5 units from the press is too
// short to start a drag and one of 20 is enough. List then begins, Item gets its up early and
// loses its click, and the moves to 470 and 475 each give a drag. Item spans 400 to 500, so the
// pointer never leaves it and no exit is logged.
TEST_F(PointerEventsTest, ADragTakesThePressOverAndEndsWithTheRelease) {
  GameObject* list = Target("List", nullptr, 400, 0, 300, 300);
  list->AddComponent<DragRecorder>(&log);
  GameObject* item = Target("Item", list, 0, 0, 100, 100);
  item->AddComponent<PointerRecorder>(&log);
  Frame();
  Pointer::QueueDown(PointerButton::Primary, 450, 50);
  Pointer::QueueMove(455, 50);
  Pointer::QueueMove(470, 50);
  Pointer::QueueMove(475, 50);
  Pointer::QueueUp(PointerButton::Primary, 475, 50);
  Frame();
  EXPECT_EQ(log, (Log{"Item:enter", "Item:down", "List:begin", "Item:up", "List:drag", "List:drag",
                      "List:end"}));
}

TEST_F(PointerEventsTest, ReturnSubmitsToTheLastPressedControl) {
  auto* button = a->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick()->AddListener([&] { ++clicks; });
  Frame();
  Tap(50, 50);
  // The tap gives the first click and leaves A selected, so Return adds the second.
  engine::Input::QueueKeyDown(engine::KeyCode::Return);
  Frame();
  EXPECT_EQ(clicks, 2);
  // Tapping empty space clears the selection. The key is released before it is pressed again, so
  // the count stays at 2 for want of a selected control and not because the key was still held.
  Tap(500, 500);
  engine::Input::QueueKeyUp(engine::KeyCode::Return);
  engine::Input::QueueKeyDown(engine::KeyCode::Return);
  Frame();
  EXPECT_EQ(clicks, 2);
}

}  // namespace
