#!/usr/bin/env python3
"""Writes the campaign's level files, assets/Levels/N.json, from the layouts below.

A layout is one line per board row, one token per cell, separated by blanks. The first letter of a
token is the kind, an optional second letter the overlay:

  kind     .  random colour     -  Empty (not part of the board)
           L  Lollipop   W  Wood   c  CrackedStone   S  Stone   N  Snow
           1  Collectable1   2  Collectable2
           H  HorizontalBomb   V  VerticalBomb   D  Dynamite   C  ColorBomb
  overlay  i  Ice   I  IceX2   k  Chain   x  IceWithChain   X  IceX2WithChain

Usage: scripts/levels.py [--out DIR]   (default: assets/Levels next to this script)
       scripts/levels.py --stars GREEDY.json SEARCH.json
                         sets every level's star scores from the plays of `brixel sim --out` (greedy and
                         search bot), rewrites them in this script, then writes the level files

The star scores follow the plays' winning scores (STAR_RULE below); scripts/campaign.sh runs --stars
before it plays the levels for its report.
"""

import argparse
import json
import math
import pathlib
import re

KINDS = {
    ".": "RandomBlock", "-": "Empty", "L": "Lollipop", "W": "Wood", "c": "CrackedStone",
    "S": "Stone", "N": "Snow", "1": "Collectable1", "2": "Collectable2",
}
BOOSTERS = {"H": "HorizontalBomb", "V": "VerticalBomb", "D": "Dynamite", "C": "ColorBomb"}
OVERLAYS = {"": "None", "i": "Ice", "I": "IceX2", "k": "Chain", "x": "IceWithChain",
            "X": "IceX2WithChain"}

# Goals: ("score", N), ("block", KIND, N), ("blocker", OVERLAY, N).
# Each level: mechanic (for the campaign report), layout, colours (ColorBlock numbers), limit,
# time (a time level when true), penalty, goals, stars (score1, score2, score3; set by --stars),
# award (booster of the moves left, or None), chance (collectableChance), boosters (in-game
# boosters offered).
LEVELS = []


def level(**kw):
    LEVELS.append(kw)


ALL_BOOSTERS = ("HorizontalBomb", "VerticalBomb", "Dynamite", "ColorBomb")
LINE_BOOSTERS = ("HorizontalBomb", "VerticalBomb")


def _goal(g):
    if g[0] == "score":
        return {"$type": "Brixel.Game.Common.ReachScoreGoal", "score": g[1]}
    if g[0] == "block":
        return {"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": g[1], "amount": g[2]}
    return {"$type": "Brixel.Game.Common.CollectBlockerGoal", "blockerType": g[1], "amount": g[2]}


def _tile(token):
    kind, overlay = token[0], OVERLAYS[token[1:]]
    if kind in BOOSTERS:
        return {"$type": "Brixel.Game.Common.BoosterTile", "blockerType": overlay,
                "type": BOOSTERS[kind]}
    return {"$type": "Brixel.Game.Common.BlockTile", "blockerType": overlay, "type": KINDS[kind]}


def render(n, lv):
    rows = [r.split() for r in lv["layout"].strip("\n").splitlines()]
    width, height = len(rows[0]), len(rows)
    if any(len(r) != width for r in rows):
        raise SystemExit(f"level {n}: rows of different widths")
    head = {
        "id": n, "width": width, "height": height,
        "limitType": "Time" if lv.get("time") else "Moves", "limit": lv["limit"],
        "penalty": lv.get("penalty", 0),
        "goals": [_goal(g) for g in lv["goals"]],
        "availableColors": [f"ColorBlock{c}" for c in lv["colors"]],
        "score1": lv["stars"][0], "score2": lv["stars"][1], "score3": lv["stars"][2],
        "awardBoostersWithRemainingMoves": lv.get("award") is not None,
        "awardedBoosterType": lv.get("award") or "HorizontalBomb",
        "collectableChance": lv.get("chance", 0),
        "availableBoosters": {b: b in lv.get("boosters", ALL_BOOSTERS) for b in ALL_BOOSTERS},
    }
    lines = ["{"]
    for key, value in head.items():
        if key == "goals":
            lines.append('  "goals": [')
            lines.append(",\n".join("    " + json.dumps(g) for g in value))
            lines.append("  ],")
        else:
            lines.append(f"  {json.dumps(key)}: {json.dumps(value)},")
    lines.append('  "tiles": [')
    tiles = [json.dumps(_tile(t)) for r in rows for t in r]
    lines.append(",\n".join("    " + t for t in tiles))
    lines.append("  ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def board(width, height, fill="."):
    return "\n".join(" ".join([fill] * width) for _ in range(height))


# ---------------------------------------------------------------------------------------------
# The campaign. Breathers (an easier level after a hard stretch): 12, 16, 22, 27.

# 1-5: colours, groups and boosters, score goals, collect goals.
level(mechanic="colours and groups", layout=board(6, 6), colors=(1, 2, 3), limit=13,
      goals=[("score", 800)], stars=(800, 1330, 1660), award="HorizontalBomb",
      boosters=LINE_BOOSTERS)
level(mechanic="boosters", layout="""
. . . . . . .
. . . . . . .
. . H . V . .
. . . . . . .
. . . . . . .
. . . . . . .
. . . . . . .
""", colors=(1, 2, 3), limit=14, goals=[("score", 1300)], stars=(1300, 1820, 2280),
      award="VerticalBomb", boosters=LINE_BOOSTERS)
level(mechanic="score goal, four colours", layout=board(7, 8), colors=(1, 2, 3, 4), limit=22,
      goals=[("score", 1200)], stars=(1200, 1940, 2420), award="HorizontalBomb",
      boosters=LINE_BOOSTERS)
level(mechanic="collect goal", layout=board(7, 8), colors=(1, 2, 3, 4), limit=17,
      goals=[("block", "Block1", 20)], stars=(980, 1320, 1660), award="HorizontalBomb",
      boosters=LINE_BOOSTERS)
level(mechanic="two collect goals, shaped board", layout="""
- . . . . . . -
. . . . . . . .
. . . . . . . .
. . . D . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
- . . . . . . -
""", colors=(1, 2, 3, 4), limit=17, goals=[("block", "Block2", 18), ("block", "Block4", 18)],
      stars=(990, 1490, 1900), award="Dynamite")

# 6-10: ice, then wood and lollipop, then the three together.
level(mechanic="ice", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
.i .i . . . . .i .i
.i .i .i . . .i .i .i
.i .i .i .i .i .i .i .i
""", colors=(1, 2, 3, 4), limit=20, goals=[("blocker", "Ice", 17)], stars=(1460, 1940, 2430),
      award="VerticalBomb")
level(mechanic="ice in the middle, shaped board", layout="""
- - . . . . - -
- . . . . . . -
. . . . . . . .
. . .i .i .i .i . .
. . .i .i .i .i . .
. . .i .i .i .i . .
. . . . . . . .
- . . . . . . -
- - . . . . - -
""", colors=(1, 2, 3, 4), limit=18, goals=[("blocker", "Ice", 12), ("block", "Block3", 25)],
      stars=(1330, 1800, 2250), award="HorizontalBomb")
level(mechanic="wood", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
W . W . . W . W
W W W . . W W W
""", colors=(1, 2, 3, 4), limit=17, goals=[("block", "Wood", 10)], stars=(1180, 1570, 1960),
      award="Dynamite")
level(mechanic="lollipop", layout="""
. . . . . . . .
. . . . . . . .
L . . . . . . L
. . . . . . . .
. . . . . . . .
. . . . . . . .
L . . . . . . L
. . . . . . . .
. . L . . L . .
""", colors=(1, 2, 3, 4), limit=17, goals=[("block", "Lollipop", 6), ("block", "Block2", 25)],
      stars=(1050, 1510, 1990), award="VerticalBomb")
level(mechanic="wood, lollipop and ice together", layout="""
. . . . . . . . .
. . L . . . L . .
. . . . . . . . .
. . . . . . . . .
. . . .i .i .i . . .
. . . .i .i .i . . .
. . . . . . . . .
W . . . . . . . W
W W . . . . . W W
""", colors=(1, 2, 3, 4), limit=15, goals=[("block", "Wood", 6), ("blocker", "Ice", 6),
                                                ("block", "Lollipop", 2)],
      stars=(1300, 1800, 2250), award="Dynamite")

# 11-16: stone, chain; 12 and 16 are breathers.
level(mechanic="stone", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. c . . . . c .
c S c . . c S c
S S S . . S S S
""", colors=(1, 2, 3, 4), limit=14, goals=[("block", "Stone", 4), ("block", "CrackedStone", 4)],
      stars=(1100, 1470, 1840), award="HorizontalBomb")
level(mechanic="breather: a big score", layout="""
. . . . . . .
. . . . . . .
. . . . . . .
. . . C . . .
. . . . . . .
. . . . . . .
. . . . . . .
. . . . . . .
""", colors=(1, 2, 3), limit=11,
      goals=[("score", 2200)], stars=(1950, 2600, 3250), award="ColorBomb")
level(mechanic="chain", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
.k .k . . . . .k .k
. . . . . . . .
. . .k .k .k .k . .
. . . . . . . .
.k . . . . . . .k
. . . . . . . .
""", colors=(6, 7, 8, 9), limit=21, goals=[("blocker", "Chain", 10)], stars=(1440, 1920, 2400),
      award="VerticalBomb")
level(mechanic="chain on ice", layout="""
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
. . .k .k .k .k .k . .
. . . . . . . . .
.i .i .x .i .i .i .x .i .i
.i .x .i .i . .i .i .x .i
.i .i .i . . . .i .i .i
""", colors=(2, 4, 6, 8, 10), limit=16, goals=[("blocker", "Chain", 7), ("blocker", "Ice", 12)],
      stars=(1150, 1610, 2010), award="HorizontalBomb")
level(mechanic="stone behind chains, shaped board", layout="""
- . . . . . . . -
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
. .k . . . . . .k .
. .k .k . . . .k .k .
c . . . . . . . c
S c . . . . . c S
S S c . - . c S S
""", colors=(1, 3, 5, 7), limit=21, goals=[("block", "Stone", 3), ("block", "CrackedStone", 4),
                                                ("blocker", "Chain", 6)],
      stars=(1720, 2300, 2870), award="Dynamite")
level(mechanic="breather: lollipops", layout="""
- . . . . . . -
. . . . . . . .
. L . . . . L .
. . . . . . . .
. . . . . . . .
. . L . . L . .
. . . . . . . .
- . . . . . . -
""", colors=(6, 7, 8, 9), limit=17, goals=[("block", "Lollipop", 4), ("score", 1200)], stars=(1200, 2220, 3660),
      award="ColorBomb")

# 17-22: double ice, collectables; 22 is a breather.
level(mechanic="double ice", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. .I .I . . .I .I .
.I .I .I .I .I .I .I .I
.i .i .i .i .i .i .i .i
""", colors=(2, 5, 8, 10), limit=9, goals=[("blocker", "IceX2", 10), ("blocker", "Ice", 24)], stars=(1070, 1470, 1840),
      award="HorizontalBomb")
level(mechanic="double ice under chains", layout="""
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
.I . .X . . . .X . .I
.I .I . . . . . .I .I
. . . .I .I .I . . .
. .X . . . . . .X .
. . . . . . . . .
. . . . . . . . .
""", colors=(3, 6, 9, 10), limit=17, goals=[("blocker", "IceX2", 13), ("blocker", "Chain", 4)],
      stars=(1830, 2580, 3230), award="Dynamite")
level(mechanic="collectables", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. 1 . . 1 . . 1
. . . . . . . .
. . . . . . . .
. . . . . . . .
""", colors=(1, 4, 7, 10), limit=16, goals=[("block", "Collectable1", 3)],
      stars=(960, 1310, 1640), award="VerticalBomb")
level(mechanic="two kinds of collectables", layout="""
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
. . .i .i .i .i . . .
. . . . . . . . .
. . . . . . . . .
. . 1 . . . 2 . .
. . . . . . . . .
""", colors=(2, 3, 6, 7, 9), limit=12, goals=[("block", "Collectable1", 1),
                                                ("block", "Collectable2", 1),
                                                ("blocker", "Ice", 3)],
      stars=(680, 990, 1240), award="HorizontalBomb")
level(mechanic="collectables and stone", layout="""
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
c . . . . . . . c
S c . . . . . c S
S S . . 1 . . S S
S S c . . . c S S
""", colors=(2, 4, 5, 8, 9), limit=27, goals=[("block", "Collectable1", 1), ("block", "Stone", 4)], stars=(1780, 2380, 2970), award="Dynamite")
level(mechanic="breather: ice on a small board", layout=board(6, 7).replace(
    ". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n. . . . . .",
    ". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n.i .i . . .i .i", 1),
      colors=(6, 8, 10), limit=9, goals=[("blocker", "Ice", 4), ("score", 1200)],
      stars=(1200, 1660, 2090), award="ColorBomb", boosters=LINE_BOOSTERS)

# 23-27: snow, time levels; 27 is a breather.
level(mechanic="snow", layout="""
. . . . . . . . .
. . . . . . . . .
. . N . . . N . .
. . . . . . . . .
. N . . N . . N .
. . . . . . . . .
. . N . . . N . .
. . . . . . . . .
. N . N . N . N .
""", colors=(1, 3, 5, 7, 9), limit=23, goals=[("block", "Snow", 11), ("block", "Block5", 25)], stars=(1310, 1750, 2190),
      award="HorizontalBomb")
level(mechanic="snow and lollipops, shaped board", layout="""
- - . . . . . - -
- . . . . . . . -
. . N . L . N . .
. . . . . . . . .
. L . N . N . L .
. . . . . . . . .
. . N . L . N . .
- . . . . . . . -
- - . . . . . - -
""", colors=(2, 4, 6, 8, 10), limit=23, goals=[("block", "Snow", 6), ("block", "Lollipop", 4), ("block", "Block6", 25)],
      stars=(1240, 1660, 2070), award="VerticalBomb")
level(mechanic="time level", layout=board(8, 9), colors=(5, 6, 7, 8), limit=24, time=True,
      penalty=2, goals=[("block", "Block6", 32)], stars=(740, 1240, 1710))
level(mechanic="time level with ice", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. .i .i .i .i .i .i .
.i .i .i . . .i .i .i
.i .i . . . . .i .i
. . . . . . . .
""", colors=(1, 2, 6, 9, 10), limit=35, time=True, penalty=3,
      goals=[("blocker", "Ice", 16)], stars=(750, 1230, 1540))
level(mechanic="breather: collect on a small board", layout=board(7, 7), colors=(3, 7, 9, 10),
      limit=10, goals=[("block", "Block3", 16)], stars=(500, 950, 1580), award="ColorBomb")

# 28-30: combinations on the largest boards.
level(mechanic="combination: chains, double ice, wood", layout="""
- - . . . . . - -
- . . . . . . . -
. . . . . . . . .
. . . . . . . . .
. .k . . .k . . .k .
. . . . . . . . .
.I .I . . . . . .I .I
.i .I .i . . . .i .I .i
W W . . . . . W W
W W W . . . W W W
""", colors=(6, 7, 8, 9, 10), limit=23, penalty=1,
      goals=[("blocker", "Chain", 3), ("blocker", "IceX2", 6), ("block", "Wood", 7)],
      stars=(1650, 2200, 2750), award="Dynamite")
level(mechanic="combination on time: snow, collectables", layout="""
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
. N . . . . . N .
. . . . . . . . .
. . . N . N . . .
. . 2 . . . 2 . .
. N . . . . . N .
. . . . . . . . .
. . . . . . . . .
""", colors=(1, 4, 5, 8, 9), limit=28, time=True, penalty=3,
      goals=[("block", "Collectable2", 2), ("block", "Snow", 6)],
      stars=(350, 700, 1000))
level(mechanic="finale: everything", layout="""
- . . . . . . . -
. . . . . . . . .
. . . . . . . . .
. . L . . . L . .
. . . . . . . . .
.k .k .X . . . .X .k .k
. . . . . . . . .
.I . . . . . . . .I
c .i .i . . . .i .i c
S c .i .i 1 .i .i c S
S S c . . . c S S
""", colors=(2, 3, 4, 6, 7), limit=34, penalty=1,
      goals=[("block", "Collectable1", 1), ("block", "Stone", 2), ("blocker", "Chain", 6),
             ("blocker", "Ice", 8)], stars=(3230, 7280, 10380), award="ColorBomb")


# The star scores, from the winning scores of the sim's plays:
#   score3: the search bot's 85th percentile, so that its best sixth or so of wins earn three stars;
#   score2: the greedy bot's median;
#   score1: the score goal, or else the greedy bot's 5th percentile.
# The head-up display places a star at its score's share of score3 along the bar, so neighbouring stars
# keep at least STAR_GAP of score3 apart (about 65 px of the bar on a 540-wide screen, where a star is
# 45 px): score2 at most score3 - gap and at least score1 + gap, and score1 at most score3 - 2 gaps.
# Lowering score1 below a score goal only means that every win earns a star.
STAR_GAP = 0.2
STAR_RULE = {"score3": ("search", 0.85), "score2": ("greedy", 0.5), "score1": ("greedy", 0.05)}


def percentile(values, q):
    # Nearest rank, as the sim's own figures.
    values = sorted(values)
    rank = math.ceil(q * len(values))
    return values[min(len(values) - 1, max(rank, 1) - 1)]


def round10(value):
    return int(round(value / 10.0)) * 10


def stars_from(lv, greedy, search):
    def won(plays):
        scores = [s for s, w in zip(plays["scores"], plays["won"]) if w]
        if not scores:
            raise SystemExit(f"level {plays['level']}: no play was won, no star scores to set")
        return scores
    bots = {"greedy": won(greedy), "search": won(search)}
    pick = {k: percentile(bots[bot], q) for k, (bot, q) in STAR_RULE.items()}
    goal = next((g[1] for g in lv["goals"] if g[0] == "score"), None)
    score3 = round10(pick["score3"])
    gap = STAR_GAP * score3
    score1 = round10(min(goal if goal is not None else pick["score1"], score3 - 2 * gap))
    score2 = round10(min(max(pick["score2"], score1 + gap), score3 - gap))
    if not 0 < score1 < score2 < score3:
        raise SystemExit(f"level {greedy['level']}: star scores {score1}/{score2}/{score3} do not rise")
    return score1, score2, score3


def set_stars(greedy_path, search_path):
    greedy = {l["level"]: l for l in json.load(open(greedy_path))["levels"]}
    search = {l["level"]: l for l in json.load(open(search_path))["levels"]}
    for n, lv in enumerate(LEVELS, start=1):
        if n not in greedy or n not in search:
            raise SystemExit(f"level {n}: missing from the sim's figures")
        lv["stars"] = stars_from(lv, greedy[n], search[n])
    # The tuples in this script, one per level in campaign order, take the new values.
    path = pathlib.Path(__file__).resolve()
    text = path.read_text()
    pattern = re.compile(r"stars=\(\d+, \d+, \d+\)")
    if len(pattern.findall(text)) != len(LEVELS):
        raise SystemExit("levels.py: expected one stars=(...) per level")
    values = iter(LEVELS)
    path.write_text(pattern.sub(lambda m: "stars=(%d, %d, %d)" % next(values)["stars"], text))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=str(pathlib.Path(__file__).resolve().parent.parent /
                                             "assets" / "Levels"))
    parser.add_argument("--stars", nargs=2, metavar=("GREEDY", "SEARCH"),
                        help="set the star scores from these sim figures first")
    args = parser.parse_args()
    if args.stars:
        set_stars(*args.stars)
    out = pathlib.Path(args.out)
    for n, lv in enumerate(LEVELS, start=1):
        (out / f"{n}.json").write_text(render(n, lv))


if __name__ == "__main__":
    main()
