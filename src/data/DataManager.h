#pragma once

#include <any>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <deque>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "data/DataBase.h"
#include "data/TRecord.h"

template <class T>
concept RecordClass = std::derived_from<T, DataBase>;

// The latest record of each record class received from the reading service, and the queue of
// classes whose records are to be saved to the preference store on the next tick. Records are
// shared: a reader that keeps one keeps it alive after the manager replaced or dropped it.
// Main thread only.
class DataManager : public TRecord<DataManager> {
 public:
  // Drops every record; the save queue stays as it is.
  void Init();

  // The current record of T; absent until one was stored.
  template <RecordClass T>
  std::shared_ptr<T> GetData() const {
    const auto found = m_Datas.find(typeid(T));
    return found == m_Datas.end() ? nullptr : std::static_pointer_cast<T>(found->second);
  }

  // Replaces the record of T with `data` (present); with bSave, a record that can be saved is
  // queued for the next tick.
  template <RecordClass T>
  void SetData(std::shared_ptr<T> data, bool bSave) {
    assert(data && "SetData stores a present record");
    const bool queue = bSave && data->RecordType() != Record_Type::none;
    m_Datas[typeid(T)] = std::move(data);
    if (queue) Queue(typeid(T));
  }

  // A new record of T filled from `param`, stored as the current one without queueing it.
  template <RecordClass T>
  std::shared_ptr<T> Deserialize(const std::any& param) {
    auto record = std::make_shared<T>();
    record->Deserialize(param);
    SetData<T>(record, false);
    return record;
  }

  // Writes the record of T now, or queues its class for the next tick.
  template <RecordClass T>
  void SaveData(bool bImmediately) {
    if (bImmediately)
      SaveNow(typeid(T));
    else
      Queue(typeid(T));
  }

  // Saves every queued class's record as it is now; classes without a record are skipped.
  // The elapsed time is not used.
  void Tick(std::int64_t deltaTimeInMillisecond);

  // Drops every record of type none; the others stay.
  void Clear();

 private:
  friend class TSingleton<DataManager>;
  DataManager() = default;

  // Appends the class unless it is already queued.
  void Queue(std::type_index recordClass);
  // Writes the class's record under its type's name, if there is one and it can be saved.
  void SaveNow(std::type_index recordClass);

  std::unordered_map<std::type_index, std::shared_ptr<DataBase>> m_Datas;
  std::deque<std::type_index> saveQueue;
};
