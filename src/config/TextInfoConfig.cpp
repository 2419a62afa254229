/*
 * Fills two tables, display texts and dialog templates, from one XML file each and looks entries
 * up by enum id. Both loaders work alike: EntryId resolves the entry's enum attribute, the
 * remaining fields are read and converted, and AddUnique stores the record. They differ on
 * failure, since the text loader runs under Guarded and the dialog loader lets exceptions out.
 */
#include "config/TextInfoConfig.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "config/ConfigFile.h"
#include "engine/platform/exceptions.h"
#include "log/Guarded.h"
#include "util/PathUtils.h"
#include "util/StringUtils.h"

namespace {

// The id that the entry's `enum` names or numbers. Throws when it is absent or names no member.
template <class Id>
Id EntryId(const engine::XmlElement& entry, std::optional<Id> (*fromString)(std::string_view),
           std::string_view typeName, const std::string& path, std::size_t index) {
  std::string text = ConfigFile::Required(entry, "enum", path, index);
  // The parser is passed in as a function pointer, so one template serves both enums, and typeName
  // serves the message alone.
  std::optional<Id> id = fromString(text);
  if (!id)
    throw engine::FormatException(ConfigFile::EntryProblem(
        path, index, "\"" + text + "\" names no " + std::string(typeName) + " member"));
  return *id;
}

// Stores a record under an id that must still be free. try_emplace leaves an existing record as it
// is, so the first one survives the throw. Since an enum may be written as name or number, entries
// with "TEXT_INFO_CONFIRM" and "0" collide and report that id 0 is repeated.
template <class Id, class Record>
void AddUnique(std::map<Id, Record>& table, Id id, Record record, const std::string& path,
               std::size_t index) {
  if (!table.try_emplace(id, std::move(record)).second)
    throw engine::FormatException(ConfigFile::EntryProblem(
        path, index, "id " + std::to_string(static_cast<std::int32_t>(id)) + " is repeated"));
}

}  // namespace

void TextInfoConfig::Init() {
  ReInit(textinfoPath(), dialogPath());
}

void TextInfoConfig::ReInit(const std::string& textinfoLocalPath,
                            const std::string& dialogLocalPath) {
  // The texts come first: their failures are logged inside, so the dialogs are still loaded after
  // a bad text file, and an exception from the dialogs leaves the texts in place.
  LoadTextInfo(textinfoLocalPath);
  LoadDialog(dialogLocalPath);
}

std::string TextInfoConfig::textinfoPath() {
  return PathUtils::CombinePath(PathUtils::GameConfigWWWPath(), "textinfo.xml");
}

std::string TextInfoConfig::dialogPath() {
  return PathUtils::CombinePath(PathUtils::GameConfigWWWPath(), "dialog.xml");
}

std::string TextInfoConfig::GetText(TEXT_TYPE key) const {
  auto found = m_TextInfoTable.find(key);
  return found == m_TextInfoTable.end() ? std::string() : found->second.str;
}

std::string TextInfoConfig::GetText(TEXT_TYPE key,
                                    const std::optional<std::vector<std::any>>& param) const {
  std::string text = GetText(key);
  // Without param the placeholders stay in the text as written; a present but empty list still
  // goes through FormatString.
  if (!param) return text;
  return StringUtils::FormatString(text, *param);
}

const Dialog* TextInfoConfig::GetDialog(DIALOG_TYPE dialogType) const {
  auto found = m_DialogTable.find(dialogType);
  return found == m_DialogTable.end() ? nullptr : &found->second;
}

void TextInfoConfig::LoadTextInfo(const std::string& path) {
  // Cleared outside the guarded part, so after a failure lookups find the entries read before it
  // and no text of the previous file.
  m_TextInfoTable.clear();
  Guarded([&] {
    std::vector<engine::XmlElement> entries = ConfigFile::Entries(path);
    for (std::size_t index = 0; index < entries.size(); ++index) {
      const engine::XmlElement& entry = entries[index];
      // The id is resolved before str is read, so an entry with both wrong is reported for its
      // enum.
      TEXT_TYPE id = EntryId(entry, &TextTypeFromString, "TEXT_TYPE", path, index);
      std::string str = StringUtils::GetTargetStr(ConfigFile::Required(entry, "str", path, index));
      AddUnique(m_TextInfoTable, id, TextInfo{id, std::move(str)}, path, index);
    }
  });
}

// Unguarded: a bad dialog table is the start-up's to report.
void TextInfoConfig::LoadDialog(const std::string& path) {
  // The old templates are gone even when the new file throws on the next line, and pointers from
  // GetDialog end here.
  m_DialogTable.clear();
  std::vector<engine::XmlElement> entries = ConfigFile::Entries(path);
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const engine::XmlElement& entry = entries[index];
    DIALOG_TYPE id = EntryId(entry, &DialogTypeFromString, "DIALOG_TYPE", path, index);
    // A braced initialiser runs left to right: the fields are read, and logged, in this order.
    Dialog dialog{
        .enumType = id,
        .buttonType = StringUtils::StringToInt(entry.Attribute("buttontype")),
        .title = entry.Attribute("title"),
        .content = StringUtils::GetTargetStr(ConfigFile::Required(entry, "content", path, index)),
        .confirm = entry.Attribute("confirm"),
        .cancel = entry.Attribute("cancel"),
        .clicktoback = StringUtils::StringToInt(entry.Attribute("clicktoback")),
    };
    AddUnique(m_DialogTable, id, std::move(dialog), path, index);
  }
}
