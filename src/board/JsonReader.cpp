// The strict JSON reader: parsing with duplicate-member checks, paths and scalar reads.
#include "board/JsonReader.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>
#include <vector>

#include "base/PrintableText.h"

namespace Orvane::Json {

namespace {

using Brixel::Engine::PrintableText;
using Brixel::Engine::QuotedText;

// Echoed tokens are cut short: a malformed value may be a whole file of digits.
constexpr std::size_t kEchoedTokenBytes = 40;

// A name written into a path as it is; any other is quoted (and shortened).
bool IsPlainName(std::string_view name) {
  // An empty name would be invisible in a path, so it is quoted too. A dot is not in the allowed
  // set, so a name such as "a.b" cannot be mistaken for two steps.
  if (name.empty() || name.size() > kEchoedTokenBytes) return false;
  for (char c : name) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    if (!ok) return false;
  }
  return true;
}

// Where the parser is: one frame per open object or array.
struct Frame {
  // Chooses which of the other fields count: arrays use index, objects use key and keys.
  bool isArray = false;
  std::size_t index = 0;  // elements completed so far, for arrays
  std::string key;        // the member being read, for objects
  // The names met so far in this object, for finding repeats and counting members.
  std::unordered_set<std::string> keys;
};

// Walks from the outermost frame inwards. An object at "tiles", an array with 3 elements completed
// and an object at "type" give "tiles[3].type": the number completed is also the zero-based index
// of the element being read. An object whose first name has not been read adds nothing.
std::string PathOf(const std::vector<Frame>& stack) {
  std::string path;
  for (const auto& frame : stack) {
    if (frame.isArray)
      path = ElementPath(path, frame.index);
    else if (!frame.key.empty())
      path = MemberPath(path, frame.key);
  }
  return path;
}

// Does nothing for a value inside an object, where the next key replaces the old one, or for the
// root, where the stack is empty.
void ElementDone(std::vector<Frame>& stack) {
  if (!stack.empty() && stack.back().isArray) ++stack.back().index;
}

// nlohmann's text is "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error while
// parsing value - invalid literal; last read: '<token>'; expected ...". The token is shortened and escaped.
std::string ParseErrorText(const nlohmann::json::parse_error& e) {
  std::string text = e.what();
  // Skips the 12 characters of "parse error ". The bracketed prefix spells it with an underscore,
  // so the search does not stop there.
  if (auto pos = text.find("parse error "); pos != std::string::npos) text = text.substr(pos + 12);
  const std::string marker = "; last read: '";
  if (auto start = text.find(marker); start != std::string::npos) {
    const std::size_t tokenStart = start + marker.size();
    std::size_t tokenEnd = text.find("; expected ", tokenStart);
    tokenEnd = tokenEnd == std::string::npos ? text.size() : tokenEnd;
    // Leaves the closing quote out of the token, so that it survives in the remainder when the
    // shortened token is put back.
    if (tokenEnd > tokenStart && text[tokenEnd - 1] == '\'') --tokenEnd;
    const std::string token = text.substr(tokenStart, tokenEnd - tokenStart);
    text = text.substr(0, tokenStart) + PrintableText(token, kEchoedTokenBytes) + text.substr(tokenEnd);
  }
  return "malformed JSON " + PrintableText(text, 400);
}

// nlohmann's text is "[json.exception.out_of_range.406] number overflow parsing '1e309'".
std::string NumberRangeText(const nlohmann::json::out_of_range& e) {
  std::string text = e.what();
  const auto first = text.find('\'');
  const auto last = text.rfind('\'');
  // Without two separate quotes there is no number to show; a single quote would make first and
  // last equal.
  if (first == std::string::npos || last <= first) return "a number is out of range";
  return "the number " + PrintableText(text.substr(first + 1, last - first - 1), kEchoedTokenBytes) +
         " is out of range";
}

// Objects of the data files have a few dozen members; far more is no data file, and the ordered document
// looks members up one by one, so thousands would take quadratic time.
constexpr std::size_t kMaxMembersPerObject = 256;
// The data files nest four deep; a limit keeps hostile nesting from costing memory and every path short.
constexpr std::size_t kMaxNesting = 32;

}  // namespace

// The base class is initialized first, so path and message are still whole when the text is built,
// and are moved only afterwards. An empty path shows as "(root)" in the text but stays empty in
// _path.
JsonError::JsonError(std::string path, std::string message)
    : std::runtime_error((path.empty() ? std::string("(root)") : path) + ": " + message),
      _path(std::move(path)),
      _message(std::move(message)) {}

// The callback mirrors the parser's position in stack, which is declared outside the try block so
// that the handlers can still turn it into a path. A JsonError thrown by the callback is no
// nlohmann exception and passes the handlers unchanged.
JsonDocument ParseStrict(std::string_view text) {
  std::vector<Frame> stack;
  auto callback = [&stack](int /*depth*/, nlohmann::json::parse_event_t event, JsonDocument& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
        // Tested before the push, so 32 open levels are accepted and the 33rd fails, with the path
        // of the value that would open it. Both kinds of container count alike.
        if (stack.size() == kMaxNesting)
          throw JsonError(PathOf(stack), "nested deeper than " + std::to_string(kMaxNesting) + " levels");
        stack.push_back(Frame{});
        break;
      case Event::array_start: {
        if (stack.size() == kMaxNesting)
          throw JsonError(PathOf(stack), "nested deeper than " + std::to_string(kMaxNesting) + " levels");
        Frame frame;
        frame.isArray = true;
        stack.push_back(std::move(frame));
        break;
      }
      case Event::key: {
        Frame& top = stack.back();
        // The key is stored before the checks, so that an error's path ends in the offending
        // member.
        top.key = parsed.get<std::string>();
        if (!top.keys.insert(top.key).second)
          throw JsonError(PathOf(stack), "member appears twice in one object");
        if (top.keys.size() > kMaxMembersPerObject)
          throw JsonError(PathOf(stack),
                          "an object has more than " + std::to_string(kMaxMembersPerObject) + " members");
        break;
      }
      case Event::object_end:
      case Event::array_end:
        // The pop must come first: the closed container is itself an element of its parent, and it
        // is the parent's index that has to advance.
        stack.pop_back();
        ElementDone(stack);
        break;
      case Event::value:
        ElementDone(stack);
        break;
    }
    // Keeps each parsed value; returning false would make the library drop it from the document.
    return true;
  };
  try {
    // With ignore_comments false, a comment in the text is a syntax error.
    return JsonDocument::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/true,
                               /*ignore_comments=*/false);
  } catch (const nlohmann::json::parse_error& e) {
    throw JsonError(PathOf(stack), ParseErrorText(e));
  } catch (const nlohmann::json::out_of_range& e) {
    throw JsonError(PathOf(stack), NumberRangeText(e));
  } catch (const nlohmann::json::exception& e) {
    throw JsonError(PathOf(stack), "malformed JSON (" + PrintableText(e.what(), 200) + ")");
  }
}

bool IsReservedName(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kReserved{"$type", "$id", "$ref", "$version", "$content"};
  for (auto reserved : kReserved)
    if (name == reserved) return true;
  return false;
}

// A plain name follows a dot, or stands alone at the root; other names go in brackets without one,
// as in tiles[3]["a b"].
std::string MemberPath(std::string_view parent, std::string_view name) {
  if (!IsPlainName(name)) return std::string(parent) + "[" + QuotedText(name, kEchoedTokenBytes) + "]";
  if (parent.empty()) return std::string(name);
  return std::string(parent) + "." + std::string(name);
}

std::string ElementPath(std::string_view parent, std::size_t index) {
  return std::string(parent) + "[" + std::to_string(index) + "]";
}

// Containers are only named, never printed, which keeps messages short. Numbers reach the default
// case and appear as JSON text.
std::string Describe(const JsonDocument& json) {
  switch (json.type()) {
    case JsonKind::null:
      return "null";
    case JsonKind::object:
      return "an object";
    case JsonKind::array:
      return "an array";
    case JsonKind::string:
      return "a string (" + QuotedText(json.get<std::string>(), kEchoedTokenBytes) + ")";
    case JsonKind::boolean:
      return json.get<bool>() ? "true" : "false";
    default:
      return json.dump();
  }
}

void JsonValue::ExpectObject() const {
  if (!IsObject()) Fail("expected an object, got " + Describe(*_json));
}

void JsonValue::ExpectArray() const {
  if (!IsArray()) Fail("expected an array, got " + Describe(*_json));
}

// Empty only when the name is absent. A member holding null is found, and a later typed read of it
// fails.
std::optional<JsonValue> JsonValue::FindMember(std::string_view name) const {
  ExpectObject();
  auto it = _json->find(name);
  if (it == _json->end()) return std::nullopt;
  return JsonValue(*it, MemberPath(_path, name));
}

JsonValue JsonValue::Member(std::string_view name) const {
  auto member = FindMember(name);
  if (!member) Fail("missing member \"" + std::string(name) + "\"");
  return *member;
}

// The index must be below Size(); the library does not check it on a const array.
JsonValue JsonValue::Element(std::size_t index) const {
  ExpectArray();
  return JsonValue((*_json)[index], ElementPath(_path, index));
}

int JsonValue::ReadInt() const {
  // Unsigned comes first because is_number_integer is true for unsigned numbers too, and one above
  // the signed 64-bit range would change its value when read as int64. 3000000000 is read whole
  // here and then refused, being above 2147483647.
  if (_json->is_number_unsigned()) {
    auto v = _json->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
      Fail(_json->dump() + " does not fit a 32-bit integer");
    return static_cast<int>(v);
  }
  if (_json->is_number_integer()) {
    auto v = _json->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      Fail(_json->dump() + " does not fit a 32-bit integer");
    return static_cast<int>(v);
  }
  Fail("expected an integer, got " + Describe(*_json));
}

// Integers are accepted as well. The range is tested on the double, before narrowing: 1e39 is a
// valid double but too large for a float.
float JsonValue::ReadFloat() const {
  if (!_json->is_number()) Fail("expected a number, got " + Describe(*_json));
  double v = _json->get<double>();
  if (std::abs(v) > static_cast<double>(std::numeric_limits<float>::max()))
    Fail(_json->dump() + " does not fit a float");
  return static_cast<float>(v);
}

// Strict: 0, 1 and "true" in quotes are all refused.
bool JsonValue::ReadBool() const {
  if (!_json->is_boolean()) Fail("expected true or false, got " + Describe(*_json));
  return _json->get<bool>();
}

std::string JsonValue::ReadString() const {
  if (!_json->is_string()) Fail("expected a string, got " + Describe(*_json));
  return _json->get<std::string>();
}

// Always throws, so the readers need no return after calling it.
void JsonValue::Fail(std::string message) const {
  throw JsonError(_path, std::move(message));
}

}  // namespace Orvane::Json
