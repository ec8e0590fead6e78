// Id/value entries of the dictionary assets, embedded by value in their lists: a plain pair, a
// plain id with a reference value, and a pair of references (read at the moment of the call).
#pragma once

#include <utility>

#include "binding/variables/ValueKinds.h"

namespace Haldor {

// The read side common to the three entry kinds, so a reader need not know whether a value is
// stored in the entry or resolved on the call.
template <class TId, class TValue>
class IIdValueReadOnly {
 public:
  virtual ~IIdValueReadOnly() = default;
  virtual TId Id() const = 0;
  virtual TValue Value() const = 0;
};

template <class TId, class TValue>
class IIdValue : public IIdValueReadOnly<TId, TValue> {
 public:
  using IIdValueReadOnly<TId, TValue>::Value;
  // The using-declaration above keeps the inherited getter visible; this overload of the same name
  // would otherwise hide it from callers of IIdValue.
  virtual void Value(TValue p_value) = 0;
};

template <class TId, class TValue>
class IdValue : public IIdValue<TId, TValue> {
 public:
  IdValue() = default;
  IdValue(TId p_id, TValue p_value) : id(std::move(p_id)), value(std::move(p_value)) {}

  TId Id() const override { return id; }
  TValue Value() const override { return value; }
  void Value(TValue p_value) override { value = std::move(p_value); }

  friend bool operator==(const IdValue& p_a, const IdValue& p_b) {
    return DataAssets::Variables::SameItem(p_a.id, p_b.id) && DataAssets::Variables::SameItem(p_a.value, p_b.value);
  }

  // The braces value-initialise both fields, so a default IdValue<int, float> holds 0 and 0.0f,
  // not indeterminate numbers.
  TId id{};
  TValue value{};
};

// Has no setter: Value() resolves the reference, so a change is made through the public field or
// in what it refers to.
template <class TId, class TValue, class TVariable, class TReference>
class IdReferenceValue : public IIdValueReadOnly<TId, TValue> {
 public:
  IdReferenceValue() = default;
  IdReferenceValue(TId p_id, TReference p_value) : id(std::move(p_id)), value(std::move(p_value)) {}

  TId Id() const override { return id; }
  TValue Value() const override { return value.Value(); }

  friend bool operator==(const IdReferenceValue& p_a, const IdReferenceValue& p_b) {
    // Compares the references by their own operator==, not the values that Value() would return.
    return DataAssets::Variables::SameItem(p_a.id, p_b.id) && p_a.value == p_b.value;
  }

  TId id{};
  TReference value;
};

template <class TId, class TIdVariable, class TIdReference, class TValue, class TValueVariable, class TValueReference>
class IdValueReference : public IIdValueReadOnly<TId, TValue> {
 public:
  IdValueReference() = default;
  IdValueReference(TIdReference p_id, TValueReference p_value) : id(std::move(p_id)), value(std::move(p_value)) {}

  // Resolved anew on each call, so an id kept from an earlier call can differ from the entry's
  // present one.
  TId Id() const override { return id.Value(); }
  TValue Value() const override { return value.Value(); }

  friend bool operator==(const IdValueReference& p_a, const IdValueReference& p_b) {
    return p_a.id == p_b.id && p_a.value == p_b.value;
  }

  TIdReference id;
  TValueReference value;
};

}  // namespace Haldor
