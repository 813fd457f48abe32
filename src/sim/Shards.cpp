// Shard files read strictly, checked against their own plays, and joined when together they are one run.
#include "sim/Shards.h"

#include <algorithm>
#include <climits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "base/PrintableText.h"
#include "sim/Bots.h"

namespace Brixel::Sim {
namespace {

using nlohmann::json;

// A value as an error shows it: short, whatever the file holds (the caller escapes what is not printable).
std::string Shown(const json& value) {
  // The dump is compact and pure ASCII, and a broken UTF-8 sequence is replaced rather than thrown
  // on, so showing a bad value cannot itself fail and the cut below cannot split a character.
  std::string text = value.dump(-1, ' ', true, json::error_handler_t::replace);
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// Checks the parts of a report and throws at the first problem, naming the field. Head runs before
// Level, because the run and continue counts it reads are the upper bounds for a level's figures.
class ShardReader {
 public:
  explicit ShardReader(const std::string& name) : _name(name) {}

  // Never returns, so the code after a failed check can use the value as checked. An empty field
  // leaves only the name before the problem.
  [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
    throw std::invalid_argument(_name + ": " + (field.empty() ? "" : field + ": ") + problem);
  }

  // The members of an object, which must be exactly the expected ones.
  void ExpectMembers(const json& object, const std::string& where,
                     std::initializer_list<const char*> keys) const {
    if (!object.is_object())
      Fail(where.empty() ? "(root)" : where, "is " + Shown(object) + ", not an object");
    const std::string prefix = where.empty() ? "" : where + ".";
    // Missing members are looked for first and unknown ones after; passing both loops means the
    // two sets of names are equal.
    for (const char* key : keys)
      if (!object.contains(key)) Fail(prefix + key, "is missing");
    for (auto it = object.begin(); it != object.end(); ++it) {
      const std::string& key = it.key();
      if (std::find_if(keys.begin(), keys.end(), [&key](const char* k) { return key == k; }) == keys.end())
        Fail(prefix + Brixel::Engine::PrintableText(key, 40), "is not a member of a sim report");
    }
  }

  // A whole number from min to max, into n; false otherwise (a fraction, 1e20, text, ...).
  static bool Fits(const json& value, int64_t min, int64_t max, int64_t& n) {
    // Only numbers written as integers pass: 2.0 is held as a float and is refused although its
    // value is whole.
    if (!value.is_number_integer()) return false;
    // Compared while still unsigned, since 9223372036854775808 would turn negative as an int64_t.
    // The cast of max needs max to be at least 0. After a false result n may be unset or out of
    // range, so it must not be used.
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(max)) return false;
    n = value.get<int64_t>();
    return n >= min && n <= max;
  }

  // Kept apart from Fits so that the loop over plays can test a value first and build the field's
  // name only when it fails.
  [[noreturn]] void OutOfRange(const json& value, const std::string& field, int64_t min, int64_t max) const {
    Fail(field, "is " + Shown(value) + ", not a whole number from " + std::to_string(min) + " to " +
                    std::to_string(max));
  }

  int64_t Whole(const json& value, const std::string& field, int64_t min, int64_t max) const {
    int64_t n = 0;
    if (!Fits(value, min, max, n)) OutOfRange(value, field, min, max);
    return n;
  }

  // The cast loses nothing, because both bounds are ints and Whole has already held the value
  // between them.
  int Int(const json& value, const std::string& field, int min, int max) const {
    return static_cast<int>(Whole(value, field, min, max));
  }

  // Hands back the same list once its length is exact, which is what lets the callers index it
  // without a further check.
  const json& Array(const json& value, const std::string& field, size_t size) const {
    if (!value.is_array()) Fail(field, "is " + Shown(value) + ", not a list");
    if (value.size() != size)
      Fail(field, "has " + std::to_string(value.size()) + " entries, not " + std::to_string(size));
    return value;
  }

  RunHead Head(const json& root) const {
    // Must come first: reading an absent key of a const json with [] is undefined, so each member
    // has to be known to exist before the lines below.
    ExpectMembers(root, "", {"bot", "seed", "runs", "continues", "levels"});
    RunHead head;
    const json& bot = root["bot"];
    // The type is tested before get, which would throw the library's own error, without the file
    // and field, on anything but text.
    if (!bot.is_string() || !BotNamed(bot.get<std::string>()))
      Fail("bot", "is " + Shown(bot) + ", not random, greedy or search");
    head.bot = bot.get<std::string>();
    // Fits works in int64_t and would refuse the upper half of the seeds. The parser holds every
    // non-negative integer as unsigned, so this one test turns away negatives, fractions and text.
    if (!root["seed"].is_number_unsigned())
      Fail("seed",
           "is " + Shown(root["seed"]) + ", not a whole number from 0 to " + std::to_string(UINT64_MAX));
    head.seed = root["seed"].get<uint64_t>();
    head.runs = Int(root["runs"], "runs", 1, kMaxShardRuns);
    head.continues = Int(root["continues"], "continues", 0, kMaxShardContinues);
    return head;
  }

  // Works in three passes: the totals are read within their ranges, then the plays one by one, and
  // last the entry is compared with what ToJson makes of the result.
  LevelStats Level(const json& entry, const std::string& where, const RunHead& head) const {
    // An empty LevelStats written by ToJson supplies the expected names, so the list of required
    // members follows ToJson without a second copy here.
    const json expectedKeys = ToJson(LevelStats{});
    if (!entry.is_object()) Fail(where, "is " + Shown(entry) + ", not an object");
    const auto field = [&where](const std::string& key) { return where + "." + key; };
    for (const auto& [key, value] : expectedKeys.items())
      if (!entry.contains(key)) Fail(field(key), "is missing");
    LevelStats stats;
    stats.level = Int(entry["level"], field("level"), 0, INT_MAX);
    stats.firstPlay = Int(entry["firstPlay"], field("firstPlay"), 0, head.runs);
    // The bound keeps firstPlay + plays within the runs: with 1000 runs and firstPlay 750, at most
    // 250 plays are accepted.
    stats.plays = Int(entry["plays"], field("plays"), 0, head.runs - stats.firstPlay);
    stats.wins = Int(entry["wins"], field("wins"), 0, stats.plays);
    const json& stars = Array(entry["stars"], field("stars"), 4);
    for (size_t s = 0; s < 4; ++s)
      stats.stars[s] = Int(stars[s], field("stars") + "[" + std::to_string(s) + "]", 0, stats.plays);
    const int starred = stats.stars[0] + stats.stars[1] + stats.stars[2] + stats.stars[3];
    if (starred != stats.plays)
      Fail(field("stars"),
           "add up to " + std::to_string(starred) + ", not the plays (" + std::to_string(stats.plays) + ")");
    // stars[0] counts the plays without a star, so the rest must all be wins: 10 plays with
    // stars[0] at 4 need at least 6 wins. A win without a star is allowed.
    if (stats.plays - stats.stars[0] > stats.wins)
      Fail(field("stars"), "give stars to " + std::to_string(stats.plays - stats.stars[0]) +
                               " plays, more than the " + std::to_string(stats.wins) + " won");
    // Each play can use at most the run's continues. The product is taken in 64 bits and capped at
    // INT_MAX, so the cast to int cannot overflow.
    stats.continuesUsed =
        Int(entry["continuesUsed"], field("continuesUsed"), 0,
            static_cast<int>(std::min<int64_t>(INT_MAX, int64_t{stats.plays} * head.continues)));
    stats.coinsSpent = Whole(entry["coinsSpent"], field("coinsSpent"), 0, INT64_MAX);
    const size_t plays = static_cast<size_t>(stats.plays);
    const json& scores = Array(entry["scores"], field("scores"), plays);
    const json& limitLeft = Array(entry["limitLeft"], field("limitLeft"), plays);
    const json& won = Array(entry["won"], field("won"), plays);
    // Reserved only after the three lists proved to have this many entries, so a false play count
    // cannot ask for memory the file does not back.
    stats.scores.reserve(plays);
    stats.limitLeft.reserve(plays);
    stats.won.reserve(plays);
    // The field's name is made only for an error: a shard may hold millions of plays.
    const auto at = [](const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; };
    for (size_t i = 0; i < plays; ++i) {
      int64_t score = 0, left = 0;
      if (!Fits(scores[i], 0, INT_MAX, score)) OutOfRange(scores[i], at(field("scores"), i), 0, INT_MAX);
      if (!won[i].is_boolean()) Fail(at(field("won"), i), "is " + Shown(won[i]) + ", not true or false");
      // Read before limitLeft, whose upper bound depends on it.
      const bool isWon = won[i].get<bool>();
      // A lost play leaves no moves to count.
      const int64_t most = isWon ? INT_MAX : 0;
      if (!Fits(limitLeft[i], 0, most, left)) OutOfRange(limitLeft[i], at(field("limitLeft"), i), 0, most);
      stats.scores.push_back(static_cast<int>(score));
      stats.limitLeft.push_back(static_cast<int>(left));
      stats.won.push_back(isWon);
    }
    // stats.wins came from the entry itself, so it is counted again from the plays before the
    // figures are rebuilt from it.
    const auto wins = std::count(stats.won.begin(), stats.won.end(), true);
    if (wins != stats.wins)
      Fail(field("wins"), "is " + std::to_string(stats.wins) + ", but " + std::to_string(wins) +
                              " of the plays in \"won\" are won");
    // The figures the plays give must be the ones written: nothing else is in a level's entry.
    const json figures = ToJson(stats);
    // Required names were checked at the top, so this loop looks for the opposite, names ToJson
    // does not write, and then for values that differ. The contains test must precede
    // figures[key], which needs the key to exist.
    for (const auto& [key, value] : entry.items()) {
      if (!figures.contains(key))
        Fail(field(Brixel::Engine::PrintableText(key, 40)), "is not a member of a sim report");
      // Equality is exact, without a tolerance; that works for fractions because the library
      // writes a double with enough digits to read back the same one.
      if (figures[key] != value)
        Fail(field(key), "is " + Shown(value) + ", but the plays give " + Shown(figures[key]));
    }
    return stats;
  }

 private:
  const std::string& _name;
};

}  // namespace

Shard ReadShard(const std::string& text, const std::string& name) {
  const ShardReader reader(name);
  json root;
  try {
    // parse_error derives from json::exception, so its handler has to stand first to report the
    // byte. The second handler takes numbers such as 1e999, which are well formed but too large
    // for a double.
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    reader.Fail("", "is not JSON (at byte " + std::to_string(e.byte) + ")");
  } catch (const json::exception&) {
    reader.Fail("", "is not JSON: it holds a number beyond any a report writes");
  }
  Shard shard;
  shard.name = name;
  // Head also proves that "levels" exists, which the next line relies on, and gives the bounds for
  // each level.
  shard.head = reader.Head(root);
  const json& levels = root["levels"];
  if (!levels.is_array()) reader.Fail("levels", "is " + Shown(levels) + ", not a list");
  if (levels.empty()) reader.Fail("levels", "is empty: a shard holds at least one level");
  for (size_t i = 0; i < levels.size(); ++i)
    shard.levels.push_back(reader.Level(levels[i], "levels[" + std::to_string(i) + "]", shard.head));
  return shard;
}

LevelStats ReadLevelEntry(const nlohmann::json& entry, const RunHead& head, const std::string& name) {
  // Only the runs and continues of head are used, and they are taken as given: the limits that
  // Head puts on them are not applied here.
  return ShardReader(name).Level(entry, "level", head);
}

namespace {

// A level's parts, each with the name of the shard it came from.
using LevelParts = std::vector<std::pair<LevelStats, const std::string*>>;

// Shards of one run were asked the same: a shard whose head differs from the first's is of another run.
void CheckSameRun(const Shard& shard, const RunHead& head, const std::string& first) {
  const auto differs = [&](const char* field) {
    throw std::invalid_argument(shard.name + ": " + field + ": differs from " + first +
                                " (shards of one run are asked the same)");
  };
  // Only the head is compared. Shards may hold different levels, since each level's plays are
  // checked on their own later.
  if (shard.head.bot != head.bot) differs("bot");
  if (shard.head.seed != head.seed) differs("seed");
  if (shard.head.runs != head.runs) differs("runs");
  if (shard.head.continues != head.continues) differs("continues");
}

// The parts of one level, in the order of their plays, must hold each of the run's plays once.
void CheckEveryPlayOnce(int level, const LevelParts& parts, int runs) {
  const std::string where = "level " + std::to_string(level) + ": ";
  // The first play not yet covered. With 1000 runs and parts of 400 plays from 0 and 600 from 400,
  // it goes 0, 400, 1000.
  int next = 0;
  const std::string* previous = nullptr;
  for (const auto& [stats, name] : parts) {
    // A gap: with next at 400 and a part starting at 500, plays 400 to 499 are reported.
    if (stats.firstPlay > next)
      throw std::invalid_argument(where + "plays " + std::to_string(next) + " to " +
                                  std::to_string(stats.firstPlay - 1) +
                                  " are in no shard (a shard of the run is missing)");
    // An overlap. It cannot arise at the first part, where next is 0 and a part that was read
    // starts at 0 or later, so previous is set by then.
    if (stats.firstPlay < next)
      throw std::invalid_argument(where + "play " + std::to_string(stats.firstPlay) + " is in both " +
                                  *previous + " and " + *name + " (a shard is given twice)");
    next = stats.firstPlay + stats.plays;
    previous = name;
  }
  // The loop sees only gaps before a part; plays absent after the last one, or a level whose parts
  // are all empty, show up here.
  if (next < runs)
    throw std::invalid_argument(where + "plays " + std::to_string(next) + " to " + std::to_string(runs - 1) +
                                " of the " + std::to_string(runs) +
                                " runs are in no shard (a shard of the run is missing)");
}

}  // namespace

std::pair<RunHead, std::vector<LevelStats>> MergeShards(std::vector<Shard> shards) {
  if (shards.empty()) throw std::invalid_argument("no shard to merge");
  const RunHead head = shards.front().head;
  // This reference and the name pointers stored below point into shards, which must not be resized
  // or have its names moved while they are in use.
  const std::string& first = shards.front().name;
  // The map sorts by level number, so the order in which levels first come is kept separately.
  std::vector<int> order;
  std::map<int, LevelParts> parts;
  for (Shard& shard : shards) {
    CheckSameRun(shard, head, first);
    for (LevelStats& stats : shard.levels) {
      // Tested before parts[stats.level] on the next line, which creates the entry and would make
      // every level look already seen.
      if (!parts.count(stats.level)) order.push_back(stats.level);
      parts[stats.level].emplace_back(std::move(stats), &shard.name);
    }
  }
  std::vector<LevelStats> merged;
  for (int level : order) {
    auto& list = parts[level];
    // Parts with the same firstPlay stay in the order given, so an overlap error names the earlier
    // shard first.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.first.firstPlay < b.first.firstPlay; });
    // Done before Merge, which gets the figures without the shard names and so could not say which
    // file is at fault.
    CheckEveryPlayOnce(level, list, head.runs);
    std::vector<LevelStats> joined;
    joined.reserve(list.size());
    for (auto& part : list) joined.push_back(std::move(part.first));
    merged.push_back(Merge(std::move(joined)));
  }
  return {head, std::move(merged)};
}

}  // namespace Brixel::Sim
