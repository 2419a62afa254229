/*
 * Exercises a scrolling list that builds items through a factory callback, reuses those scrolled
 * off, snaps to pages and can be authored in a prefab. ListViewTest lays out a 300 x 300 viewport
 * whose sizes make each expected edge easy to compute, and its factory logs the indices the list
 * asks for. A test sets layout options, calls Init, then moves the content or the count and
 * compares shown indices with edge positions. ListViewSnapTest adds pointer drags and frame
 * stepping on top, while ListViewReaderTest goes from JSON text to a list or to an exact error
 * message.
 */
#include "engine/widgets/list_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../ui/ui_test_scene.h"
#include "engine/platform/exceptions.h"
#include "engine/platform/pointer.h"
#include "engine/resources/prefab_reader.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_prefab_readers.h"
#include "engine/widgets/widget_prefab_readers.h"

namespace {

using engine::GameObject;
using engine::ListArrangement;
using engine::ListItem;
using engine::ListView;
using engine::Pointer;
using engine::PointerButton;
using engine::RectTransform;
using engine::ScrollRect;

// A 300 x 300 viewport at the screen's corner with a scroll rect, a content and the list on
// it, and three inactive item templates below it: "Row" 300 x 100, "Tall" 300 x 250 and
// "Page" 300 x 300. The factory builds `templateFor(index)` and records the indices asked.
class ListViewTest : public UiTest {
 protected:
  // Init relies on what is set up here: the scroll rect has its content before the list is added,
  // and the three template names are registered before an item can be requested by name.
  ListViewTest() {
    viewport = Target("Viewport", nullptr, 0, 0, 300, 300);
    viewport->AddComponent<engine::RectMask>();
    scroll = viewport->AddComponent<ScrollRect>();
    GameObject* contentObject = Box("Content", viewport, 0, 0, 300, 300);
    scroll->SetContent(&static_cast<RectTransform&>(contentObject->transform()));
    list = viewport->AddComponent<ListView>();
    Box("Row", viewport, 0, 0, 300, 100);
    Box("Tall", viewport, 0, 0, 300, 250);
    Box("Page", viewport, 0, 0, 300, 300);
    list->SetItemTemplateNames({"Row", "Tall", "Page"});
  }

  // The arrangement is set before Init lays the items out. The factory looks up templateFor on
  // each call instead of copying it, so a test can swap templates after Init and see the new ones
  // at the next request.
  void Init(int count, ListArrangement arrangement = ListArrangement::TopToBottom) {
    list->SetArrangement(arrangement);
    engine::ListViewInitParams params = list->defaultInitParams();
    // With no margin, the shown items are exactly those that overlap the viewport. The default of
    // 50 would also bring in row 3, whose near edge lies at 300, inside 300 + 50.
    params.recycleMargin = 0;
    list->Init(
        count,
        [this](ListView& view, int index) -> ListItem* {
          asked.push_back(index);
          return view.NewListViewItem(templateFor(index));
        },
        params);
  }

  // Indices come out in the order the list holds its shown items, so comparing with a vector
  // checks the order as well as the set.
  std::vector<int> Shown() const {
    std::vector<int> indices;
    for (ListItem* item : list->shownItems()) indices.push_back(item->index());
    return indices;
  }

  RectTransform& content() const { return *list->content(); }
  // The top (or left) edge of a shown item in the viewport's space.
  float TopOf(int index) const {
    // Corner 1 is the top left and corner 0 the bottom left, with y growing upwards. The index
    // must be one that is shown, because GetShownItemByIndex gives null for the others and the
    // result is dereferenced here.
    return list->ItemCornersInViewport(*list->GetShownItemByIndex(index))[1].y;
  }
  float LeftOf(int index) const {
    return list->ItemCornersInViewport(*list->GetShownItemByIndex(index))[1].x;
  }

  GameObject* viewport = nullptr;
  ScrollRect* scroll = nullptr;
  ListView* list = nullptr;
  // Maps an index to the name of the template to build it from. Tests replace it to mix sizes, as
  // with "Tall" for even indices.
  std::function<std::string(int)> templateFor = [](int) { return "Row"; };
  // Grows with each factory call and is not emptied by Init, so a test that wants just the later
  // requests clears it first.
  std::vector<int> asked;
};

// Rows are 100 high, so 20 of them make a content of 2000 and the viewport holds rows 0 to 2. Row
// 3 starts exactly at the lower edge and does not count as overlapping.
TEST_F(ListViewTest, OnlyItemsOverlappingTheViewportExistAndScrolledOffOnesAreReused) {
  Init(20);
  EXPECT_TRUE(list->initialised());
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
  EXPECT_FLOAT_EQ(content().rect().height, 2000);
  EXPECT_FALSE(viewport->transform().Find("Row")->gameObject().activeSelf());
  ListItem* first = list->GetShownItemByIndex(0);
  first->SetInitHandlerCalled(true);

  // Moving the content up by 150 puts the span 150 to 450 in view: row 0 is gone, row 1 is half
  // visible and row 4 half entered. The frame that follows gives the list its chance to react.
  content().SetAnchoredPosition({0, 150});
  Frame();
  EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(list->GetShownItemByIndex(0), nullptr);
  EXPECT_EQ(list->GetShownItemByIndex(3), first) << "the item scrolled off is reused";
  // The flag stays with the item object and not with the index, so an item that comes back as row
  // 3 is still marked as set up.
  EXPECT_TRUE(first->initHandlerCalled());
  EXPECT_EQ(first->templateName(), "Row");
  // Four objects serve five requests: rows 1 and 2 stay, row 3 takes over the object of row 0, and
  // row 4 needs a new one.
  EXPECT_EQ(content().transform().childCount(), 4);
  EXPECT_FLOAT_EQ(TopOf(3), 300 - 300 + 150);
}

TEST_F(ListViewTest, ItemsOfDifferentSizesFollowEachOtherWithPaddingAndSpacing) {
  templateFor = [](int index) { return index % 2 == 0 ? "Tall" : "Row"; };
  list->SetPaddingStart(20);
  list->SetItemSpacing(10);
  Init(10);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1}));
  // Item 0 starts 20 below the top, at 280, and is 250 high, so it ends at 30. The spacing of 10
  // then puts the top of item 1 at 20.
  EXPECT_FLOAT_EQ(TopOf(0), 280);
  EXPECT_FLOAT_EQ(TopOf(1), 20);

  list->GetShownItemByIndex(1)->SetPadding(40);
  list->RefreshAllShownItems();
  EXPECT_FLOAT_EQ(TopOf(1), 20);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1})) << "the factory resets the padding to the spacing";

  list->MovePanelToItemIndex(5, 0);
  EXPECT_FLOAT_EQ(TopOf(5), 300);
}

// Before item 3 has been built its size is a guess, here 100 like the other rows. Its real size of
// 250 becomes known when it enters, and the extra 150 must go above it instead of pushing the
// items on screen.
TEST_F(ListViewTest, AnItemEnteringBeforeTheShownOnesKeepsThemInPlace) {
  templateFor = [](int index) { return index == 3 ? "Tall" : "Row"; };
  Init(10);
  list->MovePanelToItemIndex(4, 0);
  ASSERT_FLOAT_EQ(TopOf(4), 300);

  // Lowering y scrolls back towards the start, so item 4 drops from 300 to 250 and opens a gap of
  // 50 in which item 3 has to appear.
  content().SetAnchoredPosition(content().anchoredPosition() - engine::Vector2(0, 50));
  Frame();
  EXPECT_FLOAT_EQ(TopOf(4), 250) << "item 3 measured 250, not 100, above item 4";
  EXPECT_FLOAT_EQ(list->ItemCornersInViewport(*list->GetShownItemByIndex(3))[0].y, 250);
}

// For 20 rows of 100, the expected position is index * 100 - offset, kept between 0 and 2000 - 300
// = 1700. The index is first clamped to 0 to 19: 99 becomes 19, and 1900 - 250 gives 1650.
const struct {
  const char* name;
  int index;
  float offset;
  float contentY;
} kMoves[] = {
    {"ToTheTop", 5, 0, 500},
    {"WithAnOffset", 5, 50, 450},
    {"NegativeOffsetCountsAsZero", 5, -30, 500},
    {"PastTheLastGoesToTheLast", 99, 250, 1650},
    {"NoFurtherThanTheContentAllows", 19, 0, 1700},
    {"NegativeIndexGoesToTheFirst", -4, 0, 0},
};

TEST_F(ListViewTest, MovePanelToItemIndexPutsTheItemAtTheOffset) {
  Init(20);
  for (const auto& c : kMoves) {
    SCOPED_TRACE(c.name);
    list->MovePanelToItemIndex(c.index, c.offset);
    EXPECT_FLOAT_EQ(list->contentAnchoredPosition().y, c.contentY);
    // The cast rounds down to the row that crosses the top edge. For 450 that is row 4, whose top
    // lies at 300 - (400 - 450) = 350, so 50 of it is cut off.
    int first = static_cast<int>(c.contentY / 100);
    EXPECT_EQ(Shown().front(), first);
    EXPECT_FLOAT_EQ(TopOf(first), 300 - (first * 100 - c.contentY));
  }
}

// The content moves the other way in this arrangement: going towards higher indices makes y
// negative. Item 5 would ask for 500, but 600 of content in a viewport of 300 allows 300, hence
// -300 and items 3 to 5.
TEST_F(ListViewTest, BottomToTopListsStartAtTheBottom) {
  Init(6, ListArrangement::BottomToTop);
  EXPECT_FLOAT_EQ(list->ItemCornersInViewport(*list->GetShownItemByIndex(0))[0].y, 0);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
  list->MovePanelToItemIndex(5, 0);
  EXPECT_FLOAT_EQ(list->contentAnchoredPosition().y, -300);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  EXPECT_EQ(Shown(), (std::vector<int>{3, 4, 5}));
}

TEST_F(ListViewTest, SettingTheCountWithoutResettingKeepsThePositionAndAsksAgain) {
  Init(20);
  list->MovePanelToItemIndex(5, 0);
  // Drops the requests made by Init and the move, leaving the ones caused by the new count.
  asked.clear();
  templateFor = [](int) { return "Tall"; };

  list->SetListItemCount(10, false);
  EXPECT_FLOAT_EQ(list->contentAnchoredPosition().y, 500);
  EXPECT_EQ(list->itemCount(), 10);
  // Both shown items are requested again and get the new template. At 250 each, item 5 fills 0 to
  // 250 and item 6 the rest of the 300.
  EXPECT_EQ(asked, (std::vector<int>{5, 6}));
  EXPECT_EQ(list->GetShownItemByIndex(5)->templateName(), "Tall");
  EXPECT_FLOAT_EQ(TopOf(5), 300);

  list->SetListItemCount(3, true);
  EXPECT_FLOAT_EQ(list->contentAnchoredPosition().y, 0);
  EXPECT_EQ(list->GetShownItemByIndex(5), nullptr);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1}));
}

// Pages 300 wide from left to right; snapping on.
class ListViewSnapTest : public ListViewTest {
 protected:
  // Snapping and the callbacks are in place before Init, and one frame runs afterwards, so the
  // first report, for page 0, is already in nearestChanges when a test begins.
  ListViewSnapTest() {
    templateFor = [](int) { return "Page"; };
    list->SetSnapEnabled(true);
    list->SetOnBeginDrag([this] { drags.push_back("begin"); });
    list->SetOnDrag([this] { drags.push_back("drag"); });
    list->SetOnEndDrag([this] { drags.push_back("end"); });
    list->SetOnSnapNearestChanged(
        [this](ListView&, ListItem& item) { nearestChanges.push_back(item.index()); });
    Init(5, ListArrangement::LeftToRight);
    Frame();
  }

  float x() const { return list->contentAnchoredPosition().x; }

  // Presses at x 200, moves to `toX` in steps of 20 px a frame, holds still for `holdFrames`,
  // then releases. The drag begins at the first step, so the content moves by toX - 180.
  void DragTo(float toX, int holdFrames) {
    Pointer::QueueDown(PointerButton::Primary, 200, 150);
    Frame();
    // Comparing floats with != is sound because the min or max returns toX itself on the last
    // step. A toX of 200 would skip the loop and start no drag.
    for (float at = 200; at != toX;) {
      at = at > toX ? std::max(toX, at - 20) : std::min(toX, at + 20);
      Pointer::QueueMove(at, 150);
      Frame();
    }
    // Frames without movement let the drag speed fade before the release, which separates a slow
    // release from a fling.
    for (int i = 0; i < holdFrames; ++i) Frame();
    Pointer::QueueUp(PointerButton::Primary, toX, 150);
    Frame();
  }

  std::vector<std::string> drags;
  std::vector<int> nearestChanges;
};

TEST_F(ListViewSnapTest, ASlowReleaseSnapsToTheNearestPage) {
  EXPECT_EQ(list->currentSnapNearestItemIndex(), 0);
  EXPECT_EQ(nearestChanges, (std::vector<int>{0}));
  // The content ends at 20 - 180 = -160, just past the half page at 150, so the snap goes on to
  // -300 instead of back to 0.
  DragTo(20, 30);
  EXPECT_EQ(drags.front(), "begin");
  EXPECT_EQ(drags.back(), "end");
  EXPECT_GT(drags.size(), 3u);
  EXPECT_EQ(list->currentSnapNearestItemIndex(), 1) << "160 px dragged: page 1 is nearer";

  StepFrames(60, 0.02);
  EXPECT_FLOAT_EQ(x(), -300);
  EXPECT_NEAR(LeftOf(1), 0, 0.01);
  EXPECT_EQ(nearestChanges, (std::vector<int>{0, 1}));
  EXPECT_EQ(scroll->velocity(), engine::Vector2::zero());
}

TEST_F(ListViewSnapTest, AFastReleaseGlidesUntilItIsSlowEnough) {
  // Released at once after moving to 120 - 180 = -60, the content still has speed. Page 0 is the
  // nearest at that point, yet it must keep gliding left.
  DragTo(120, 0);
  float released = x();
  Frame();
  EXPECT_LT(x(), released) << "still gliding left";
  EXPECT_LT(scroll->velocity().x, -200);
  StepFrames(200, 0.02);
  // The remainder is 0 only at an exact multiple of 300, so this accepts any page the glide ends
  // on but no place between two.
  EXPECT_FLOAT_EQ(std::fmod(x(), 300), 0) << "snapped once slow";
}

// An explicit target is three pages away from rest. Once reached at -3 * 300 = -900 it resets to
// -1, which stands for no target.
TEST_F(ListViewSnapTest, ASnapTargetIsReachedAtAnySpeed) {
  list->SetSnapTargetItemIndex(3);
  EXPECT_EQ(list->snapTargetItemIndex(), 3);
  StepFrames(60, 0.02);
  EXPECT_FLOAT_EQ(x(), -900);
  EXPECT_EQ(list->snapTargetItemIndex(), -1);
  EXPECT_EQ(list->currentSnapNearestItemIndex(), 3);

  list->SetSnapTargetItemIndex(10);
  EXPECT_EQ(list->snapTargetItemIndex(), 4) << "clamped to the last item";
}

TEST_F(ListViewSnapTest, ClearingTheSnapDataStopsTheSnap) {
  list->SetSnapTargetItemIndex(3);
  StepFrames(3, 0.02);
  list->ClearSnapData();
  float stopped = x();
  // These two checks make sure the snap was interrupted midway; at 0 or -900 the later comparison
  // would prove nothing.
  ASSERT_LT(stopped, 0);
  ASSERT_GT(stopped, -900);
  StepFrames(30, 0.02);
  EXPECT_FLOAT_EQ(x(), stopped);
  EXPECT_EQ(list->snapTargetItemIndex(), -1);
}

// The content is let go at 140 - 180 = -40, where page 0 is nearest. Ending at -600 shows that the
// target set in the callback wins over the nearest page.
TEST_F(ListViewSnapTest, AnEndDragActionMayChooseTheTarget) {
  list->SetOnEndDrag([this] { list->SetSnapTargetItemIndex(2); });
  DragTo(140, 30);
  StepFrames(60, 0.02);
  EXPECT_FLOAT_EQ(x(), -600);
}

// ---- prefab reader ------------------------------------------------------------------------------

std::unique_ptr<GameObject> Read(std::string_view json) {
  return engine::ReadPrefab({reinterpret_cast<const std::uint8_t*>(json.data()), json.size()},
                            "Prefabs/UI/List");
}

// The fields are pasted right after the type of the ListView, so the argument must be empty or
// begin with a comma. The list is the third component, which is why fault paths read
// /components/2.
std::string ListPrefab(std::string_view listFields) {
  return R"({"transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                           "pivot": [0, 0], "sizeDelta": [300, 300]},
     "components": [{"type": "Image"}, {"type": "ScrollRect", "content": "Content"},
                    {"type": "ListView")" +
         std::string(listFields) + R"(}],
     "children": [{"name": "Content", "transform": {"type": "RectTransform"}},
                  {"name": "Items", "children": [
                    {"name": "Row", "transform": {"type": "RectTransform",
                                                  "sizeDelta": [300, 100]}}]}]})";
}

class ListViewReaderTest : public UiTest {
 protected:
  // Runs once before the first test of the suite, since the component types in the JSON must be
  // registered before Read can build them.
  static void SetUpTestSuite() {
    engine::RegisterUiPrefabReaders();
    engine::RegisterWidgetPrefabReaders();
  }
};

TEST_F(ListViewReaderTest, DefaultsGiveAWorkingVerticalList) {
  std::unique_ptr<GameObject> prefab = Read(ListPrefab(R"(, "itemTemplates": ["Items/Row"])"));
  GameObject* object = engine::Instantiate(*prefab, &canvas->transform());
  auto* list = object->GetComponent<ListView>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->arrangement(), ListArrangement::TopToBottom);
  EXPECT_EQ(list->paddingStart(), 0);
  EXPECT_EQ(list->paddingEnd(), 0);
  EXPECT_EQ(list->itemSpacing(), 0);
  EXPECT_FALSE(list->snapEnabled());
  EXPECT_EQ(list->defaultInitParams().snapSpeedThreshold, 200);
  EXPECT_EQ(list->defaultInitParams().recycleMargin, 50);
  EXPECT_EQ(list->itemTemplateNames(), (std::vector<std::string>{"Items/Row"}));
  EXPECT_EQ(list->scrollRect(), object->GetComponent<ScrollRect>());

  list->Init(10, [](ListView& view, int) { return view.NewListViewItem("Items/Row"); });
  // The default margin of 50 stretches the range to 350, and row 3 covers 300 to 400, so it is
  // built too.
  EXPECT_EQ(list->shownItems().size(), 4u) << "three rows and one in the margin";
}

TEST_F(ListViewReaderTest, AuthoredSettingsAreRead) {
  std::unique_ptr<GameObject> prefab = Read(ListPrefab(
      R"(, "arrangement": "RightToLeft", "paddingStart": 4, "paddingEnd": 6, "itemSpacing": 8,
         "snapEnabled": true, "snapSpeedThreshold": 99999, "recycleMargin": 10,
         "scrollRect": "")"));
  auto* list = prefab->GetComponent<ListView>();
  EXPECT_EQ(list->arrangement(), ListArrangement::RightToLeft);
  EXPECT_FALSE(list->vertical());
  EXPECT_EQ(list->paddingStart(), 4);
  EXPECT_EQ(list->paddingEnd(), 6);
  EXPECT_EQ(list->itemSpacing(), 8);
  EXPECT_TRUE(list->snapEnabled());
  EXPECT_EQ(list->defaultInitParams().snapSpeedThreshold, 99999);
  EXPECT_EQ(list->defaultInitParams().recycleMargin, 10);
  EXPECT_EQ(list->scrollRect(), prefab->GetComponent<ScrollRect>());
}

const struct {
  const char* name;
  const char* fields;
  const char* message;
} kReaderFaults[] = {
    {"MisspeltField", R"(, "itemSpaceing": 8)",
     "Prefabs/UI/List: /components/2/itemSpaceing: unknown field 'itemSpaceing'"},
    {"UnknownArrangement", R"(, "arrangement": "Vertical")",
     "Prefabs/UI/List: /components/2/arrangement: expected one of TopToBottom, BottomToTop, "
     "LeftToRight, RightToLeft"},
    {"MissingTemplate", R"(, "itemTemplates": ["Items/Rwo"])",
     "Prefabs/UI/List: /components/2/itemTemplates: 'List' has no item template 'Items/Rwo'"},
};

// Each text must match in full, including the path to the field. Reading without an exception is
// reported as a failure, and the trace names the row at fault.
TEST_F(ListViewReaderTest, ReportsFaultsWithTheirPlace) {
  for (const auto& c : kReaderFaults) {
    SCOPED_TRACE(c.name);
    try {
      Read(ListPrefab(c.fields));
      ADD_FAILURE() << "read";
    } catch (const engine::FormatException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
