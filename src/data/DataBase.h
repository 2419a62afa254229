#pragma once

#include <any>
#include <string>
#include <string_view>

// Whether a record can be saved, and under which preference key.
enum class Record_Type {
  // Kept in memory only; dropped by DataManager::Clear.
  none = -1,
  mapdatasetting = 0,
};

// The type's name, which is also its preference key ("mapdatasetting").
inline std::string_view RecordTypeName(Record_Type type) {
  switch (type) {
    case Record_Type::mapdatasetting:
      return "mapdatasetting";
    case Record_Type::none:
      break;
  }
  return "none";
}

// A record the data manager keeps, at most one per record class.
class DataBase {
 public:
  explicit DataBase(Record_Type recordType) : m_recordType(recordType) {}
  virtual ~DataBase() = default;

  Record_Type RecordType() const { return m_recordType; }

  // The record as the text it is saved as.
  virtual std::string Format() const = 0;
  // Resets the record's content.
  virtual void Clear() {}
  // Fills the record from `param` (a converted reply) and returns it.
  virtual DataBase& Deserialize(const std::any& param) = 0;

 private:
  const Record_Type m_recordType;
};
