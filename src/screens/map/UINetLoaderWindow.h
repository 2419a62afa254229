#pragma once

#include <memory>

#include "ui/WWindow.h"

// The loading indicator the server transport shows while a blocking request is slow: input stays
// off while it is up, and it sits in the root's top layer above every window.
class UINetLoaderWindow : public WWindow {
 public:
  using WWindow::Show;
  void Show() override;
  void Hide() override;

  std::unique_ptr<engine::Component> Clone() const override;
};
