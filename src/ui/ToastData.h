#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One message of the toast: the text it shows and where it came from. Base of the dialog box's
// record, which shares the text look-up fallback.
class ToastData {
 public:
  ToastData() = default;
  explicit ToastData(std::string text) : m_sText(std::move(text)) {}
  virtual ~ToastData() = default;
  ToastData(const ToastData&) = default;
  ToastData& operator=(const ToastData&) = default;

  // Takes the display text of the text id `id`, its "%1", "%2", ... filled from values; the
  // fallback text of ErrorMsg when the table has no text for it.
  virtual void InitWith(std::int32_t id, const std::optional<std::vector<std::any>>& values);

  // The instance id of the message item showing this record; -1 until one does.
  std::int32_t m_iInstanceID = -1;
  // The id the text was made from; -1 for ready texts.
  std::int32_t m_iId = -1;
  std::string m_sText;

 protected:
  // "key = <key>," then "values[<i>] = <value>," for each value.
  static std::string ErrorMsg(const std::string& key,
                              const std::optional<std::vector<std::any>>& values);
};

// A message meant to be shown m_Times times.
class ToastScrollData : public ToastData {
 public:
  ToastScrollData() = default;
  explicit ToastScrollData(std::string text) : ToastData(std::move(text)) {}
  ToastScrollData(std::string text, std::int32_t times)
      : ToastData(std::move(text)), m_Times(times) {}

  std::int32_t m_Times = 1;
};
