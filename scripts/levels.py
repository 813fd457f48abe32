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

       scripts/levels.py --tune BRIXEL FIRST LAST
                         searches the limit of levels FIRST..LAST for the greedy bot's target pass rate
                         (TARGET below) with `BRIXEL sim`, rewrites the limits in this script, then writes
                         the level files

The star scores follow the plays' winning scores (STAR_RULE below); scripts/campaign.sh runs --stars
before it plays the levels for its report.
"""

import argparse
import json
import math
import os
import pathlib
import re
import subprocess
import tempfile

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
# The campaign. Breathers (an easier level after a hard stretch): 12, 16, 22, 27, 35, 40, 45, 50, 55.

# 1-5: colours, groups and boosters, score goals, collect goals.
level(mechanic="colours and groups", layout=board(6, 6), colors=(1, 2, 3), limit=12,
      goals=[("score", 800)], stars=(800, 1280, 1600), award="HorizontalBomb",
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
""", colors=(1, 2, 3, 4), limit=8, goals=[("blocker", "Ice", 13)], stars=(580, 940, 1240),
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
""", colors=(1, 2, 3, 4), limit=16, goals=[("block", "Wood", 8), ("block", "Block2", 20)], stars=(1020, 1490, 1940),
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
""", colors=(1, 2, 3, 4), limit=18, goals=[("block", "Lollipop", 6), ("block", "Block2", 25)],
      stars=(1140, 1570, 2080), award="VerticalBomb")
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
""", colors=(1, 2, 3, 4), limit=18, goals=[("block", "Wood", 6), ("blocker", "Ice", 6),
                                                ("block", "Lollipop", 2)],
      stars=(1530, 2040, 2550), award="Dynamite")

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
""", colors=(1, 2, 3, 4), limit=17, goals=[("block", "Stone", 2), ("block", "CrackedStone", 4), ("block", "Block1", 20)],
      stars=(1220, 1630, 2040), award="HorizontalBomb")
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
""", colors=(6, 7, 8, 9), limit=10, goals=[("blocker", "Chain", 8)], stars=(710, 1080, 1380),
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
""", colors=(2, 4, 6, 8, 10), limit=12, goals=[("blocker", "Chain", 6), ("blocker", "Ice", 10)],
      stars=(880, 1330, 1660), award="HorizontalBomb")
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
""", colors=(1, 3, 5, 7), limit=26, goals=[("block", "Stone", 3), ("block", "CrackedStone", 4),
                                                ("blocker", "Chain", 6), ("block", "Block3", 20)],
      stars=(2070, 2760, 3450), award="Dynamite")
level(mechanic="breather: lollipops", layout="""
- . . . . . . -
. . . . . . . .
. L . . . . L .
. . . . . . . .
. . . . . . . .
. . L . . L . .
. . . . . . . .
- . . . . . . -
""", colors=(6, 7, 8, 9), limit=18, goals=[("block", "Lollipop", 4), ("score", 1200)], stars=(1200, 2400, 3840),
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
""", colors=(3, 6, 9, 10), limit=18, goals=[("blocker", "IceX2", 13), ("blocker", "Chain", 4)],
      stars=(1940, 2660, 3330), award="Dynamite")
level(mechanic="collectables", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. 1 . . 1 . . 1
. . . . . . . .
. . . . . . . .
. . . . . . . .
""", colors=(1, 4, 7, 10), limit=21, goals=[("block", "Collectable1", 3), ("block", "Block4", 20)],
      stars=(1240, 1700, 2130), award="VerticalBomb")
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
""", colors=(2, 3, 6, 7, 9), limit=25, goals=[("block", "Collectable1", 1),
                                                ("block", "Collectable2", 1),
                                                ("blocker", "Ice", 4), ("block", "Block6", 15)],
      stars=(1360, 1820, 2270), award="HorizontalBomb")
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
""", colors=(2, 4, 5, 8, 9), limit=30, goals=[("block", "Collectable1", 1), ("block", "Stone", 2), ("block", "Block5", 20)], stars=(1860, 2480, 3100), award="Dynamite")
level(mechanic="breather: ice on a small board", layout=board(6, 7).replace(
    ". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n. . . . . .",
    ". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n.i .i . . .i .i", 1),
      colors=(6, 8, 10), limit=10, goals=[("blocker", "Ice", 4), ("score", 1200)],
      stars=(1200, 1860, 2320), award="ColorBomb", boosters=LINE_BOOSTERS)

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
""", colors=(1, 3, 5, 7, 9), limit=25, goals=[("block", "Snow", 11), ("block", "Block5", 25)], stars=(1400, 1870, 2340),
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
""", colors=(2, 4, 6, 8, 10), limit=25, goals=[("block", "Snow", 6), ("block", "Lollipop", 4), ("block", "Block6", 25)],
      stars=(1330, 1770, 2210), award="VerticalBomb")
level(mechanic="time level", layout=board(8, 9), colors=(5, 6, 7, 8), limit=25, time=True,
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
""", colors=(1, 2, 6, 9, 10), limit=16, time=True, penalty=3,
      goals=[("blocker", "Ice", 14)], stars=(490, 660, 820))
level(mechanic="breather: collect on a small board", layout=board(7, 7), colors=(3, 7, 9, 10),
      limit=11, goals=[("block", "Block3", 16)], stars=(580, 1110, 1800), award="ColorBomb")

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
""", colors=(6, 7, 8, 9, 10), limit=16, penalty=1,
      goals=[("blocker", "Chain", 3), ("blocker", "IceX2", 4), ("block", "Wood", 6)],
      stars=(1220, 1620, 2030), award="Dynamite")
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
""", colors=(1, 4, 5, 8, 9), limit=41, time=True, penalty=3,
      goals=[("block", "Collectable2", 2), ("block", "Snow", 6), ("block", "Block5", 20)],
      stars=(630, 1080, 1460))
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
""", colors=(2, 3, 4, 6, 7), limit=40, penalty=1,
      goals=[("block", "Collectable1", 1), ("block", "Stone", 2), ("blocker", "Chain", 5),
             ("blocker", "Ice", 6), ("block", "Block3", 25)], stars=(3470, 7760, 11000), award="ColorBomb")


# 31-35: overlays over special blocks: boosters held by chains, lollipops and snow under ice, wood in
# chains; 35 is a breather.
level(mechanic="boosters held by chains in the bottom row", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
.i .i . . . . .i .i
.i .i .i . . .i .i .i
.i . . . . . . .i
Hk .i Vk .i Dk .i Vk Hk
""", colors=(1, 2, 3, 4, 5), limit=29, goals=[("blocker", "Chain", 4), ("blocker", "Ice", 9),
                                               ("block", "Block2", 25)],
      stars=(1880, 2510, 3140), award="HorizontalBomb")
level(mechanic="lollipops under ice and double ice", layout="""
. . . . . . . .
. Li . . . . Li .
. . . . . . . .
. . . LI LI . . .
. . . . . . . .
. LI . . . . LI .
. . . . . . . .
. . Li . . Li . .
. . . . . . . .
""", colors=(2, 4, 6, 8), limit=14, goals=[("block", "Lollipop", 8), ("blocker", "IceX2", 4), ("block", "Block4", 25)],
      stars=(1080, 1540, 2080), award="VerticalBomb")
level(mechanic="wood in chains, snow under ice", layout="""
. . . . . . . . .
. . . . . . . . .
. . Ni . . . Ni . .
. . . . . . . . .
. . . . Ni . . . .
. . . . . . . . .
Wk . . . . . . . Wk
W Wk . . . . . Wk W
W W Wk . . . Wk W W
""", colors=(1, 3, 5, 7, 9), limit=28, goals=[("block", "Wood", 8), ("block", "Snow", 3), ("block", "Block7", 20)],
      stars=(1800, 2400, 3000), award="Dynamite")
level(mechanic="everything under overlays, shaped board", layout="""
- . . . . . . . -
. . . . . . . . .
. Ni . . Ck . . Ni .
. . . . . . . . .
.x .x . Lx . Lx . .x .x
. . . . . . . . .
. Dk . .I .I .I . Dk .
Wk . . . . . . . Wk
W Wk .i .i .i .i .i Wk W
""", colors=(2, 3, 6, 7, 10), limit=35,
      goals=[("blocker", "Chain", 8), ("block", "Wood", 4), ("block", "Lollipop", 2),
             ("block", "Block6", 20)],
      stars=(3330, 6290, 8570), award="ColorBomb")
level(mechanic="breather: a booster on ice in every corner", layout="""
Hi . . . . . Vi
. . . . . . .
. . . . . . .
. . . Di . . .
. . . . . . .
. . . . . . .
Vi . . . . . Hi
""", colors=(1, 4, 7), limit=8, goals=[("blocker", "Ice", 5), ("score", 1500)],
      stars=(1370, 1830, 2290), award="ColorBomb", boosters=LINE_BOOSTERS)

# 36-40: collectables behind stones and chains; 40 is a breather.
level(mechanic="collectables in chains", layout="""
. . . . . . . .
. . . . . . . .
. 1k . . . . 1k .
. . . . . . . .
. . . . . . . .
.k . . .k .k . . .k
. . . . . . . .
. . . . . . . .
""", colors=(1, 2, 5, 6), limit=30,
      goals=[("block", "Collectable1", 2), ("blocker", "Chain", 6)],
      stars=(1690, 2250, 2810), award="VerticalBomb")
level(mechanic="collectables above a shelf of stone", layout="""
. . . . . . . . .
. . 1 . . . 1 . .
. . . . . . . . .
. . . . . . . . .
c S c . . . c S c
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
""", colors=(3, 4, 7, 8), limit=13,
      goals=[("block", "Collectable1", 2), ("block", "Stone", 2)],
      stars=(850, 1260, 1570), award="HorizontalBomb")
level(mechanic="two kinds of collectables, chained and under stone", layout="""
. . . . . . . . .
. . . . . . . . .
. 1k . . . . . 2k .
. . . . . . . . .
. c . . . . . c .
.k S .k . . . .k S .k
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
""", colors=(2, 5, 6, 9), limit=34,
      goals=[("block", "Collectable1", 1), ("block", "Collectable2", 1), ("blocker", "Chain", 6)],
      stars=(2390, 3190, 3990), award="Dynamite")
level(mechanic="collectables walled in by stone and chains, shaped board", layout="""
- - . . . . . - -
- . . 1 . 2 . . -
. . . . . . . . .
. . c c .k c c . .
. . S . . . S . .
.k . . . . . . . .k
. . . . . . . . .
c c . . . . . c c
S S c . . . c S S
""", colors=(1, 3, 4, 6, 8), limit=33,
      goals=[("block", "Collectable1", 1), ("block", "Collectable2", 1), ("block", "Stone", 2),
             ("block", "CrackedStone", 4)],
      stars=(2220, 5560, 8210), award="ColorBomb")
level(mechanic="breather: collectables falling freely", layout="""
. . . . . . .
. 1 . . . 1 .
. . . . . . .
. . . . . . .
. . . . . . .
. . . . . . .
. . . . . . .
""", colors=(2, 7, 9), limit=9, goals=[("block", "Collectable1", 4)], chance=10,
      stars=(780, 1220, 1520), award="HorizontalBomb", boosters=LINE_BOOSTERS)

# 41-45: time levels where a lone tap costs seconds; 45 is a breather.
level(mechanic="time level with collectables, five colours, penalty", layout="""
. . . . . . . .
. . 1 . . 1 . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
""", colors=(1, 3, 5, 7, 9), limit=42, time=True, penalty=4,
      goals=[("block", "Collectable1", 2), ("block", "Block3", 20), ("block", "Block7", 20)],
      stars=(870, 1160, 1450))
level(mechanic="time level with chains", layout="""
. . . . . . . .
. . . . . . . .
. .k . . . . .k .
. . . .k .k . . .
. . . . . . . .
.k . . . . . . .k
. . .k . . .k . .
. . . . . . . .
. . . . . . . .
""", colors=(2, 4, 6, 8, 10), limit=40, time=True, penalty=4,
      goals=[("blocker", "Chain", 8)], stars=(490, 1050, 1400))
level(mechanic="time level with wood, lollipops and a collectable", layout="""
. . . . 1 . . . .
. . L . . . L . .
. . . . . . . . .
. . . . L . . . .
. . . . . . . . .
. . . . . . . . .
W . . . . . . . W
W W . . . . . W W
W W W . . . W W W
""", colors=(1, 2, 5, 8, 9), limit=26, time=True, penalty=5,
      goals=[("block", "Wood", 9), ("block", "Lollipop", 3), ("block", "Collectable1", 1)], stars=(590, 840, 1050))
level(mechanic="time level with collectables and ice", layout="""
. . . . . . . . .
. . 1 . . . 1 . .
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
.i .i . . . . . .i .i
.i .i .i . . . .i .i .i
.I .i .i .i .i .i .i .i .I
""", colors=(3, 4, 6, 7, 10), limit=37, time=True, penalty=5,
      goals=[("block", "Collectable1", 2), ("blocker", "Ice", 14)], stars=(800, 1200, 1500))
level(mechanic="breather: the clock stops, ice on an open board", layout="""
. . . . . . .
. . . . . . .
. . . . . . .
. . . . . . .
. . . . . . .
. . . . . . .
.i .i .i . .i .i .i
""", colors=(2, 5, 9), limit=7, goals=[("blocker", "Ice", 6), ("block", "Block5", 15)], stars=(360, 610, 970))

# 46-50: shaped boards whose walls split the refill: the cells under a shelf of wood or stone are fed
# only through its gaps; 50 is a breather.
level(mechanic="two halves, a wall between", layout="""
. . . . - . . . .
. . . . - . . . .
. . . . - . . . .
. . . . - . . . .
. . . . - . . . .
.i .i . . - . . .i .i
.i .i .i . - . .i .i .i
.i .i .i .i - .i .i .i .i
""", colors=(1, 4, 6, 9), limit=15, goals=[("blocker", "Ice", 18)],
      stars=(1130, 1500, 1880), award="VerticalBomb")
level(mechanic="a shelf of wood with one gap", layout="""
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
W W W W . W W W W
. . . . . . . . .
. . . . . . . . .
.i .i .i . . . .i .i .i
.i .i .i .i .i .i .i .i .i
""", colors=(2, 3, 7, 8), limit=13, goals=[("blocker", "Ice", 15), ("block", "Wood", 4)],
      stars=(1050, 1530, 1910), award="Dynamite")
level(mechanic="stone shelves over chambers, shaped board", layout="""
- . . . . . . . -
. . . . . . . . .
. . . . . . . . .
c S c . . . c S c
. . . . . . . . .
. . . . . . . . .
. . . c S c . . .
.i .i . . . . . .i .i
.i .i .i . - . .i .i .i
""", colors=(1, 5, 6, 9), limit=19,
      goals=[("blocker", "Ice", 10), ("block", "Stone", 3), ("block", "Block6", 20)],
      stars=(1520, 2110, 2660), award="HorizontalBomb")
level(mechanic="chains split the board in four, a collectable in each top quarter", layout="""
. . . . .k . . . .
. . 1 . .k . 1 . .
. . . . . . . . .
. . . . .k . . . .
.k .k . .k .k .k . .k .k
. . . . .k . . . .
. . . . . . . . .
.i .i . . .k . . .i .i
.I .I .i . .k . .i .I .I
""", colors=(2, 4, 7, 9, 10), limit=39,
      goals=[("blocker", "Chain", 8), ("blocker", "Ice", 8), ("block", "Collectable1", 2)],
      stars=(2050, 2730, 3410), award="VerticalBomb")
level(mechanic="breather: a cross-shaped board", layout="""
- - . . . - -
- - . . . - -
. . . . . . .
. . . . . . .
. . . . . . .
- - . . . - -
- - . . . - -
""", colors=(3, 6, 8), limit=8, goals=[("block", "Block6", 18)],
      stars=(360, 840, 1390), award="ColorBomb", boosters=LINE_BOOSTERS)

# 51-55: score levels that need boosters: the goal is out of reach of plain groups in the moves
# given; 55 is a breather.
level(mechanic="a big score with bombs in chains", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. Hk . Vk Ck . Vk Hk
""", colors=(1, 2, 3, 4, 5), limit=18, goals=[("score", 1500)],
      stars=(1500, 2700, 3740), award="ColorBomb")
level(mechanic="a big score under ice", layout="""
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
.i .i .i .i .i .i .i .i .i
.i .i Di .i .i .i Di .i .i
.i .i .i .i Ci .i .i .i .i
.i .i .i .i .i .i .i .i .i
""", colors=(2, 4, 6, 8, 10), limit=11, goals=[("score", 1700)],
      stars=(1350, 1800, 2250), award="Dynamite")
level(mechanic="a score and wood with few moves", layout="""
. . . . . . . . .
. . . . . . . . .
. . D . . . D . .
. . . . . . . . .
. . . . . . . . .
W . . . V . . . W
W W . . . . . W W
W W W . . . W W W
""", colors=(1, 3, 5, 7, 9), limit=19, goals=[("score", 1500), ("block", "Wood", 8)],
      stars=(1360, 1810, 2270), award="HorizontalBomb")
level(mechanic="a score on six colours", layout="""
- . . . . . . . -
. . . . . . . . .
. . . . C . . . .
. . . . . . . . .
. . H . . . V . .
. . . . . . . . .
. . . . D . . . .
. . . . . . . . .
- . . . . . . . -
""", colors=(1, 2, 4, 6, 8, 10), limit=23, goals=[("score", 1700)],
      stars=(1700, 2560, 4290), award="ColorBomb")
level(mechanic="breather: colour bombs for the taking", layout="""
. . . . . . .
. C . . . C .
. . . . . . .
. . . . . . .
. . . . . . .
. C . . . C .
. . . . . . .
""", colors=(1, 5, 9), limit=13, goals=[("score", 3000)],
      stars=(2310, 3080, 3850), award="ColorBomb", boosters=LINE_BOOSTERS)

# 56-60: goals that pull apart: a colour wanted at the top, ice and collectables at the bottom, a
# score that wants big groups and a limit that wants quick ones; 60 is the finale.
level(mechanic="a colour at the top, ice at the bottom", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
.i .i .i .i .i .i .i .i
.I .i .i .i .i .i .i .I
""", colors=(1, 3, 6, 9, 10), limit=34, goals=[("block", "Block1", 30), ("blocker", "Ice", 16),
                                                   ("blocker", "IceX2", 2)],
      stars=(1810, 2410, 3010), award="VerticalBomb")
level(mechanic="collectables down, lollipops up", layout="""
. . L . . . L . .
. . . . . . . . .
. . . . 1 . . . .
. . . . . . . . .
. L . . . . . L .
. . . . . . . . .
. . . .k .k .k . . .
. . . . . . . . .
. . . . . . . . .
""", colors=(2, 4, 5, 8, 9), limit=18,
      goals=[("block", "Collectable1", 1), ("block", "Lollipop", 4), ("blocker", "Chain", 3)],
      stars=(950, 1500, 1880), award="Dynamite")
level(mechanic="two colours and a collectable, snow between", layout="""
. . . . 2 . . . .
. . . . . . . . .
. . . N . N . . .
. . N . . . N . .
. N . . N . . N .
. . N . . . N . .
. . . N . N . . .
. . . . . . . . .
. . . . . . . . .
""", colors=(1, 3, 5, 7, 9), limit=23,
      goals=[("block", "Block3", 20), ("block", "Block9", 20), ("block", "Snow", 10),
             ("block", "Collectable2", 1)],
      stars=(1160, 1650, 2070), award="HorizontalBomb")
level(mechanic="time: a score against the stones", layout="""
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
. . . . . . . . .
c . . . . . . . c
S c . . . . . c S
S S c . . . c S S
""", colors=(2, 3, 6, 7, 8), limit=57, time=True, penalty=4,
      goals=[("score", 2500), ("block", "Stone", 4), ("block", "CrackedStone", 4)],
      stars=(1550, 2070, 2590))
level(mechanic="finale: every goal at once", layout="""
- . . . . . . . -
. . . . . . . . .
. L . . 2 . . L .
. . . . . . . . .
.k . Hk . . . Vk . .k
. . . . . . . . .
c . . .I .I .I . . c
S c . . . . . c S
S S c .x 1 .x c S S
W W W . . . W W W
""", colors=(1, 4, 6, 7, 9), limit=48, penalty=1,
      goals=[("block", "Collectable1", 1), ("block", "Collectable2", 1), ("block", "Stone", 2),
             ("blocker", "Chain", 6), ("block", "Block7", 30)],
      stars=(3590, 7500, 11340), award="ColorBomb")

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
    rewrite("stars=(...)", r"stars=\(\d+, \d+, \d+\)", lambda lv: "stars=(%d, %d, %d)" % lv["stars"])


# The greedy bot's target pass rate: falling from 0.95 on level 1 to 0.30 on the last, steeper at first
# (the power of the share of the campaign still ahead), a breather a step above the curve. The tuning
# plays as the report does (TUNE_RUNS plays from seed 1).
TARGET_FIRST, TARGET_LAST, TARGET_BEND, BREATHER_STEP = 0.95, 0.30, 1.5, 0.15
TUNE_RUNS = 2000
# The search bot must win at least this share of its plays; the limit is raised where it does not, with
# room above the report's 0.6 for changes of the bots.
SEARCH_FLOOR, SEARCH_RUNS = 0.7, 300


def target(n):
    ahead = (len(LEVELS) - n) / max(len(LEVELS) - 1, 1)
    rate = TARGET_LAST + (TARGET_FIRST - TARGET_LAST) * ahead ** TARGET_BEND
    if LEVELS[n - 1]["mechanic"].startswith("breather"):
        rate += BREATHER_STEP
    return min(rate, TARGET_FIRST)


def pass_rate(brixel, bot, runs, n, limit, folder):
    lv = dict(LEVELS[n - 1], limit=limit)
    path = pathlib.Path(folder) / f"{n}.json"
    out = pathlib.Path(folder) / f"{n}-figures.json"
    path.write_text(render(n, lv))
    subprocess.run([brixel, "sim", "--level", str(path), "--bot", bot, "--runs", str(runs), "--seed", "1",
                    "--jobs", os.environ.get("JOBS", "3"), "--out", str(out)], check=True,
                   stdout=subprocess.DEVNULL)
    return json.load(open(out))["levels"][0]["passRate"]


def tune(brixel, first, last):
    # The pass rate rises with the limit; bisection finds the first limit at or above the target, and the
    # one below it is kept when it is nearer.
    with tempfile.TemporaryDirectory() as folder:
        for n in range(first, last + 1):
            lv, goal = LEVELS[n - 1], target(n)
            rates = {}

            def rate(limit):
                if limit not in rates:
                    rates[limit] = pass_rate(brixel, "greedy", TUNE_RUNS, n, limit, folder)
                return rates[limit]
            low, high = 1, max(2 * lv["limit"], 4)
            while rate(high) < goal and high < 400:
                low, high = high, 2 * high
            while low < high:
                middle = (low + high) // 2
                if rate(middle) < goal:
                    low = middle + 1
                else:
                    high = middle
            best = high
            if high > 1 and abs(rate(high - 1) - goal) < abs(rate(high) - goal):
                best = high - 1
            while (search := pass_rate(brixel, "search", SEARCH_RUNS, n, best, folder)) < SEARCH_FLOOR:
                if best >= 4 * high:
                    raise SystemExit(f"level {n}: the search bot wins {search:.2f} of its plays with {best}, "
                                     f"four times the greedy bot's limit; the level needs another design")
                best += max(1, best // 10)
            lv["limit"] = best
            print(f"level {n}: limit {best}, greedy pass {rate(best):.3f} for {goal:.3f}, search {search:.3f}",
                  flush=True)
    rewrite("limit", r"limit=\d+", lambda lv: "limit=%d" % lv["limit"])


def rewrite(what, regex, text_of):
    # The values in this script, one per level in campaign order, take the new values.
    path = pathlib.Path(__file__).resolve()
    text = path.read_text()
    pattern = re.compile(regex)
    if len(pattern.findall(text)) != len(LEVELS):
        raise SystemExit(f"levels.py: expected one {what} per level")
    values = iter(LEVELS)
    path.write_text(pattern.sub(lambda m: text_of(next(values)), text))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=str(pathlib.Path(__file__).resolve().parent.parent /
                                             "assets" / "Levels"))
    parser.add_argument("--stars", nargs=2, metavar=("GREEDY", "SEARCH"),
                        help="set the star scores from these sim figures first")
    parser.add_argument("--tune", nargs=3, metavar=("BRIXEL", "FIRST", "LAST"),
                        help="search the limits of levels FIRST..LAST first")
    args = parser.parse_args()
    if args.stars:
        set_stars(*args.stars)
    if args.tune:
        tune(args.tune[0], int(args.tune[1]), int(args.tune[2]))
    out = pathlib.Path(args.out)
    for n, lv in enumerate(LEVELS, start=1):
        (out / f"{n}.json").write_text(render(n, lv))


if __name__ == "__main__":
    main()
