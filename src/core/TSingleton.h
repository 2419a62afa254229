#pragma once

#include <atomic>
#include <mutex>
#include <type_traits>

// A lazily created, process-wide instance of T, never replaced and never destroyed.
// T declares its parameterless constructor private and befriends TSingleton<T>:
//   class X : public TSingleton<X> { friend class TSingleton<X>; X(); };
// so nothing else can make a second instance; the rule is checked when the code is built.
template <class T>
class TSingleton {
 public:
  static T* Singleton() {
    static_assert(!std::is_default_constructible_v<T>, "class must contain a private constructor");
    T* instance = s_Instance.load(std::memory_order_acquire);
    if (instance != nullptr) return instance;
    std::lock_guard lock(SyncRoot);
    instance = s_Instance.load(std::memory_order_relaxed);
    if (instance == nullptr) {
      // A constructor that throws leaves the instance absent; the next call tries again.
      instance = new T();
      s_Instance.store(instance, std::memory_order_release);
    }
    return instance;
  }

  // Whether the instance was created; never creates it.
  static bool Exists() { return s_Instance.load(std::memory_order_acquire) != nullptr; }

 protected:
  TSingleton() = default;

 private:
  inline static std::mutex SyncRoot;
  inline static std::atomic<T*> s_Instance{nullptr};
};
