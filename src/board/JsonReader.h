// The strict JSON reader of the data files: parsing, values that know their path, and the converter base.
#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace Orvane::Json {

// Member order is kept so that the first failure reported is the first one in the file.
using JsonDocument = nlohmann::ordered_json;
using JsonKind = JsonDocument::value_t;

// A reading failure at one place of a document. The path is "tiles[12].$type"; empty for the whole document.
class JsonError : public std::runtime_error {
 public:
  JsonError(std::string path, std::string message);
  const std::string& Path() const { return _path; }
  const std::string& Message() const { return _message; }

 private:
  std::string _path;
  std::string _message;
};

// The data files are read, never written.
class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Parses a whole text. Malformed JSON, a number no double holds, a member named twice in one object (which a
// lenient reader would silently resolve to the last one), an object of more than 256 members and nesting
// deeper than 32 levels fail with a JsonError at the place the parser had reached.
JsonDocument ParseStrict(std::string_view text);

// Member names the reader keeps for itself: never fields, never dictionary keys.
bool IsReservedName(std::string_view name);

// "tiles" + "$type" -> "tiles.$type"; names that are not plain identifiers are quoted: a["b c"].
std::string MemberPath(std::string_view parent, std::string_view name);
std::string ElementPath(std::string_view parent, std::size_t index);

// How a value reads in a message: "an object", "a string (\"7\")", "12.5", "null".
std::string Describe(const JsonDocument& json);

// A value inside a parsed document together with its path. It borrows the document, which must outlive it.
class JsonValue {
 public:
  explicit JsonValue(const JsonDocument& json, std::string path = {})
      : _json(&json), _path(std::move(path)) {}

  const JsonDocument& Json() const { return *_json; }
  const std::string& Path() const { return _path; }

  bool IsObject() const { return _json->is_object(); }
  bool IsArray() const { return _json->is_array(); }
  void ExpectObject() const;
  void ExpectArray() const;

  // Members of an object (ExpectObject first).
  std::optional<JsonValue> FindMember(std::string_view name) const;
  // A member that must be there; its absence fails at this object's path.
  JsonValue Member(std::string_view name) const;
  // Elements of an array (ExpectArray first).
  std::size_t Size() const { return _json->size(); }
  JsonValue Element(std::size_t index) const;

  // Scalars of the exact JSON kind; anything else fails here with what was found.
  int ReadInt() const;  // an integer that fits 32 bits; 5.0 and "5" are refused
  float ReadFloat() const;
  bool ReadBool() const;
  std::string ReadString() const;

  [[noreturn]] void Fail(std::string message) const;

 private:
  const JsonDocument* _json;
  std::string _path;
};

// Base of the readers that pick the concrete kind of a polymorphic entry from its object, then fill it.
template <typename T>
class AbstractJsonConverter {
 public:
  virtual ~AbstractJsonConverter() = default;

  // True when U is T or derives from it.
  template <typename U>
  static constexpr bool CanConvert() {
    return std::is_base_of_v<T, U>;
  }

  // Loads the object, asks Create for an empty instance of the right kind, then fills its fields.
  std::unique_ptr<T> ReadJson(const JsonValue& value) const {
    value.ExpectObject();
    std::unique_ptr<T> target = Create(std::type_index(typeid(T)), value);
    Populate(*target, value);
    return target;
  }

  [[noreturn]] void WriteJson(const T& /*value*/) const {
    throw NotImplementedError("writing data files is not supported");
  }

  // The member exists and has that JSON kind (integers match whether signed or not).
  static bool FieldExists(const JsonDocument& jsonObject, std::string_view name, JsonKind tokenType) {
    if (!jsonObject.is_object()) return false;
    auto it = jsonObject.find(name);
    if (it == jsonObject.end()) return false;
    auto integral = [](JsonKind k) {
      return k == JsonKind::number_integer || k == JsonKind::number_unsigned;
    };
    return it->type() == tokenType || (integral(it->type()) && integral(tokenType));
  }

  // The member exists and equals value.
  static bool FieldEquals(const JsonDocument& jsonObject, std::string_view name, const JsonDocument& value) {
    if (!jsonObject.is_object()) return false;
    auto it = jsonObject.find(name);
    return it != jsonObject.end() && *it == value;
  }

 protected:
  // An empty instance of the kind the object names; fails (JsonError) when the object names no kind
  // that objectType can hold.
  virtual std::unique_ptr<T> Create(std::type_index objectType, const JsonValue& jsonObject) const = 0;
  // Reads the instance's fields from the object it was created for.
  virtual void Populate(T& target, const JsonValue& jsonObject) const = 0;
};

}  // namespace Orvane::Json
