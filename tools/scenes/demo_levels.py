# Writes the demo levels, one a piece, and their build list build_demo.json. The tests play
# them (each has a recorded solution); the shipped game never lists them. After a change:
# build/release/solve N --build-list build_demo.json
import math, os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui import dump
from levels import start, A, piece, floor, ramp, pad, finish, pit, ball_at, level, checkpoint, tap_hint

def demo(n, name, gold, objects, silver=None, bronze=None):
    s = level(n, name, gold, silver or gold + 5, bronze or gold + 12, objects)
    s["name"] = "demo_%02d" % n
    return s

DEMOS = {}

# 1. Platform: the lift in the floor rises in the first second and leaves a hole; a tap sends
# it back down before the ball gets there.
DEMOS[1] = demo(1, "platform", 7.0, start(5) + [
    piece("platform", "Lift", (0, -0.15, 6.25), components=[{"type": "platform", "distance": 2, "speed": 3}]),
    floor("Landing", 7.5, 20),
    finish((0, 0, 15)),
    pit(-10, 30),
])

# 2. Flip bridge: the plank lies beside the gap; a tap turns it over into the gap.
DEMOS[2] = demo(2, "flip", 7.0, start(6) + [
    piece("flip_bridge", "Bridge", (1.5, -0.16, 7.5)),
    floor("Landing", 9, 20),
    finish((0, 0, 15)),
    pit(-10, 30),
])

# 3. Catapult: the ball drops into the cup; after its wait the catapult throws it over the wall.
DEMOS[3] = demo(3, "catapult", 6.0, [
    {"name": "BallMaker", "template": "ball_maker", "position": [0, 1.6, -2.05]},
    piece("catapult", "Catapult", (0, 0, 0), rot=(0, 180, 0)),
    floor("Base", -4, 2, width=4),
    piece("block", "Wall", (0, 1.5, 4), (4, 3, 0.5)),
    floor("Landing", 8, 40, width=8),
    finish((0, 0, 30)),
    pit(-10, 50),
])

# 4. Rope: a pad holds the ball in front of a swinging weight; tap when the way is clear.
DEMOS[4] = demo(4, "rope", 7.0, start(14) + [
    pad("Pad", (0, 0, 3.5), force=6, aim=(0, 0.2, 1)),
    piece("rope", "Rope", (0, 3.35, 8)),
    finish((0, 0, 12.5)),
    pit(-10, 30),
])

# 5. Pass-once box: the ball rolls through the glass, which turns solid behind it.
DEMOS[5] = demo(5, "box", 6.0, start(16) + [
    piece("pass_once_box", "Box", (0, 1, 4), (3.6, 2, 1.5)),
    finish((0, 0, 12)),
    pit(-10, 30),
])

# 6. Speed strip: the boost carries the ball off the high floor and over the gap.
DEMOS[6] = demo(6, "speed", 6.0, [
    ball_at((0, 3.6, -3.5)), ramp("Ramp", -4, 0.3, 14, y_end=2.02),
    floor("High", 0, 2, y=2.0),
    piece("speed_strip", "Strip", (0, 1.5, 4), (4, 1, 4)),
    floor("High2", 6, 8, y=2.0),
    floor("Landing", 10.5, 24),
    finish((0, 0, 19)),
    pit(-10, 30),
])

# 7. Visibility zone: the ball passes under an enabler, the hidden bridge shows; past the
# disabler it hides again.
ZONE = "Zone"
DEMOS[7] = demo(7, "zone", 7.0, start(5) + [
    piece("zone_enabler", "Show", (0, 0, 3), components=[{"type": "enabler", "visDetectRef": ZONE}]),
    piece("visibility_zone", ZONE, (0, -0.5, 6.5), (4, 1.5, 3)),
    piece("ghost_block", "Bridge", (0, -0.5, 6.5), (3, 1, 3)),
    floor("Landing", 8, 20),
    piece("zone_disabler", "Hide", (0, 0, 10), components=[{"type": "disabler", "visDetectRef": ZONE}]),
    finish((0, 0, 15)),
    pit(-10, 30),
])

# 8. Level generator: the ball maker is copied onto the start marker before the first frame.
DEMOS[8] = demo(8, "generator", 6.0, [
    piece("level_start", "LevelStart", (0, 1.1, -3.5)),
    ramp("Ramp", -4, 0.3, 14),
    floor("Start", 0, 16),
    finish((0, 0, 12)),
    pit(-10, 30),
])

# 9. The workshop: 20 platforms, 10 catapults and 10 ropes all moving beside the ball's road
# (the level benchmark's load); the ball rolls to the finish untouched.
crowd = []
for i in range(20):
    side = -1 if i % 2 else 1
    crowd.append(piece("platform", "P%02d" % i, (side * (5 + (i // 10) * 3), 0, -2 + (i % 10) * 2.5)))
for i in range(10):
    side = -1 if i % 2 else 1
    crowd.append(piece("catapult", "K%02d" % i, (side * 12, 0, -2 + i * 2.5)))
for i in range(10):
    side = -1 if i % 2 else 1
    crowd.append(piece("rope", "R%02d" % i, (side * 16, 3.5, -2 + i * 2.5),
                       overrides={"Swing": {"components": [{"type": "kvazi_rope", "speed": round(0.5 + 0.1 * i, 2)}]}}))
DEMOS[9] = demo(9, "workshop", 6.0, start(16) + crowd + [
    floor("Yard", -4, 24, y=-0.02, width=40),
    finish((0, 0, 12)),
    pit(-10, 30),
])

# 10. Checkpoint: through the checkpoint gate on the ramp and off the end into the pit unless
# a tap on the loose pad at the edge throws the ball over the gap. A return puts the ball back
# on the ramp, so it rolls down again.
DEMOS[10] = demo(10, "checkpoint", 9.0, start(12) + [
    checkpoint("Checkpoint", (0, 0.02 + 3.7 * math.tan(math.radians(14)), -3.4)),
    pad("Jump", (0, 0, 11.2), force=7, aim=(0, 1, 0.4), magnet=False),
    floor("Far", 19, 30),
    finish((0, 0, 26)),
    pit(-10, 40),
])

# 11. Tap hint: the pad catches the ball and the game freezes under the hint; the tap that
# ends it also fires the pad over the gap.
DEMOS[11] = demo(11, "hint", 7.0, start(6) + [
    pad("Pad", (0, 0, 4)),
    tap_hint("Hint", (0, 0, 4)),
    floor("Landing", 9, 22),
    finish((0, 0, 18)),
    pit(-10, 30),
])

only = [int(a) for a in sys.argv[1:]] or sorted(DEMOS)
for n in only:
    dump(A + "/scenes/demo_%02d.json" % n, DEMOS[n])
dump(A + "/build_demo.json", {"scenes": ["scenes/menu.json"] + ["scenes/demo_%02d.json" % i for i in sorted(DEMOS)]})
print("ok")
