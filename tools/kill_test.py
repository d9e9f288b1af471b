#!/usr/bin/env python3
"""Kill test: the simulator is killed with SIGKILL at random moments while it saves.

Each round starts `spinhole sim --autoplay` on one data folder (every tenth round two copies
at once) and kills it: half the rounds the moment a temporary save file appears, the others
after a random delay. After every kill each save file must hold a whole JSON record, no
record may have gone backwards, nothing may have been set aside as bad, and the next start
must log no warning or error. Then the crash rounds (kill_test_crash_reports.py): a fatal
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
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from kill_test_crash_reports import run_crash_rounds

SAVE_FILES = ("playerdata.json", "ShopBallData.json", "GuideSaveData.json")
RECORDS = ("highScore", "maxRound", "maxLevel", "maxHeight", "deadTime")


def fail(message):
    print(f"kill test: FAILED: {message}", file=sys.stderr)
    sys.exit(1)


def temp_files(folder):
    return [n for n in os.listdir(folder) if ".tmp" in n]


# The weak bot ends its runs often, and every end of a run saves.
def start(binary, folder, seed, log):
    return subprocess.Popen(
        [binary, "sim", "--data-dir", folder, "--autoplay=weak", "--seconds", "3600",
         "--seed", str(seed)],
        stdout=subprocess.DEVNULL, stderr=log)


def kill_when_writing(processes, folder, timeout):
    """Kills the moment a temporary file shows; True when one did before the timeout."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        with os.scandir(folder) as entries:
            if any(".tmp." in e.name for e in entries):
                for p in processes:
                    p.send_signal(signal.SIGKILL)
                return True
    for p in processes:
        p.send_signal(signal.SIGKILL)
    return False


def check_files(folder, last, round_number):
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
    log_path = os.path.join(tempfile.mkdtemp(prefix="spinhole-kill-log-"), "stderr")
    last = {}
    aimed = landed_in_write = 0
    started = time.monotonic()
    try:
        for round_number in range(1, args.kills + 1):
            copies = 2 if round_number % 10 == 0 else 1
            with open(log_path, "wb") as log:
                processes = [start(args.binary, folder, rng.randrange(1 << 30), log)
                             for _ in range(copies)]
                if round_number % 2 == 0:
                    aimed += 1
                    kill_when_writing(processes, folder, timeout=3.0)
                else:
                    time.sleep(rng.uniform(0.01, 0.4))
                    for p in processes:
                        p.send_signal(signal.SIGKILL)
                for p in processes:
                    p.wait()
            if temp_files(folder):
                landed_in_write += 1
            with open(log_path, "rb") as log:
                said = log.read().decode("utf-8", "replace").strip()
            if said:
                fail(f"round {round_number}: the start after a kill was not clean:\n{said}")
            check_files(folder, last, round_number)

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
        if temp_files(folder):
            fail(f"temporary files left after a clean run: {temp_files(folder)}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(os.path.dirname(log_path), ignore_errors=True)

    print(f"kill test: {args.kills} kills ({aimed} aimed at a write), "
          f"{landed_in_write} landed while a temporary file existed; "
          f"{args.crash_rounds} crash rounds ({cut_short} reports cut by SIGKILL); "
          f"records at the end: " + ", ".join(f"{k} {last.get(k, 0)}" for k in RECORDS) +
          f"; {time.monotonic() - started:.1f} s")


if __name__ == "__main__":
    main()
