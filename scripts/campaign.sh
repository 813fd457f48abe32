#!/usr/bin/env bash
# Plays every shipped level with the greedy and the search bot, sets the levels' star scores from those
# plays (scripts/levels.py --stars, which rewrites its own star scores and assets/Levels), and writes the
# campaign report, docs/campaign.md, with its plots docs/campaign.png (greedy) and
# docs/campaign-search.png.
#
#   scripts/campaign.sh [BRIXEL]      (default: build/release/src/brixel)
#
# The runs and the seed below are written into the report; tests/app/CampaignReportTest.cpp
# replays some levels with them and compares the figures with the report.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
brixel="${1:-$root/build/release/src/brixel}"
greedy_runs=2000
search_runs=300
seed=1
jobs="${JOBS:-3}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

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


rows = []
for n in sorted(greedy):
    level = json.load(open(root / "assets" / "Levels" / f"{n}.json"))
    limit = f"{level['limit']} {'s' if level['limitType'] == 'Time' else 'moves'}"
    g, s = greedy[n], search[n]
    rows.append(f"| {n} | {layouts.LEVELS[n - 1]['mechanic']} | {level['width']}x{level['height']} | "
                f"{limit} | {level['score1']}/{level['score2']}/{level['score3']} | {rate(g)} | "
                f"{stars(g)} | {rate(s)} | {stars(s)} | {three_of_wins(s)} |")

text = f"""# The campaign

Thirty levels, one mechanic at a time, each used for a few levels before the next comes:
colours and groups, boosters, score and collect goals, ice, wood and lollipops, stone, chains,
double ice, collectables, snow, time levels, and combinations of them on the largest boards. An
easier level (a breather) follows each hard stretch: 12, 16, 22 and 27. The layouts are written
in `scripts/levels.py`, which writes `assets/Levels/N.json`.

Regenerate this report, its figures and its plots with one command (a release build first):

```
scripts/campaign.sh
```

It plays every level {greedy_runs} times with the greedy bot and {search_runs} times with the
search bot, seed {seed}, no continues (`brixel sim --level all --bot BOT --runs RUNS --seed {seed}`).
A pass rate is given with its 95% Wilson interval; stars are the plays ending with 0/1/2/3 stars
(a lost play has 0). "3 of wins" is the share of the search bot's wins that earn three stars.

## How the levels were tuned

- The limit of each level (moves, or seconds on a time level, where a tap costs the bot 1.5 s)
  was searched by bisection for the greedy bot's target pass rate: about 0.95 on levels 1-5,
  falling to about 0.4 on level 30, with the breathers a step higher than the level before.
- The greedy bot plays as a hurried person would: it takes the tap that does most for the goals
  now, and counts what a person sees as progress: a collectable brought lower (half of what
  collecting it is worth, spread over its way down), the cells cleared around a lone block that
  holds a collectable up, and a stone that has taken its first hit. (When it ignored
  collectables, levels 19-21 needed 40-60 moves for its target; now 12-27.) The search bot,
  which looks a few taps ahead, checks the limits from the other side: it must win every level
  at least 60% of the time, and where it still won with most of the limit left the limit or the
  goals were cut (the wood of level 28 asks for 7 of its 10 crates). Level 21 stays the most
  generous for a strong player: the greedy bot digs its stones out from behind the cracked
  stones slowly.
- Goals were cut where the greedy bot could not reach its target in a sensible limit: stones
  behind stones are reached only once their neighbours are gone.
- The star scores are set from these same plays by `scripts/levels.py --stars`, which this
  command runs before its report round: score3 is the search bot's 85th percentile winning
  score, score2 the greedy bot's median winning score, score1 the score goal or else the greedy
  bot's 5th percentile winning score. The score bar places each star at its share of score3, so
  neighbouring stars are kept at least a fifth of score3 apart (about 65 px of the bar on a
  540-wide screen, where a star is 45 px wide): score2 is clamped into [score1 + gap,
  score3 - gap], and score1 to at most score3 - 2 gaps (then every win earns a star).

## Played by hand

Levels 2-7, 9 and 10 were played through `brixel script` with taps chosen from the board and
its screenshots, a screenshot at the start and after a few taps. Levels 2-5 are easy wins with
moves to spare, as the first levels should be; 6, 7 and 10 are fair and open (a good first
group makes them quick); 9 was dull, because its lollipops stood in a ring around the middle,
where the first big group took five of six at once: they now stand on the edges and the bottom
row, each wanting its own tap, and the blue goal is 25. After the re-tuning, 19 and 20 were
played too: a collectable comes down in a few taps, but the last cell under it is often a lone
block, and freeing it takes a plan (or an in-game booster) - with 16 and 12 moves that is a
real task, no longer a walk. The pictures of 21, 25, 28 and 30 were looked at as well: the grey
colour read like stone beside the stones of 21 and 30, so those two use other colours.

![pass rates and stars of the greedy bot](campaign.png)

![pass rates and stars of the search bot](campaign-search.png)

## Per level

| level | mechanic | board | limit | stars at | greedy pass | greedy stars 0/1/2/3 | search pass | search stars 0/1/2/3 | 3 of wins |
|---|---|---|---|---|---|---|---|---|---|
""" + "\n".join(rows) + "\n"
(root / "docs" / "campaign.md").write_text(text)
EOF
echo "wrote $root/docs/campaign.md"
