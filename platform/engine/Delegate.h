// A callable with an identity. Two delegates of the same object and member function compare
// equal, and so do copies of one delegate made from a lambda, so that removing a subscriber
// removes exactly what was added.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace Engine {

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;

  // Any callable (lambda, functor, function pointer). A lambda gets a fresh identity.
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, Delegate> && std::is_invocable_r_v<R, F&, Args...>)
      Delegate(F&& p_callable)  // NOLINT(google-explicit-constructor,bugprone-forwarding-reference-overload): events
                                // take callables; copies and moves are required out
      : fn_(std::forward<F>(p_callable)) {
    using D = std::decay_t<F>;
    if constexpr (std::is_pointer_v<D> && std::is_function_v<std::remove_pointer_t<D>>) {
      SetKey(nullptr, p_callable);
    } else {
      id_ = NextId();
    }
  }

  // A member function bound to an object: equal to any other delegate of the same pair.
  template <class C, class M>
  Delegate(C* p_object, M C::*p_member)
      : fn_([p_object, p_member](Args... p_args) -> R {
          return (p_object->*p_member)(std::forward<Args>(p_args)...);
        }) {
    SetKey(p_object, p_member);
  }

  R operator()(Args... p_args) const { return fn_(std::forward<Args>(p_args)...); }
  explicit operator bool() const { return static_cast<bool>(fn_); }

  friend bool operator==(const Delegate& p_a, const Delegate& p_b) {
    if (p_a.id_ != 0 || p_b.id_ != 0) return p_a.id_ == p_b.id_;
    return p_a.target_ == p_b.target_ && p_a.keyType_ == p_b.keyType_ &&
           std::memcmp(p_a.key_, p_b.key_, sizeof(p_a.key_)) == 0;
  }

 private:
  template <class K>
  void SetKey(const void* p_target, K p_key) {
    static_assert(sizeof(K) <= sizeof(key_), "member pointer too large");
    target_ = p_target;
    keyType_ = std::type_index(typeid(K));
    std::memcpy(key_, &p_key, sizeof(K));
  }
  static std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }

  std::function<R(Args...)> fn_;
  std::uint64_t id_ = 0;
  const void* target_ = nullptr;
  std::type_index keyType_ = std::type_index(typeid(void));
  unsigned char key_[2 * sizeof(void*)] = {};
};

template <class C, class R, class... Args>
Delegate<R(Args...)> MakeDelegate(C* p_object, R (C::*p_member)(Args...)) {
  return Delegate<R(Args...)>(p_object, p_member);
}

}  // namespace Engine
