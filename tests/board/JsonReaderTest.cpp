// The strict JSON reader: duplicate members, malformed text, paths, and the converter base's helpers.
#include <gtest/gtest.h>

#include "board/JsonModels.h"
#include "board/JsonReader.h"

namespace Brixel::Testing {
namespace {

using namespace Orvane::Json;
using Game::Common::BlockTile;
using Game::Common::CollectBlockerGoal;
using Game::Common::Goal;
using Game::Common::GoalConverter;
using Game::Common::LevelTile;
using Game::Common::LevelTileConverter;
using Game::Common::ReachScoreGoal;

// Turns the expected throw into a value, so that a test can compare path and message. A text that
// parses is a failure, but ADD_FAILURE doesn't leave the function; the empty error lets the
// caller's comparisons run on.
JsonError ParseError(const std::string& text) {
  try {
    ParseStrict(text);
  } catch (const JsonError& e) {
    return e;
  }
  ADD_FAILURE() << "parsed: " << text;
  return JsonError("", "");
}

// The path leads to the repeated member itself, through every array index and object on the way.
// In the second text that is element 1 of "a", element 2 of its "c", then "d".
TEST(ParseStrictTest, AMemberNamedTwiceFailsAtItsPath) {
  struct Case {
    const char* text;
    const char* path;
  };
  for (const Case& c : {Case{R"({"a": 1, "a": 2})", "a"},
                        Case{R"({"a": [{"b": 1}, {"c": [0, 1, {"d": 1, "d": 1}]}]})", "a[1].c[2].d"},
                        Case{R"([[], {"x": {}, "x": {}}])", "[1].x"},
                        Case{R"({"weird key": {"k": 1, "k": 1}})", "[\"weird key\"].k"}}) {
    SCOPED_TRACE(c.text);
    JsonError e = ParseError(c.text);
    EXPECT_EQ(e.Path(), c.path);
    EXPECT_EQ(e.Message(), "member appears twice in one object");
  }
}

TEST(ParseStrictTest, TheSameNameInDifferentObjectsIsFine) {
  JsonDocument json = ParseStrict(R"({"a": {"x": 1}, "b": {"x": 2}, "c": [{"x": 3}, {"x": 4}], "x": 5})");
  // Both elements of "c" hold an "x", which is fine because a name must be unique only within its
  // own object. Element 1 gives 4.
  EXPECT_EQ(json["c"][1]["x"], 4);
  // Member order is kept.
  EXPECT_EQ(json.begin().key(), "a");
}

TEST(ParseStrictTest, MalformedTextNamesLineColumnAndWhereTheReaderWas) {
  // The bare word Wood stands on the fourth line, inside the second element of "tiles" and after
  // its "type" name. The error gives both the text position and the path tiles[1].type.
  JsonError e = ParseError("{\n  \"tiles\": [\n    {\"type\": \"Wood\"},\n    {\"type\": Wood}\n  ]\n}");
  EXPECT_EQ(e.Path(), "tiles[1].type");
  EXPECT_EQ(e.Message().rfind("malformed JSON at line 4, column", 0), 0u) << e.Message();
  // Trailing commas, comments and single quotes are accepted by some lenient readers; here they
  // fail like the plainly broken texts. The check with rfind at position 0 tests for a prefix.
  for (const char* text :
       {"", "{", "{\"a\": 1,}", "[1 2]", "{\"a\": 1} trailing", "// comment\n{}", "{'a': 1}"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseError(text).Message().rfind("malformed JSON", 0), 0u);
  }
}

// Hostile texts fail as a JsonError at the place the reader had reached, with a short, escaped message,
// never as a library error without a place.
TEST(ParseStrictTest, HostileTextsFailAtTheirPlaceWithAShortMessage) {
  const std::string digits400(400, '7');
  const std::string digits100k(100'000, '9');
  std::string manyMembers = "{\"a\": {";
  // Writes the members m0 to m256, which makes 257. The limit is 256, so the error falls on the
  // last one and its path is a.m256.
  for (int i = 0; i < 257; ++i) manyMembers += (i ? ", \"m" : "\"m") + std::to_string(i) + "\": 0";
  manyMembers += "}}";
  std::string deepPath;
  // Each of the 32 permitted levels is entered at its first element, so the expected path is "[0]"
  // repeated 32 times. The next bracket is one level too deep.
  for (int i = 0; i < 32; ++i) deepPath += "[0]";
  struct Case {
    const char* name;
    std::string text;
    std::string path;
    const char* message;  // a part of the message
  };
  const Case cases[] = {
      {"beyond a double", R"({"limit": 1e309})", "limit", "the number 1e309 is out of range"},
      {"negative beyond a double", R"({"a": [0, -1e400]})", "a[1]", "is out of range"},
      {"400-digit integer", "{\"id\": " + digits400 + "}", "id", "is out of range"},
      {"100 000 digits", "{\"x\": " + digits100k + "}", "x", "is out of range"},
      {"a long string with a bad escape", "{\"x\": \"" + std::string(100'000, 'q') + "\\q\"}", "x",
       "malformed JSON"},
      {"a control byte for a value", "{\"x\": \x1b[31mred}", "x", "malformed JSON"},
      {"bytes that are not UTF-8", "{\"x\": \"\xff\xfe\"}", "x", "malformed JSON"},
      {"more members than any data file", manyMembers, "a.m256", "more than 256 members"},
      {"nesting deeper than any data file", std::string(100'000, '['), deepPath,
       "nested deeper than 32 levels"},
  };
  // Every case is held to the same four checks: the right place, the right reason, a bounded
  // length and no raw escape byte. The length check matters most for the texts of 100 000
  // characters.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JsonError e = ParseError(c.text);
    EXPECT_EQ(e.Path(), c.path);
    EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    EXPECT_LT(std::string(e.what()).size(), 400u) << "the token is not echoed whole";
    EXPECT_EQ(std::string(e.what()).find('\x1b'), std::string::npos) << "no raw escape reaches a terminal";
  }
}

TEST(JsonValueTest, PathsOfMembersAndElements) {
  JsonDocument json = ParseStrict(R"({"a": [{"b c": 1}], "$type": "t"})");
  JsonValue root(json);
  // Plain names are joined with dots, while a name with a space is quoted in brackets so that the
  // path stays unambiguous. A leading "$" still counts as plain.
  EXPECT_EQ(root.Member("a").Element(0).Member("b c").Path(), "a[0][\"b c\"]");
  EXPECT_EQ(root.Member("$type").Path(), "$type");
  // FindMember answers an absent name with a false result, whereas Member throws for it.
  EXPECT_FALSE(root.FindMember("missing"));
  try {
    root.Member("a").Element(0).Member("missing");
    FAIL();
  } catch (const JsonError& e) {
    // The path is that of the object which lacks the member; the missing name appears in the
    // message only.
    EXPECT_EQ(e.Path(), "a[0]");
    EXPECT_STREQ(e.what(), "a[0]: missing member \"missing\"");
  }
}

TEST(JsonValueTest, OutsideNamesInPathsAndValuesAreEscapedAndShortened) {
  const std::string longName(5000, 'k');
  // The control characters are written as JSON escapes, which keeps the text well formed. After
  // parsing, the member name holds a real escape byte and the value starts with U+009B and U+202E.
  JsonDocument json = ParseStrict("{\"" + longName + "\": {\"\\u001b[2J\": \"\\u009b\\u202e" +
                                  std::string(5000, 's') + "\"}}");
  JsonValue inner = JsonValue(json).Member(longName);
  // The lookup uses the raw name, as parsed. Escaping and shortening apply to the printed path and
  // leave the lookup alone.
  const std::string path = inner.Member("\x1b[2J").Path();
  EXPECT_LT(path.size(), 120u) << path;
  EXPECT_NE(path.find("[\"\\x1b[2J\"]"), std::string::npos) << path;
  try {
    // Reading the string as an integer forces an error message that quotes the value, so its
    // escaping and shortening can be checked too.
    inner.Member("\x1b[2J").ReadInt();
    FAIL();
  } catch (const JsonError& e) {
    const std::string what = e.what();
    EXPECT_LT(what.size(), 250u) << what;
    EXPECT_NE(what.find("a string (\"\\u009b\\u202esss"), std::string::npos) << what;
    // The bytes C2 9B are the UTF-8 form of U+009B, which must appear in its escaped spelling
    // only.
    EXPECT_EQ(what.find("\xc2\x9b"), std::string::npos) << what;
  }
}

TEST(JsonValueTest, ScalarsAreReadOnlyFromTheirOwnKind) {
  JsonDocument json = ParseStrict(
      R"({"i": -2147483648, "u": 2147483647, "big": 2147483648, "f": 1.5, "fi": 2, "b": false, "s": "x", "n": null})");
  JsonValue root(json);
  // The smallest int is written as a subtraction because 2147483648 doesn't fit an int, so
  // negating that literal would give a wider type.
  EXPECT_EQ(root.Member("i").ReadInt(), -2147483647 - 1);
  EXPECT_EQ(root.Member("u").ReadInt(), 2147483647);
  // This is one above the largest int; it must throw rather than wrap round to a negative number.
  EXPECT_THROW(root.Member("big").ReadInt(), JsonError);
  EXPECT_THROW(root.Member("f").ReadInt(), JsonError);
  EXPECT_FLOAT_EQ(root.Member("f").ReadFloat(), 1.5f);
  // An integer may be read as a float, but the reverse throws, as the line for "f" with ReadInt
  // shows.
  EXPECT_FLOAT_EQ(root.Member("fi").ReadFloat(), 2.0f);
  EXPECT_FALSE(root.Member("b").ReadBool());
  EXPECT_THROW(root.Member("fi").ReadBool(), JsonError);
  EXPECT_EQ(root.Member("s").ReadString(), "x");
  EXPECT_THROW(root.Member("n").ReadString(), JsonError);
  EXPECT_THROW(root.Member("s").ReadFloat(), JsonError);
}

TEST(AbstractJsonConverterTest, FieldHelpers) {
  JsonDocument json = ParseStrict(R"({"n": 5, "m": -5, "s": "BlockTile", "o": {}})");
  using Base = AbstractJsonConverter<LevelTile>;
  // A number without a sign answers to both integer kinds, so a caller needn't know how the parser
  // stored it.
  EXPECT_TRUE(Base::FieldExists(json, "n", JsonKind::number_integer));
  EXPECT_TRUE(Base::FieldExists(json, "n", JsonKind::number_unsigned));
  EXPECT_TRUE(Base::FieldExists(json, "m", JsonKind::number_integer));
  EXPECT_TRUE(Base::FieldExists(json, "o", JsonKind::object));
  EXPECT_FALSE(Base::FieldExists(json, "s", JsonKind::number_integer));
  EXPECT_FALSE(Base::FieldExists(json, "absent", JsonKind::string));
  // A document that isn't an object has no fields, so the answer is false and not an error.
  EXPECT_FALSE(Base::FieldExists(JsonDocument::array(), "n", JsonKind::number_integer));
  EXPECT_TRUE(Base::FieldEquals(json, "s", "BlockTile"));
  EXPECT_FALSE(Base::FieldEquals(json, "s", "blocktile"));
  EXPECT_TRUE(Base::FieldEquals(json, "n", 5));
  EXPECT_FALSE(Base::FieldEquals(json, "absent", 5));

  // CanConvert is settled at compile time: it accepts the base type and the types derived from it,
  // and refuses a type from the other family.
  static_assert(AbstractJsonConverter<LevelTile>::CanConvert<BlockTile>());
  static_assert(AbstractJsonConverter<LevelTile>::CanConvert<LevelTile>());
  static_assert(!AbstractJsonConverter<LevelTile>::CanConvert<ReachScoreGoal>());
  static_assert(AbstractJsonConverter<Goal>::CanConvert<CollectBlockerGoal>());
}

TEST(AbstractJsonConverterTest, ConvertersReadTheKindTheTypeNamesAndNeverWrite) {
  JsonDocument json = ParseStrict(
      R"([{"$type": "Brixel.Game.Common.CollectBlockerGoal", "blockerType": "Chain", "amount": 3},
          {"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 40}])");
  GoalConverter goals;
  // The second argument is the path at which the value is said to stand. Errors below it then
  // start from goals[0] although the value was taken out of its document.
  auto first = goals.ReadJson(JsonValue(json[0], "goals[0]"));
  auto* blockers = dynamic_cast<CollectBlockerGoal*>(first.get());
  ASSERT_NE(blockers, nullptr);
  EXPECT_EQ(blockers->blockerType, Game::Common::BlockerType::Chain);
  EXPECT_EQ(blockers->amount, 3);
  auto second = goals.ReadJson(JsonValue(json[1], "goals[1]"));
  ASSERT_NE(dynamic_cast<ReachScoreGoal*>(second.get()), nullptr);
  EXPECT_EQ(dynamic_cast<ReachScoreGoal*>(second.get())->score, 40);
  EXPECT_THROW(goals.WriteJson(*second), NotImplementedError);

  LevelTileConverter tiles;
  try {
    // A goal object is given to the tile converter. The error points at the "$type" member, since
    // the kind named there is what doesn't belong.
    tiles.ReadJson(JsonValue(json[0], "tiles[4]"));
    FAIL();
  } catch (const JsonError& e) {
    EXPECT_EQ(e.Path(), "tiles[4].$type");
  }
}

}  // namespace
}  // namespace Brixel::Testing
