#!/usr/bin/env python3
"""Draws the balance report that skarnwell-sim leaves in a folder: the plots (PNG) and an
HTML page that shows them with the summary and the balance goals.

    python3 tools/sim/report.py REPORT_DIR

Reads REPORT_DIR/battles.csv and REPORT_DIR/summary.json; writes REPORT_DIR/*.png and
REPORT_DIR/index.html. Needs matplotlib (Debian: python3-matplotlib). The figures are the
simulator's; this script only draws them and never recounts what the summary holds."""
import csv
import html
import json
import os
import statistics
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

LEVELS = range(1, 26)
COLOURS = {1: "#2b7bba", 2: "#e07b28", 3: "#c0392b"}
BOSS_LEVELS = [5, 10, 15, 20, 25]


def load(folder):
    with open(os.path.join(folder, "battles.csv"), newline="") as f:
        rows = list(csv.DictReader(f))
    for r in rows:
        for k, v in r.items():
            if k not in ("kind", "result", "killer"):
                r[k] = float(v) if k == "seconds" else int(v)
    with open(os.path.join(folder, "summary.json")) as f:
        summary = json.load(f)
    return rows, summary


def level_table(summary, difficulty):
    for d in summary["difficulties"]:
        if d["difficulty"] == difficulty:
            return {lv["level"]: lv for lv in d["levels"]}
    return {}


def played(summary):
    return [d["difficulty"] for d in summary["difficulties"] if any(lv["battles"] for lv in d["levels"])]


def mark_bosses(ax):
    for b in BOSS_LEVELS:
        ax.axvline(b, color="#bbbbbb", lw=0.8, ls=":", zorder=0)


def save(fig, folder, name):
    path = os.path.join(folder, name)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)
    return name


def plot_win_rate(summary, folder):
    fig, ax = plt.subplots(figsize=(9, 4.2))
    for d in played(summary):
        t = level_table(summary, d)
        xs = [lv for lv in LEVELS if lv in t and t[lv]["battles"]]
        ax.plot(xs, [t[lv]["win_rate"] * 100 for lv in xs], "o-", color=COLOURS[d], label=f"difficulty {d}")
    for d in (2, 3):
        t = level_table(summary, d)
        xs = [lv for lv in LEVELS if lv in t and t[lv]["probe_battles"]]
        if xs:
            ax.plot(xs, [t[lv]["probe_wins"] / t[lv]["probe_battles"] * 100 for lv in xs], "x--", color=COLOURS[d],
                    alpha=0.6, label=f"difficulty {d} at the gear that cleared difficulty 1")
    mark_bosses(ax)
    ax.set_xlabel("level (dotted: boss levels)")
    ax.set_ylabel("battles won, %")
    ax.set_ylim(0, 105)
    ax.set_xticks(list(LEVELS))
    ax.set_title("Win rate per level at the gear players could afford")
    ax.legend(fontsize=8, loc="lower left")
    return save(fig, folder, "win_rate.png")


def plot_strain(summary, folder):
    fig, ax = plt.subplots(figsize=(9, 4.2))
    for d in played(summary):
        t = level_table(summary, d)
        xs = [lv for lv in LEVELS if lv in t and t[lv]["battles"]]
        ax.plot(xs, [t[lv]["strain"] * 100 for lv in xs], "o-", color=COLOURS[d], label=f"difficulty {d}")
    mark_bosses(ax)
    ax.set_xlabel("level (dotted: boss levels)")
    ax.set_ylabel("strain, %")
    ax.set_ylim(0, 105)
    ax.set_xticks(list(LEVELS))
    ax.set_title("How much each level takes out of the players (a loss 100 %, a win the hit points lost at worst)")
    ax.legend(fontsize=8, loc="upper left")
    return save(fig, folder, "strain.png")


def plot_tries(summary, folder):
    fig, ax = plt.subplots(figsize=(9, 4.2))
    width = 0.8 / max(1, len(played(summary)))
    for i, d in enumerate(played(summary)):
        t = level_table(summary, d)
        xs = [lv for lv in LEVELS if lv in t and t[lv]["reached"]]
        ax.bar([x + (i - (len(played(summary)) - 1) / 2) * width for x in xs],
               [t[lv]["battles"] / t[lv]["reached"] for lv in xs], width, color=COLOURS[d], label=f"difficulty {d}")
    ax.axhline(3, color="#888888", lw=0.8, ls="--")
    mark_bosses(ax)
    ax.set_xticks(list(LEVELS))
    ax.set_xlabel("level")
    ax.set_ylabel("battles per player")
    ax.set_title("Tries per level (where players stall); dashed: a few tries")
    ax.legend(fontsize=8)
    return save(fig, folder, "tries.png")


def plot_chapters(rows, summary, folder):
    fig, (a1, a2) = plt.subplots(1, 2, figsize=(9, 3.8))
    ds = played(summary)
    width = 0.8 / max(1, len(ds))
    for i, d in enumerate(ds):
        chapters = {c["chapter"]: c for dd in summary["difficulties"] if dd["difficulty"] == d for c in dd["chapters"]}
        xs = sorted(c for c in chapters if chapters[c]["cleared"])
        off = [x + (i - (len(ds) - 1) / 2) * width for x in xs]
        a1.bar(off, [chapters[c]["median_battles"] for c in xs], width, color=COLOURS[d], label=f"difficulty {d}")
        a2.bar(off, [chapters[c]["median_minutes"] for c in xs], width, color=COLOURS[d], label=f"difficulty {d}")
    for a, what in ((a1, "battles"), (a2, "minutes of play")):
        a.set_xlabel("chapter")
        a.set_ylabel(what + " (median)")
        a.set_xticks([1, 2, 3, 4, 5])
    a1.set_title("Battles to clear a chapter")
    a2.set_title("Game minutes to clear a chapter")
    a1.legend(fontsize=8)
    return save(fig, folder, "chapters.png")


def plot_economy(rows, summary, folder):
    fig, ax = plt.subplots(figsize=(9, 4.2))
    for d in played(summary):
        t = level_table(summary, d)
        xs = [lv for lv in LEVELS if lv in t and t[lv]["battles"]]
        ax.plot(xs, [t[lv]["coins_per_battle"] for lv in xs], "o-", color=COLOURS[d], label=f"coins per battle, difficulty {d}")
        ax.plot(xs, [t[lv]["next_upgrade_price"] for lv in xs], "s:", color=COLOURS[d], alpha=0.7,
                label=f"price of the next upgrade, difficulty {d}")
    mark_bosses(ax)
    ax.set_xticks(list(LEVELS))
    ax.set_xlabel("level")
    ax.set_ylabel("coins")
    ax.set_title("Coins earned per battle against the upgrade the player saves for")
    ax.legend(fontsize=8)
    return save(fig, folder, "economy.png")


def plot_gear(summary, folder):
    fig, ax = plt.subplots(figsize=(9, 3.8))
    for d in played(summary):
        t = level_table(summary, d)
        xs = [lv for lv in LEVELS if lv in t and t[lv]["cleared"]]
        ax.plot(xs, [t[lv]["gear_at_clear"] for lv in xs], "o-", color=COLOURS[d], label=f"difficulty {d}")
    mark_bosses(ax)
    ax.set_xticks(list(LEVELS))
    ax.set_xlabel("level")
    ax.set_ylabel("technology levels bought")
    ax.set_title("Gear at the first clear of each level")
    ax.legend(fontsize=8)
    return save(fig, folder, "gear.png")


def plot_ratings(summary, folder):
    fig, ax = plt.subplots(figsize=(9, 3.8))
    t = level_table(summary, 1)
    xs = [lv for lv in LEVELS if lv in t and t[lv]["cleared"]]
    bottom = [0] * len(xs)
    for i, (name, colour) in enumerate((("B", "#d5a55c"), ("A", "#7fb3d5"), ("S", "#3c8d4f"))):
        vals = [t[lv]["ratings"][i] / max(1, t[lv]["cleared"]) * 100 for lv in xs]
        ax.bar(xs, vals, 0.8, bottom=bottom, color=colour, label=name)
        bottom = [b + v for b, v in zip(bottom, vals)]
    ax.set_xticks(list(LEVELS))
    ax.set_xlabel("level")
    ax.set_ylabel("first clears, %")
    ax.set_title("Rating of the first clear, difficulty 1")
    ax.legend(fontsize=8, ncol=3, loc="lower right")
    return save(fig, folder, "ratings.png")


def page(folder, rows, summary, images):
    def esc(s):
        return html.escape(str(s))

    campaign = [r for r in rows if r["kind"] != "probe"]
    per_player = defaultdict(int)
    for r in campaign:
        per_player[r["player"]] += 1
    out = ["<!doctype html><meta charset='utf-8'><title>Skarnwell balance report</title>",
           "<style>body{font:14px sans-serif;max-width:980px;margin:auto;padding:1em}"
           "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:2px 6px;text-align:right}"
           ".met{color:#2a7d2a}.miss{color:#b22}</style>",
           "<h1>Skarnwell balance report</h1>"]
    out.append(f"<p>{summary['players']} simulated players, {summary['battles']} battles "
               f"({summary['wins']} won) and {summary['probes']} probe battles, "
               f"{summary['game_minutes']:.0f} minutes of play; levels 1 to {summary['levels_asked']} "
               f"on difficulties up to {summary['difficulty_asked']}, at most {summary['battle_cap']} battles a player "
               f"(median {statistics.median(per_player.values()) if per_player else 0:.0f}).</p>")
    out.append("<h2>Balance goals</h2><ul>")
    for g in summary["goals"]:
        state = "n/a" if not g["checked"] else ("met" if g["passed"] else "missed")
        cls = "" if not g["checked"] else ("met" if g["passed"] else "miss")
        out.append(f"<li class='{cls}'><b>{esc(state)}</b>: {esc(g['name'])}. {esc(g['detail'])}</li>")
    out.append("</ul>")
    for img in images:
        out.append(f"<p><img src='{esc(img)}' alt='{esc(img)}' style='max-width:100%'></p>")
    for d in played(summary):
        t = level_table(summary, d)
        out.append(f"<h2>Difficulty {d}</h2><table><tr><th>level</th><th>battles</th><th>win rate</th>"
                   "<th>strain</th><th>reached</th><th>cleared</th><th>in a few tries</th><th>tries</th><th>coins / battle</th>"
                   "<th>next upgrade</th><th>gear</th><th>B/A/S</th></tr>")
        for lv in LEVELS:
            if lv not in t or not t[lv]["battles"]:
                continue
            x = t[lv]
            out.append(f"<tr><td>{lv}</td><td>{x['battles']}</td><td>{x['win_rate'] * 100:.0f}%</td>"
                       f"<td>{x['strain'] * 100:.0f}%</td>"
                       f"<td>{x['reached']}</td><td>{x['cleared']}</td><td>{x['cleared_in_few']}</td>"
                       f"<td>{x['tries_to_clear']:.2f}</td><td>{x['coins_per_battle']:.0f}</td>"
                       f"<td>{x['next_upgrade_price']:.0f}</td><td>{x['gear_at_clear']:.1f}</td>"
                       f"<td>{x['ratings'][0]}/{x['ratings'][1]}/{x['ratings'][2]}</td></tr>")
        out.append("</table>")
    out.append("<p>Every battle: <a href='battles.csv'>battles.csv</a>; the summary as text: "
               "<a href='summary.txt'>summary.txt</a>.</p>")
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    rows, summary = load(folder)
    images = [plot_win_rate(summary, folder), plot_strain(summary, folder), plot_tries(summary, folder), plot_chapters(rows, summary, folder),
              plot_economy(rows, summary, folder), plot_gear(summary, folder), plot_ratings(summary, folder)]
    page(folder, rows, summary, images)
    print(f"plots: {os.path.join(folder, 'index.html')}")


if __name__ == "__main__":
    main()
