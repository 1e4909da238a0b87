#!/usr/bin/env python3
"""Writes the game's balance tables (Tables/*.tsv) and their registry (BalanceTables.json).

Change a curve below and run this script again; the tests check that every value the game reads is
there, that per-level prices grow by a factor between 1.07 and 1.15, and that each location and each
prestige step lies within the levels the tables cover.

Layout of every per-level table: the header row names the key (the table's name) in column 1 with
column 0 left blank; each following row starts with its level number in column 0, then the key's
columns. A number cell must be 0 or more: a negative or unreadable cell ends that key's levels.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "Tables")

MAX_LEVEL = 300            # player levels covered by "LevelUp"
EQUIPMENT_MAX_LEVEL = 200  # upgrade levels of every equipment
CLOTHING_MAX_LEVEL = 100   # upgrade levels of every clothing slot

EQUIPMENT = ["Mouse", "Headphone", "KeyBoard", "Chair", "Microphone", "Router", "Monitor", "Computer"]
LOCATIONS = ["Garage", "Room", "AmateurStudio", "Studio", "ProStudio", "HighClassStudio", "TopStudio",
             "ExpertStudio"]
IMPROVEMENTS = ["Poster", "Grib", "Dendy", "Cartridges", "Posters_3_1", "Toys_3_1", "Sega", "Guitar", "Cup_1",
                "Lighters", "Posters_3_2", "Toys_3_2", "PlayStation", "Guitar_2", "Cup_2", "Lamp", "Cactus",
                "Blaster", "Swords", "GreenScreen", "Shlem", "Clock", "Kover", "Cells", "Toys", "OnAir",
                "RogataiaToy", "Disc", "Skate", "Cup_3", "Katana", "Poster17", "Poster18", "Poster19", "Poster20"]
IMPROVEMENTS_PER_LOCATION = [4, 6, 7, 3, 3, 3, 3, 6]  # the last room also holds the four extra posters

LOCATION_LEVEL = [1, 10, 25, 45, 70, 100, 135, 175]           # level that opens each location
LOCATION_INCOME = [2, 10, 50, 250, 1200, 6000, 30000, 150000]  # base income per tick

# (required level, income multiplier) of prestige steps 1, 2, ...; step 1 is where every player starts.
PRESTIGE = [(0, 1.0), (50, 2.0), (80, 3.5), (110, 5.0), (140, 7.0), (170, 10.0), (200, 14.0), (230, 19.0),
            (260, 25.0), (290, 32.0)]


def fmt(v):
    if isinstance(v, str):
        return v
    if isinstance(v, int) or float(v).is_integer():
        return str(int(round(v)))
    return ("%.6f" % v).rstrip("0").rstrip(".")


def write(name, header, rows):
    lines = ["\t".join(header)]
    for i, row in enumerate(rows, start=1):
        lines.append("\t".join([str(i)] + [fmt(c) for c in row]))
    with open(os.path.join(OUT, name + ".tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def curve(start, factor, count):
    return [round(start * factor ** i) for i in range(count)]


def equipments(price_scale):
    # Upgrade price of reaching each level (read at level + 1) and the income factor at a level.
    prices = curve(30 * price_scale, 1.12, EQUIPMENT_MAX_LEVEL + 1)
    return [(prices[i], 1 + 0.15 * (i + 1), 0) for i in range(EQUIPMENT_MAX_LEVEL + 1)]


def skills(price_scale):
    prices = curve(60 * price_scale, 1.13, CLOTHING_MAX_LEVEL)
    return [(prices[i], 1 + 0.1 * (i + 1), 0) for i in range(CLOTHING_MAX_LEVEL)]


def locations(income_scale):
    return [(LOCATION_LEVEL[i], LOCATIONS[i], 0, round(LOCATION_INCOME[i] * income_scale)) for i in range(8)]


def improvements():
    rows = []
    index = 0
    for location, count in enumerate(IMPROVEMENTS_PER_LOCATION):
        for k in range(count):
            # Price in ticks of the room's base income; each improvement adds a share of income.
            price = LOCATION_INCOME[location] * 40 * (1.6 ** k)
            rows.append((location, IMPROVEMENTS[index], round(price), round(1.1 + 0.05 * k, 2)))
            index += 1
    return rows


def level_up():
    # Level-progress target (read at level + 1) and the level-up reward (read at the level reached).
    targets = curve(60, 1.10, MAX_LEVEL + 1)
    return [(targets[i], round(targets[i] * 0.5)) for i in range(MAX_LEVEL + 1)]


def rank():
    # Row k: the level that opens rank k; rank 1 after five levels, then one every ten.
    return [(5 + 10 * (k - 1), "rank_%d" % k, 100 * k * k, 20 * k * k, 500 * k * k) for k in range(1, 31)]


def equipment_prefs():
    # Purchase price and maximum level per equipment type.
    return [(round(40 * 6.5 ** t), EQUIPMENT_MAX_LEVEL) for t in range(len(EQUIPMENT))]


def streams():
    # Per performance (read at performance + 1): reward coefficient and income share (1 + bonus).
    return [(c, round(1 + b, 2)) for c, b in
            [(1, 0.05), (1.5, 0.1), (2, 0.15), (3, 0.2), (4, 0.25), (5, 0.3), (6, 0.35)]]


GENERAL = {
    3: 60, 4: 180, 5: 300, 6: 1800, 7: 0.2, 8: 10, 9: 20, 10: 10, 11: 5, 12: 2, 13: 20, 14: 40,
    15: 10, 16: 20, 17: 10, 18: 5, 19: 2, 20: 10, 21: 30, 22: 5, 23: 15, 24: 30, 25: 60, 26: 40, 27: 80,
    28: 1, 29: 0.1, 30: 20, 31: 200, 32: 30, 33: 20, 34: 10, 35: 120, 36: 3, 37: 20,
    43: 30, 44: 10, 45: 15, 46: 600, 47: 10, 48: 900, 49: 86400,
    84: 74, 85: 74, 86: 20, 87: 30,
    108: 1, 109: 2, 110: 5, 111: 10, 112: 120, 113: 300, 114: 30, 115: 60, 116: 60, 117: 120, 118: 5, 119: 30,
    120: 100, 121: 1000, 122: 3, 123: 8, 124: 3, 125: 8, 126: 3, 127: 8, 128: 1, 129: 3, 130: 1, 131: 3,
    132: 1, 133: 3, 134: 100, 135: 300,
    136: 3600, 137: 50, 138: 3, 139: 10, 140: 1, 141: 5, 142: 2, 143: 10, 144: 50, 145: 100,
    146: 1, 147: 4, 148: 12, 149: 100, 150: 550, 151: 1200, 152: 2500, 153: 5, 154: 1,
    156: 0.8, 157: 30, 158: 0.5, 159: 0.9, 160: 0.05, 161: 1,
}
CHAT_PHRASES_PER_STATE = 5  # rows 50..83: phrases per chat state ("<prefix>1" .. "<prefix>5")
# The general phrases (state None, row 50) are most of what the chat posts: five written by hand and 120
# made by the localization generator from sentence fragments, as are 64 of the 74 friendly and rude comments
# (rows 84, 85) and 150 of the 200 nicknames (row 31). At the fastest pace (a message every 0.55 s) a given
# line then comes back about every two minutes rather than every few seconds.
CHAT_GENERAL_PHRASES = 125


def general():
    values = dict(GENERAL)
    for state in range(34):
        values[50 + state] = CHAT_PHRASES_PER_STATE
    values[50] = CHAT_GENERAL_PHRASES
    for level in range(1, 21):
        values[87 + level] = round(3.0 - 0.1 * (level - 1), 2)  # seconds between chat messages
    return [(0, values.get(row, 0)) for row in range(1, 162)]


def questions(count):
    return [("question_%d" % i, "question_%d_aggression" % i, "question_%d_charisma" % i,
             "question_%d_friendliness" % i) for i in range(1, count + 1)]


def texts(prefix, count):
    return [("%s%d" % (prefix, i),) for i in range(1, count + 1)]


# name, kind, header after the blank level column, rows
TABLES = [
    ("Equipments", "BalanceTableBase2", equipments(1.0)),
    ("Skills", "BalanceTableBase2", skills(1.0)),
    ("Improvements", "BalanceTableImprovements", improvements()),
    ("LevelUp", "BalanceTableBase", level_up()),
    ("Rank", "BalanceTableRank", rank()),
    ("Locations", "BalanceTableImprovements", locations(1.0)),
    ("EquipmentPrefs", "BalanceTableBase", equipment_prefs()),
    ("Questions", "BalanceTableQuestion", questions(GENERAL[33])),
    ("Donations", "BalanceTableDonationMessage", texts("donation_message_", GENERAL[37])),
    ("General", "BalanceTableBase", general()),
    ("Names", "BalanceTableDonationMessage", texts("nickname_", GENERAL[31])),
    ("Chat", "BalanceTableDonationMessage", texts("chat_", CHAT_GENERAL_PHRASES)),
    ("BoosterChance", "BalanceTableBase", [(i, 25) for i in range(1, 5)]),
    ("Prestige", "BalanceTableBase", PRESTIGE),
    # Players who started on the newer balance read these in place of the three above.
    ("AdditionalEquipments", "BalanceTableBase2", equipments(0.9)),
    ("AdditionalSkills", "BalanceTableBase2", skills(0.9)),
    ("AdditionalLocations", "BalanceTableImprovements", locations(1.1)),
    ("Streams", "BalanceTableBase", streams()),
]

WIDTH = {"BalanceTableBase": 2, "BalanceTableBase2": 3, "BalanceTableImprovements": 4, "BalanceTableRank": 5,
         "BalanceTableQuestion": 4, "BalanceTableDonationMessage": 1}


def main():
    os.makedirs(OUT, exist_ok=True)
    registry = {"tablesUrl": "", "baseUrl": "", "tables": []}
    for name, kind, rows in TABLES:
        header = ["", name] + [""] * (WIDTH[kind] - 1)
        write(name, header, rows)
        registry["tables"].append({"name": name, "kind": kind, "fetchBehaviour": "Manual", "dataUrl": "",
                                   "timeout": 5, "rows": "Data/BalanceTables/Tables/" + name})
    with open(os.path.join(HERE, "BalanceTables.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(registry, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
