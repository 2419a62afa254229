#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/TextType.h"
#include "core/TSingleton.h"

// One display text of textinfo.xml.
struct TextInfo {
  TEXT_TYPE enumType;
  // Already converted from the file's markup.
  std::string str;
};

// One dialog template of dialog.xml.
struct Dialog {
  DIALOG_TYPE enumType;
  // The union of the DIALOG_BOTTON_TYPE flags of the buttons shown.
  std::int32_t buttonType;
  // title, confirm and cancel are as written, absent when the file has no such attribute; an
  // empty or absent button label means the default label.
  std::optional<std::string> title;
  // Already converted from the file's markup.
  std::string content;
  std::optional<std::string> confirm;
  std::optional<std::string> cancel;
  std::int32_t clicktoback;
};

// The display texts and the dialog templates, loaded at start-up. Each loader replaces its
// whole table. A bad text entry stops the text loading there and is logged; a bad dialog entry
// stops the dialog loading and propagates to the caller. Entries before a bad one stay.
class TextInfoConfig : public TSingleton<TextInfoConfig> {
 public:
  // Throws what the dialog loading throws.
  void Init();
  // Init with other files.
  void ReInit(const std::string& textinfoLocalPath, const std::string& dialogLocalPath);

  // The empty text when the table has no entry for `key`.
  std::string GetText(TEXT_TYPE key) const;
  // GetText(key) with its "%1", "%2", ... replaced by the values of `param` when present.
  std::string GetText(TEXT_TYPE key, const std::optional<std::vector<std::any>>& param) const;
  // Absent when the table has no entry; valid until the dialog table is reloaded.
  const Dialog* GetDialog(DIALOG_TYPE dialogType) const;

 private:
  friend class TSingleton<TextInfoConfig>;
  TextInfoConfig() = default;

  static std::string textinfoPath();
  static std::string dialogPath();
  void LoadTextInfo(const std::string& path);
  void LoadDialog(const std::string& path);

  std::map<TEXT_TYPE, TextInfo> m_TextInfoTable;
  std::map<DIALOG_TYPE, Dialog> m_DialogTable;
};
