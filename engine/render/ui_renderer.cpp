#include "engine/render/ui_renderer.h"

#include <utility>

#include "engine/gui/gui_overlay.h"
#include "engine/render/canvas_painter.h"
#include "engine/render/draw_list.h"
#include "engine/render/glyph_cache.h"
#include "engine/render/gui_painter.h"
#include "engine/render/png_file.h"
#include "engine/render/render_surface.h"
#include "engine/render/repainter.h"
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
  Repainter repainter;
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
    auto newGlyphs = std::make_unique<GlyphCache>();
    painter.reset();
    drawing.reset();
    drawn.reset();
    glyphs = std::move(newGlyphs);
    surface = std::move(newSurface);
    drawn = std::make_unique<DrawList>(width, height);
    drawing = std::make_unique<DrawList>(width, height);
    painter = std::make_unique<CanvasPainter>(*drawing, *glyphs);
    surface->Clear(clearColor);
    repainter.Drop();
    repaintAll = true;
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
      repainter.RepaintAll(*surface, clearColor, drawing->commands());
    } else {
      repainter.RepaintChanges(*surface, clearColor, drawn->commands(), drawing->commands());
    }
    // Swapping the contents keeps both lists' storage for the frames to come.
    std::swap(*drawn, *drawing);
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
