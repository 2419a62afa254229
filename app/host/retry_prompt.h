#pragma once

#include <functional>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"

// The desktop host's answer to a failed start ("OnUnityInitFailed"), as a phone's host would
// show one: a prompt over the module whose "重试" button hides it and asks the host to open the
// module again. It lives in the module's scene as a root canvas of its own above the module's
// ("HostRetryPrompt", button "HostRetryPrompt/Panel/Retry"), so the event system routes the tap.
// Main thread; the scene must be loaded first, and the prompt goes with it.
class RetryPrompt {
 public:
  // Loads the prompt from its scene file, hidden. Throws what LoadSceneFile throws, and
  // FormatException when the file has no HostRetryPrompt with a Retry button.
  RetryPrompt(const std::string& sceneFile, std::function<void()> onRetry);

  void Show();
  bool shown() const;

 private:
  engine::Ref<engine::GameObject> prompt_;
  std::function<void()> onRetry_;
};
