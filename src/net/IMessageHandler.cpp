/*
 * Decides from a reply's code whether it was accepted, passing a refusal's message to the toast
 * callback all handlers share.
 */
#include "net/IMessageHandler.h"

#include <utility>

#include "engine/platform/exceptions.h"
#include "util/StringUtils.h"

bool IMessageHandler::ProcessErrorCode(const std::optional<std::string>& errorCode,
                                       const std::optional<std::string>& errormsg) {
  if (StringUtils::StringToInt(errorCode) == kSuccessCode) return true;
  // Checked before the callback, so a missing message throws even when no toast can be shown.
  if (!errormsg)
    throw engine::NullReferenceException("the refused reply has no msg to show as a toast");
  if (s_ShowToast) s_ShowToast(*errormsg);
  return false;
}

void IMessageHandler::SetShowToast(ShowToastAction show) {
  s_ShowToast = std::move(show);
}
