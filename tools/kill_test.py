#!/usr/bin/env python3
"""Kill test: the simulator is killed with SIGKILL at random moments while it saves.

Each round starts `spinhole sim --autoplay` on one data folder and kills it: half the rounds
the moment a temporary file appears (every other one of those a replay's, in replays/), the
others after a random delay. Every fifth round runs two or three copies at once on a folder
of their own (whose records are still rising, so that one copy's save can meet another's
better one); while they run the records on disk are watched, and after the kill they may not
be lower than the best any copy had saved, nor the best replay's score lower than the best
replay any copy had kept (nor ever seen lower while they run). Every seventh round from the
third runs two copies that start with the analytics log just below its cap, so that they
rotate it (half of those rounds are killed the moment the rotated file appears): every line
of the log from before the round must still be there, once, and every whole line of the log
must be JSON.

After every kill each save file must hold a whole JSON record and each kept replay a whole
replay, no record (nor the best replay's score) may have gone backwards, nothing may have
been set aside as bad, and the next start must log no warning or error but the report of an
analytics line a kill cut off. Then the crash rounds (kill_test_crash_reports.py): a fatal
signal and, during the crash report, a second one or SIGKILL. A last full run must end
cleanly and leave no temporary file.

    tools/kill_test.py --binary build/release/apps/spinhole [--kills 300] [--crash-rounds 40]
                       [--seed 1]

Prints what it did; exits 1 on the first broken promise.
"""

import argparse
import json
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from kill_test_crash_reports import run_crash_rounds

SAVE_FILES = ("playerdata.json", "ShopBallData.json", "GuideSaveData.json")
REPLAYS = ("best.rpl", "last.rpl")
RECORDS = ("highScore", "maxRound", "maxLevel", "maxHeight", "deadTime")
BESTS = ("highScore", "maxRound", "maxLevel", "maxHeight")
ANALYTICS = "analytics.jsonl"
ANALYTICS_CAP = 1 << 20
# What a start may say after a kill: a line of the analytics log that the kill cut off.
TORN_LINE_REPORT = re.compile(r"analytics: 1 lines lost, cut off by a stopped write; kept them in \S+")


def fail(message):
    print(f"kill test: FAILED: {message}", file=sys.stderr)
    sys.exit(1)


def temp_files(folder):
    names = [n for n in os.listdir(folder) if ".tmp" in n]
    replays = os.path.join(folder, "replays")
    if os.path.isdir(replays):
        names += ["replays/" + n for n in os.listdir(replays) if ".tmp" in n]
    return names


def varint(raw, at):
    value = shift = 0
    while True:
        byte = raw[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def fnv1a32(raw):
    value = 2166136261
    for byte in raw:
        value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
    return value


def replay_score(raw):
    """The score of a whole replay file (docs/replay.md), or None when it is not whole."""
    if len(raw) < 9 or raw[:5] != b"SPRP\x01":
        return None
    if struct.unpack("<I", raw[-4:])[0] != fnv1a32(raw[:-4]):
        return None
    length, at = varint(raw, 5)
    zigzag, _ = varint(raw, at + length + 8 + 8 + 4 + 1)
    return (zigzag >> 1) ^ -(zigzag & 1)


# The weak bot ends its runs often, and every end of a run saves.
def start(binary, folder, seed, log):
    return subprocess.Popen(
        [binary, "sim", "--data-dir", folder, "--autoplay=weak", "--seconds", "3600",
         "--seed", str(seed)],
        stdout=subprocess.DEVNULL, stderr=log)


def writing_in(folder):
    """True while a temporary file shows in `folder`."""
    def writing(_):
        try:
            with os.scandir(folder) as entries:
                return any(".tmp." in e.name for e in entries)
        except FileNotFoundError:  # replays/ before the first run has ended
            return False
    return writing


def read_player(folder):
    try:
        with open(os.path.join(folder, "playerdata.json"), "rb") as f:
            record = json.loads(f.read().decode("utf-8"))
        return record if isinstance(record, dict) else {}
    except (OSError, UnicodeDecodeError, json.JSONDecodeError):
        return {}


def best_replay_score(folder):
    """The score of replays/best.rpl, or None when there is none (or not a whole one)."""
    try:
        with open(os.path.join(folder, "replays", "best.rpl"), "rb") as f:
            return replay_score(f.read())
    except OSError:
        return None


def watch_then_kill(processes, folder, timeout, seen, until=None):
    """Watches the records on disk (the best of each, and the best replay's score, into
    `seen`) until `until(folder)` holds or the time is up, then kills; True when `until`
    held."""
    end = time.monotonic() + timeout
    held = False
    while time.monotonic() < end:
        record = read_player(folder)
        for key in BESTS:
            seen[key] = max(seen.get(key, 0), record.get(key, 0))
        replay = best_replay_score(folder)
        if replay is not None:
            if replay < seen.get("best replay", replay):
                seen.setdefault("best replay lowered", (seen["best replay"], replay))
            seen["best replay"] = max(seen.get("best replay", replay), replay)
        if until and until(folder):
            held = True
            break
    for p in processes:
        p.send_signal(signal.SIGKILL)
    return held


def analytics_lines(folder):
    """The whole lines of the log and its rotated file, and the piece after the last line end
    (a write a kill cut short)."""
    lines, tail = [], b""
    for name in (ANALYTICS + ".1", ANALYTICS):
        try:
            with open(os.path.join(folder, name), "rb") as f:
                raw = f.read()
        except FileNotFoundError:
            continue
        whole, _, rest = raw.rpartition(b"\n")
        if name == ANALYTICS:
            tail = rest
        elif rest:
            fail(f"the rotated log {name} ends with a torn line: {rest[:80]!r}")
        lines += whole.split(b"\n") if whole else []
    return lines, tail


def fill_analytics(folder, round_number):
    """Fills the log to just below its cap with lines of this round, so that the next batch
    rotates it; the lines written."""
    lines = []
    path = os.path.join(folder, ANALYTICS)
    size = os.path.getsize(path) if os.path.exists(path) else 0
    with open(path, "ab") as f:
        n = 0
        while size < ANALYTICS_CAP - 600:
            line = json.dumps({"filler": round_number, "n": n}).encode() + b"\n"
            f.write(line)
            size += len(line)
            lines.append(line[:-1])
            n += 1
    return lines


def check_analytics(folder, filled, round_number):
    lines, _ = analytics_lines(folder)
    for line in lines:
        try:
            json.loads(line.decode("utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError):
            fail(f"round {round_number}: a whole line of the analytics log is no JSON: {line[:80]!r}")
    if filled:
        kept = set(lines)
        missing = [line for line in filled if line not in kept]
        if missing:
            fail(f"round {round_number}: {len(missing)} of {len(filled)} analytics lines from "
                 f"before the rotation were lost")
        # Only the lines laid down before the round are unique by making. The writer puts
        # each line down once (a batch leaves the queue once and is appended once under the
        # lock; a kill leaves a torn tail, which is moved aside), but copies on one folder
        # share its device id and log coarse params ("score":"0-50"), so two of them may log
        # the same event in the same millisecond; and {"dropped":N} markers repeat.
        wanted = set(filled)
        if sum(1 for line in lines if line in wanted) != len(wanted):
            fail(f"round {round_number}: analytics lines were written twice")


def check_bests(folder, seen, round_number):
    record = read_player(folder)
    for key in BESTS:
        if record.get(key, 0) < seen.get(key, 0):
            fail(f"round {round_number}: {key} is {record.get(key, 0)}, lower than the "
                 f"{seen[key]} a copy had saved")
    if "best replay lowered" in seen:
        fail(f"round {round_number}: the best replay went from score "
             f"{seen['best replay lowered'][0]} to {seen['best replay lowered'][1]} while the "
             f"copies ran")
    replay = best_replay_score(folder)
    if "best replay" in seen and (replay is None or replay < seen["best replay"]):
        fail(f"round {round_number}: the best replay scores {replay}, lower than the "
             f"{seen['best replay']} a copy had kept")


def check_replays(folder, last, round_number):
    replays = os.path.join(folder, "replays")
    if not os.path.isdir(replays):
        return
    for name in os.listdir(replays):
        if ".bad" in name:
            fail(f"round {round_number}: replays/{name} was set aside as bad")
    for name in REPLAYS:
        path = os.path.join(replays, name)
        if not os.path.exists(path):
            continue
        with open(path, "rb") as f:
            score = replay_score(f.read())
        if score is None:
            fail(f"round {round_number}: replays/{name} is not a whole replay")
        if name == "best.rpl":
            if score < last.get("best replay", score):
                fail(f"round {round_number}: the best replay went back to score {score}")
            last["best replay"] = score


def check_files(folder, last, round_number):
    check_replays(folder, last, round_number)
    for name in os.listdir(folder):
        if ".bad" in name:
            fail(f"round {round_number}: {name} was set aside as bad")
    for name in SAVE_FILES:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            continue
        with open(path, "rb") as f:
            raw = f.read()
        try:
            record = json.loads(raw.decode("utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError) as e:
            fail(f"round {round_number}: {name} is not a whole record ({e}): {raw[:80]!r}")
        if not isinstance(record, dict):
            fail(f"round {round_number}: {name} is not a JSON object")
        if name == "playerdata.json":
            for key in RECORDS:
                before, now = last.get(key, 0), record.get(key, 0)
                if now < before:
                    fail(f"round {round_number}: {key} went back from {before} to {now}")
                last[key] = now
        elif name == "GuideSaveData.json":
            if last.get("tutorial passed") and not record.get("isPass"):
                fail(f"round {round_number}: the passed tutorial was forgotten")
            last["tutorial passed"] = record.get("isPass", False)
        else:
            for entry in record.get("shopList", []):
                key = "ads " + entry["id"]
                if entry.get("watchAdTimes", 0) < last.get(key, 0):
                    fail(f"round {round_number}: watchAdTimes of skin {entry['id']} went back")
                last[key] = entry.get("watchAdTimes", 0)
                if last.get("unlocked " + entry["id"]) and not entry.get("isUnlock"):
                    fail(f"round {round_number}: skin {entry['id']} was locked again")
                last["unlocked " + entry["id"]] = entry.get("isUnlock", False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--kills", type=int, default=300)
    parser.add_argument("--crash-rounds", type=int, default=40)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    folder = tempfile.mkdtemp(prefix="spinhole-kill-")
    shared_folder = tempfile.mkdtemp(prefix="spinhole-kill-shared-")
    log_path = os.path.join(tempfile.mkdtemp(prefix="spinhole-kill-log-"), "stderr")
    last, shared_last = {}, {}
    aimed = aimed_at_replays = landed_in_write = landed_in_replay_write = 0
    shared = rotations = torn_reports = 0
    started = time.monotonic()
    try:
        for round_number in range(1, args.kills + 1):
            copies = 2 if round_number % 10 == 0 else 3 if round_number % 10 == 5 else 1
            rotating = round_number % 7 == 3
            here, records = (shared_folder, shared_last) if copies > 1 else (folder, last)
            copies = max(copies, 2) if rotating else copies
            shared += copies > 1
            filled = fill_analytics(here, round_number) if rotating else []
            rotations += rotating
            rotated = os.path.join(here, ANALYTICS + ".1")
            rotated_before = os.stat(rotated).st_mtime_ns if os.path.exists(rotated) else 0
            seen = {}
            with open(log_path, "wb") as log:
                processes = [start(args.binary, here, rng.randrange(1 << 30), log)
                             for _ in range(copies)]
                if rotating and round_number % 2 == 0:
                    watch_then_kill(processes, here, 3.0, seen, until=lambda f: (
                        os.path.exists(rotated) and os.stat(rotated).st_mtime_ns != rotated_before))
                elif round_number % 2 == 0:
                    aimed += 1
                    # Every other aimed kill lands in a replay's write, at a run's end.
                    at_replays = round_number % 4 == 0
                    aimed_at_replays += at_replays
                    watch_then_kill(processes, here, 3.0, seen, until=writing_in(
                        os.path.join(here, "replays") if at_replays else here))
                else:
                    # Long enough for both copies to write after one of them rotated.
                    low, high = (1.0, 2.0) if rotating else (0.3, 1.0) if copies > 1 else (0.01, 0.4)
                    watch_then_kill(processes, here, rng.uniform(low, high), seen)
                for p in processes:
                    p.wait()
            if temp_files(here):
                landed_in_write += 1
                landed_in_replay_write += any(n.startswith("replays/") for n in temp_files(here))
            with open(log_path, "rb") as log:
                said = log.read().decode("utf-8", "replace").strip()
            torn_reports += len(TORN_LINE_REPORT.findall(said))
            said = "\n".join(line for line in said.splitlines()
                             if not TORN_LINE_REPORT.search(line))
            if said:
                fail(f"round {round_number}: the start after a kill was not clean:\n{said}")
            check_files(here, records, round_number)
            check_bests(here, seen, round_number)
            check_analytics(here, filled, round_number)

        cut_short = run_crash_rounds(args.binary, folder, args.crash_rounds, rng,
                                     lambda label: check_files(folder, last, label), fail)

        # A last run to its end: clean, and no temporary file left behind.
        result = subprocess.run(
            [args.binary, "sim", "--data-dir", folder, "--autoplay=weak", "--seconds", "120"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
        said = result.stderr.decode("utf-8", "replace").strip()
        if result.returncode != 0 or said:
            fail(f"the last run exited {result.returncode}:\n{said}")
        check_files(folder, last, "last")
        check_analytics(folder, [], "last")
        if temp_files(folder):
            fail(f"temporary files left after a clean run: {temp_files(folder)}")
        if analytics_lines(folder)[1]:
            fail("a clean run left a torn last line in the analytics log")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(shared_folder, ignore_errors=True)
        shutil.rmtree(os.path.dirname(log_path), ignore_errors=True)

    print(f"kill test: {args.kills} kills ({aimed} aimed at a write, {aimed_at_replays} of "
          f"them at a replay's; {shared} of several copies, {rotations} while the analytics "
          f"log rotated), "
          f"{landed_in_write} landed while a temporary file existed "
          f"({landed_in_replay_write} a replay's), {torn_reports} cut an analytics line off; "
          f"{args.crash_rounds} crash rounds ({cut_short} reports cut by SIGKILL); "
          f"records at the end: " + ", ".join(f"{k} {last.get(k, 0)}" for k in RECORDS) +
          f"; {time.monotonic() - started:.1f} s")


if __name__ == "__main__":
    main()
