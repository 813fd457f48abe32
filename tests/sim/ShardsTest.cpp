// Shard files of a sim run: shards that are one run together merge into it, and a shard that is tampered
// with, or a set of shards that is not the whole run once, is refused with the file and the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../board/BoardFixture.h"
#include "SimLevels.h"
#include "sim/Shards.h"

namespace BrixelTest {
namespace {

using Brixel::Sim::LevelStats;
using nlohmann::json;

// Plays two small levels over ranges of one twelve-play run, writes each range as a report text,
// and checks what reading and merging those texts gives. ShardText makes the text; MergeFailure
// reduces a read and merge to one string, the error's message or "merged", which the tables of
// cases compare with what they expect. Each text states the full run length in its head even when
// its levels hold fewer plays, and the expected messages are written for that length.
constexpr int kRuns = 12;

// The second level of the run loses every play.
LevelLayout Lost() {
  LevelLayout def = Unwinnable();
  // The messages name a level by its number, so the two levels need different ones.
  def.id = 2;
  return def;
}

// The file `brixel sim --level ... --shard` writes for plays [first, end) of the levels.
std::string ShardText(int first, int end, const std::vector<LevelLayout>& levels = {Unlosable(), Lost()}) {
  // The ordered kind keeps the members in the order they are added here.
  nlohmann::ordered_json report;
  report["bot"] = "greedy";
  report["seed"] = 7;
  report["runs"] = kRuns;
  report["continues"] = 0;
  report["levels"] = nlohmann::ordered_json::array();
  // PlayLevel takes a first play and a count, so ShardText(8, 12) asks for 4 plays from play 8:
  // plays 8 to 11.
  for (const LevelLayout& def : levels)
    report["levels"].push_back(Brixel::Sim::ToJson(
        Brixel::Sim::PlayLevel(LevelOf(def), ConfigurationForRules(), 7, first, end - first, 2, {})));
  // Indented output puts a space after each colon; the search for "seed": 7 in a test below relies
  // on it.
  return report.dump(1);
}

// Reads the files in the order given, so a failed read ends before any merge. Only
// std::invalid_argument becomes a string; another kind of exception escapes and fails the test.
std::string MergeFailure(const std::vector<std::pair<std::string, std::string>>& files) {
  try {
    std::vector<Brixel::Sim::Shard> shards;
    for (const auto& [name, text] : files) shards.push_back(Brixel::Sim::ReadShard(text, name));
    Brixel::Sim::MergeShards(std::move(shards));
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "merged";
}

TEST(SimShards, ShardsOfOneRunMergeIntoItInAnyOrder) {
  std::vector<Brixel::Sim::Shard> shards;
  shards.push_back(Brixel::Sim::ReadShard(ShardText(8, 12), "c.json"));
  shards.push_back(Brixel::Sim::ReadShard(ShardText(0, 4), "a.json"));
  shards.push_back(Brixel::Sim::ReadShard(ShardText(4, 8), "b.json"));
  const auto [head, levels] = Brixel::Sim::MergeShards(std::move(shards));
  EXPECT_EQ(head.bot, "greedy");
  EXPECT_EQ(head.seed, 7u);
  EXPECT_EQ(head.runs, kRuns);
  const auto whole = nlohmann::ordered_json::parse(ShardText(0, kRuns));
  // Stops here on a wrong count, before levels[1] is read.
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(Brixel::Sim::ToJson(levels[0]), whole["levels"][0]);
  EXPECT_EQ(Brixel::Sim::ToJson(levels[1]), whole["levels"][1]);
}

TEST(SimShards, ShardsThatAreNotTheWholeRunOnceDoNotMerge) {
  const std::string a = ShardText(0, 3), b = ShardText(3, 6), c = ShardText(6, 9), d = ShardText(9, 12);
  std::string otherSeed = d;
  // The searched text is 9 characters long. Only the head changes; the plays still fill the run,
  // so the seed alone is at fault.
  otherSeed.replace(otherSeed.find("\"seed\": 7"), 9, "\"seed\": 8");
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    const char* error;
  };
  // Messages count plays inclusively: a ends at play 2 and c starts at play 6, which leaves 3 to
  // 5. A hole that reaches the end of the run is worded with the run's length instead.
  const Case cases[] = {
      {{{"a.json", a}, {"c.json", c}}, "level 1: plays 3 to 5 are in no shard"},
      {{{"a.json", a}, {"b.json", b}}, "level 1: plays 6 to 11 of the 12 runs are in no shard"},
      {{{"b.json", b}}, "level 1: plays 0 to 2 are in no shard"},
      {{{"a.json", a}, {"b.json", b}, {"c.json", c}, {"d.json", d}, {"b2.json", b}},
       "level 1: play 3 is in both b.json and b2.json (a shard is given twice)"},
      {{{"a.json", a}, {"b.json", b}, {"c.json", c}, {"d.json", otherSeed}},
       "d.json: seed: differs from a.json"},
      // One level in every shard but the last: that level misses the last shard's plays.
      {{{"a.json", a}, {"b.json", b}, {"c.json", c}, {"d.json", ShardText(9, 12, {Unlosable()})}},
       "level 2: plays 9 to 11 of the 12 runs are in no shard"},
  };
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // the message may go on.
  for (const Case& c : cases) EXPECT_EQ(MergeFailure(c.files).rfind(c.error, 0), 0u) << MergeFailure(c.files);
  EXPECT_EQ(MergeFailure({{"a.json", a}, {"b.json", b}, {"c.json", c}, {"d.json", d}}), "merged");
}

TEST(SimShards, ATamperedShardNamesTheFileAndTheField) {
  const json shard = json::parse(ShardText(0, kRuns));
  // The cases below rely on these outcomes, such as the one that claims a win for the second
  // level.
  ASSERT_EQ(shard["levels"][0]["wins"], kRuns);
  ASSERT_EQ(shard["levels"][1]["wins"], 0);
  struct Case {
    const char* pointer;  // where the shard is changed
    json value;           // null: the member is removed
    const char* error;
  };
  // The field named can differ from the one changed: with firstPlay 3, at most 12 - 3 = 9 plays
  // fit, so plays is refused. Stars of 0, 12, 0, 0 still add up to 12 and so reach the check
  // against the wins.
  const Case cases[] = {
      {"/runs", -5, "runs: is -5, not a whole number from 1 to 10000000"},
      {"/runs", 2.5, "runs: is 2.5, not a whole number"},
      {"/seed", -1, "seed: is -1, not a whole number from 0 to 18446744073709551615"},
      {"/bot", "clever", "bot: is \"clever\", not random, greedy or search"},
      {"/continues", 101, "continues: is 101, not a whole number from 0 to 100"},
      {"/levels", json::object(), "levels: is {}, not a list"},
      {"/runs", nullptr, "runs: is missing"},
      {"/extra", 1, "extra: is not a member of a sim report"},
      {"/levels/0/scores/3", 1e20, "levels[0].scores[3]: is 1e+20, not a whole number from 0 to 2147483647"},
      {"/levels/0/scores/3", -10, "levels[0].scores[3]: is -10, not a whole number from 0"},
      {"/levels/0/plays", 13, "levels[0].plays: is 13, not a whole number from 0 to 12"},
      {"/levels/0/plays", nullptr, "levels[0].plays: is missing"},
      {"/levels/0/firstPlay", 3, "levels[0].plays: is 12, not a whole number from 0 to 9"},
      {"/levels/0/level", -1, "levels[0].level: is -1, not a whole number from 0"},
      {"/levels/0/stars/1", 0, "levels[0].stars: add up to"},
      {"/levels/1/stars", json::array({0, 12, 0, 0}),
       "levels[1].stars: give stars to 12 plays, more than the 0 won"},
      {"/levels/0/stars", json::array({12, 0, 0}), "levels[0].stars: has 3 entries, not 4"},
      {"/levels/1/wins", 1, "levels[1].wins: is 1, but 0 of the plays in \"won\" are won"},
      {"/levels/0/won/0", "yes", "levels[0].won[0]: is \"yes\", not true or false"},
      {"/levels/0/won", json::array({true}), "levels[0].won: has 1 entries, not 12"},
      {"/levels/1/limitLeft/0", 3, "levels[1].limitLeft[0]: is 3, not a whole number from 0 to 0"},
      {"/levels/0/continuesUsed", 1, "levels[0].continuesUsed: is 1, not a whole number from 0 to 0"},
      {"/levels/0/coinsSpent", -4, "levels[0].coinsSpent: is -4, not a whole number from 0"},
      {"/levels/0/passRate", 0.5, "levels[0].passRate: is 0.5, but the plays give 1.0"},
      {"/levels/0/scoreP50", 1e20, "levels[0].scoreP50: is 1e+20, but the plays give"},
      {"/levels/0/note", "hi", "levels[0].note: is not a member of a sim report"},
      {"/levels/0", 3, "levels[0]: is 3, not an object"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the changes from piling up.
    json tampered = shard;
    const json::json_pointer at(c.pointer);
    // Removal goes through the parent by key, so a null case must point at an object's member, not
    // a list entry.
    if (c.value.is_null())
      tampered[at.parent_pointer()].erase(at.back());
    else
      tampered[at] = c.value;
    const std::string error = MergeFailure({{"s.json", tampered.dump()}});
    EXPECT_EQ(error.rfind(std::string("s.json: ") + c.error, 0), 0u) << c.pointer << ": " << error;
  }
  // The text is 8 bytes long, so the error lies one past its end.
  EXPECT_EQ(MergeFailure({{"s.json", "{\"bot\": "}}), "s.json: is not JSON (at byte 9)");
  EXPECT_EQ(MergeFailure({{"s.json", "[]"}}), "s.json: (root): is [], not an object");
  // These 401 digits exceed the range of a double, which the JSON library reports apart from a
  // syntax error.
  EXPECT_EQ(MergeFailure({{"s.json", "{\"runs\": 1" + std::string(400, '6') + "}"}}),
            "s.json: is not JSON: it holds a number beyond any a report writes");
}

}  // namespace
}  // namespace BrixelTest
