// Reading the level and configuration models from JSON by the data files' conventions.
#include "board/JsonModels.h"

#include <array>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/PrintableText.h"

namespace Brixel::Game::Common {

using Orvane::Json::Describe;
using Orvane::Json::IsReservedName;
using Orvane::Json::JsonDocument;
using Orvane::Json::JsonError;

namespace {

// These names only choose the wording of an error, and listing one here does not make it readable.
// The base names LevelTile, Goal and TileScoreOverride are included, so a file that uses one hears
// that it cannot stand here instead of that it is unknown. Keep the array size equal to the list:
// with fewer names than 14 the rest would be empty views, and an empty "$type" would count as
// known.
constexpr std::array<std::string_view, 14> kKnownKinds{
    kLevelTileTypeName,          kBlockTileTypeName,
    kBoosterTileTypeName,        kGoalTypeName,
    kReachScoreGoalTypeName,     kCollectBlockGoalTypeName,
    kCollectBlockerGoalTypeName, kTileScoreOverrideTypeName,
    kBlockScoreTypeName,         kBlockerScoreTypeName,
    kBoosterScoreTypeName,       kLevelTypeName,
    kGameConfigurationTypeName,  kResolutionOverrideTypeName,
};

bool IsKnownKind(std::string_view name) {
  for (auto kind : kKnownKinds)
    if (kind == name) return true;
  return false;
}

// Names echoed from the file: escaped, and shortened when a file holds a huge one.
std::string Quote(std::string_view text) {
  return Brixel::Engine::QuotedText(text, 60);
}

// "\"A\"", "\"A\" or \"B\"", "\"A\", \"B\" or \"C\"".
std::string KindList(std::initializer_list<std::string_view> kinds) {
  std::string text;
  std::size_t i = 0;
  for (auto kind : kinds) {
    // The separator goes in front of a kind. With three kinds, i = 1 adds ", " and i = 2 adds " or
    // ", because 2 + 1 equals the count.
    if (i > 0) text += (i + 1 == kinds.size()) ? " or " : ", ";
    text += Quote(kind);
    ++i;
  }
  return text;
}

// The LevelTile instantiation serves for goals, score overrides and plain models as well, since
// the kind to compare with is passed in as a JSON string.
bool TypeIs(const JsonValue& object, std::string_view kind) {
  return Orvane::Json::AbstractJsonConverter<LevelTile>::FieldEquals(object.Json(), "$type",
                                                                     JsonDocument(std::string(kind)));
}

// Why an object's "$type" is not one of the allowed kinds.
[[noreturn]] void FailKind(const JsonValue& object, std::initializer_list<std::string_view> allowed) {
  auto member = object.FindMember("$type");
  if (!member) object.Fail("missing \"$type\" (expected " + KindList(allowed) + ")");
  std::string name = member->ReadString();
  if (IsKnownKind(name))
    member->Fail("kind " + Quote(name) + " cannot stand here: expected " + KindList(allowed));
  member->Fail("unknown kind " + Quote(name));
}

// A "$type" is optional on a plain model object, but when present it must name the model.
void CheckOwnKind(const JsonValue& object, std::string_view kind) {
  object.ExpectObject();
  // Presence is tested first because a missing "$type" is accepted here, while FailKind would
  // report it as an error.
  if (object.FindMember("$type") && !TypeIs(object, kind)) FailKind(object, {kind});
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// An empty result means "not a number", and ParseEnumText then tries the text as a name. A lone
// "-", a leading "+" and digits followed by letters all end up there.
std::optional<int> ParseInteger(std::string_view text) {
  std::string_view digits = text;
  bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  // Ten digits are enough for each int, and at most 9999999999 can build up, so the long long
  // below cannot overflow. Leading zeros count towards the ten.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // Negating before the range test, in the wider type, lets "-2147483648" through although
  // 2147483648 itself does not fit an int.
  if (negative) value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

// Folds the ASCII letters only and compares other bytes as they are. It only adds a hint to an
// error message; a name in the wrong case is still refused.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Takes the text apart at commas, turns each part into a number or a name, and ORs the values
// together. For "Ice, Chain" the loop runs twice, with Trim removing the space before the second
// name, and bits ends as the two values combined. An enumeration that is not a bit set is refused
// at the first comma, so its loop runs once and bits is simply that one value.
template <typename E>
E ParseEnumText(std::string_view text, const JsonValue& where) {
  using Info = EnumInfo<E>;
  const std::string typeName(Info::kTypeName);
  if (!Info::kIsBitSet && text.find(',') != std::string_view::npos)
    where.Fail(typeName + " takes one name, not a list: " + Quote(text));
  int bits = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = Trim(text.substr(start, end - start));
    // Catches empty text, doubled commas and a trailing comma: after "Ice," start equals the
    // text's length, and the last part is empty.
    if (part.empty()) where.Fail("empty " + typeName + " name in " + Quote(text));
    if (auto number = ParseInteger(part)) {
      // A numeric part must be a declared value by itself, even when the finished combination
      // would be one.
      if (!EnumFromValue<E>(*number)) where.Fail("no " + typeName + " has the value " + std::string(part));
      bits |= *number;
    } else if (auto named = EnumFromName(Info::kNames, part)) {
      bits |= static_cast<int>(*named);
    } else {
      std::string message = "unknown " + typeName + " name " + Quote(part);
      for (const auto& entry : Info::kNames)
        if (SameIgnoringCase(entry.name, part))
          message += " (names are case-sensitive: " + Quote(entry.name) + ")";
      where.Fail(message);
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  // Valid parts can still combine to a value that is not declared, so the sum of the bits is
  // checked again before it is returned.
  auto value = EnumFromValue<E>(bits);
  if (!value)
    where.Fail(Quote(text) + " combines to " + std::to_string(bits) + ", which is not a " + typeName +
               " value");
  return *value;
}

// The readers of each field type, all declared before the templates that call them.
void ReadValue(const JsonValue& value, int& out);
void ReadValue(const JsonValue& value, float& out);
void ReadValue(const JsonValue& value, bool& out);
void ReadValue(const JsonValue& value, std::string& out);
void ReadValue(const JsonValue& value, ResolutionOverride& out);
// These three overloads are not templates, so they win over the std::vector<T> template below.
// Without them a list of pointers would match that template and never reach its converter.
void ReadValue(const JsonValue& value, std::vector<std::unique_ptr<LevelTile>>& out);
void ReadValue(const JsonValue& value, std::vector<std::unique_ptr<Goal>>& out);
void ReadValue(const JsonValue& value, std::vector<std::unique_ptr<TileScoreOverride>>& out);
template <typename E>
requires std::is_enum_v<E>
void ReadValue(const JsonValue& value, E& out);
template <typename T>
void ReadValue(const JsonValue& value, std::vector<T>& out);
template <typename V>
void ReadValue(const JsonValue& value, std::map<BoosterType, V>& out);

// The members of one model object; absent members leave the field as it is.
class Fields {
 public:
  // Checking for an object here gives one clear error at the object itself, before a member is
  // looked up.
  explicit Fields(const JsonValue& object) : _object(object) { object.ExpectObject(); }

  template <typename T>
  void Read(std::string_view name, T& field) const {
    // The field's static type picks the overload. A ReadValue for a type such as int has to be
    // declared above this template, because argument-dependent lookup would not find a later one.
    // A member that is present with the value null is not absent: it goes to ReadValue and has to
    // suit the type.
    if (auto member = _object.FindMember(name)) ReadValue(*member, field);
  }

 private:
  // Held by reference, so the JsonValue has to outlive this reader.
  const JsonValue& _object;
};

void ReadValue(const JsonValue& value, int& out) {
  out = value.ReadInt();
}
void ReadValue(const JsonValue& value, float& out) {
  out = value.ReadFloat();
}
void ReadValue(const JsonValue& value, bool& out) {
  out = value.ReadBool();
}
void ReadValue(const JsonValue& value, std::string& out) {
  out = value.ReadString();
}
void ReadValue(const JsonValue& value, ResolutionOverride& out) {
  ReadJson(value, out);
}

template <typename E>
requires std::is_enum_v<E>
void ReadValue(const JsonValue& value, E& out) {
  out = ReadEnum<E>(value);
}

// A list read from the file replaces the default contents.
template <typename T>
void ReadValue(const JsonValue& value, std::vector<T>& out) {
  value.ExpectArray();
  // The elements are built with their defaults and then read in place, so members missing from an
  // element keep that element type's defaults. The result moves into out only when the whole list
  // has been read; an error part way leaves out as it was, and an empty array empties it.
  std::vector<T> items(value.Size());
  for (std::size_t i = 0; i < items.size(); ++i) ReadValue(value.Element(i), items[i]);
  out = std::move(items);
}

// Shared by the three lists whose elements are chosen by "$type". The converter makes and fills
// each element, Element(i) gives it a path such as "tiles[3]" for its errors, and out is replaced
// only after the last one succeeds.
template <typename T>
void ReadPolymorphicList(const JsonValue& value, std::vector<std::unique_ptr<T>>& out,
                         const Orvane::Json::AbstractJsonConverter<T>& converter) {
  value.ExpectArray();
  std::vector<std::unique_ptr<T>> items;
  items.reserve(value.Size());
  for (std::size_t i = 0; i < value.Size(); ++i) items.push_back(converter.ReadJson(value.Element(i)));
  out = std::move(items);
}

void ReadValue(const JsonValue& value, std::vector<std::unique_ptr<LevelTile>>& out) {
  ReadPolymorphicList(value, out, LevelTileConverter{});
}
void ReadValue(const JsonValue& value, std::vector<std::unique_ptr<Goal>>& out) {
  ReadPolymorphicList(value, out, GoalConverter{});
}
void ReadValue(const JsonValue& value, std::vector<std::unique_ptr<TileScoreOverride>>& out) {
  ReadPolymorphicList(value, out, TileScoreOverrideConverter{});
}

// A dictionary is an object keyed by BoosterType names or an array of {"Key", "Value"} objects; the
// keys read are set in the default dictionary and the others keep their default values.
template <typename V>
void ReadValue(const JsonValue& value, std::map<BoosterType, V>& out) {
  // Entries gather here first, so an error in one of them leaves the default dictionary untouched.
  std::map<BoosterType, V> read;
  // The path where each key was first seen. The parser refuses a repeated member name, but it
  // cannot tell that a name and a number in quotes stand for the same BoosterType, or that two
  // array entries share a key; this map catches both.
  std::map<BoosterType, std::string> listedAt;
  auto put = [&](BoosterType key, const JsonValue& keyAt, const JsonValue& valueAt) {
    if (auto it = listedAt.find(key); it != listedAt.end())
      keyAt.Fail(std::string(ToString(key)) + " is listed twice (also at " + it->second + ")");
    // The key is recorded before its value is read. read[key] then creates a default value for
    // ReadValue to fill.
    listedAt[key] = keyAt.Path();
    ReadValue(valueAt, read[key]);
  };
  if (value.IsObject()) {
    for (auto it = value.Json().begin(); it != value.Json().end(); ++it) {
      // Metadata members such as "$type" are no booster names and would fail in ParseEnumText.
      if (IsReservedName(it.key())) continue;
      JsonValue entry(it.value(), Orvane::Json::MemberPath(value.Path(), it.key()));
      // In the object form the key has no place of its own, so errors about the key and about the
      // value both point at the member.
      put(ParseEnumText<BoosterType>(it.key(), entry), entry, entry);
    }
  } else if (value.IsArray()) {
    for (std::size_t i = 0; i < value.Size(); ++i) {
      JsonValue entry = value.Element(i);
      entry.ExpectObject();
      JsonValue keyAt = entry.Member("Key");
      JsonValue valueAt = entry.Member("Value");
      put(ReadEnum<BoosterType>(keyAt), keyAt, valueAt);
    }
  } else {
    value.Fail(
        "expected an object keyed by BoosterType names or an array of {\"Key\": ..., \"Value\": ...}, got " +
        Describe(value.Json()));
  }
  // Assigning key by key is what merges: keys absent from the file are not touched, unlike in
  // lists, which are replaced whole.
  for (auto& [key, item] : read) out[key] = item;
}

}  // namespace

// Only integers and strings are accepted. A number with a fraction or exponent, such as 2.0, is
// stored as floating point and falls through to the final error.
template <typename E>
E ReadEnum(const JsonValue& value) {
  const std::string typeName(EnumInfo<E>::kTypeName);
  const JsonDocument& json = value.Json();
  if (json.is_number_integer()) {
    int number = value.ReadInt();
    auto result = EnumFromValue<E>(number);
    if (!result) value.Fail("no " + typeName + " has the value " + std::to_string(number));
    return *result;
  }
  // The temporary string lives until the end of the full expression, so the view passed to
  // ParseEnumText stays valid throughout the call.
  if (json.is_string()) return ParseEnumText<E>(json.get<std::string>(), value);
  value.Fail("expected a " + typeName + " name or number, got " + Describe(json));
}

// The template's body is in this source file, so other files can link only to the instantiations
// listed here. A further enumeration needs its own line.
template BlockType ReadEnum<BlockType>(const JsonValue&);
template BlockerType ReadEnum<BlockerType>(const JsonValue&);
template BoosterType ReadEnum<BoosterType>(const JsonValue&);
template ColorBlockType ReadEnum<ColorBlockType>(const JsonValue&);
template LimitType ReadEnum<LimitType>(const JsonValue&);

// Members are assigned straight into level, one after another, so a throw part way leaves the
// earlier ones changed. A member's position in the file does not matter, since each is looked up
// by name.
void ReadJson(const JsonValue& value, Level& level) {
  CheckOwnKind(value, kLevelTypeName);
  Fields fields(value);
  fields.Read("id", level.id);
  fields.Read("width", level.width);
  fields.Read("height", level.height);
  fields.Read("tiles", level.tiles);
  fields.Read("limitType", level.limitType);
  fields.Read("limit", level.limit);
  fields.Read("penalty", level.penalty);
  fields.Read("goals", level.goals);
  fields.Read("availableColors", level.availableColors);
  fields.Read("score1", level.score1);
  fields.Read("score2", level.score2);
  fields.Read("score3", level.score3);
  fields.Read("awardBoostersWithRemainingMoves", level.awardBoostersWithRemainingMoves);
  fields.Read("awardedBoosterType", level.awardedBoosterType);
  fields.Read("collectableChance", level.collectableChance);
  fields.Read("availableBoosters", level.availableBoosters);
  // The rules are checked only once all members are in place, as defaults and values from the file
  // have to be judged together. Of several problems, the first is thrown.
  auto problems = level.FindProblems();
  if (!problems.empty()) throw JsonError(problems.front().path, problems.front().message);
}

// Works as the Level reader does: check the kind, fill the fields, then let the model judge
// itself. A new setting needs a Read line here, or its member in the file is silently skipped.
void ReadJson(const JsonValue& value, GameConfiguration& configuration) {
  CheckOwnKind(value, kGameConfigurationTypeName);
  Fields fields(value);
  fields.Read("maxLives", configuration.maxLives);
  fields.Read("timeToNextLife", configuration.timeToNextLife);
  fields.Read("livesRefillCost", configuration.livesRefillCost);
  fields.Read("initialCoins", configuration.initialCoins);
  fields.Read("numExtraMoves", configuration.numExtraMoves);
  fields.Read("extraMovesCost", configuration.extraMovesCost);
  fields.Read("numExtraTime", configuration.numExtraTime);
  fields.Read("extraTimeCost", configuration.extraTimeCost);
  fields.Read("defaultTileScore", configuration.defaultTileScore);
  fields.Read("tileScoreOverrides", configuration.tileScoreOverrides);
  fields.Read("boosterNeededMatches", configuration.boosterNeededMatches);
  fields.Read("ingameBoosterAmount", configuration.ingameBoosterAmount);
  fields.Read("ingameBoosterCost", configuration.ingameBoosterCost);
  fields.Read("defaultZoomLevel", configuration.defaultZoomLevel);
  fields.Read("defaultCanvasScalingMatch", configuration.defaultCanvasScalingMatch);
  fields.Read("resolutionOverrides", configuration.resolutionOverrides);
  fields.Read("rewardedAdCoins", configuration.rewardedAdCoins);
  auto problems = configuration.FindProblems();
  if (!problems.empty()) throw JsonError(problems.front().path, problems.front().message);
}

// Checks no rules of its own. It is reached through the ReadValue overload for ResolutionOverride,
// once for each element of a list.
void ReadJson(const JsonValue& value, ResolutionOverride& entry) {
  CheckOwnKind(value, kResolutionOverrideTypeName);
  Fields fields(value);
  fields.Read("name", entry.name);
  fields.Read("width", entry.width);
  fields.Read("height", entry.height);
  fields.Read("zoomLevel", entry.zoomLevel);
  fields.Read("canvasScalingMatch", entry.canvasScalingMatch);
}

// Only "$type" decides the class; objectType is not used. The tile comes back with its defaults,
// and Populate fills it.
std::unique_ptr<LevelTile> LevelTileConverter::Create(std::type_index /*objectType*/,
                                                      const JsonValue& jsonObject) const {
  if (TypeIs(jsonObject, kBlockTileTypeName)) return std::make_unique<BlockTile>();
  if (TypeIs(jsonObject, kBoosterTileTypeName)) return std::make_unique<BoosterTile>();
  FailKind(jsonObject, {kBlockTileTypeName, kBoosterTileTypeName});
}

void LevelTileConverter::Populate(LevelTile& target, const JsonValue& jsonObject) const {
  Fields fields(jsonObject);
  fields.Read("blockerType", target.blockerType);
  // Both classes read a member called "type", but into fields of their own, so the concrete class
  // has to be known before the text can be interpreted.
  if (auto* block = dynamic_cast<BlockTile*>(&target))
    fields.Read("type", block->type);
  else if (auto* booster = dynamic_cast<BoosterTile*>(&target))
    fields.Read("type", booster->type);
}

// The kinds are compared as whole names, so at most one test can match.
std::unique_ptr<Goal> GoalConverter::Create(std::type_index /*objectType*/,
                                            const JsonValue& jsonObject) const {
  if (TypeIs(jsonObject, kCollectBlockGoalTypeName)) return std::make_unique<CollectBlockGoal>();
  if (TypeIs(jsonObject, kCollectBlockerGoalTypeName)) return std::make_unique<CollectBlockerGoal>();
  if (TypeIs(jsonObject, kReachScoreGoalTypeName)) return std::make_unique<ReachScoreGoal>();
  FailKind(jsonObject, {kCollectBlockGoalTypeName, kCollectBlockerGoalTypeName, kReachScoreGoalTypeName});
}

// With "amount": 20 and no "blockType", a CollectBlockGoal keeps Block1 and asks for 20 of them.
// If "amount" is missing too it stays 0, and IsComplete holds from the start.
void GoalConverter::Populate(Goal& target, const JsonValue& jsonObject) const {
  Fields fields(jsonObject);
  if (auto* collect = dynamic_cast<CollectBlockGoal*>(&target)) {
    fields.Read("blockType", collect->blockType);
    fields.Read("amount", collect->amount);
  } else if (auto* blockers = dynamic_cast<CollectBlockerGoal*>(&target)) {
    fields.Read("blockerType", blockers->blockerType);
    fields.Read("amount", blockers->amount);
  } else if (auto* score = dynamic_cast<ReachScoreGoal*>(&target)) {
    fields.Read("score", score->score);
  }
}

std::unique_ptr<TileScoreOverride> TileScoreOverrideConverter::Create(std::type_index /*objectType*/,
                                                                      const JsonValue& jsonObject) const {
  if (TypeIs(jsonObject, kBlockScoreTypeName)) return std::make_unique<BlockScore>();
  if (TypeIs(jsonObject, kBlockerScoreTypeName)) return std::make_unique<BlockerScore>();
  if (TypeIs(jsonObject, kBoosterScoreTypeName)) return std::make_unique<BoosterScore>();
  FailKind(jsonObject, {kBlockScoreTypeName, kBlockerScoreTypeName, kBoosterScoreTypeName});
}

// Member names match exactly: "Score" is written with a capital and "type" without, and a member
// spelled "score" would be skipped, leaving the default.
void TileScoreOverrideConverter::Populate(TileScoreOverride& target, const JsonValue& jsonObject) const {
  Fields fields(jsonObject);
  fields.Read("Score", target.Score);
  if (auto* block = dynamic_cast<BlockScore*>(&target))
    fields.Read("type", block->type);
  else if (auto* blocker = dynamic_cast<BlockerScore*>(&target))
    fields.Read("type", blocker->type);
  else if (auto* booster = dynamic_cast<BoosterScore*>(&target))
    fields.Read("type", booster->type);
}

}  // namespace Brixel::Game::Common
