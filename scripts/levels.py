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
"""

import argparse
import json
import pathlib

KINDS = {
    ".": "RandomBlock", "-": "Empty", "L": "Lollipop", "W": "Wood", "c": "CrackedStone",
    "S": "Stone", "N": "Snow", "1": "Collectable1", "2": "Collectable2",
}
BOOSTERS = {"H": "HorizontalBomb", "V": "VerticalBomb", "D": "Dynamite", "C": "ColorBomb"}
OVERLAYS = {"": "None", "i": "Ice", "I": "IceX2", "k": "Chain", "x": "IceWithChain",
            "X": "IceX2WithChain"}

# Goals: ("score", N), ("block", KIND, N), ("blocker", OVERLAY, N).
# Each level: mechanic (for the campaign report), layout, colours (ColorBlock numbers), limit,
# time (a time level when true), penalty, goals, stars (score1, score2, score3), award (booster of
# the moves left, or None), chance (collectableChance), boosters (in-game boosters offered).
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
# The campaign. Breathers (an easier level after a hard stretch): 6, 12, 17, 22, 27.

# 1-5: colours, groups and boosters, score goals, collect goals.
level(mechanic="colours and groups", layout=board(6, 6), colors=(1, 2, 3), limit=13,
      goals=[("score", 800)], stars=(800, 1490, 1660), award="HorizontalBomb",
      boosters=LINE_BOOSTERS)
level(mechanic="boosters", layout="""
. . . . . . .
. . . . . . .
. . H . V . .
. . . . . . .
. . . . . . .
. . . . . . .
. . . . . . .
""", colors=(1, 2, 3), limit=14, goals=[("score", 1300)], stars=(1300, 2140, 2300),
      award="VerticalBomb", boosters=LINE_BOOSTERS)
level(mechanic="score goal, four colours", layout=board(7, 8), colors=(1, 2, 3, 4), limit=22,
      goals=[("score", 1200)], stars=(1200, 2000, 2430), award="HorizontalBomb",
      boosters=LINE_BOOSTERS)
level(mechanic="collect goal", layout=board(7, 8), colors=(1, 2, 3, 4), limit=17,
      goals=[("block", "Block1", 20)], stars=(1000, 1360, 1650), award="HorizontalBomb",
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
      stars=(1030, 1550, 1910), award="Dynamite")

# 6-9: ice, then wood and lollipop.
level(mechanic="ice", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
.i .i . . . . .i .i
.i .i .i . . .i .i .i
.i .i .i .i .i .i .i .i
""", colors=(1, 2, 3, 4), limit=20, goals=[("blocker", "Ice", 17)], stars=(1750, 2250, 2430),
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
      stars=(1400, 1890, 2300), award="HorizontalBomb")
level(mechanic="wood", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
W . W . . W . W
W W W . . W W W
""", colors=(1, 2, 3, 4), limit=17, goals=[("block", "Wood", 10)], stars=(1460, 1820, 1970),
      award="Dynamite")
level(mechanic="lollipop", layout="""
. . . . . . . .
. . L . . L . .
. . . . . . . .
. L . . . . L .
. . . . . . . .
. . . L L . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
""", colors=(1, 2, 3, 4), limit=19, goals=[("block", "Lollipop", 6), ("block", "Block2", 30)],
      stars=(1310, 1920, 2410), award="VerticalBomb")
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
      stars=(1330, 1940, 2300), award="Dynamite")

# 11-16: stone, chain; 12 and 17 are breathers.
level(mechanic="stone", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. c . . . . c .
c S c . . c S c
S S S . . S S S
""", colors=(1, 2, 3, 4), limit=18, goals=[("block", "Stone", 4), ("block", "CrackedStone", 4)],
      stars=(1590, 1870, 2150), award="HorizontalBomb")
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
      goals=[("score", 2200)], stars=(2200, 2980, 3300), award="ColorBomb")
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
""", colors=(6, 7, 8, 9), limit=21, goals=[("blocker", "Chain", 10)], stars=(1690, 2230, 2410),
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
      stars=(1220, 1730, 2030), award="HorizontalBomb")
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
""", colors=(1, 3, 5, 7), limit=24, goals=[("block", "Stone", 3), ("block", "CrackedStone", 4),
                                                ("blocker", "Chain", 6)],
      stars=(2460, 3180, 3420), award="Dynamite")
level(mechanic="breather: lollipops", layout="""
- . . . . . . -
. . . . . . . .
. L . . . . L .
. . . . . . . .
. . . . . . . .
. . L . . L . .
. . . . . . . .
- . . . . . . -
""", colors=(6, 7, 8, 9), limit=17, goals=[("block", "Lollipop", 4), ("score", 1200)], stars=(1200, 2510, 3650),
      award="ColorBomb")

# 18-22: double ice, collectables; 23 is a breather.
level(mechanic="double ice", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. .I .I . . .I .I .
.I .I .I .I .I .I .I .I
.i .i .i .i .i .i .i .i
""", colors=(2, 5, 8, 10), limit=9, goals=[("blocker", "IceX2", 10), ("blocker", "Ice", 24)], stars=(1200, 1630, 1930),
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
      stars=(1940, 2830, 3310), award="Dynamite")
level(mechanic="collectables", layout="""
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. 1 . . 1 . . 1
. . . . . . . .
. . . . . . . .
. . . . . . . .
""", colors=(1, 4, 7, 10), limit=40, goals=[("block", "Collectable1", 3)],
      stars=(2930, 3380, 3840), award="VerticalBomb")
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
""", colors=(2, 3, 6, 7, 9), limit=60, goals=[("block", "Collectable1", 1),
                                                ("block", "Collectable2", 1),
                                                ("blocker", "Ice", 3)],
      stars=(3480, 4290, 4620), award="HorizontalBomb")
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
""", colors=(4, 5, 8, 9, 10), limit=60, goals=[("block", "Collectable1", 1), ("block", "Stone", 4)], stars=(3970, 5280, 5460), award="Dynamite")
level(mechanic="breather: ice on a small board", layout=board(6, 7).replace(
    ". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n. . . . . .",
    ". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n.i .i . . .i .i", 1),
      colors=(6, 8, 10), limit=9, goals=[("blocker", "Ice", 4), ("score", 1200)],
      stars=(1200, 1910, 2120), award="ColorBomb", boosters=LINE_BOOSTERS)

# 23-26: snow, time levels.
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
""", colors=(1, 3, 5, 7, 9), limit=23, goals=[("block", "Snow", 11), ("block", "Block5", 25)], stars=(1400, 1870, 2200),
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
      stars=(1300, 1760, 2080), award="VerticalBomb")
level(mechanic="time level", layout=board(8, 9), colors=(5, 6, 7, 8), limit=24, time=True,
      penalty=2, goals=[("score", 1500)], stars=(1500, 1580, 1650))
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
      goals=[("blocker", "Ice", 16)], stars=(750, 1320, 1550))
level(mechanic="breather: collect on a small board", layout=board(7, 7), colors=(3, 7, 9, 10),
      limit=10, goals=[("block", "Block3", 16)], stars=(630, 1110, 1650), award="ColorBomb")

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
""", colors=(6, 7, 8, 9, 10), limit=39, penalty=1,
      goals=[("blocker", "Chain", 3), ("blocker", "IceX2", 6), ("block", "Wood", 10)],
      stars=(3070, 3910, 4150), award="Dynamite")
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
""", colors=(1, 4, 5, 8, 9), limit=103, time=True, penalty=3,
      goals=[("block", "Collectable2", 2), ("block", "Snow", 6)],
      stars=(890, 2890, 3620))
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
""", colors=(2, 3, 6, 7, 10), limit=46, penalty=1,
      goals=[("block", "Collectable1", 1), ("block", "Stone", 2), ("blocker", "Chain", 6),
             ("blocker", "Ice", 8)], stars=(4580, 10740, 14220), award="ColorBomb")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=str(pathlib.Path(__file__).resolve().parent.parent /
                                             "assets" / "Levels"))
    args = parser.parse_args()
    out = pathlib.Path(args.out)
    for n, lv in enumerate(LEVELS, start=1):
        (out / f"{n}.json").write_text(render(n, lv))


if __name__ == "__main__":
    main()
