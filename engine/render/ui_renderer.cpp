#include "engine/render/ui_renderer.h"

#include <utility>

#include "engine/gui/gui_overlay.h"
#include "engine/render/canvas_painter.h"
#include "engine/render/dirty_region.h"
#include "engine/render/draw_list.h"
#include "engine/render/glyph_cache.h"
#include "engine/render/gui_painter.h"
#include "engine/render/png_file.h"
#include "engine/render/render_surface.h"
#include "engine/scene/draw_changes.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"

namespace engine {

struct UiRenderer::State {
  Color32 clearColor{0, 0, 0, 255};
  // The glyph textures belong to the surface's renderer, the lists name them, and the painter
  // records into the current list: all are made together, and dropped in reverse order.
  std::unique_ptr<RenderSurface> surface;
  std::unique_ptr<GlyphCache> glyphs;
  // This frame's draws and the last frame's, which are on the surface.
  std::unique_ptr<DrawList> drawn;
  std::unique_ptr<DrawList> drawing;
  std::unique_ptr<CanvasPainter> painter;
  DirtyRegion dirty;
  Backdrop backdrop;
  // Where the backdrop's own draws changed this frame.
  DirtyRegion below;
  // Where the backdrop lags behind its draws, hidden by a draw above; and the same for the next
  // frame, kept to reuse its storage.
  DirtyRegion stale;
  DirtyRegion stillStale;
  // The parts of a stale area to bring up to date, kept to reuse its storage.
  DirtyRegion pieces;
  // Kept to reuse its storage.
  DirtyRegion changed;
  std::vector<Canvas*> canvases;
  // What is on the surface is not what `drawn` says (a new surface or clear colour), or a GUI
  // pass drew over it.
  bool repaintAll = true;
  // DrawChanges::count() when the last painted frame was recorded, and whether that frame drew
  // something that changes with time alone.
  std::uint64_t paintedChanges = 0;
  bool paintedTimeDriven = false;
  int paintedFrames = 0;
  FrameLoop* loop = nullptr;
  HookId hook;

  // Keeps the old ones when the new ones cannot be made.
  void MakeSurface(int width, int height) {
    auto newSurface = std::make_unique<RenderSurface>(width, height);
    auto newGlyphs = std::make_unique<GlyphCache>(newSurface->renderer());
    painter.reset();
    drawing.reset();
    drawn.reset();
    glyphs = std::move(newGlyphs);
    surface = std::move(newSurface);
    drawn = std::make_unique<DrawList>(width, height);
    drawing = std::make_unique<DrawList>(width, height);
    painter = std::make_unique<CanvasPainter>(*drawing, *glyphs);
    surface->Clear(clearColor);
    backdrop.Drop();
    repaintAll = true;
  }

  void RepaintAll() {
    backdrop.Drop();
    PaintWhole(0);
  }

  bool ShowsThisFrame() const {
    return !repaintAll && !paintedTimeDriven && paintedChanges == DrawChanges::count();
  }

  void Paint() {
    surface->ForgetReleasedPictures();
    drawing->Clear();
    Canvas::RootCanvasesInto(canvases);
    for (const Canvas* canvas : canvases) painter->Paint(*canvas);
    // Painting settles layouts, which may note changes it has just drawn.
    paintedChanges = DrawChanges::count();
    paintedTimeDriven = painter->TakeTimeDrivenNote();
    ++paintedFrames;
    if (repaintAll) {
      RepaintAll();
    } else {
      RepaintChanges();
    }
    // Swapping the contents keeps both lists' storage for the frames to come.
    std::swap(*drawn, *drawing);
  }

  // Keeps the first `kept` draws' pixels as the backdrop on the way.
  void PaintWhole(std::size_t kept) {
    surface->Clear(clearColor);
    const PixelRect whole{0, 0, surface->width(), surface->height()};
    const auto commands = drawing->commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
      if (i == kept) KeepBackdrop(kept);
      RunCommand(*surface, commands[i], whole);
    }
    if (kept == commands.size()) KeepBackdrop(kept);
  }

  void KeepBackdrop(std::size_t draws) {
    stale.Clear();
    if (draws > 0 && surface->KeepBackdrop()) backdrop.Kept(draws);
  }

  // Only where this frame's draws differ from the last frame's, from the backdrop when one is
  // kept, which is brought up to date first where its own draws changed.
  void RepaintChanges() {
    const auto before = drawn->commands();
    const auto after = drawing->commands();
    FindChanges(before, after, dirty);
    const std::size_t kept = backdrop.draws();
    below.Clear();
    if (kept > 0 && kept <= after.size()) FindChanges(before.first(kept), after.first(kept), below);
    const long surfaceArea = long(surface->width()) * surface->height();
    const std::size_t steady = CountSteady(before, after, surfaceArea / 4, changed);
    if (backdrop.Update(steady, after.size(), dirty, below, surfaceArea)) {
      return PaintWhole(steady);
    }
    const auto painted = after.subspan(backdrop.draws());
    if (backdrop.draws() > 0) UpdateBackdrop(after.first(backdrop.draws()), painted);
    CoverWholeOnlyDraws(painted, dirty);
    for (const PixelRect& area : dirty.rects()) RepaintArea(area, painted);
  }

  // Where one draw covers much of the area, that part is painted from that draw on only, the
  // rest as usual.
  void RepaintArea(const PixelRect& area, std::span<const DrawCommand> painted) {
    const std::size_t cover = LargestCover(area, painted);
    const PixelRect covered =
        cover < painted.size()
            ? Intersect(CoverOf(painted[cover], surface->width(), surface->height()), area)
            : PixelRect{};
    const long coveredPixels = long(covered.width) * covered.height;
    if (coveredPixels * 4 < long(area.width) * area.height ||
        CutsWholeOnlyDraw(painted.subspan(cover), covered)) {
      return PaintArea(area, painted);
    }
    pieces.Clear();
    AddOutside(area, covered, pieces);
    CoverWholeOnlyDraws(painted, pieces);
    for (const PixelRect& piece : pieces.rects()) PaintArea(piece, painted);
    for (const DrawCommand& command : painted.subspan(cover)) {
      RunCommand(*surface, command, covered);
    }
  }

  // From the backdrop when one is kept, else from a clear.
  void PaintArea(const PixelRect& area, std::span<const DrawCommand> painted) {
    if (backdrop.draws() > 0) {
      surface->RestoreBackdrop(area);
    } else {
      surface->ClearArea(area, clearColor);
    }
    for (const DrawCommand& command : painted) RunCommand(*surface, command, area);
  }

  // Brings the backdrop up to date where its own draws changed or it lagged behind, except where
  // a draw above covers it: there it lags until nothing covers it any more.
  void UpdateBackdrop(std::span<const DrawCommand> kept, std::span<const DrawCommand> above) {
    for (const PixelRect& area : below.rects()) stale.Add(area);
    stillStale.Clear();
    for (const PixelRect& area : stale.rects()) {
      const std::size_t cover = LargestCover(area, above);
      const PixelRect covered =
          cover < above.size()
              ? Intersect(CoverOf(above[cover], surface->width(), surface->height()), area)
              : PixelRect{};
      stillStale.Add(covered);
      pieces.Clear();
      AddOutside(area, covered, pieces);
      CoverWholeOnlyDraws(kept, pieces);
      for (const PixelRect& piece : pieces.rects()) PaintBackdrop(kept, piece);
    }
    std::swap(stale, stillStale);
  }

  // The draw of `above` that covers the largest part of `area`; `above.size()` when none does.
  std::size_t LargestCover(const PixelRect& area, std::span<const DrawCommand> above) const {
    std::size_t largest = above.size();
    long largestPixels = 0;
    for (std::size_t i = 0; i < above.size(); ++i) {
      const PixelRect covered =
          Intersect(CoverOf(above[i], surface->width(), surface->height()), area);
      const long pixels = long(covered.width) * covered.height;
      if (pixels > largestPixels) {
        largest = i;
        largestPixels = pixels;
      }
    }
    return largest;
  }

  // Into `region`: the strips of `area` outside `inside`, a part of it (all of it when empty).
  static void AddOutside(const PixelRect& area, const PixelRect& inside, DirtyRegion& region) {
    if (inside.empty()) return region.Add(area);
    region.Add(PixelRect::Edges(area.x, area.y, area.right(), inside.y));
    region.Add(PixelRect::Edges(area.x, inside.bottom(), area.right(), area.bottom()));
    region.Add(PixelRect::Edges(area.x, inside.y, inside.x, inside.bottom()));
    region.Add(PixelRect::Edges(inside.right(), inside.y, area.right(), inside.bottom()));
  }

  // The kept draws painted anew in `area` and kept; the area is then repainted with everything
  // above them.
  void PaintBackdrop(std::span<const DrawCommand> kept, const PixelRect& area) {
    surface->ClearArea(area, clearColor);
    for (const DrawCommand& command : kept) RunCommand(*surface, command, area);
    surface->UpdateBackdrop(area);
    dirty.Add(area);
  }
};

UiRenderer::UiRenderer() : state_(std::make_unique<State>()) {
  state_->MakeSurface(Screen::width(), Screen::height());
}

UiRenderer::~UiRenderer() {
  Detach();
}

void UiRenderer::SetClearColor(Color color) {
  const Color32 clearColor(color);
  if (clearColor == state_->clearColor) return;
  state_->clearColor = clearColor;
  state_->repaintAll = true;
}

void UiRenderer::Render() {
  if (state_->surface->width() != Screen::width() ||
      state_->surface->height() != Screen::height()) {
    state_->MakeSurface(Screen::width(), Screen::height());
  }
  State& state = *state_;
  const GuiOverlay* gui = LastGuiOverlay();
  if (!gui && state.ShowsThisFrame()) return;
  state.Paint();
  // The GUI pass is drawn straight onto the surface, so the next frame repaints it all.
  if (gui) PaintGuiOverlay(*state.surface, *gui);
  state.repaintAll = gui != nullptr;
}

int UiRenderer::paintedFrames() const {
  return state_->paintedFrames;
}

int UiRenderer::width() const {
  return state_->surface->width();
}

int UiRenderer::height() const {
  return state_->surface->height();
}

Color32 UiRenderer::PixelAt(int x, int y) const {
  return state_->surface->PixelAt(x, y);
}

PixelData UiRenderer::Capture() const {
  return state_->surface->Capture();
}

void UiRenderer::CaptureInto(PixelData& captured) const {
  state_->surface->CaptureInto(captured);
}

void UiRenderer::SavePng(const std::string& path) const {
  WritePng(Capture(), path);
}

void UiRenderer::AttachTo(FrameLoop& loop) {
  Detach();
  state_->loop = &loop;
  state_->hook = loop.AddHook(FramePhase::Render, [this] { Render(); });
}

void UiRenderer::Detach() {
  if (!state_->loop) return;
  state_->loop->RemoveHook(state_->hook);
  state_->loop = nullptr;
  state_->hook = {};
}

}  // namespace engine
