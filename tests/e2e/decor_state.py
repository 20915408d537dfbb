#!/usr/bin/env python3
"""After an autoplayed run from a fresh data folder: the coins went on decorations, at least one
room was completed (each completion grants two hints), and the placed-item record is the
current room's.

usage: decor_state.py CONTENT_DIR DATA_DIR LEVELS
"""
import json
import os
import sqlite3
import sys


def main():
    content, data, levels = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(os.path.join(content, "resources/Configs/HomeDecorTable.json")) as f:
        rooms = json.load(f)["listRoom"]
    con = sqlite3.connect(os.path.join(data, "settings.db"))
    store = {k: v for k, v in con.execute("select key, value from settings")}
    con.close()
    index = int(store.get("RoomDecorIndex", 0))
    coins = int(store.get("RoomDecorCoin", 0))
    record = json.loads(store.get("RoomDecorSaveData", "{}"))
    hints = int(store.get("hint_qty", 1))
    print(f"room {index}, {coins} coins, record {record}, {hints} hints")
    problems = []
    if not 0 <= index < len(rooms):
        problems.append(f"room index {index} outside the table")
    elif sorted(record, key=int) != [str(i) for i in range(len(rooms[index]["items"]))]:
        problems.append("the record is not the current room's")
    if coins >= levels * 50000:
        problems.append("no coins were spent")
    if hints < 3:
        problems.append("no room was completed")
    for p in problems:
        print("PROBLEM: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
