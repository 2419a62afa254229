#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class HttpRequest;
}

// Accepts or refuses one converted reply of the reading service. One instance per reply class,
// created at start-up and kept for the life of the process; holds no state.
class IMessageHandler {
 public:
  // `code` of an accepted reply, after conversion to an integer.
  static constexpr std::int32_t kSuccessCode = 99999;

  using ShowToastAction = std::function<void(const std::string& text)>;

  virtual ~IMessageHandler() = default;

  // `req` is the finished request; `data` the reply converted into the handler's reply class
  // (a std::shared_ptr<Reply>), or empty. True when the reply was accepted.
  virtual bool Process(const engine::HttpRequest& req, const std::any& data) = 0;

  // True when errorCode converts to the success code. Otherwise shows errormsg as a toast and
  // returns false; a refusal without a message cannot be shown and throws
  // engine::NullReferenceException.
  bool ProcessErrorCode(const std::optional<std::string>& errorCode,
                        const std::optional<std::string>& errormsg);

  // Where refusal messages are shown; until one is set they are shown nowhere.
  static void SetShowToast(ShowToastAction show);

 private:
  inline static ShowToastAction s_ShowToast;
};
