#!/usr/bin/env python3
"""Stops the autoplayer with SIGKILL at random moments of a run, then lets a short run finish, and
checks the decoration state after every stop: no bought item is ever lost, the placed-item
record always belongs to the current room, and the coin balance never exceeds what the wins
credited minus what was bought.

usage: decor_kills.py HIDDEN_CANVAS CONTENT_DIR DATA_DIR [--kills N] [--seed S]
"""
import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

WIN_COINS = 50000


def count_wins(data_dir):
    # Every win of a numbered level is published (and flushed) before its win screen can credit
    # coins. The special level is no mission: its one win in these runs (it is offered only until
    # solved) is read from its stored completion, which is written before its win screen opens.
    path = os.path.join(data_dir, "events.jsonl")
    wins = 0
    if os.path.exists(path):
        with open(path) as f:
            wins = sum(1 for line in f if '"name":"MissionComplete"' in line)
    if int(read_store(data_dir).get("LevelSpecial_IsCompleted", 0)) == 1:
        wins += 1
    return wins


def read_store(data_dir):
    db = os.path.join(data_dir, "settings.db")
    if not os.path.exists(db):
        return {}
    con = sqlite3.connect(db)
    try:
        return {k: v for k, v in con.execute("select key, value from settings")}
    finally:
        con.close()


class Checker:
    def __init__(self, rooms):
        self.rooms = rooms  # prices by room, in table order
        self.room = None  # the last room index seen
        self.placed = set()
        self.finished_cost = 0  # coins spent on rooms completed so far
        self.problems = []

    def observe(self, store, wins, when):
        index = int(store.get("RoomDecorIndex", 0))
        index = index if 0 <= index < len(self.rooms) else 0
        record = store.get("RoomDecorSaveData", "")
        prices = self.rooms[index]
        try:
            items = json.loads(record) if record else None
        except ValueError:
            items = None
        if items is None:
            # Nothing stored yet (a stop before the decoration scene first opened).
            items = {}
        elif sorted(items.keys(), key=int) != [str(i) for i in range(len(prices))]:
            self.problems.append(f"{when}: the record {record} is not room {index}'s")
        placed = {int(k) for k, v in items.items() if v is True}
        if self.room is not None and index != self.room:
            # Rooms completed since the last look: every item of each, the one left included.
            steps = (index - self.room) % len(self.rooms)
            for k in range(steps):
                self.finished_cost += sum(self.rooms[(self.room + k) % len(self.rooms)])
        elif self.room is not None and not self.placed <= placed:
            self.problems.append(f"{when}: bought items {sorted(self.placed - placed)} were lost")
        self.room, self.placed = index, placed
        bought = self.finished_cost + sum(prices[i] for i in placed if i < len(prices))
        coins = int(store.get("RoomDecorCoin", 0))
        if coins < 0:
            self.problems.append(f"{when}: a negative balance {coins}")
        if coins > wins * WIN_COINS - bought:
            self.problems.append(
                f"{when}: {coins} coins, above {wins} wins' credit minus {bought} bought")
        return f"room {index}, {len(placed)}/{len(prices)} placed, {coins} coins, {wins} wins"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("binary")
    p.add_argument("content")
    p.add_argument("data")
    p.add_argument("--kills", type=int, default=5)
    p.add_argument("--seed", type=int, default=int(time.time()))
    a = p.parse_args()
    rng = random.Random(a.seed)
    with open(os.path.join(a.content, "resources/Configs/HomeDecorTable.json")) as f:
        table = json.load(f)
    rooms = [[item["price"] for item in r["items"]] for r in table["listRoom"]]
    shutil.rmtree(a.data, ignore_errors=True)
    check = Checker(rooms)
    command = [a.binary, "--autoplay", "20", "--headless", "--data-dir", a.data]
    print(f"seed {a.seed}")
    for k in range(a.kills):
        proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        delay = rng.uniform(0.5, 4.0)
        try:
            proc.wait(timeout=delay)
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGKILL)
            proc.wait()
        print(f"stop {k + 1} after {delay:.2f} s: " + check.observe(read_store(a.data), count_wins(a.data), f"stop {k + 1}"))
    # A short last run: fewer wins than a whole cycle of rooms costs, so the room index
    # cannot come round to where it was.
    last = [a.binary, "--autoplay", "3", "--headless", "--data-dir", a.data]
    rc = subprocess.call(last, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    print("last run: " + check.observe(read_store(a.data), count_wins(a.data), "last run") +
          f", exit {rc}")
    if rc != 0:
        check.problems.append(f"the uninterrupted run exited {rc}")
    for problem in check.problems:
        print("PROBLEM: " + problem)
    return 1 if check.problems else 0


if __name__ == "__main__":
    sys.exit(main())
