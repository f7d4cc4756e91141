#!/usr/bin/env python3
"""Collects the figures the benchmark programs wrote (one JSON file each, one value per round)
into build-bench/results.json and renders BENCHMARKS.md from it: one row per figure with ours,
its anchor, their ratio round by round (median and min-max), the goal and whether it is met.

Called by scripts/bench.sh; can be rerun alone on an existing results directory or results.json:
  scripts/bench_report.py --json build-bench/results.json --markdown BENCHMARKS.md
"""

import argparse
import datetime
import json
import os
import statistics
import subprocess
import sys

B = "build-bench/bench/"

# kind "ratio": the goal bounds ours / anchor, taken round by round.
# kind "value": the goal bounds ours itself; an anchor, if any, is shown for comparison.
# kind "excess": the goal bounds ours - anchor, taken round by round.
# unit: how to show the values ("s", "ms", "B", "B/s", "1/s", "share").
ROWS = [
    dict(
        figure="Call handler, Automatik off, 1 000 lines in the log (decode, split, two log lines, "
        "clipboard, repaint)",
        ours="call_handler_bench:Anruf_Fernwerk/log:1000:p50",
        anchor="call_handler_bench:Anruf_Anker/log:1000:p50",
        anchor_label="minimal Qt window doing the same work",
        kind="ratio", goal=("<=", 1.2), unit="s",
        command=B + "call_handler_bench --benchmark_filter='Anruf_.*/log:1000/'",
        note="Beyond the anchor's work the handler reads the clipboard back (one round trip to "
        "the X server) to learn whether the copy took hold: X refuses a new clipboard owner "
        "whose time stamp is older than the current owner's, and a call whose number did not "
        "reach the clipboard must stop there. The anchor does not check.",
    ),
    dict(
        figure="Call handler, Automatik off, 1 000 000 lines in the log",
        ours="call_handler_bench:Anruf_Fernwerk/log:1000000:p50",
        anchor="call_handler_bench:Anruf_Anker/log:1000000:p50",
        anchor_label="minimal Qt window doing the same work",
        kind="ratio", goal=("<=", 1.2), unit="s",
        command=B + "call_handler_bench --benchmark_filter='Anruf_.*/log:1000000/'",
    ),
    dict(
        figure="Call handler flat: 1 000 000 against 1 000 lines in the log",
        ours="call_handler_bench:Anruf_Fernwerk/log:1000000:p50",
        anchor="call_handler_bench:Anruf_Fernwerk/log:1000:p50",
        anchor_label="the same handler at 1 000 lines",
        kind="ratio", goal=("<=", 1.5), unit="s",
        command=B + "call_handler_bench --benchmark_filter='Anruf_Fernwerk'",
    ),
    dict(
        figure="Call handler, Automatik and Rufnummern Sperren on, a new number each call "
        "(searched, appended), 100 000 numbers in the block list",
        ours="call_handler_bench:Sperre_Neu/numbers:100000:p50",
        anchor="call_handler_bench:Sperre_Neu/numbers:0:p50",
        anchor_label="the same with an empty block list",
        kind="ratio", goal=("<=", 1.5), unit="s",
        command=B + "call_handler_bench --benchmark_filter='Sperre_Neu'",
        note="The block list is consulted only with Automatik on; no slot is active, so nothing "
        "is replayed. Goal as for the log: the handler stays flat however long the list grows.",
    ),
    dict(
        figure="Call handler, Automatik and Rufnummern Sperren on, a refused number (the block "
        "list's last), 100 000 numbers in the block list",
        ours="call_handler_bench:Sperre_Bekannt/numbers:100000:p50",
        anchor="call_handler_bench:Sperre_Bekannt/numbers:1:p50",
        anchor_label="the same with a one-number block list",
        kind="ratio", goal=("<=", 1.5), unit="s",
        command=B + "call_handler_bench --benchmark_filter='Sperre_Bekannt'",
    ),
    dict(
        figure="NummerTippen per key, delays 0 (until the other application has read the key)",
        ours="input_bench:Tippen_Fernwerk:per_key",
        anchor="input_bench:Tippen_XTest:per_key",
        anchor_label="raw XTest, press + release + one flush per key",
        kind="ratio", goal=("<=", 1.2), unit="s",
        command=B + "input_bench --benchmark_filter='Tippen_(Fernwerk|XTest)'",
    ),
    dict(
        figure="NummerTippen per key, delays 0, against xdotool",
        ours="input_bench:Tippen_Fernwerk:per_key",
        anchor="input_bench:Tippen_xdotool:per_key",
        anchor_label="`xdotool type --delay 0`, 100 keys per run",
        kind="ratio", goal=None, unit="s",
        command=B + "input_bench --benchmark_filter='Tippen_(Fernwerk|xdotool)'",
    ),
    dict(
        figure="Mausclick (until the other application has read the release)",
        ours="input_bench:Klick_Fernwerk:p50",
        anchor="input_bench:Klick_XTestLandend:p50",
        anchor_label="raw XTest click that waits for each button change without pausing",
        kind="ratio", goal=("<=", 1.2), unit="s",
        command=B + "input_bench --benchmark_filter='Klick_(Fernwerk|XTestLandend)'",
        landed=("input_bench:Klick_Fernwerk:at_point", "input_bench:Klick_XTestLandend:at_point"),
    ),
    dict(
        figure="Mausclick against a raw XTest click sent in one flush",
        ours="input_bench:Klick_Fernwerk:p50",
        anchor="input_bench:Klick_XTest:p50",
        anchor_label="raw XTest: query, move, press, move, release, move back, one flush",
        kind="ratio", goal=("<=", 1.5), unit="s",
        command=B + "input_bench --benchmark_filter='Klick_(Fernwerk|XTest)/'",
        landed=("input_bench:Klick_Fernwerk:at_point", "input_bench:Klick_XTest:at_point"),
        note="Under openbox's click-to-focus grab the pointer is held at a press until the "
        "window manager has handled it; a click sent in one flush moves the pointer back before "
        "the release is delivered, so its release lands elsewhere (see 'landed at the point'). "
        "Mausclick has to wait for the press to show, which this anchor does not do.",
    ),
    dict(
        figure="Mausclick against xdotool",
        ours="input_bench:Klick_Fernwerk:p50",
        anchor="input_bench:Klick_xdotool:p50",
        anchor_label="`xdotool mousemove X Y click 1 mousemove restore`",
        kind="ratio", goal=None, unit="s",
        command=B + "input_bench --benchmark_filter='Klick_(Fernwerk|xdotool)'",
    ),
    dict(
        figure="Call to click in the handler with the replay's checks (held keys, window under "
        "the point, its recorded application), until the other application has read the release",
        ours="input_bench:AnrufKlick_Geprueft:p50",
        anchor="input_bench:AnrufKlick_Ungeprueft:p50",
        anchor_label="the same call without the checks: number, log, clipboard, rotation, Mausclick",
        kind="ratio", goal=("<=", 1.3), unit="s",
        command=B + "input_bench --benchmark_filter='AnrufKlick_'",
    ),
    dict(
        figure="Call to click: datagram sent until a separate Xlib client reads the ButtonPress "
        "(the fernwerk program, one Click row)",
        ours="call_click_driver:Anruf_Klick/Fernwerk",
        anchor="call_click_driver:Anruf_Klick/xdotool",
        anchor_label="a small UDP receiver that runs xdotool for the click",
        kind="ratio", goal=("<=", 0.2), unit="s",
        command=B + "call_click_driver",
    ),
    dict(
        figure="Call to click against a second, independent receiver script",
        ours="call_click_driver:Anruf_Klick/Fernwerk",
        anchor="call_click_driver:Anruf_Klick/xdotool_python",
        anchor_label="bench/anchors/udp_xdotool_receiver.py: Python, recvfrom, split at '#', "
        "xdotool through subprocess",
        kind="ratio", goal=("<=", 0.2), unit="s",
        command=B + "call_click_driver",
    ),
    dict(
        figure="Call to click against its floor",
        ours="call_click_driver:Anruf_Klick/Fernwerk",
        anchor="call_click_driver:Anruf_Klick/Boden",
        anchor_label="a blocking recv answered by one raw XTest click (move, press, release, "
        "one XSync); no number, log, clipboard or check",
        kind="ratio", goal=None, unit="s",
        command=B + "call_click_driver",
        note="Between the datagram and the press Fernwerk takes the number out, puts it on the "
        "clipboard and reads it back, asks the X server whether the user's hands are off "
        "keyboard and mouse, which window lies at the point and where the pointer is; its log "
        "lines are laid out after the click.",
    ),
    dict(
        figure="Start until the first paint reaches the window",
        ours="start_driver:Start/Fernwerk",
        anchor="start_driver:Start/Minimal",
        anchor_label="minimal Qt window of the same size",
        kind="ratio", goal=("<=", 1.5), unit="s",
        command=B + "start_driver",
    ),
    dict(
        figure="Resident memory, idle after the start",
        ours="start_driver:RSS/Fernwerk",
        anchor="start_driver:RSS/Minimal",
        anchor_label="minimal Qt window of the same size",
        kind="ratio", goal=("<=", 1.5), unit="B",
        command=B + "start_driver",
    ),
    dict(
        figure="Idle wake-ups per second, all threads, window active (listener on)",
        ours="start_driver:Weckrufe_aktiv/Fernwerk",
        anchor="start_driver:Weckrufe_aktiv/MinimalTextfeld",
        anchor_label="minimal Qt window with one focused text field (its cursor blinks)",
        kind="excess", goal=("<", 1.0), unit="1/s",
        command=B + "start_driver",
        note="The goal is none of our own: what the window does beyond the anchor's cursor "
        "blink, ours - anchor, must stay below one wake-up per second.",
    ),
    dict(
        figure="Idle wake-ups per second, all threads, another window active (listener on)",
        ours="start_driver:Weckrufe_inaktiv/Fernwerk",
        anchor="start_driver:Weckrufe_inaktiv/Minimal",
        anchor_label="minimal Qt window",
        kind="value", goal=("<", 0.5), unit="1/s",
        command=B + "start_driver",
    ),
    *[
        dict(
            figure=f"WarteMs({ms}) median overshoot (window shown, idle)",
            ours=f"wait_bench:WarteMs_Fernwerk/ms:{ms}:overshoot_ms",
            anchor=f"wait_bench:WarteMs_Schlaf/ms:{ms}:overshoot_ms",
            anchor_label="a plain sleep of the same length",
            kind="value", goal=("<=", 1.0), unit="ms",
            command=B + f"wait_bench --benchmark_filter='/ms:{ms}/'",
        )
        for ms in (10, 100, 1000)
    ],
    *[
        dict(
            figure=f"WarteMs({ms}) CPU, share of one core",
            ours=f"wait_bench:WarteMs_Fernwerk/ms:{ms}:cpu_share",
            anchor=f"wait_bench:WarteMs_Schlaf/ms:{ms}:cpu_share",
            anchor_label="a plain sleep of the same length",
            kind="value", goal=None, unit="share", ratio=True,
            command=B + f"wait_bench --benchmark_filter='/ms:{ms}/'",
        )
        for ms in (10, 100, 1000)
    ],
    dict(
        figure="Click recording running, pointer at rest: CPU, share of one core",
        ours="recording_cpu_bench:Aufnahme_Fernwerk:cpu_share",
        anchor="recording_cpu_bench:Aufnahme_Anker:cpu_share",
        anchor_label="the same loop without writing the cells (read pointer, events, pause)",
        kind="ratio", goal=None, unit="share",
        command=B + "recording_cpu_bench",
    ),
    dict(
        figure="Table save, 100 000-row block list",
        ours="table_file_bench:SaveToFile100k",
        anchor="table_file_bench:WriteFsyncRenameFloor100k",
        anchor_label="the same bytes: write + fsync + rename",
        kind="ratio", goal=("<=", 1.5), unit="s",
        command="(cd build-bench && bench/table_file_bench "
        "--benchmark_filter='SaveToFile100k/|WriteFsync')",
    ),
    dict(
        figure="Table save that changes nothing (as at every start), 100 000-row block list",
        ours="table_file_bench:SaveToFile100kUnchanged",
        anchor="table_file_bench:WriteFsyncRenameFloor100k",
        anchor_label="the same bytes: write + fsync + rename",
        kind="ratio", goal=None, unit="s",
        command="(cd build-bench && bench/table_file_bench "
        "--benchmark_filter='SaveToFile100kUnchanged|WriteFsync')",
    ),
    dict(
        figure="Table load, 100 000-row block list",
        ours="table_file_bench:LoadFromFile100k:bytes_per_second",
        anchor=None,
        anchor_label="",
        kind="value", goal=(">=", 100e6), unit="B/s",
        command="(cd build-bench && bench/table_file_bench --benchmark_filter='LoadFromFile')",
    ),
]


def collect(results_dir, rounds):
    programs = {}
    for name in sorted(os.listdir(results_dir)):
        if name.endswith(".json"):
            with open(os.path.join(results_dir, name)) as f:
                data = json.load(f)
            programs[data["program"]] = data

    def read(name):
        try:
            with open(os.path.join(results_dir, name)) as f:
                return f.read().split()
        except OSError:
            return None

    def git(*args):
        try:
            return subprocess.run(["git", *args], capture_output=True, text=True,
                                  cwd=os.path.dirname(os.path.abspath(__file__))).stdout.strip()
        except OSError:
            return ""

    meta = {
        "date": datetime.datetime.now().astimezone().isoformat(timespec="minutes"),
        "commit": git("rev-parse", "--short", "HEAD"),
        "dirty": bool(git("status", "--porcelain", "--untracked-files=no")),
        "rounds": rounds,
        "cpus": os.cpu_count(),
        "load_before": read("load-before"),
        "load_after": read("load-after"),
    }
    return {"meta": meta, "programs": programs}


def figure(results, ref):
    """(values, unit, error) of "program:figure"; values are per round, None where missing."""
    if ref is None:
        return None, None, None
    program, name = ref.split(":", 1)
    p = results["programs"].get(program)
    if p is None:
        return None, None, "not measured"
    f = p["figures"].get(name)
    if f is None:
        return None, None, "not measured"
    return f["values"], f["unit"], f.get("error")


def stats(values):
    present = [v for v in values if v is not None]
    if not present:
        return None
    return statistics.median(present), min(present), max(present)


def paired(a, b, op):
    return [op(x, y) for x, y in zip(a, b) if x is not None and y is not None]


def fmt_value(v, unit):
    if unit == "s":
        if abs(v) < 1e-3:
            return f"{v * 1e6:.1f} µs"
        if abs(v) < 1:
            return f"{v * 1e3:.2f} ms"
        return f"{v:.3f} s"
    if unit == "ms":
        return f"{v:.2f} ms"
    if unit == "B":
        return f"{v / 1e6:.1f} MB"
    if unit == "B/s":
        return f"{v / 1e6:.0f} MB/s"
    if unit == "1/s":
        return f"{v:.1f}/s"
    if unit == "share":
        return f"{v * 100:.1f} %"
    return f"{v:.3g}"


def fmt_stats(s, unit):
    if s is None:
        return "–"
    med, lo, hi = s
    if lo == hi:
        return fmt_value(med, unit)
    return f"{fmt_value(med, unit)} ({fmt_value(lo, unit)}–{fmt_value(hi, unit)})"


def fmt_ratio(s):
    if s is None:
        return "–"
    med, lo, hi = s
    return f"{med:.2f}× ({lo:.2f}–{hi:.2f})"


def fmt_goal(row):
    goal = row["goal"]
    if goal is None:
        return "–"
    op, limit = goal
    sign = {"<=": "≤", ">=": "≥", "<": "<"}[op]
    if row["kind"] == "ratio":
        return f"{sign} {limit:g}×"
    text = f"{sign} {fmt_value(limit, row['unit'])}"
    return f"ours − anchor {text}" if row["kind"] == "excess" else text


def check(goal, value):
    op, limit = goal
    return {"<=": value <= limit, ">=": value >= limit, "<": value < limit}[op]


def render_row(results, row):
    ours, unit, ours_err = figure(results, row["ours"])
    anchor, _, anchor_err = figure(results, row["anchor"])
    unit = row.get("unit") or unit
    error = ours_err or anchor_err
    ours_s = stats(ours) if ours else None
    anchor_s = stats(anchor) if anchor else None
    ratio = stats(paired(ours, anchor, lambda a, b: a / b if b else float("inf"))) \
        if ours and anchor else None
    if row["kind"] == "excess":
        judged = stats(paired(ours, anchor, lambda a, b: a - b)) if ours and anchor else None
        judged_text = f"ours − anchor: {fmt_stats(judged, unit)}" if judged else "–"
    elif row["kind"] == "ratio":
        judged, judged_text = ratio, fmt_ratio(ratio)
    else:
        judged, judged_text = ours_s, fmt_ratio(ratio) if ratio and row.get("ratio") else "–"

    if error and error != "not measured":
        met = f"error: {error}"
    elif judged is None:
        met = "not measured"
    elif row["goal"] is None:
        met = "–"
    else:
        met = "yes" if check(row["goal"], judged[0]) else "**no**"
    anchor_text = fmt_stats(anchor_s, unit)
    if row["anchor"]:
        anchor_text = f"{anchor_text}: {row['anchor_label']}"
    cells = [row["figure"], fmt_stats(ours_s, unit), anchor_text, judged_text, fmt_goal(row), met,
             f"`{row['command']}`"]
    return "| " + " | ".join(c.replace("|", "\\|") for c in cells) + " |", met


def landed_notes(results):
    notes = []
    for row in ROWS:
        if "landed" not in row:
            continue
        parts = []
        for ref in row["landed"]:
            values, _, _ = figure(results, ref)
            s = stats(values) if values else None
            if s:
                parts.append(f"{ref.split(':')[1].split('_', 1)[1]} {s[0] * 100:.0f} %")
        if parts:
            notes.append(f"- {row['figure']}: clicks whose press and release both landed at the "
                         f"point, median over rounds: {', '.join(parts)}.")
    return notes


def wakeup_table(results):
    details = results["programs"].get("start_driver", {}).get("details", {})
    if not details:
        return []
    lines = ["| program, state | wake-ups per second per thread (median over rounds) |",
             "|---|---|"]
    for key in sorted(details):
        rounds = details[key]
        threads = sorted({t for r in rounds for t in r})
        parts = [f"{t} {statistics.median([r.get(t, 0) for r in rounds]):.1f}" for t in threads]
        state, program = key.split("/", 1)
        lines.append(f"| {program}, {state.split('_', 1)[1]} | {', '.join(parts)} |")
    return lines


def phase_table(results):
    figures = results["programs"].get("start_driver", {}).get("figures", {})
    phases = []
    for name in figures:
        if name.startswith("Phase/Fernwerk/"):
            phases.append(name.split("/", 2)[2])
    if not phases:
        return []
    order = ["application", "window", "single_copy_lock", "restore_settings_and_tables",
             "save_back", "hotkey", "show_and_first_paint"]
    phases.sort(key=lambda p: order.index(p) if p in order else len(order))
    lines = ["| phase | Fernwerk | minimal Qt window |", "|---|---|---|"]
    for phase in phases:
        cells = []
        for program in ("Fernwerk", "Minimal"):
            f = figures.get(f"Phase/{program}/{phase}")
            cells.append(fmt_stats(stats(f["values"]), "s") if f else "–")
        lines.append(f"| {phase} | {cells[0]} | {cells[1]} |")
    return lines


def render(results):
    meta = results["meta"]
    load = lambda l: " / ".join(l) if l else "?"
    out = [
        "# Benchmarks",
        "",
        "Written by `scripts/bench_report.py` from `build-bench/results.json`, the output of one "
        "`make bench` run; do not edit by hand. Every figure is measured next to its anchor in "
        "the same run, round after round; a ratio is taken round by round, and each cell gives "
        "the median with the smallest and largest round in brackets. A round's value for a "
        "figure per call, key or click is the median of that round's calls, keys or clicks.",
        "",
        f"Run: {meta['date']}, commit {meta['commit']}{' with local changes' if meta['dirty'] else ''}, "
        f"{meta['rounds']} round(s), {meta['cpus']} cores, load average (1/5/15 min) "
        f"{load(meta['load_before'])} before and {load(meta['load_after'])} after. The machine is "
        "shared: absolute figures are noisy, the same-run ratios are what the goals judge.",
        "",
        "| figure | ours | anchor | ratio (median, min–max) | goal | met | command |",
        "|---|---|---|---|---|---|---|",
    ]
    missed = []
    notes = []
    for row in ROWS:
        line, met = render_row(results, row)
        out.append(line)
        if met not in ("yes", "–"):
            missed.append(f"- {row['figure']}: {met.replace('**', '')}")
        if "note" in row:
            notes.append(f"- {row['figure']}: {row['note']}")
    out += ["", "Notes:", ""] + notes + landed_notes(results)
    out += ["", "Idle wake-ups per thread (`main` is the program's own thread):", ""]
    out += wakeup_table(results)
    phases = phase_table(results)
    if phases:
        out += ["", "Where a start's time goes, in one process, phase by phase "
                "(`build-bench/bench/start_phases fernwerk|minimal`, run by `start_driver`; "
                "the whole start above also holds loading the program and the window manager's "
                "part):", ""]
        out += phases
    out += ["", "Goals not met in this run:" if missed else "Every goal was met in this run.", ""]
    out += missed + ([""] if missed else [])
    out += [
        "All rows: `make bench` (`BENCH_ROUNDS=1 make bench` for a quick pass). Each command "
        "above runs one program of the last build for `--rounds=N` rounds (default "
        "`$BENCH_ROUNDS`, else 5); the X11 figures start and stop their own Xvfb + openbox.",
        "",
    ]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--results", help="folder of the programs' JSON files to collect")
    parser.add_argument("--rounds", type=int, default=0)
    parser.add_argument("--json", required=True, help="the collected results file")
    parser.add_argument("--markdown", required=True, help="the table to write")
    args = parser.parse_args()
    if args.results:
        results = collect(args.results, args.rounds)
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    else:
        with open(args.json) as f:
            results = json.load(f)
    text = render(results)
    # The fuzzing depth is measured by long fuzzing runs, not by make bench; its section is kept
    # in fuzz/FUZZING.md and carried over, so a new table does not lose it.
    fuzzing = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "FUZZING.md")
    if os.path.exists(fuzzing):
        with open(fuzzing) as f:
            text = text.rstrip("\n") + "\n\n" + f.read()
    with open(args.markdown, "w") as f:
        f.write(text)
    print(f"bench: wrote {args.json} and {args.markdown}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
