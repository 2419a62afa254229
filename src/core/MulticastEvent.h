#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A callback list that calls its subscribers in order of subscription. The list is immutable and
// replaced whole with compare-and-swap, so a subscriber may add or remove subscribers (itself
// included) while it is being called; that call still finishes on the list it started with.
template <class... Args>
class MulticastEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Subscription = std::uint64_t;

  Subscription Add(Handler handler) {
    Subscription id = m_NextId.fetch_add(1);
    Update([&](List& list) { list.push_back({id, handler}); });
    return id;
  }

  void Remove(Subscription id) {
    Update([&](List& list) { std::erase_if(list, [id](const Entry& e) { return e.id == id; }); });
  }

  // Removes the subscribers one by one, oldest first.
  void RemoveAll() {
    while (true) {
      std::shared_ptr<const List> current = m_List.load();
      if (current->empty()) return;
      Remove(current->front().id);
    }
  }

  void Invoke(Args... args) const {
    std::shared_ptr<const List> current = m_List.load();
    for (const Entry& entry : *current) entry.handler(args...);
  }

  std::size_t size() const { return m_List.load()->size(); }

 private:
  struct Entry {
    Subscription id;
    Handler handler;
  };
  using List = std::vector<Entry>;

  template <class Change>
  void Update(Change change) {
    std::shared_ptr<const List> current = m_List.load();
    while (true) {
      auto next = std::make_shared<List>(*current);
      change(*next);
      if (m_List.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next))))
        return;
    }
  }

  std::atomic<std::shared_ptr<const List>> m_List{std::make_shared<const List>()};
  std::atomic<Subscription> m_NextId{1};
};
