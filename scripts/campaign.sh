#!/usr/bin/env bash
# Plays every shipped level with the greedy and the search bot, sets the levels' star scores from those
# plays (scripts/levels.py --stars, which rewrites its own star scores and assets/Levels), and writes the
# campaign report, docs/campaign.md, with its plots docs/campaign.png (greedy) and
# docs/campaign-search.png.
#
#   scripts/campaign.sh [--tune] [BRIXEL]      (default: build/release/src/brixel)
#
# --tune first searches the limits of levels 6 to the last again for the target curve (levels.py --tune),
# for when the bots or the rules have changed. The runs and the seed below are written into the report;
# tests/app/CampaignReportTest.cpp replays the levels with them and compares the figures with the report.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
tune=false
if [ "${1:-}" = "--tune" ]; then
  tune=true
  shift
fi
brixel="${1:-$root/build/release/src/brixel}"
greedy_runs=2000
search_runs=300
seed=1
jobs="${JOBS:-3}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if $tune; then
  levels="$(ls "$root/assets/Levels" | grep -c '^[0-9]*\.json$')"
  JOBS="$jobs" python3 "$root/scripts/levels.py" --tune "$brixel" 6 "$levels"
fi

# The bots never look at the star scores, so the plays that set them are the plays of the report: the
# second round only counts the stars anew and draws the plots.
"$brixel" sim --level all --bot greedy --runs "$greedy_runs" --seed "$seed" --jobs "$jobs" \
  --out "$work/greedy-first.json" >/dev/null
"$brixel" sim --level all --bot search --runs "$search_runs" --seed "$seed" --jobs "$jobs" \
  --out "$work/search-first.json" >/dev/null
python3 "$root/scripts/levels.py" --stars "$work/greedy-first.json" "$work/search-first.json"

"$brixel" sim --level all --bot greedy --runs "$greedy_runs" --seed "$seed" --jobs "$jobs" \
  --out "$work/greedy.json" --plot "$root/docs/campaign.png" >/dev/null
"$brixel" sim --level all --bot search --runs "$search_runs" --seed "$seed" --jobs "$jobs" \
  --out "$work/search.json" --plot "$root/docs/campaign-search.png" >/dev/null

python3 - "$root" "$work/greedy.json" "$work/search.json" "$greedy_runs" "$search_runs" "$seed" <<'EOF'
import importlib.util
import json
import pathlib
import sys

root = pathlib.Path(sys.argv[1])
greedy = {l["level"]: l for l in json.load(open(sys.argv[2]))["levels"]}
search = {l["level"]: l for l in json.load(open(sys.argv[3]))["levels"]}
greedy_runs, search_runs, seed = sys.argv[4], sys.argv[5], sys.argv[6]

spec = importlib.util.spec_from_file_location("levels", root / "scripts" / "levels.py")
layouts = importlib.util.module_from_spec(spec)
spec.loader.exec_module(layouts)


def rate(l):
    return f"{l['passRate']:.2f} [{l['passRateLow']:.2f}, {l['passRateHigh']:.2f}]"


def stars(l):
    return "/".join(str(s) for s in l["stars"])


def three_of_wins(l):
    return f"{l['stars'][3] / l['wins']:.2f}" if l["wins"] else "-"


def limit_left(l, limit):
    # The median share of the limit still left when the bot had won.
    left = sorted(x for x, won in zip(l["limitLeft"], l["won"]) if won)
    return f"{left[(len(left) - 1) // 2] / limit:.2f}" if left else "-"


rows = []
for n in sorted(greedy):
    level = json.load(open(root / "assets" / "Levels" / f"{n}.json"))
    limit = f"{level['limit']} {'s' if level['limitType'] == 'Time' else 'moves'}"
    g, s = greedy[n], search[n]
    rows.append(f"| {n} | {layouts.LEVELS[n - 1]['mechanic']} | {level['width']}x{level['height']} | "
                f"{limit} | {level['score1']}/{level['score2']}/{level['score3']} | {rate(g)} | "
                f"{stars(g)} | {rate(s)} | {stars(s)} | {three_of_wins(s)} | {limit_left(s, level['limit'])} |")

text = f"""# The campaign

Sixty levels. Levels 1-30 bring one mechanic at a time, each used for a few levels before the next
comes: colours and groups, boosters, score and collect goals, ice, wood and lollipops, stone,
chains, double ice, collectables, snow, time levels, and combinations of them on the largest boards.
Levels 31-60 come in six stretches, each a new combination or twist of those mechanics:

- 31-34: overlays over special blocks: bombs held by chains in the bottom row (a chain breaks only
  under another booster's blast, so a bomb fired along the row frees them all), lollipops and snow
  under ice, wood in chains, and all of them on one shaped board;
- 36-39: collectables behind stones and chains: a chained collectable is freed only by a booster's
  blast, and the cells under it stay empty until then; one above a shelf of stone waits until the
  shelf has a hole, and a line bomb stops at a stone;
- 41-44: time levels where a lone tap costs seconds, with collectables, chains, wood and ice;
- 46-49: boards whose walls split the refill: an empty column, a shelf of wood with one gap, shelves
  of stone over chambers, chains that cut the board in four; the cells under a wall are fed only
  through its gaps;
- 51-54: score levels that need boosters: bombs in chains and under ice, and six colours, where
  plain groups stay small and a score comes from setting bombs off together;
- 56-60: goals that pull apart: a colour that comes from the top against ice at the bottom,
  a collectable that wants the middle cleared against lollipops on the edges, two colours and snow,
  a score on the clock against stones, and a finale with five goals, from two collectables behind
  chains and stone to thirty blocks of one colour.

An easier level (a breather) follows each hard stretch: 12, 16, 22, 27, 35, 40, 45, 50 and 55. The
layouts are written in `scripts/levels.py`, which writes `assets/Levels/N.json`.

Regenerate this report, its figures and its plots with one command (a release build first):

```
scripts/campaign.sh            # plays the levels as they are, sets the star scores, writes the report
scripts/campaign.sh --tune     # first searches the limits of levels 6-60 again for the curve below
```

It plays every level {greedy_runs} times with the greedy bot and {search_runs} times with the
search bot, seed {seed}, no continues (`brixel sim --level all --bot BOT --runs RUNS --seed {seed}`).
A pass rate is given with its 95% Wilson interval; stars are the plays ending with 0/1/2/3 stars
(a lost play has 0). "3 of wins" is the share of the search bot's wins that earn three stars, "left
at a win" the median share of the limit the search bot still had when it won.

## How the levels were tuned

- The limit of each level from 6 on (moves, or seconds on a time level, where a tap costs the bot
  1.5 s) is searched by bisection (`scripts/levels.py --tune`) for the greedy bot's target pass rate:
  0.30 + 0.65 x a^1.5, where a is the share of the campaign still ahead of the level (0.95 on level
  1, 0.54 on level 30, 0.30 on level 60), and 0.15 more on a breather. Levels 1-5 keep their hand-set
  limits (0.93-0.98); level 1 lost its thirteenth move, with which the search bot won with more than
  half of its moves left.
- The search bot, which looks a few taps ahead, checks the limits from the other side: where it won
  less than 70% of its plays at the greedy bot's limit, the limit was raised until it did (room above
  the 60% the campaign promises, for changes of the bots); this is why a few levels stand above the
  curve (49, 56, 58). Where it still won with most of the limit left, the greedy bot's weakness was
  the level's difficulty, so a goal was cut or a colour goal added that both bots pay for alike: the
  ice of level 6 asks for 13 of its 17 cells, the wood of 8 and the stone of 11 come with a colour to
  collect, the score goals of 51-54 ask for what bombs give in about twenty moves.
- The greedy bot plays as a hurried person would: it takes the tap that does most for the goals
  now, and counts what a person sees as progress: a collectable brought lower (half of what
  collecting it is worth, spread over its way down), the cells cleared around a lone block that
  holds a collectable up, and a stone that has taken its first hit.
- The star scores are set from these same plays by `scripts/levels.py --stars`, which this
  command runs before its report round: score3 is the search bot's 85th percentile winning
  score, score2 the greedy bot's median winning score, score1 the score goal or else the greedy
  bot's 5th percentile winning score. The score bar places each star at its share of score3, so
  neighbouring stars are kept at least a fifth of score3 apart (about 65 px of the bar on a
  540-wide screen, where a star is 45 px wide): score2 is clamped into [score1 + gap,
  score3 - gap], and score1 to at most score3 - 2 gaps (then every win earns a star).

## Played by hand

Levels 2-7, 9, 10, 19 and 20 were played through `brixel script` with taps chosen from the board,
a screenshot at the start and after a few taps (levels 2-5 easy wins with moves to spare, 6, 7 and
10 fair and open, 9 reworked so that its lollipops each want their own tap, 19 and 20 a real task
once a lone block holds a collectable up). The pictures of 21, 25, 28 and 30 were looked at too.

Every level of 31-60 was looked at in a screenshot at 540x960 and at 1536x2048, the largest size
the configuration lays out for (the tablet), and ten were played by hand the same way, the board
printed after each tap and the next tap chosen from it, with a screenshot at the start, in the
middle and at the end:

- 31 was first laid out with its chained bombs in the middle rows. Played, it choked: nothing falls
  through a chain, so the cells under each bomb drained and stayed empty, the board broke into
  small groups, and no bomb could be made to free the others; twenty-odd taps in, the chains were
  still whole. The bombs now sit in the bottom row, where no cell is under them: a vertical bomb
  freed the dynamite, a horizontal one made in the bottom row freed the other four, and they went
  off together (won with 15 of 29 moves left).
- 34 (everything under overlays): a colour bomb freed from its chain took the chains around it; the
  last wood needed a colour brought down next to it column by column (won, 15 of 35 left).
- 36: a horizontal bomb made next to the chained collectables freed both; the second collectable
  then waited on a lone block, and a vertical bomb made in its column brought it down (won, 15 of
  30 left).
- 38: a vertical bomb under a collectable stopped at the stone above it; the chained collectables
  took a horizontal bomb bought with coins (won, 21 of 34 left).
- 41 (time, a tap about every second): the collectables came down through two groups each, the
  last one with a horizontal bomb made in the bottom row; a tap chosen from a board that had
  changed hit a lone block and cost 4 seconds (won with 16 of 42 s left).
- 46: the two halves are two boards; the ice of both had to be worked in turns, and a colour bomb
  took the last lone cells (won, 5 of 15 left).
- 50 (breather): tense for a breather, 1 move left, won by a colour bomb that cleared the colour
  in the way of the goal colour.
- 54 (score on six colours): plain groups gave 30 points a move; bombs chained into the colour bomb
  gave most of the score, with one colour bomb bought (won, 10 of 23 left).
- 57: the chains and the collectable took three taps, the lollipops one planned tap each (won, 10
  of 18 left).
- 60 (finale): the first layout's wood goal fell to the bombs almost for free, and it was won with
  47 of 60 moves left; its wood goal is now thirty blocks of one colour, and it was played again:
  two bought bombs freed the chains and brought both collectables down, the stones went with the
  bombs' neighbours, the colour took the rest (won, 27 of 48 left).

A player who plans and buys boosters has more room than the bots; the limits are set for the bots'
figures above, which is where a hurried player stands.

## On a cluster

`scripts/cluster-sim.sh` plays the search bot's round of this report (300 plays a level, seed 1) as a
Slurm job array of 16 shards, merges them and checks the merge against one run of the same options:
byte for byte the same JSON. Measured on this 15-core machine, with a one-node Slurm of 6 CPUs that the
script started from Debian's `slurm-wlm` and `munge`, while other builds kept its load average at
25-35 (so the times move by a third from run to run):

| run | wall time |
|---|---|
| one machine, `brixel sim --jobs 6` | 41.1 s (other runs of the day: 26.3, 28.2, 35.8, 46.7 s) |
| Slurm array, submission to merged figures | 28.7 s |
| Slurm array, first task's start to last task's end | 26.7 s (other runs: 28.7 s) |

On one node the array spreads the same plays over the same CPUs as the threads do, so the two
times are alike; scheduling and the merge add about 2 s. The array is for more nodes than one: the
tasks' time falls with the CPUs the cluster gives, 16 shards keep 16 CPUs busy.

![pass rates and stars of the greedy bot](campaign.png)

![pass rates and stars of the search bot](campaign-search.png)

## Per level

| level | mechanic | board | limit | stars at | greedy pass | greedy stars 0/1/2/3 | search pass | search stars 0/1/2/3 | 3 of wins | left at a win |
|---|---|---|---|---|---|---|---|---|---|---|
""" + "\n".join(rows) + "\n"
(root / "docs" / "campaign.md").write_text(text)
EOF
echo "wrote $root/docs/campaign.md"
