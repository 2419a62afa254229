/*
 * Saves records lazily: a class waits in the queue until Tick passes it to SaveNow, which looks up
 * the record held at that moment and writes it through the inherited Save.
 */
#include "data/DataManager.h"

#include <algorithm>
#include <string>

void DataManager::Init() {
  m_Datas.clear();
}

void DataManager::Tick(std::int64_t /*deltaTimeInMillisecond*/) {
  while (!saveQueue.empty()) {
    // Taken off first, so a record whose save fails is not tried again on every tick.
    const std::type_index recordClass = saveQueue.front();
    saveQueue.pop_front();
    SaveNow(recordClass);
  }
}

void DataManager::Clear() {
  std::erase_if(m_Datas,
                [](const auto& entry) { return entry.second->RecordType() == Record_Type::none; });
}

void DataManager::Queue(std::type_index recordClass) {
  // A class queued twice before a tick is written once, with its latest record, and keeps its
  // first place in the queue.
  if (std::find(saveQueue.begin(), saveQueue.end(), recordClass) == saveQueue.end())
    saveQueue.push_back(recordClass);
}

void DataManager::SaveNow(std::type_index recordClass) {
  const auto found = m_Datas.find(recordClass);
  if (found == m_Datas.end()) return;
  const DataBase& record = *found->second;
  if (record.RecordType() == Record_Type::none) return;
  Save(std::string(RecordTypeName(record.RecordType())), record.Format());
}
