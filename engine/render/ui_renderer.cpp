#include "engine/render/ui_renderer.h"

#include "engine/gui/gui_overlay.h"
#include "engine/render/canvas_painter.h"
#include "engine/render/glyph_cache.h"
#include "engine/render/gui_painter.h"
#include "engine/render/png_file.h"
#include "engine/render/render_surface.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"

namespace engine {

struct UiRenderer::State {
  Color32 clearColor{0, 0, 0, 255};
  // The glyph textures belong to the surface's renderer, and the painter draws with both: all
  // three are made together, and dropped in reverse order.
  std::unique_ptr<RenderSurface> surface;
  std::unique_ptr<GlyphCache> glyphs;
  std::unique_ptr<CanvasPainter> painter;
  FrameLoop* loop = nullptr;
  HookId hook;

  // Keeps the old ones when the new ones cannot be made.
  void MakeSurface(int width, int height) {
    auto newSurface = std::make_unique<RenderSurface>(width, height);
    auto newGlyphs = std::make_unique<GlyphCache>(newSurface->renderer());
    painter.reset();
    glyphs = std::move(newGlyphs);
    surface = std::move(newSurface);
    painter = std::make_unique<CanvasPainter>(*surface, *glyphs);
    surface->Clear(clearColor);
  }
};

UiRenderer::UiRenderer() : state_(std::make_unique<State>()) {
  state_->MakeSurface(Screen::width(), Screen::height());
}

UiRenderer::~UiRenderer() {
  Detach();
}

void UiRenderer::SetClearColor(Color color) {
  state_->clearColor = Color32(color);
}

void UiRenderer::Render() {
  if (state_->surface->width() != Screen::width() ||
      state_->surface->height() != Screen::height()) {
    state_->MakeSurface(Screen::width(), Screen::height());
  }
  RenderSurface& surface = *state_->surface;
  surface.ForgetReleasedPictures();
  surface.Clear(state_->clearColor);
  for (const Canvas* canvas : Canvas::RootCanvases()) state_->painter->Paint(*canvas);
  if (const GuiOverlay* gui = LastGuiOverlay()) PaintGuiOverlay(surface, *gui);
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
