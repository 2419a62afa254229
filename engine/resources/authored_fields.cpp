/*
 * Reads JSON objects field by field, with defaults for absent values and a FormatException
 * carrying source and pointer for wrong ones. Typed reads pass through Raw, which records the key,
 * and RejectUnread later compares the object's keys with that record. Nested readers live in their
 * parent's list and share its list of link steps, so one RejectUnread on the outermost reader also
 * covers the nested readers opened from it. Paths to scene objects cannot be resolved while the
 * tree is still being built, so those lookups are queued with AfterTree and run later against a
 * PrefabLinker.
 */
#include "engine/resources/authored_fields.h"

// Sections: located failures · PrefabLinker · AuthoredFields.

#include <limits>

#include "engine/platform/exceptions.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

using nlohmann::json;

// Integers and fractions are told apart, so 2.0 in a field read by Int is reported as "expected an
// integer, found a number".
const char* KindOf(const json& value) {
  switch (value.type()) {
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "an array";
    case json::value_t::string:
      return "a text";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "an integer";
    case json::value_t::number_float:
      return "a number";
    default:
      return "null";
  }
}

}  // namespace

// ---- located failures ---------------------------------------------------------------------------

void ThrowAuthoredError(std::string_view source, std::string_view pointer, std::string_view what) {
  std::string message(source);
  message += ": ";
  message += pointer.empty() ? std::string_view("/") : pointer;
  message += ": ";
  message += what;
  throw FormatException(message);
}

// Worded to follow "has no ", which is how PrefabLinker::At uses it.
std::string ComponentTypeNameFor(const std::type_info& type) {
  std::string name = ComponentRegistry::Instance().NameOf(type);
  return name.empty() ? "component of the required type" : "component '" + name + "'";
}

// ---- PrefabLinker -------------------------------------------------------------------------------

GameObject& PrefabLinker::ObjectAt(std::string_view path, std::string_view pointer) const {
  if (path.empty()) return root_;
  Transform* found = root_.transform().Find(path);
  if (!found) Fail(pointer, "no object at '" + std::string(path) + "'");
  return found->gameObject();
}

Component& PrefabLinker::ComponentAt(std::string_view path, std::string_view typeName,
                                     std::string_view pointer) const {
  GameObject& object = ObjectAt(path, pointer);
  // The lookup gives null both for an unregistered type name and for an object without that
  // component, so the message below covers both. A missing object has already failed in ObjectAt.
  Component* component = ComponentRegistry::Instance().FindComponentOn(object, typeName);
  if (!component) {
    Fail(pointer, "'" + std::string(path) + "' has no component '" + std::string(typeName) + "'");
  }
  return *component;
}

// ---- AuthoredFields -----------------------------------------------------------------------------

AuthoredFields::AuthoredFields(const json& object, std::string source, std::string pointer,
                               PrefabLinkSteps* links)
    : object_(object), source_(std::move(source)), pointer_(std::move(pointer)), links_(links) {
  // The other methods call find and items on the value as an object and rely on this check.
  // NestedList leaves the check of its elements to it as well, so a null element fails here.
  if (!object_.is_object()) ThrowAuthoredError(source_, pointer_, "expected an object");
}

const json* AuthoredFields::Raw(std::string_view key) {
  auto it = object_.find(key);
  if (it == object_.end()) return nullptr;
  // Recorded before the null test, so a key authored as null counts as read and RejectUnread
  // accepts it.
  read_.emplace(key);
  return it->is_null() ? nullptr : &*it;
}

std::string AuthoredFields::PointerOf(std::string_view key) const {
  return pointer_ + "/" + std::string(key);
}

void AuthoredFields::Fail(std::string_view key, std::string_view what) const {
  ThrowAuthoredError(source_, PointerOf(key), what);
}

// Returns nullptr only for an absent or null field, which callers answer with their default; a
// wrong kind throws instead. A text in a field read by Int ends in "expected an integer, found a
// text".
template <class Check>
const json* AuthoredFields::Typed(std::string_view key, Check isKind, const char* kindName) {
  const json* value = Raw(key);
  if (value && !isKind(*value)) {
    Fail(key, std::string("expected ") + kindName + ", found " + KindOf(*value));
  }
  return value;
}

bool AuthoredFields::Bool(std::string_view key, bool fallback) {
  const json* value = Typed(
      key, [](const json& v) { return v.is_boolean(); }, "a boolean");
  return value ? value->get<bool>() : fallback;
}

int AuthoredFields::Int(std::string_view key, int fallback) {
  const json* value = Typed(
      key, [](const json& v) { return v.is_number_integer(); }, "an integer");
  if (!value) return fallback;
  constexpr std::int64_t kMin = std::numeric_limits<int>::min();
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  // The parser stores non-negative integers as unsigned, so each form is compared in its own type.
  // 3000000000 exceeds 2147483647 and fails; 18446744073709551615 converted to a signed 64-bit
  // value would become -1 and slip through the range test.
  const bool fits = value->is_number_unsigned()
                        ? value->get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                        : value->get<std::int64_t>() >= kMin && value->get<std::int64_t>() <= kMax;
  if (!fits) Fail(key, "integer out of range");
  return value->get<int>();
}

float AuthoredFields::Float(std::string_view key, float fallback) {
  // Integers pass this check too, so an authored 3 reads as 3.0.
  const json* value = Typed(
      key, [](const json& v) { return v.is_number(); }, "a number");
  return value ? value->get<float>() : fallback;
}

std::string AuthoredFields::String(std::string_view key, std::string fallback) {
  const json* value = Typed(
      key, [](const json& v) { return v.is_string(); }, "a text");
  return value ? value->get<std::string>() : std::move(fallback);
}

// An empty result means the field was absent, and Vec2, Vec3 and Colour then use their fallback.
// This holds because they ask for at least two or three numbers, so an authored [] fails the size
// check. A caller with a minimum of zero could not tell the two apart.
std::vector<float> AuthoredFields::Numbers(std::string_view key, std::size_t minCount,
                                           std::size_t maxCount) {
  const json* value = Typed(
      key, [](const json& v) { return v.is_array(); }, "an array");
  if (!value) return {};
  if (value->size() < minCount || value->size() > maxCount) {
    Fail(key, minCount == maxCount ? "expected " + std::to_string(minCount) + " numbers"
                                   : "expected " + std::to_string(minCount) + " to " +
                                         std::to_string(maxCount) + " numbers");
  }
  std::vector<float> numbers;
  for (std::size_t i = 0; i < value->size(); ++i) {
    const json& element = (*value)[i];
    if (!element.is_number()) {
      // The element's index joins the pointer, so a bad second number in a top-level "position" is
      // reported at "/position/1".
      ThrowAuthoredError(source_, PointerOf(key) + "/" + std::to_string(i),
                         std::string("expected a number, found ") + KindOf(element));
    }
    numbers.push_back(element.get<float>());
  }
  return numbers;
}

Vector2 AuthoredFields::Vec2(std::string_view key, Vector2 fallback) {
  std::vector<float> n = Numbers(key, 2, 2);
  return n.empty() ? fallback : Vector2(n[0], n[1]);
}

Vector3 AuthoredFields::Vec3(std::string_view key, Vector3 fallback) {
  std::vector<float> n = Numbers(key, 3, 3);
  return n.empty() ? fallback : Vector3(n[0], n[1], n[2]);
}

Color AuthoredFields::Colour(std::string_view key, Color fallback) {
  std::vector<float> n = Numbers(key, 3, 4);
  // Three channels mean opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
  return n.empty() ? fallback : Color(n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f);
}

std::vector<std::string> AuthoredFields::Strings(std::string_view key) {
  const json* value = Typed(
      key, [](const json& v) { return v.is_array(); }, "an array");
  std::vector<std::string> texts;
  if (!value) return texts;
  for (std::size_t i = 0; i < value->size(); ++i) {
    const json& element = (*value)[i];
    // A null element is not treated as absent, as a null field is; it fails with "found null".
    if (!element.is_string()) {
      ThrowAuthoredError(source_, PointerOf(key) + "/" + std::to_string(i),
                         std::string("expected a text, found ") + KindOf(element));
    }
    texts.push_back(element.get<std::string>());
  }
  return texts;
}

std::vector<std::pair<std::string, float>> AuthoredFields::NamedFloats(std::string_view key) {
  const json* value = Typed(
      key, [](const json& v) { return v.is_object(); }, "an object");
  std::vector<std::pair<std::string, float>> named;
  if (!value) return named;
  // nlohmann::json keeps object keys sorted, so the pairs come out in name order, not in the order
  // of the file.
  for (const auto& [name, number] : value->items()) {
    if (!number.is_number()) {
      ThrowAuthoredError(source_, PointerOf(key) + "/" + name,
                         std::string("expected a number, found ") + KindOf(number));
    }
    named.emplace_back(name, number.get<float>());
  }
  return named;
}

AuthoredFields* AuthoredFields::Nested(std::string_view key) {
  const json* value = Typed(
      key, [](const json& v) { return v.is_object(); }, "an object");
  if (!value) return nullptr;
  // A std::list does not move its elements as it grows, so pointers handed out earlier stay valid
  // for as long as this reader lives. Each call makes a new reader with its own record of read
  // keys, and RejectUnread checks them all, so a key opened twice must be read fully through both.
  return &nested_.emplace_back(*value, source_, PointerOf(key), links_);
}

std::vector<AuthoredFields*> AuthoredFields::NestedList(std::string_view key) {
  const json* value = Typed(
      key, [](const json& v) { return v.is_array(); }, "an array");
  std::vector<AuthoredFields*> list;
  if (!value) return list;
  for (std::size_t i = 0; i < value->size(); ++i) {
    list.push_back(&nested_.emplace_back((*value)[i], source_,
                                         PointerOf(key) + "/" + std::to_string(i), links_));
  }
  return list;
}

std::vector<std::pair<std::string, AuthoredFields*>> AuthoredFields::NestedMap(
    std::string_view key) {
  const json* value = Typed(
      key, [](const json& v) { return v.is_object(); }, "an object");
  std::vector<std::pair<std::string, AuthoredFields*>> named;
  if (!value) return named;
  for (const auto& [name, member] : value->items()) {
    std::string at = PointerOf(key) + "/" + name;
    // This test comes ahead of the constructor's own, so the message also names the kind that was
    // found.
    if (!member.is_object()) {
      ThrowAuthoredError(source_, at, std::string("expected an object, found ") + KindOf(member));
    }
    named.emplace_back(name, &nested_.emplace_back(member, source_, std::move(at), links_));
  }
  return named;
}

// The path is returned with the handle so that the templated LoadedAsset can name it when the
// asset has the wrong type. An empty text counts as a value and is looked up like any other path.
std::pair<Ref<Object>, std::string> AuthoredFields::ResolveAsset(std::string_view key,
                                                                 AssetKind kind) {
  const json* value = Typed(
      key, [](const json& v) { return v.is_string(); }, "a resource path");
  if (!value) return {};
  std::string path = value->get<std::string>();
  Ref<Object> asset = Resources::Resolve(path, kind);
  if (!asset) Fail(key, std::string("no ") + AssetKindName(kind) + " at '" + path + "'");
  return {asset, std::move(path)};
}

Ref<Object> AuthoredFields::LoadedAsset(std::string_view key, AssetKind kind) {
  return ResolveAsset(key, kind).first;
}

std::vector<PersistentListener> AuthoredFields::Listeners(std::string_view key) {
  std::vector<PersistentListener> listeners;
  for (AuthoredFields* fields : NestedList(key)) {
    PersistentListener listener{fields->String("target", ""), fields->String("component", ""),
                                fields->String("action", ""), nlohmann::json(), fields->pointer_};
    // Raw accepts any kind of JSON and marks the key as read. The value is copied whole, so
    // RejectUnread does not look at keys inside it.
    if (const json* argument = fields->Raw("argument")) listener.argument = *argument;
    if (listener.component.empty()) fields->Fail("component", "missing component type");
    // Only names from RegisterComponent are found here; a name known solely as a transform type is
    // refused as unknown.
    if (!ComponentRegistry::Instance().FindComponentReader(listener.component)) {
      fields->Fail("component", "unknown component type '" + listener.component + "'");
    }
    if (listener.action.empty()) fields->Fail("action", "missing action");
    // The step holds its own copy, because the original is moved into the result below and the
    // step runs after this method has returned. ComponentAt is called only for the failure it
    // throws when the target or its component is missing; the component it returns is not kept.
    AfterTree([listener](const PrefabLinker& linker) {
      linker.ComponentAt(listener.target, listener.component, listener.pointer + "/target");
    });
    listeners.push_back(std::move(listener));
  }
  return listeners;
}

// Steps from nested readers join the same list, so they stand in the order the fields were read. A
// step runs after the read that queued it and should hold its path and pointer by value.
void AuthoredFields::AfterTree(std::function<void(const PrefabLinker&)> step) {
  if (!links_) ThrowAuthoredError(source_, pointer_, "object references belong in templates");
  links_->push_back(std::move(step));
}

// Call this once reading is finished, since a key read afterwards would be reported as unknown.
void AuthoredFields::RejectUnread(std::initializer_list<std::string_view> ignored) const {
  for (const auto& [key, value] : object_.items()) {
    if (read_.contains(key)) continue;
    bool skip = false;
    for (std::string_view name : ignored) skip = skip || name == key;
    if (!skip) ThrowAuthoredError(source_, PointerOf(key), "unknown field '" + key + "'");
  }
  // The ignored names apply to this object alone, so nested readers are checked without
  // exceptions.
  for (const AuthoredFields& nested : nested_) nested.RejectUnread();
}

}  // namespace engine
