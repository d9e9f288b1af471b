"""Kill test, crash rounds: the simulator gets a fatal signal, and while it writes its crash
report a second one (another fatal signal, to the process or to one of its threads, or
SIGKILL); every fifth round two copies on the folder crash at once.

After a second fatal signal the copy must die with the signal its report names, and the
report must be whole: one reason, the frames with their module, offset and build id, the
closing line last. After SIGKILL the report may be cut, but the next start must keep it (and
say "cut short" exactly when it is). The next start keeps every crashed copy's report once and
says nothing else; the save files stay whole (the caller's check).
"""

import ctypes
import os
import platform
import re
import signal
import subprocess
import time

FATAL = (signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE, signal.SIGILL)
KEPT = re.compile(r"^\[warning\] crash reporter: the last run crashed, its report is (\S+)"
                  r"( \(cut short\))?$")
# The module's path ends the line; the kernel's vDSO (a thread stopped in clock_gettime, say)
# has no file and is named as the loader names it, "linux-vdso.so.1".
FRAME = re.compile(r"^#\d+ 0x[0-9a-f]+ \S+\+0x[0-9a-f]+ \[build id ([0-9a-f]+|none)\] (/|linux-vdso)")
END = "end of report\n"
TGKILL = {"x86_64": 234, "aarch64": 131}.get(platform.machine())
libc = ctypes.CDLL(None, use_errno=True)


def send_to_a_thread(pid, sig, rng):
    """Sends `sig` to one thread of `pid` (thread-directed); to the process where unknown."""
    try:
        threads = [int(t) for t in os.listdir(f"/proc/{pid}/task")]
    except OSError:
        threads = []
    if TGKILL is None or not threads:
        os.kill(pid, sig)
        return
    libc.syscall(ctypes.c_long(TGKILL), ctypes.c_long(pid), ctypes.c_long(rng.choice(threads)),
                 ctypes.c_long(sig))


def check_whole(report, name, fail):
    reasons = re.findall(r"^reason: (\S+)$", report, re.M)
    if len(reasons) != 1:
        fail(f"{name}: {len(reasons)} reasons in one report:\n{report}")
    if report.count(END) != 1 or not report.endswith(END):
        fail(f"{name}: the report is cut or repeated:\n{report}")
    # Every frame names its module, offset and build id. A signal sent to a thread that sits
    # in a system call may show only the C library's frames, so the game's own id is asked
    # of the header, not of the frames.
    game_id = re.search(r"^build id: ([0-9a-f]+)$", report, re.M)
    lines = report.splitlines()
    start = lines.index("backtrace:") + 1 if "backtrace:" in lines else len(lines)
    frame_lines = [line for line in lines[start:] if line.startswith("#")]
    if not game_id or not frame_lines or not all(FRAME.match(line) for line in frame_lines):
        fail(f"{name}: the report's build id or its frames are missing:\n{report}")
    return reasons[0]


def run_crash_rounds(binary, folder, rounds, rng, check_saves, fail):
    cut_short = 0
    for round_number in range(1, rounds + 1):
        label = f"crash round {round_number}"
        copies = 2 if round_number % 5 == 0 else 1
        processes = [subprocess.Popen(
            [binary, "sim", "--data-dir", folder, "--autoplay=weak", "--seconds", "3600",
             "--seed", str(rng.randrange(1 << 30))],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for _ in range(copies)]
        time.sleep(rng.uniform(0.05, 0.3))
        plans = []
        for p in processes:
            first, second = rng.choice(FATAL), rng.choice(FATAL + (signal.SIGKILL,))
            plans.append((first, second))
            if rng.random() < 0.5:
                os.kill(p.pid, first)
            else:
                send_to_a_thread(p.pid, first, rng)
        # The report takes a few hundred microseconds: the second signal, sent at once or a
        # little later, lands inside it, or just before it (then the report names whichever
        # signal was taken first), or just after it.
        if rng.random() < 0.5:
            time.sleep(rng.uniform(0, 0.0005))
        for p, (first, second) in zip(processes, plans):
            if second == signal.SIGKILL or rng.random() < 0.5:
                os.kill(p.pid, second)
            else:
                send_to_a_thread(p.pid, second, rng)
        reports = {}
        for p, (first, second) in zip(processes, plans):
            p.wait()
            pending = os.path.join(folder, f"crash-pending-{p.pid}.txt")
            with open(pending, encoding="utf-8", errors="replace") as f:
                report = f.read()
            if -p.returncode == signal.SIGKILL and second == signal.SIGKILL:
                cut_short += not report.endswith(END)
            else:
                reason = check_whole(report, f"{label}, copy {p.pid}", fail)
                if reason != signal.Signals(-p.returncode).name:
                    fail(f"{label}: the report says {reason}, the copy died by "
                         f"{signal.Signals(-p.returncode).name}")
            if report:
                reports[report] = pending

        # The next start keeps each report once, says so, and says nothing else.
        result = subprocess.run([binary, "sim", "--data-dir", folder, "--seconds", "0.1"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        said = result.stderr.decode("utf-8", "replace").splitlines()
        kept = [KEPT.match(line) for line in said]
        if result.returncode != 0 or not all(kept) or len(kept) != len(reports):
            fail(f"{label}: the next start said, for {len(reports)} reports:\n" + "\n".join(said))
        for m in kept:
            with open(m.group(1), encoding="utf-8", errors="replace") as f:
                text = f.read()
            if text not in reports or bool(m.group(2)) == text.endswith(END):
                fail(f"{label}: {m.group(1)} is not a report as written, or said wrongly cut")
            del reports[text]
            os.remove(m.group(1))
        left = [n for n in os.listdir(folder) if n.startswith("crash-")]
        if left:
            fail(f"{label}: crash files left after the next start: {left}")
        check_saves(label)
    return cut_short
