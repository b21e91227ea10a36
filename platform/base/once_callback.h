// One-shot callbacks: base::OnceCallback<R(Args...)> is move-only and runs at most once.
#ifndef PLATFORM_BASE_ONCE_CALLBACK_H_
#define PLATFORM_BASE_ONCE_CALLBACK_H_

#include <cstddef>
#include <functional>
#include <memory>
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

  // Takes any callable that can be invoked once, as an rvalue, with Args and gives R.
  template <typename F,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, OnceCallback> &&
                                        std::is_invocable_r_v<R, std::decay_t<F>&&, Args...>>>
  OnceCallback(F&& functor)  // NOLINT(google-explicit-constructor)
      : holder_(std::make_unique<Holder<std::decay_t<F>>>(std::forward<F>(functor))) {}

  OnceCallback(OnceCallback&&) noexcept = default;
  OnceCallback& operator=(OnceCallback&&) noexcept = default;
  OnceCallback(const OnceCallback&) = delete;
  OnceCallback& operator=(const OnceCallback&) = delete;

  bool is_null() const { return !holder_; }
  explicit operator bool() const { return holder_ != nullptr; }
  // Destroys the bound state without running it.
  void Reset() { holder_.reset(); }

  // Runs the callback and leaves it null: std::move(callback).Run(...). Running a null
  // callback is a fatal error.
  R Run(Args... args) && {
    std::unique_ptr<HolderBase> holder = std::move(holder_);
    if (!holder)
      LOG(FATAL) << "OnceCallback::Run on a null callback";
    return holder->Run(std::forward<Args>(args)...);
  }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
    virtual R Run(Args&&... args) = 0;
  };
  template <typename F>
  struct Holder final : HolderBase {
    explicit Holder(F&& f) : functor(std::move(f)) {}
    explicit Holder(const F& f) : functor(f) {}
    R Run(Args&&... args) override {
      return std::invoke(std::move(functor), std::forward<Args>(args)...);
    }
    F functor;
  };

  std::unique_ptr<HolderBase> holder_;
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
