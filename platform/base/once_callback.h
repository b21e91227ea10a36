// One-shot callbacks: base::OnceCallback<R(Args...)> is move-only and runs at most once.
#ifndef PLATFORM_BASE_ONCE_CALLBACK_H_
#define PLATFORM_BASE_ONCE_CALLBACK_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/base/logging.h"

namespace base {

template <typename Signature>
class OnceCallback;

template <typename R, typename... Args>
class OnceCallback<R(Args...)> {
 public:
  OnceCallback() = default;
  OnceCallback(std::nullptr_t) {}

  // Takes any callable that can be invoked once, as an rvalue, with Args and gives R. Small
  // callables are kept inline, larger ones on the heap.
  template <typename F,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, OnceCallback> &&
                                        std::is_invocable_r_v<R, std::decay_t<F>&&, Args...>>>
  OnceCallback(F&& functor) {  // NOLINT(google-explicit-constructor)
    using Functor = std::decay_t<F>;
    if constexpr (kFitsInline<Functor>)
      ::new (static_cast<void*>(storage_)) Functor(std::forward<F>(functor));
    else
      ::new (static_cast<void*>(storage_)) Functor*(new Functor(std::forward<F>(functor)));
    ops_ = &kOps<Functor>;
  }

  OnceCallback(OnceCallback&& other) noexcept { TakeFrom(other); }
  OnceCallback& operator=(OnceCallback&& other) noexcept {
    if (this != &other) {
      Reset();
      TakeFrom(other);
    }
    return *this;
  }
  OnceCallback(const OnceCallback&) = delete;
  OnceCallback& operator=(const OnceCallback&) = delete;
  ~OnceCallback() { Reset(); }

  bool is_null() const { return ops_ == nullptr; }
  explicit operator bool() const { return ops_ != nullptr; }
  // Destroys the bound state without running it.
  void Reset() {
    if (const Ops* ops = std::exchange(ops_, nullptr))
      ops->destroy(storage_);
  }

  // Runs the callback and leaves it null: std::move(callback).Run(...). The bound state is
  // moved out first, so the callback may be reassigned while it runs. Running a null
  // callback is a fatal error.
  R Run(Args... args) && {
    const Ops* ops = std::exchange(ops_, nullptr);
    if (!ops)
      LOG(FATAL) << "OnceCallback::Run on a null callback";
    return ops->run(storage_, std::forward<Args>(args)...);
  }

 private:
  static constexpr size_t kInlineSize = 4 * sizeof(void*);

  template <typename F>
  static constexpr bool kFitsInline =
      sizeof(F) <= kInlineSize &&
      alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;

  struct Ops {
    R (*run)(void* storage, Args&&... args);  // Consumes the state.
    void (*move)(void* from, void* to);       // Leaves `from` empty.
    void (*destroy)(void* storage);
  };

  template <typename F>
  static F& Inline(void* storage) {
    return *std::launder(reinterpret_cast<F*>(storage));
  }
  template <typename F>
  static F*& Heap(void* storage) {
    return *std::launder(reinterpret_cast<F**>(storage));
  }

  template <typename F>
  static R RunState(void* storage, Args&&... args) {
    if constexpr (kFitsInline<F>) {
      F functor(std::move(Inline<F>(storage)));
      Inline<F>(storage).~F();
      return std::invoke(std::move(functor), std::forward<Args>(args)...);
    } else {
      std::unique_ptr<F> functor(Heap<F>(storage));
      return std::invoke(std::move(*functor), std::forward<Args>(args)...);
    }
  }
  template <typename F>
  static void MoveState(void* from, void* to) {
    if constexpr (kFitsInline<F>) {
      ::new (to) F(std::move(Inline<F>(from)));
      Inline<F>(from).~F();
    } else {
      ::new (to) F*(Heap<F>(from));
    }
  }
  template <typename F>
  static void DestroyState(void* storage) {
    if constexpr (kFitsInline<F>)
      Inline<F>(storage).~F();
    else
      delete Heap<F>(storage);
  }
  template <typename F>
  static constexpr Ops kOps = {&RunState<F>, &MoveState<F>, &DestroyState<F>};

  void TakeFrom(OnceCallback& other) {
    if (other.ops_) {
      other.ops_->move(other.storage_, storage_);
      ops_ = std::exchange(other.ops_, nullptr);
    }
  }

  alignas(std::max_align_t) unsigned char storage_[kInlineSize];
  const Ops* ops_ = nullptr;
};

using OnceClosure = OnceCallback<void()>;

namespace internal {

// The callable that BindOnce gives: the functor and its leading arguments, moved into the
// call when it runs.
template <typename F, typename... Bound>
class BoundOnce {
 public:
  template <typename G, typename... B>
  explicit BoundOnce(G&& functor, B&&... bound)
      : functor_(std::forward<G>(functor)), bound_(std::forward<B>(bound)...) {}

  template <typename... Unbound>
  auto operator()(Unbound&&... unbound) && -> std::invoke_result_t<F, Bound..., Unbound...> {
    return std::apply(
        [&](Bound&... bound) -> decltype(auto) {
          return std::invoke(std::move(functor_), std::move(bound)...,
                             std::forward<Unbound>(unbound)...);
        },
        bound_);
  }

 private:
  F functor_;
  std::tuple<Bound...> bound_;
};

}  // namespace internal

// Binds the leading arguments of `functor` (for a method, the object or a pointer to it
// first). The result converts to any OnceCallback whose arguments complete the call; the
// bound arguments are owned by it until it runs or is destroyed.
template <typename F, typename... Bound>
auto BindOnce(F&& functor, Bound&&... bound) {
  return internal::BoundOnce<std::decay_t<F>, std::decay_t<Bound>...>(
      std::forward<F>(functor), std::forward<Bound>(bound)...);
}

}  // namespace base

#endif  // PLATFORM_BASE_ONCE_CALLBACK_H_
