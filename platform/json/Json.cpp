// Json::Value over an insertion-ordered nlohmann document.
#include "platform/json/Json.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace Json {

// nlohmann frees nested values through a vector that may allocate; out of memory there ends the
// program either way.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct Value::Impl {
  // Starts as JSON null, which is what a default-constructed Value holds. The ordered variant is
  // what keeps fields in insertion order.
  nlohmann::ordered_json json;
};

namespace {

using Node = nlohmann::ordered_json;

std::string Quote(std::string_view p_key) { return "\"" + std::string(p_key) + "\""; }

// The field, or nullptr when missing or null; Error when this is not an object.
const Node* Field(const Node& p_object, std::string_view p_key) {
  // A null value is refused too: only the writers treat null as an empty object, the readers do
  // not.
  if (!p_object.is_object()) throw Error("expected a JSON object to read " + Quote(p_key) + " from");
  const auto found = p_object.find(p_key);
  if (found == p_object.end() || found->is_null()) return nullptr;
  // Points into p_object, so it must not be kept across a change to that object.
  return &*found;
}

// Only null is converted; a node of another kind comes back unchanged, whatever p_kind asks for.
Node& Writable(Node& p_node, Node::value_t p_kind) {
  if (p_node.is_null()) p_node = Node(p_kind);
  return p_node;
}

}  // namespace

Value::Value() : impl_(std::make_unique<Impl>()) {}
Value::Value(std::unique_ptr<Impl> p_impl) : impl_(std::move(p_impl)) {}
Value::~Value() = default;
Value::Value(const Value& p_other) : impl_(std::make_unique<Impl>(*p_other.impl_)) {}
// The source receives a fresh null Impl instead of an empty pointer, because the methods
// dereference impl_ without checking it.
Value::Value(Value&& p_other) noexcept : impl_(std::exchange(p_other.impl_, std::make_unique<Impl>())) {}
Value& Value::operator=(const Value& p_other) {
  if (this != &p_other) impl_->json = p_other.impl_->json;
  return *this;
}
Value& Value::operator=(Value&& p_other) noexcept {
  // After the swap the source holds this object's former value, so both sides keep a valid Impl.
  if (this != &p_other) std::swap(impl_, p_other.impl_);
  return *this;
}

Value Value::Parse(std::string_view p_text) {
  // The callback refuses deep nesting before it can cost stack or memory.
  const Node::parser_callback_t limitDepth = [](int p_depth, Node::parse_event_t, Node&) {
    // Throwing ends the parse at once, whereas returning false would merely discard the value and
    // read on. Error is not a Node::exception, so it passes the catch below unchanged.
    if (p_depth > kMaxDepth) throw Error("JSON nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return true;
  };
  auto impl = std::make_unique<Impl>();
  try {
    impl->json = Node::parse(p_text.begin(), p_text.end(), limitDepth);
  } catch (const Node::exception& e) {
    // Translates the library's exception so that callers need to know only Error.
    throw Error(e.what());
  }
  return Value(std::move(impl));
}

Value Value::Object() {
  Value value;
  // Makes an empty record dump as {}; a plain Value would dump as null.
  value.impl_->json = Node::object();
  return value;
}

Value Value::Array() {
  Value value;
  value.impl_->json = Node::array();
  return value;
}

bool Value::IsNull() const { return impl_->json.is_null(); }
bool Value::IsObject() const { return impl_->json.is_object(); }
bool Value::IsArray() const { return impl_->json.is_array(); }

// A field that is present but null counts as absent.
bool Value::Has(std::string_view p_key) const { return Field(impl_->json, p_key) != nullptr; }

bool Value::GetBool(std::string_view p_key, bool p_default) const {
  const Node* field = Field(impl_->json, p_key);
  if (!field) return p_default;
  // Nothing is coerced: 1 and "true" are both errors.
  if (!field->is_boolean()) throw Error("field " + Quote(p_key) + " should be true or false");
  return field->get<bool>();
}

std::int32_t Value::GetInt32(std::string_view p_key, std::int32_t p_default) const {
  const Node* field = Field(impl_->json, p_key);
  if (!field) return p_default;
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // Unsigned must be tested first, since is_number_integer is also true for unsigned numbers. Read
  // as signed, 18446744073709551615 would turn into -1 and pass the range check; here it exceeds
  // 2147483647 and falls through to the error.
  if (field->is_number_unsigned()) {
    const auto value = field->get<std::uint64_t>();
    if (value <= static_cast<std::uint64_t>(kMax)) return static_cast<std::int32_t>(value);
  } else if (field->is_number_integer()) {
    const auto value = field->get<std::int64_t>();
    if (value >= kMin && value <= kMax) return static_cast<std::int32_t>(value);
  }
  // Reached by whole numbers out of range and by every other type, including a floating-point 1.0.
  throw Error("field " + Quote(p_key) + " should be a 32-bit whole number");
}

std::string Value::GetString(std::string_view p_key, std::string_view p_default) const {
  const Node* field = Field(impl_->json, p_key);
  if (!field) return std::string(p_default);
  if (!field->is_string()) throw Error("field " + Quote(p_key) + " should be a string");
  return field->get<std::string>();
}

Value Value::Get(std::string_view p_key) const {
  Value value;
  // Copies the whole subtree, so changing the result leaves this value as it was. To change a
  // nested field, write the result back with SetValue.
  if (const Node* field = Field(impl_->json, p_key)) value.impl_->json = *field;
  return value;
}

// The library's own size would give 1 for a string or number and the field count for an object,
// hence the array test.
std::size_t Value::Size() const { return impl_->json.is_array() ? impl_->json.size() : 0; }

Value Value::At(std::size_t p_index) const {
  // Size is 0 for anything but an array, so this also refuses other kinds before the unchecked
  // index below.
  if (p_index >= Size()) throw Error("array index " + std::to_string(p_index) + " out of range");
  Value value;
  value.impl_->json = impl_->json[p_index];
  return value;
}

Value& Value::SetBool(std::string_view p_key, bool p_value) {
  // Indexing appends a new key at the end and overwrites an existing one in place.
  Writable(impl_->json, Node::value_t::object)[std::string(p_key)] = p_value;
  return *this;
}

Value& Value::SetInt32(std::string_view p_key, std::int32_t p_value) {
  Writable(impl_->json, Node::value_t::object)[std::string(p_key)] = p_value;
  return *this;
}

Value& Value::SetString(std::string_view p_key, std::string_view p_value) {
  Writable(impl_->json, Node::value_t::object)[std::string(p_key)] = std::string(p_value);
  return *this;
}

Value& Value::SetValue(std::string_view p_key, Value p_value) {
  // p_value is the method's own copy, so its content can be moved out, and a value may even be
  // stored inside itself.
  Writable(impl_->json, Node::value_t::object)[std::string(p_key)] = std::move(p_value.impl_->json);
  return *this;
}

Value& Value::Push(Value p_value) {
  Writable(impl_->json, Node::value_t::array).push_back(std::move(p_value.impl_->json));
  return *this;
}

// An indent of -1 selects the compact form, and false leaves non-ASCII characters as UTF-8 instead
// of escaping them. The replace handler is needed because the default one throws on invalid UTF-8.
std::string Value::Dump() const { return impl_->json.dump(-1, ' ', false, Node::error_handler_t::replace); }

}  // namespace Json
