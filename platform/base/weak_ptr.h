// Weak handles: a WeakPtr answers null once the object it points to is gone. One thread only.
#ifndef PLATFORM_BASE_WEAK_PTR_H_
#define PLATFORM_BASE_WEAK_PTR_H_

#include <memory>

namespace base {

template <typename T>
class WeakPtrFactory;

template <typename T>
class WeakPtr {
 public:
  WeakPtr() = default;

  // The object, or null when it was destroyed or its handles were invalidated.
  T* get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  friend class WeakPtrFactory<T>;
  WeakPtr(std::shared_ptr<const bool> alive, T* ptr) : alive_(std::move(alive)), ptr_(ptr) {}

  std::shared_ptr<const bool> alive_;
  T* ptr_ = nullptr;
};

// Make it the owner's last member, so that handles die before the rest of the owner.
template <typename T>
class WeakPtrFactory {
 public:
  explicit WeakPtrFactory(T* owner) : owner_(owner) {}
  ~WeakPtrFactory() { InvalidateWeakPtrs(); }
  WeakPtrFactory(const WeakPtrFactory&) = delete;
  WeakPtrFactory& operator=(const WeakPtrFactory&) = delete;

  WeakPtr<T> GetWeakPtr() { return WeakPtr<T>(alive_, owner_); }
  // Handles given out so far answer null from now on; later ones work.
  void InvalidateWeakPtrs() {
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
  }

 private:
  T* const owner_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace base

#endif  // PLATFORM_BASE_WEAK_PTR_H_
