#!/usr/bin/env bash
# Plays every shipped level with the greedy and the search bot and writes the campaign report,
# docs/campaign.md, with its plots docs/campaign.png (greedy) and docs/campaign-search.png.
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
- Goals were cut where the greedy bot could not reach its target in a sensible limit: stones
  behind stones are reached only once their neighbours are gone, and the greedy bot does not
  aim at collectables, so collectable levels start with their collectables near the bottom.
- The star scores come from the scores of the plays (the sim's JSON): score1 is the score goal,
  or else the greedy bot's low winning scores (5th percentile); score2 the greedy bot's median
  winning score; score3 the search bot's top scores (85th percentile of its wins).

![pass rates and stars of the greedy bot](campaign.png)

![pass rates and stars of the search bot](campaign-search.png)

## Per level

| level | mechanic | board | limit | stars at | greedy pass | greedy stars 0/1/2/3 | search pass | search stars 0/1/2/3 | 3 of wins |
|---|---|---|---|---|---|---|---|---|---|
""" + "\n".join(rows) + "\n"
(root / "docs" / "campaign.md").write_text(text)
EOF
echo "wrote $root/docs/campaign.md"
