/*
 * Runs one ImGui frame per GUI pass and turns the result into an overlay for the renderer. The
 * first drawing, layout or style call goes through Pass(), which opens the frame; later calls add
 * to it, and a hook on the Gui frame phase ends it in Leave. Open containers are tracked on two
 * stacks that must move together: opened_ says how to close each one, groups_ how to lay out
 * inside it. Leave also swaps the recorded rectangles, so LastRectOf and TakesPressAt answer from
 * the last finished pass and open no frame themselves.
 */
#include "engine/gui/gui.h"

// Sections: the pass (ImGui context, frame, overlay) · style · layout · controls.

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/gui/gui_font_atlas.h"
#include "engine/gui/gui_overlay.h"
#include "engine/platform/input.h"
#include "engine/platform/pointer.h"
#include "engine/time/frame_hooks.h"
#include "engine/time/time.h"
#include "engine/ui/freetype_font.h"
#include "engine/ui/screen.h"

namespace engine {
namespace {

// CopyDrawData copies whole vertex arrays byte for byte, so the size and the uv and colour offsets
// have to agree; a mismatch stops the build here instead of garbling the overlay.
static_assert(sizeof(ImDrawVert) == sizeof(TexturedVertex));
static_assert(offsetof(ImDrawVert, uv) == offsetof(TexturedVertex, u));
static_assert(offsetof(ImDrawVert, col) == offsetof(TexturedVertex, color));

// One open layout group: its direction, whether it holds an item yet, and where a flexible
// space in it started (to measure what follows it).
struct Group {
  bool horizontal = false;
  bool hasItem = false;
  // Key in the window's state storage for the extent measured by CloseGroup. Groups not made by
  // OpenGroup keep 0 and store nothing, so a flexible space directly in them reserves no room for
  // later items.
  ImGuiID id = 0;
  bool flexible = false;
  ImVec2 flexibleEnd;
  // An area's far corner bounds its flexible space; other groups take what their window has.
  bool bounded = false;
  ImVec2 limit;
};

// Each kind needs its own closing calls: an area, for one, is an ImGui group plus a clip
// rectangle.
enum class Opened { Group, Area, ScrollView, Window };

// ---- the pass -----------------------------------------------------------------------------------

class GuiPass {
 public:
  static GuiPass& Instance() {
    static GuiPass pass;
    return pass;
  }

  // Starts the ImGui frame at the pass's first GUI call.
  void Enter() {
    if (inFrame_) return;
    if (!context_) Create();
    ImGui::SetCurrentContext(context_);
    // Has to come before NewFrame, since ImGui locks the atlas during a frame. Characters and
    // sizes first noted in this pass therefore get their glyphs in the next one.
    if (fonts_.needsBuild()) fonts_.Build(*ImGui::GetIO().Fonts);
    FeedInput();
    ImGui::NewFrame();
    inFrame_ = true;
    opened_.clear();
    // Restarting the count gives groups opened in the same order the same ids as in the last pass.
    groupsOpened_ = 0;
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    // Laid-out controls start at the screen's very corner.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    // This window covers the whole display and hosts everything outside Gui::Window. It must not
    // come to the front on focus, or a press on it would cover the titled windows.
    ImGui::Begin("##screen", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
    // Begin has already taken the padding, so popping it here leaves the usual padding to the
    // windows opened later.
    ImGui::PopStyleVar();
    StartLayout();
  }

  // The next GUI call of the pass starts a new layout (see Gui::StartCaller).
  void MarkNewCaller() { newCaller_ = true; }

  // Containers are closed before the layout is reset, so one caller's unfinished group cannot
  // enclose the next caller's controls.
  void StartNewCallerIfMarked() {
    if (!newCaller_) return;
    CloseLeftOpen();
    StartLayout();
  }

  // Reads ImGui's last item, so it must follow the control at once, before another item is
  // submitted.
  void Record(std::string_view text) {
    drawnNow_.emplace_back(std::string(text),
                           GuiRect{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y,
                                   ImGui::GetItemRectSize().x, ImGui::GetItemRectSize().y});
  }

  // The last item, or the current window when `wholeWindow`, takes presses.
  void RecordPressable(bool wholeWindow = false) {
    const ImVec2 min = wholeWindow ? ImGui::GetWindowPos() : ImGui::GetItemRectMin();
    const ImVec2 size = wholeWindow ? ImGui::GetWindowSize() : ImGui::GetItemRectSize();
    pressableNow_.push_back({min.x, min.y, size.x, size.y});
  }

  bool TakesPressAt(float x, float y) const {
    for (const GuiRect& rect : pressableLast_) {
      // The far edges are excluded: a rectangle at x 10 of width 20 takes 10 but not 30, so
      // adjoining rectangles never both claim a point.
      if (x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height)
        return true;
    }
    return false;
  }

  std::optional<GuiRect> LastRectOf(std::string_view text) const {
    for (const auto& [drawn, rect] : drawnLast_) {
      if (drawn == text) return rect;
    }
    return std::nullopt;
  }

  void Forget() {
    hasOverlay_ = false;
    drawnLast_.clear();
    pressableLast_.clear();
  }

  // Ends the frame after the GUI pass: what it drew becomes the overlay.
  void Leave() {
    // Drops a mark left by a caller that made no GUI call.
    newCaller_ = false;
    // No GUI call was made in this frame, so the previous overlay and its press areas must go
    // rather than linger on screen.
    if (!inFrame_) {
      Forget();
      return;
    }
    // Order matters: nested containers close first, then the screen window, then ImGui recovers
    // any stacks still unbalanced, and only then does Render finish the frame.
    CloseLeftOpen();
    ImGui::End();
    ImGui::ErrorCheckEndFrameRecover(nullptr);
    ImGui::Render();
    inFrame_ = false;
    // ImGui's draw data holds only until the next NewFrame, hence the copy.
    CopyDrawData(*ImGui::GetDrawData());
    hasOverlay_ = true;
    std::swap(drawnLast_, drawnNow_);
    drawnNow_.clear();
    std::swap(pressableLast_, pressableNow_);
    pressableNow_.clear();
  }

  const GuiOverlay* overlay() const { return hasOverlay_ ? &overlay_ : nullptr; }

  GuiFontAtlas& fonts() { return fonts_; }
  int fontSize_ = Gui::kDefaultFontSize;
  Color color_ = Color::white();
  ImVec4 background_;
  std::vector<Group> groups_;
  std::vector<Opened> opened_;
  int groupsOpened_ = 0;

 private:
  GuiPass() : fonts_(FreeTypeFont::kDefaultPath) {}

  // From the screen's top-left corner, in the default style.
  void StartLayout() {
    newCaller_ = false;
    // The root group is always present, so groups_.back() is valid for every control; the End
    // calls pop only what opened_ shows as open.
    groups_.assign(1, Group{});
    fontSize_ = Gui::kDefaultFontSize;
    color_ = Color::white();
    background_ = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    ImGui::SetCursorScreenPos({0, 0});
  }

  void Create() {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // KeyMap holds indices into KeysDown, which FeedInput fills by KeyCode. A key works only if it
    // appears both here and in that loop.
    io.KeyMap[ImGuiKey_Enter] = static_cast<int>(KeyCode::Return);
    io.KeyMap[ImGuiKey_KeyPadEnter] = static_cast<int>(KeyCode::KeypadEnter);
    io.KeyMap[ImGuiKey_Backspace] = static_cast<int>(KeyCode::Backspace);
    io.KeyMap[ImGuiKey_Space] = static_cast<int>(KeyCode::Space);
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 8;
    style.FrameRounding = 6;
    style.GrabRounding = 6;
    style.ScrollbarSize = 18;
    // Opaque buttons and a dark ground under scroll views, so white and coloured texts read
    // over any screen.
    style.Colors[ImGuiCol_Button] = {0.16f, 0.38f, 0.70f, 0.94f};
    style.Colors[ImGuiCol_ButtonHovered] = {0.24f, 0.48f, 0.82f, 1};
    style.Colors[ImGuiCol_ButtonActive] = {0.10f, 0.28f, 0.56f, 1};
    style.Colors[ImGuiCol_ChildBg] = {0, 0, 0, 0.85f};
    // Registered together with the context, so the hook is added once, and not before the first
    // GUI call.
    FrameHooks::Add(FramePhase::Gui, [] { GuiPass::Instance().Leave(); });
  }

  void FeedInput() {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize =
        ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // ImGui requires a time step above zero, so a frame that reports none counts as one
    // millisecond.
    io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-3f);
    Vector2 at = Pointer::position();
    // The pointer's y runs up and ImGui's runs down: on a 720 pixel high screen, 700 becomes 20.
    io.MousePos = ImVec2(at.x, io.DisplaySize.y - at.y);
    // A tap that went down and up between two frames still shows as a press for one frame.
    io.MouseDown[0] = Pointer::GetButton(PointerButton::Primary) ||
                      Pointer::GetButtonDown(PointerButton::Primary);
    for (KeyCode key :
         {KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Backspace, KeyCode::Space}) {
      io.KeysDown[static_cast<int>(key)] = Input::GetKey(key);
    }
  }

  // What a pass left open (it failed half-way) is closed, so the next frame starts clean.
  void CloseLeftOpen() {
    // Unwinds innermost first, as ImGui's Begin and End calls must nest. groups_ is left as it is,
    // because StartLayout replaces it before the next control uses it.
    while (!opened_.empty()) {
      switch (opened_.back()) {
        case Opened::Group:
          ImGui::EndGroup();
          break;
        case Opened::Area:
          ImGui::EndGroup();
          ImGui::PopClipRect();
          break;
        case Opened::ScrollView:
          ImGui::EndChild();
          break;
        case Opened::Window:
          ImGui::End();
          break;
      }
      opened_.pop_back();
    }
  }

  void CopyDrawData(const ImDrawData& data) {
    overlay_.vertices.clear();
    overlay_.indices.clear();
    overlay_.commands.clear();
    // The atlas is rebuilt only in Enter, before the frame starts, so these are the pixels the
    // vertices' uv coordinates refer to.
    overlay_.atlas = fonts_.pixels();
    for (int list = 0; list < data.CmdListsCount; ++list) {
      const ImDrawList& drawList = *data.CmdLists[list];
      const int base = static_cast<int>(overlay_.vertices.size());
      overlay_.vertices.resize(overlay_.vertices.size() + drawList.VtxBuffer.Size);
      std::memcpy(static_cast<void*>(&overlay_.vertices[base]), drawList.VtxBuffer.Data,
                  sizeof(ImDrawVert) * drawList.VtxBuffer.Size);
      for (const ImDrawCmd& command : drawList.CmdBuffer) {
        // Callback entries carry no triangles to copy, and empty commands would draw nothing.
        if (command.UserCallback || command.ElemCount == 0) continue;
        GuiDrawCommand out;
        out.clip = PixelRect::Edges(
            static_cast<int>(command.ClipRect.x), static_cast<int>(command.ClipRect.y),
            static_cast<int>(command.ClipRect.z), static_cast<int>(command.ClipRect.w));
        out.firstIndex = overlay_.indices.size();
        out.indexCount = command.ElemCount;
        // Indices count from their own list's start, so they are shifted into the joined array: if
        // earlier lists held 100 vertices and VtxOffset is 0, index 3 becomes 103.
        const int offset = base + static_cast<int>(command.VtxOffset);
        for (unsigned int i = 0; i < command.ElemCount; ++i)
          overlay_.indices.push_back(offset + drawList.IdxBuffer[command.IdxOffset + i]);
        overlay_.commands.push_back(out);
      }
    }
  }

  ImGuiContext* context_ = nullptr;
  GuiFontAtlas fonts_;
  bool inFrame_ = false;
  bool newCaller_ = false;
  bool hasOverlay_ = false;
  GuiOverlay overlay_;
  // The texts and places of the controls drawn by this pass and by the last finished one.
  std::vector<std::pair<std::string, GuiRect>> drawnNow_;
  std::vector<std::pair<std::string, GuiRect>> drawnLast_;
  // Where the controls that take presses were drawn, likewise.
  std::vector<GuiRect> pressableNow_;
  std::vector<GuiRect> pressableLast_;
};

// Enter comes first: when it opens the frame it starts a layout and clears the mark, so the first
// caller's layout is not started twice.
GuiPass& Pass() {
  GuiPass& pass = GuiPass::Instance();
  pass.Enter();
  pass.StartNewCallerIfMarked();
  return pass;
}

ImVec4 ToImGui(Color color) {
  return {color.r, color.g, color.b, color.a};
}

// ---- style --------------------------------------------------------------------------------------

// Uses the pass's font and text colour for as long as it lives.
class StyleScope {
 public:
  explicit StyleScope(GuiPass& pass) {
    // May be null when no font has been built, in which case ImGui's current font stays and the
    // destructor must not pop one.
    ImFont* font = pass.fonts().FontFor(pass.fontSize_);
    if (font) ImGui::PushFont(font);
    pushedFont_ = font != nullptr;
    ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(pass.color_));
  }
  ~StyleScope() {
    ImGui::PopStyleColor();
    if (pushedFont_) ImGui::PopFont();
  }
  StyleScope(const StyleScope&) = delete;
  StyleScope& operator=(const StyleScope&) = delete;

 private:
  bool pushedFont_ = false;
};

// ---- layout -------------------------------------------------------------------------------------

// Places the next laid-out item beside the previous one inside a row.
void NextItem(GuiPass& pass) {
  Group& group = pass.groups_.back();
  // The first item of a row skips this, or it would join whatever was drawn before the row.
  if (group.horizontal && group.hasItem) ImGui::SameLine();
  group.hasItem = true;
}

// Callers that lay the group out as an item call NextItem first, while the parent is still
// groups_.back(). Ids follow opening order, so a pass that opens an extra group earlier shifts
// them, and with them the remembered extents.
void OpenGroup(GuiPass& pass, bool horizontal, Opened kind) {
  Group group;
  group.horizontal = horizontal;
  // Counted through the pass, so the same group keeps its id from pass to pass.
  group.id = ImGui::GetCurrentWindow()->GetID(pass.groupsOpened_++);
  pass.groups_.push_back(group);
  pass.opened_.push_back(kind);
  ImGui::BeginGroup();
}

// The extent of a group's items after its flexible space, kept for the next pass.
void CloseGroup(GuiPass& pass) {
  Group& group = pass.groups_.back();
  if (group.flexible) {
    // Measured before EndGroup, which makes the whole group the last item and moves the cursor. In
    // a row whose flexible space ends at x 200 and whose last item ends at 280, 80 is stored.
    ImVec2 end = ImGui::GetCursorScreenPos();
    float extent = group.horizontal ? ImGui::GetItemRectMax().x - group.flexibleEnd.x
                                    : end.y - group.flexibleEnd.y;
    ImGui::GetStateStorage()->SetFloat(group.id, std::max(extent, 0.0f));
  }
  ImGui::EndGroup();
  pass.groups_.pop_back();
  pass.opened_.pop_back();
}

// Looks only at the innermost container, so an End call that does not match it is ignored instead
// of closing something else.
bool IsOpen(const GuiPass& pass, Opened kind) {
  return !pass.opened_.empty() && pass.opened_.back() == kind;
}

// ImGui reads a size of 0 as "fit the label" and a negative one as "reach to the edge", so such
// sizes have to be refused before they get there.
bool Drawable(const GuiPass& pass, float width, float height) {
  return pass.fontSize_ > 0 && width > 0 && height > 0;
}

}  // namespace

// Null before the first finished pass, after Reset, and after a frame without GUI calls. The
// overlay belongs to the pass, and the next finished pass overwrites it.
const GuiOverlay* LastGuiOverlay() {
  return GuiPass::Instance().overlay();
}

void Gui::Reset() {
  GuiPass::Instance().Forget();
}

void Gui::StartCaller() {
  GuiPass::Instance().MarkNewCaller();
}

std::optional<GuiRect> Gui::LastRectOf(std::string_view text) {
  return GuiPass::Instance().LastRectOf(text);
}

bool Gui::TakesPressAt(Vector2 screenPoint) {
  return GuiPass::Instance().TakesPressAt(screenPoint.x,
                                          static_cast<float>(Screen::height()) - screenPoint.y);
}

float Gui::availableWidth() {
  Pass();
  return ImGui::GetContentRegionAvail().x;
}

void Gui::SetFontSize(int pixels) {
  // The size is not checked here; controls test it when drawn. A size not yet built shows in the
  // closest built one until the next pass.
  Pass().fontSize_ = pixels;
}

int Gui::fontSize() {
  return Pass().fontSize_;
}

void Gui::SetColor(Color color) {
  Pass().color_ = color;
}

Color Gui::color() {
  return Pass().color_;
}

void Gui::SetBackgroundColor(Color color) {
  Pass().background_ = ToImGui(color);
}

void Gui::Space(float pixels) {
  GuiPass& pass = Pass();
  if (pixels <= 0) return;
  NextItem(pass);
  ImGui::Dummy(pass.groups_.back().horizontal ? ImVec2(pixels, 0) : ImVec2(0, pixels));
}

void Gui::FlexibleSpace() {
  GuiPass& pass = Pass();
  Group& group = pass.groups_.back();
  const float rest = ImGui::GetStateStorage()->GetFloat(group.id, 0);
  const ImVec2 cursor = ImGui::GetCursorScreenPos();
  const ImVec2 available = group.bounded
                               ? ImVec2(group.limit.x - cursor.x, group.limit.y - cursor.y)
                               : ImGui::GetContentRegionAvail();
  // With 400 pixels left and 80 remembered for the later items, the stretch is 319. On the first
  // pass nothing is remembered, so the space takes nearly all and the later items are pushed out
  // until the next pass. An overfull group gives 0.
  const float stretch = std::max((group.horizontal ? available.x : available.y) - rest - 1, 0.0f);
  NextItem(pass);
  ImGui::Dummy(group.horizontal ? ImVec2(stretch, 0) : ImVec2(0, stretch));
  group.flexible = true;
  // This must be the same kind of point CloseGroup measures from: the item's right edge in a row,
  // the cursor below it in a column.
  group.flexibleEnd = group.horizontal ? ImGui::GetItemRectMax() : ImGui::GetCursorScreenPos();
}

void Gui::BeginHorizontal() {
  GuiPass& pass = Pass();
  NextItem(pass);
  OpenGroup(pass, true, Opened::Group);
}

void Gui::EndHorizontal() {
  GuiPass& pass = Pass();
  if (IsOpen(pass, Opened::Group)) CloseGroup(pass);
}

void Gui::BeginArea(const GuiRect& rect) {
  GuiPass& pass = Pass();
  ImGui::SetCursorScreenPos({rect.x, rect.y});
  // Passing true intersects with the clip already in force, so a nested area cannot draw outside
  // its parent.
  ImGui::PushClipRect({rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height}, true);
  OpenGroup(pass, false, Opened::Area);
  // Set after OpenGroup, which pushes the group these fields belong to.
  pass.groups_.back().bounded = true;
  pass.groups_.back().limit = {rect.x + rect.width, rect.y + rect.height};
}

void Gui::EndArea() {
  GuiPass& pass = Pass();
  if (!IsOpen(pass, Opened::Area)) return;
  CloseGroup(pass);
  ImGui::PopClipRect();
}

void Gui::BeginScrollView(Vector2& scroll, float width, float height, bool takesPointer) {
  GuiPass& pass = Pass();
  NextItem(pass);
  // ImGui takes a negative scroll as "leave this axis alone", so negatives are raised to 0.
  ImGui::SetNextWindowScroll({std::max(scroll.x, 0.0f), std::max(scroll.y, 0.0f)});
  ImGuiWindowFlags flags = ImGuiWindowFlags_HorizontalScrollbar;
  if (!takesPointer) flags |= ImGuiWindowFlags_NoMouseInputs;
  // The id comes from the address of `scroll`, so a caller has to pass the same variable in every
  // pass for the view to keep its state. EndChild is due whatever BeginChild returns.
  ImGui::BeginChild(ImGui::GetID(&scroll), {std::max(width, 0.0f), std::max(height, 0.0f)}, false,
                    flags);
  pass.opened_.push_back(Opened::ScrollView);
  pass.groups_.push_back(Group{});
  // Read back once BeginChild has applied the scroll, so the caller's next pass starts from the
  // real position.
  scroll = Vector2(ImGui::GetScrollX(), ImGui::GetScrollY());
}

void Gui::EndScrollView() {
  GuiPass& pass = Pass();
  if (!IsOpen(pass, Opened::ScrollView)) return;
  pass.groups_.pop_back();
  pass.opened_.pop_back();
  ImGui::EndChild();
}

void Gui::Window(int id, const GuiRect& rect, std::string_view title,
                 const std::function<void()>& content) {
  GuiPass& pass = Pass();
  // ImGui builds the id only from "###" onwards: window 7 titled "Shop" becomes
  // "Shop###gui-window-7" and stays the same window when its title changes.
  std::string name = std::string(title) + "###gui-window-" + std::to_string(id);
  ImGui::SetNextWindowPos({rect.x, rect.y});
  // An axis of 0 would make ImGui fit the window to its content.
  ImGui::SetNextWindowSize({std::max(rect.width, 1.0f), std::max(rect.height, 1.0f)});
  // Begin draws the background, so the colour is needed only around it and does not reach windows
  // opened by the content.
  ImGui::PushStyleColor(ImGuiCol_WindowBg, pass.background_);
  bool shown = false;
  {
    StyleScope style(pass);
    shown = ImGui::Begin(name.c_str(), nullptr,
                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoScrollbar);
  }
  ImGui::PopStyleColor();
  // The last item is now the title bar.
  pass.Record(title);
  pass.RecordPressable(true);
  // Pushed before the content runs, as the marker at which the loop below stops.
  pass.opened_.push_back(Opened::Window);
  pass.groups_.push_back(Group{});
  if (shown && content) content();
  // The content may have left groups open; they close with the window.
  while (!pass.opened_.empty() && pass.opened_.back() != Opened::Window) {
    if (pass.opened_.back() == Opened::ScrollView) {
      Gui::EndScrollView();
    } else {
      CloseGroup(pass);
    }
  }
  pass.groups_.pop_back();
  pass.opened_.pop_back();
  ImGui::End();
}

// ---- controls -----------------------------------------------------------------------------------

bool Gui::Button(const GuiRect& rect, std::string_view text) {
  GuiPass& pass = Pass();
  if (!Drawable(pass, rect.width, rect.height)) return false;
  pass.fonts().NoteText(text);
  // The cursor is put back at the end, so a button placed by rectangle does not move the laid-out
  // controls.
  ImVec2 cursor = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos({rect.x, rect.y});
  // Text after "##" is not shown but counts for the id, so equal labels at different places stay
  // distinct. A button that moves gets a new id and loses a press in progress.
  std::string label =
      std::string(text) + "##" + std::to_string(rect.x) + "," + std::to_string(rect.y);
  bool pressed = false;
  {
    StyleScope style(pass);
    pressed = ImGui::Button(label.c_str(), {rect.width, rect.height});
  }
  pass.Record(text);
  pass.RecordPressable();
  ImGui::SetCursorScreenPos(cursor);
  return pressed;
}

bool Gui::Button(std::string_view text, float width, float height) {
  GuiPass& pass = Pass();
  if (!Drawable(pass, width, height)) return false;
  pass.fonts().NoteText(text);
  NextItem(pass);
  StyleScope style(pass);
  const bool pressed = ImGui::Button(std::string(text).c_str(), {width, height});
  pass.Record(text);
  pass.RecordPressable();
  return pressed;
}

bool Gui::RepeatButton(const GuiRect& rect, std::string_view text, bool visible) {
  GuiPass& pass = Pass();
  // The font size is not part of this test: with a size of 0 or less the button still takes
  // presses, through the invisible branch.
  if (rect.width <= 0 || rect.height <= 0) return false;
  ImVec2 cursor = ImGui::GetCursorScreenPos();
  ImVec2 min(rect.x, rect.y);
  ImVec2 max(rect.x + rect.width, rect.y + rect.height);
  ImGui::SetCursorScreenPos(min);
  std::string id =
      std::string(text) + "##repeat" + std::to_string(rect.x) + "," + std::to_string(rect.y);
  if (visible && pass.fontSize_ > 0) {
    pass.fonts().NoteText(text);
    StyleScope style(pass);
    ImGui::Button(id.c_str(), {rect.width, rect.height});
  } else {
    // Same id as the visible button, so a press in progress survives a change of visibility.
    ImGui::InvisibleButton(id.c_str(), {rect.width, rect.height});
  }
  pass.Record(text);
  pass.RecordPressable();
  // Active means the press began here. Sliding off the rectangle gives false, and sliding back
  // while still down gives true again; passing false tests the whole rectangle, even where it is
  // clipped.
  const bool held = ImGui::IsItemActive() && ImGui::IsMouseHoveringRect(min, max, false);
  ImGui::SetCursorScreenPos(cursor);
  return held;
}

void Gui::Label(std::string_view text, float width) {
  GuiPass& pass = Pass();
  if (pass.fontSize_ <= 0) return;
  pass.fonts().NoteText(text);
  NextItem(pass);
  StyleScope style(pass);
  if (width <= 0) {
    // Wraps at the right edge of its window, area or scroll view.
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    pass.Record(text);
    return;
  }
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const ImVec2 end(start.x + width, start.y + ImGui::GetTextLineHeight());
  // Only this one-line box enters the layout. The text is then drawn by hand from the position
  // saved above and cut to the box, so a long text cannot push its neighbours.
  ImGui::Dummy({width, end.y - start.y});
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  draw.PushClipRect(start, end, true);
  draw.AddText(start, ImGui::GetColorU32(ImGuiCol_Text), text.data(), text.data() + text.size());
  draw.PopClipRect();
  pass.Record(text);
}

float Gui::HorizontalSlider(float value, float min, float max, float width) {
  GuiPass& pass = Pass();
  if (!Drawable(pass, width, 1)) return value;
  NextItem(pass);
  StyleScope style(pass);
  ImGui::SetNextItemWidth(width);
  // A thumb and a track a finger can take.
  const float size = static_cast<float>(pass.fontSize_);
  // Scales with the font: at 14 pixels the padding is 7 by 8.4 and the thumb at least 21 wide.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {size * 0.5f, size * 0.6f});
  ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, size * 1.5f);
  // Every slider has the same label, so its height on the screen tells those on different lines
  // apart.
  ImGui::PushID(static_cast<int>(ImGui::GetCursorScreenPos().y));
  ImGui::SliderFloat("##slider", &value, min, max, "", ImGuiSliderFlags_AlwaysClamp);
  ImGui::PopStyleVar(2);
  ImGui::PopID();
  pass.Record("##slider");
  pass.RecordPressable();
  return value;
}

void Gui::TextField(std::string& text, float width, float height) {
  GuiPass& pass = Pass();
  if (!Drawable(pass, width, height)) return;
  pass.fonts().NoteText(text);
  NextItem(pass);
  StyleScope style(pass);
  // The string's address is the id, so the caller must pass the same object in every pass or the
  // field loses its focus.
  ImGui::PushID(&text);
  ImGui::InputTextMultiline("##field", &text, {width, height});
  pass.RecordPressable();
  ImGui::PopID();
}

bool Gui::EnterKeyDown() {
  // Asks the input directly and opens no GUI frame.
  return Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter);
}

}  // namespace engine
