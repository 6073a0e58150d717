# Writes the six levels and the build list. After a change, record the level's solution again:
# build/release/solve N
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui import dump
A = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

def t(s):  # seconds → AwardsTime
    tenths = int(round(s * 10))
    return {"minutes": tenths // 600, "seconds": (tenths % 600) // 10, "mSec": tenths % 10}

def piece(template, name, pos, scale=None, rot=None, components=None, overrides=None):
    o = {"name": name, "template": template, "position": list(pos)}
    if scale: o["scale"] = list(scale)
    if rot: o["rotation"] = list(rot)
    if components: o["components"] = components
    if overrides: o["overrides"] = overrides
    return o

def floor(name, z0, z1, y=0.0, width=4.0, x=0.0, kind="floor", rot=None):
    return piece(kind, name, (x, y - 0.5, (z0 + z1) / 2), (width, 1, z1 - z0), rot)

import math
def ramp(name, z0, z1, angle, y_end=0.02, width=3.0):
    # A slope falling towards +z whose low end sits y_end above the floor at z1.
    th = math.radians(angle)
    zm = (z0 + z1) / 2
    ytop = y_end + (z1 - zm) * math.tan(th)
    length = (z1 - z0) / math.cos(th)
    return piece("floor", name, (0, ytop - 0.5 * math.cos(th), zm - 0.5 * math.sin(th)), (width, 1, length), (angle, 0, 0))

def start(z_end=6.0, y=0.0):
    # The ball rolls down the start ramp onto a floor that ends at z_end.
    return [ball_at((0, 1.6 + y, -3.5)), ramp("Ramp", -4, 0.3, 14, y_end=y + 0.02), floor("Start", 0, z_end, y=y)]

def pad(name, pos, force=8, aim=(0, 1, 1), magnet=True, rot=None):
    c = [{"type": "velocityPunch", "force": force, "isMagnit": magnet}]
    # The arrow on the plate points where the pad throws.
    yaw = math.degrees(math.atan2(aim[0], aim[2]))
    ax, az = 0.3 * math.sin(math.radians(yaw)), 0.3 * math.cos(math.radians(yaw))
    overrides = {"forwardPoint": {"position": list(aim)},
                 "Arrow": {"position": [round(ax, 4), -0.275, round(az, 4)], "rotation": [0, round(yaw, 3), 0]}}
    if not magnet:
        overrides["Plate"] = {"components": [{"type": "MeshRenderer", "materials": ["pad_loose"]}]}
    return piece("pad", name, (pos[0], pos[1] + 0.3, pos[2]), None, rot, c, overrides)

def finish(pos):
    return piece("finish", "finish", (pos[0], pos[1] + 0.5, pos[2]), (2.2, 1, 2.2))

def pit(z0, z1, y=-8.0, width=60.0):
    return piece("pit", "pit", (0, y, (z0 + z1) / 2), (width, 1, z1 - z0 + 40))

def hazard(name, pos, scale, boom=True):
    c = [{"type": "gameOver", "addYoba": boom, "yobaRefMaker": "Main Camera/HUD"}]
    return piece("hazard", name, pos, scale, None, c)

def checkpoint(name, pos, rot=None):
    # `pos` on the floor's top: the zone's object sits a ball's radius above it, where a
    # return to the checkpoint puts the ball. The controller finds the zone by itself.
    return piece("checkpoint_zone", name, (pos[0], pos[1] + 0.32, pos[2]), None, rot)

def tap_hint(name, pos, once_from_second=False, every_time=False, size=None):
    # An unseen volume standing on `pos` (the floor's top): the ball entering it shows the tap
    # hint and freezes the game until a tap. `size` (x, y, z) resizes the volume.
    c = {"type": "tapTrigger"}
    if once_from_second: c["workOnSecondTouch"] = True
    if every_time: c["infinityWorker"] = True
    comps = [c]
    if size: comps.insert(0, {"type": "BoxCollider", "size": list(size), "center": [0, size[1] / 2, 0]})
    return piece("tap_hint_zone", name, pos, None, None, comps)

def trap_row(name, z0, count, side=1, force=9, spacing=1.1):
    # A row of loose pads that throw the ball sideways into a spiked wall: any tap while the ball
    # rolls over them loses. A row longer than a blind tapper's longest pause (1.5 s of rolling)
    # cannot be crossed by tapping without looking.
    out = [pad("%s%d" % (name, i + 1), (0, 0, z0 + i * spacing), force=force, aim=(side, 0.6, 0), magnet=False)
           for i in range(count)]
    length = (count - 1) * spacing + 1.6
    out.append(hazard(name + "Spikes", (3.2 * side, 1, z0 + (count - 1) * spacing / 2), (0.6, 2.5, length)))
    return out

def ball_at(pos):
    return {"name": "BallMaker", "template": "ball_maker", "position": list(pos)}

def level(n, title, gold, silver, bronze, objects):
    return {"name": "level_%02d" % n, "objects": [
        {"name": "Main Camera", "template": "level_camera", "position": [0, 7, -9],
         "components": [{"type": "levelManager", "goldAwards": t(gold), "silverAwards": t(silver), "bronzeAwards": t(bronze)}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]},
    ] + objects}

LEVELS = {}

# 1. Catch and fire: the ball rolls into a pad, one tap sends it over the gap to the finish.
# The tap hint stops the game on the pad until that first tap.
LEVELS[1] = level(1, "catch", 7.0, 9.5, 14.0, start(6) + [
    pad("Pad", (0, 0, 4)),
    tap_hint("Hint", (0, 0, 4)),
    floor("Landing", 9, 22),
    finish((0, 0, 18)),
    pit(-10, 30),
])

# 2. A chain of pads: each catch needs its own tap.
LEVELS[2] = level(2, "chain", 10.0, 14.0, 20.0, start(5) + [
    pad("Pad1", (0, 0, 3.5)),
    floor("Island", 8.5, 11.5),
    pad("Pad2", (0, 0, 10), force=9, aim=(0, 1.732, 1)),
    floor("High", 13.5, 21, y=2.0),
    pad("Pad3", (0, 2, 18.5)),
    floor("Landing", 23.5, 34, y=2.0),
    finish((0, 2, 30)),
    pit(-10, 40),
])

# 3. Across the gap: a pad without a magnet only fires while the ball rolls over it. The tap
# hint stops the game as the ball crosses its middle.
LEVELS[3] = level(3, "timing", 7.5, 10.5, 15.0, start(4.5) + [
    pad("Pad1", (0, 0, 3), force=7, aim=(0, 0.3, 1)),
    floor("Runway", 4.5, 12),
    pad("Jump", (0, 0, 11.2), force=7, aim=(0, 1, 0.4), magnet=False),
    tap_hint("Hint", (0, 0, 11.4), size=(3, 1, 0.4)),
    floor("Far", 19, 30),
    finish((0, 0, 26)),
    pit(-10, 40),
])

# 4. Don't tap: a long row of loose pads aims at a spiked wall; let the ball roll over them all.
LEVELS[4] = level(4, "restraint", 9.5, 12.5, 16.0, start(4.5) + [
    pad("Pad1", (0, 0, 3), force=6, aim=(0, 0.2, 1)),
    floor("Runway", 4.5, 26),
    ] + trap_row("Trap", 8.5, 7) + [
    finish((0, 0, 22)),
    pit(-10, 40),
])

# 5. Over the spikes: hold back over the row of traps, then hop at the right moment.
LEVELS[5] = level(5, "hop", 9.5, 12.5, 16.0, start(4.5) + [
    pad("Pad1", (0, 0, 3), force=6.5, aim=(0, 0.2, 1)),
    floor("Runway", 4.5, 34),
    ] + trap_row("Trap", 7.5, 6, side=-1) + [
    pad("Hop", (0, 0, 16.5), force=8, aim=(0, 1, 0.35), magnet=False),
    hazard("Spikes", (0, 0.4, 19.5), (4, 0.8, 1.2)),
    finish((0, 0, 29)),
    pit(-10, 45),
])

# 6. Everything at once: a chain, a row of traps to leave alone and a hop over spikes.
LEVELS[6] = level(6, "finale", 12.5, 16.5, 21.0, start(5) + [
    pad("Pad1", (0, 0, 3.5)),
    floor("Island", 8.5, 11.5),
    pad("Pad2", (0, 0, 10), force=6.5, aim=(0, 0.2, 1)),
    floor("Runway", 11.5, 40),
    ] + trap_row("Trap", 15, 6) + [
    pad("Hop", (0, 0, 24.5), force=6, aim=(0, 1, 0.2), magnet=False),
    hazard("Spikes", (0, 0.4, 27), (4, 0.8, 1.2)),
    finish((0, 0, 35)),
    pit(-10, 50),
])

def build_list():
    # The build list holds these levels and those of levels_more.py (levels 7 on).
    from levels_more import MORE
    every = sorted(set(LEVELS) | set(MORE))
    dump(A + "/build.json", {"scenes": ["scenes/menu.json"] + ["scenes/level_%02d.json" % i for i in every]})

# demo_levels.py and levels_more.py borrow the helpers above without writing the levels.
if __name__ == "__main__":
    only = [int(a) for a in sys.argv[1:]] or sorted(LEVELS)
    for n in only:
        dump(A + "/scenes/level_%02d.json" % n, LEVELS[n])
    build_list()
    print("ok")
