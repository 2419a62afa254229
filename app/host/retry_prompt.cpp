/*
 * Finds the retry prompt in a loaded scene file and wires its button to the caller's callback. The
 * owner must keep this object for as long as the button can be tapped, since the listener holds
 * `this`.
 */
#include "app/host/retry_prompt.h"

#include <utility>

#include "engine/platform/exceptions.h"
#include "engine/resources/scene_file.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"

RetryPrompt::RetryPrompt(const std::string& sceneFile, std::function<void()> onRetry)
    : onRetry_(std::move(onRetry)) {
  for (engine::GameObject* object : engine::LoadSceneFile(sceneFile))
    if (object->name() == "HostRetryPrompt") prompt_ = object;
  engine::Transform* retry = prompt_ ? prompt_->transform().Find("Panel/Retry") : nullptr;
  auto* button = retry ? retry->gameObject().GetComponent<engine::Button>() : nullptr;
  if (!button)
    throw engine::FormatException(sceneFile + ": no HostRetryPrompt with a Panel/Retry button");
  button->onClick()->AddListener([this] {
    // Hidden before the callback runs, so that a Show made from within it is not undone.
    if (prompt_) prompt_->SetActive(false);
    onRetry_();
  });
}

void RetryPrompt::Show() {
  if (prompt_) prompt_->SetActive(true);
}

bool RetryPrompt::shown() const {
  return prompt_ && prompt_->activeSelf();
}
