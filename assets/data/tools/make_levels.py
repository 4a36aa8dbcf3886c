#!/usr/bin/env python3
"""Lays out the tutorial script levelData_0.csv and the 25 story scripts
levelData_1.csv .. levelData_25.csv. Deterministic (fixed seed per level), so rerunning
it reproduces the committed files; retune the CHAPTERS table and rerun.

Row fields: distance (x100 points), six lane values, extra hp (x difficulty), enemy own
speed, special drop item, road speed (x100 points per second; 0 keeps it).
Lanes 0..4 lie on the road (x 85..645); lane 5 (x 785) is off screen, so it only ever
carries a roadside decoration, which ignores its lane."""
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..")

# Per chapter: enemy pools (weak to strong), specials, obstacles, decorations, numbers.
CHAPTERS = {
    1: dict(twin=[3001, 3002, 3003], turret=[3011, 3012], special=[2001, 2002, 2010, 2003],
            obstacles=[6002, 6003, 6010, 6001], decor=[1, 2, 5, 6], per_row=(1, 2), rows=24,
            gap=(11, 14), extra_hp=0, hp_step=30, speed=(5, 6), own=(100, 200), little=4001, boss=5001,
            rating="50|60|85"),
    2: dict(twin=[3003, 3004, 3005], turret=[3012, 3013, 3014], special=[2006, 2007, 2010, 2003, 2002],
            obstacles=[6004, 6006, 6005, 6011, 6008], decor=[2, 3, 7, 8], per_row=(2, 3), rows=27,
            gap=(10, 13), extra_hp=280, hp_step=40, speed=(6, 6), own=(100, 250), little=4002, boss=5002,
            rating="50|60|85"),
    3: dict(twin=[3005, 3006, 3007, 3009], turret=[3014, 3015, 3016], special=[3021, 2004, 2006, 2003, 2002],
            obstacles=[6007, 6009, 6012, 6013, 6003], decor=[3, 4, 9, 10], per_row=(2, 4), rows=30,
            gap=(9, 12), extra_hp=420, hp_step=45, speed=(6, 7), own=(150, 250), little=4003, boss=5003,
            rating="55|65|88"),
    4: dict(twin=[3007, 3008, 3009, 3010], turret=[3016, 3017, 3018], special=[3021, 2005, 2007, 2010, 2003, 2002],
            obstacles=[6014, 6015, 6008, 6011, 6005], decor=[4, 1, 11, 12], per_row=(2, 3), rows=38,
            gap=(8, 11), extra_hp=540, hp_step=50, speed=(7, 7), own=(150, 300), little=4004, boss=5004,
            rating="55|65|88"),
    5: dict(twin=[3008, 3009, 3010], turret=[3018, 3019, 3020], special=[3021, 2004, 2005, 2006, 2007, 2010, 2003, 2002],
            obstacles=[6016, 6012, 6013, 6014, 6009, 6001, 6006], decor=[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12],
            per_row=(2, 3), rows=39, gap=(8, 11), extra_hp=720, hp_step=60, speed=(7, 8), own=(150, 300), little=4005,
            boss=5005, rating="55|65|88"),
}
# Power-ups handed out by the rows' special drops, in turn.
DROPS = [3006, 3004, 3005, 3007, 3008, 3004, 3010, 3009, 3011, 3004]
OBSTACLE_LEN = {6001: 4, 6002: 2, 6003: 2, 6004: 2, 6005: 5, 6006: 1, 6007: 2, 6008: 3, 6009: 4, 6010: 1,
                6011: 1, 6012: 14, 6013: 10, 6014: 11, 6015: 6, 6016: 11}
# The reader takes the rating thresholds from the header's third field, so that field
# stands where lane_1's name would be.
HEADER_TAIL = "lane_2,lane_3,lane_4,lane_5,extra_hp,enemy_speed,drop_item,road_speed"


def decoration(rnd, kinds):
    kind = rnd.choice(kinds)
    return (10000 if rnd.random() < 0.5 else 20000) + kind


def write(level, rating, rows):
    lines = [f"distance,lane_0,{rating},{HEADER_TAIL}"]
    for r in rows:
        lines.append(",".join(str(v) for v in r))
    with open(os.path.join(OUT, f"levelData_{level}.csv"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode())


def story_level(level):
    ch = (level - 1) // 5 + 1
    pos = (level - 1) % 5 + 1
    c = CHAPTERS[ch]
    rnd = random.Random(1000 + level)
    rows = []
    dist = 5.0
    blocked = [0.0] * 5  # distance up to which a lane holds a long obstacle
    extra = c["extra_hp"] + (pos - 1) * c["hp_step"]
    n_rows = c["rows"] + pos - 1
    drop_turn = level  # rotate the power-ups between levels
    # Strength inside a chapter: later levels lean on the stronger half of each pool.
    def pick(pool):
        lo = min(len(pool) - 1, (pos - 1) * len(pool) // 6)
        return pool[rnd.randint(lo, len(pool) - 1)]

    for i in range(n_rows):
        lanes = [0] * 6
        free = [k for k in range(5) if blocked[k] <= dist]
        rnd.shuffle(free)
        n_enemy = rnd.randint(*c["per_row"])
        # Every fourth row brings one special vehicle, every fifth an obstacle.
        if i % 4 == 2 and free:
            lanes[free.pop()] = c["special"][(i // 4 + level) % len(c["special"])]
            n_enemy -= 1
        if i % 5 == 3 and len(free) > 3:
            ob = c["obstacles"][(i // 5 + level) % len(c["obstacles"])]
            k = free.pop()
            lanes[k] = ob
            blocked[k] = dist + OBSTACLE_LEN[ob] + 2
        for _ in range(max(0, n_enemy)):
            if not free:
                break
            pool = c["turret"] if rnd.random() < 0.35 + 0.05 * ch else c["twin"]
            lanes[free.pop()] = pick(pool)
        lanes[5] = decoration(rnd, c["decor"]) if i % 2 == 0 else 0
        drop = 0
        if i % 3 == 1 and any(1001 <= v <= 3999 and v not in (2003,) for v in lanes[:5]):
            drop = DROPS[drop_turn % len(DROPS)]
            drop_turn += 1
        speed = 0
        if i == 0:
            speed = c["speed"][0]
        elif i == n_rows // 2:
            speed = c["speed"][1]
        rows.append([f"{dist:g}"] + lanes + [extra, rnd.randint(*c["own"]), drop, speed])
        dist += rnd.randint(*c["gap"])
    # Mid-chapter little boss (level 3 of a chapter) and end-of-chapter boss (level 5).
    if pos in (3, 5):
        dist += 8
        boss_lanes = [0, 0, c["little"] if pos == 3 else c["boss"], 0, 0, decoration(rnd, c["decor"])]
        rows.append([f"{dist:g}"] + boss_lanes + [0, 0, 0, c["speed"][1]])
    write(level, c["rating"], rows)


def tutorial():
    # First battle of a new player (car 1001, starting gear, free revives): a few weak
    # cars, a money car, a power-up, one obstacle, then the first little boss, which
    # opens the boss guide.
    rows = [
        [5, 0, 0, 3001, 0, 0, 10001, 0, 150, 0, 5],
        [14, 0, 3001, 0, 3001, 0, 0, 0, 150, 3006, 0],
        [24, 0, 0, 2002, 0, 0, 20002, 0, 150, 0, 0],
        [33, 3001, 0, 0, 0, 3001, 0, 0, 150, 3004, 0],
        [43, 0, 0, 6002, 0, 0, 10005, 0, 150, 0, 0],
        [52, 0, 3002, 0, 3001, 0, 0, 0, 150, 3005, 0],
        [62, 0, 0, 2001, 0, 0, 20006, 0, 100, 0, 0],
        [71, 3001, 0, 0, 3011, 0, 0, 0, 150, 3007, 0],
        [81, 0, 3002, 0, 0, 3002, 10001, 0, 150, 0, 0],
        [90, 0, 0, 2002, 0, 0, 0, 0, 150, 3004, 0],
        [104, 0, 0, 4001, 0, 0, 20002, 0, 0, 0, 5],
    ]
    write(0, "50|60|85", rows)


if __name__ == "__main__":
    tutorial()
    for lv in range(1, 26):
        story_level(lv)
