# Writes levels 7-30: each moving piece first alone in an easy level, then the pieces together.
# levels.py writes levels 1-6 and the build list (with these levels in it). After a change,
# record the level's solution again: build/release/solve N
import math, os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui import dump
from levels import start, A, piece, floor, ramp, pad, finish, pit, hazard, ball_at, level, checkpoint, tap_hint

def lift(name, z, y=0.0, up=True, distance=2.0, speed=6, x=0.0, sink=False, length=2.5):
    # A platform filling a hole of `length` in the road at z. It travels along its up axis in
    # the first second: up=True starts in the road and rises out of it; up=False starts
    # `distance` above the road and comes down into it; sink=True starts in the road and sinks
    # out of it (a tap while the ball is on it drops the ball). Every tap reverses it.
    scale = None if length == 2.5 else (1, 1, length / 2.5)
    c = [{"type": "platform", "distance": distance, "speed": speed}]
    if sink:
        # Spikes line the far wall of the hole: a ball that sinks with the deck rolls into them.
        return [piece("platform", name, (x, y - 0.15, z), scale, (180, 0, 0), c),
                hazard(name + "Spikes", (x, y - 1.6, z + length / 2 + 0.13), (2.5, 3, 0.3))]
    if up:
        return piece("platform", name, (x, y - 0.15, z), scale, None, c)
    return piece("platform", name, (x, y - 0.15 + distance, z), scale, (180, 0, 0), c)

def flip(name, z, start_in=False, side=1, y=0.0, length=3.0):
    # A flip bridge over a gap of `length` (3 m unless stretched) centred at z.
    # start_in=False: the plank lies beside the road on `side` (+1 right) and the first tap
    # turns it over into the gap; start_in=True: it lies in the gap and the first tap turns it
    # out to `side`. Either way its deck is level with the road when it lies in the gap.
    scale = None if length == 3.0 else (1, 1, length / 3.0)
    if not start_in:
        return piece("flip_bridge", name, (1.5 * side, y - 0.16, z), scale, None if side > 0 else (0, 180, 0))
    return piece("flip_bridge", name, (1.5 * side, y, z), scale, None if side < 0 else (0, 180, 0))

def catapult(name, z, wait, y=0.0, x=0.0, yaw=0):
    # A catapult throwing towards +z (turned by yaw); its cup is 2.05 m behind it. It throws
    # `wait` seconds after the level starts (and after each restart).
    controller = "catapult_%02d" % round(wait * 10)
    CATAPULT_WAITS.add(round(wait * 10))
    return piece("catapult", name, (x, y, z), rot=(0, 180 + yaw, 0),
                 overrides={"Arm": {"components": [{"type": "Animator", "controller": controller}]}})

CATAPULT_WAITS = set()

def catapult_controller(tenths):
    # The shipped catapult's controller with its own wait before the throw.
    return {"clips": {
        "wait": {"length": tenths / 10.0, "tracks": [{"property": "localRotation", "relative": True, "keys": [[0, [0, 0, 0]]]}]},
        "throw": {"tracks": [{"property": "localRotation", "relative": True, "keys": [[0, [0, 0, 0]], [0.15, [-70, 0, 0]]]}]}},
        "layers": [{"name": "Base Layer", "defaultState": "startState",
                    "states": [{"name": "startState", "clip": "wait"}, {"name": "throw", "clip": "throw"}],
                    "transitions": [{"from": "startState", "to": "throw", "exitTime": 1}]}]}

def rope(name, z, speed, y=0.0, x=0.0, degrees=90, side=-1):
    # A weight swinging across the road at z: it hangs in the ball's way at the start of each
    # period (2 / speed seconds) and swings out to `side` (-1 left) in between; a ball it
    # meets is knocked off the road.
    return piece("rope", name, (x, y + 3.35, z), rot=(0, 90 if side < 0 else -90, 0),
                 overrides={"Swing": {"components": [{"type": "kvazi_rope", "speed": speed, "xDegree": degrees}]}})

def strip(name, z0, z1, y=0.0, width=4.0, force=30):
    # A speed strip set into the road from z0 to z1, its top level with the road. Force 30
    # adds 60 % to the speed the ball rolls on with, at the first touch.
    return piece("speed_strip", name, (0, y - 0.5, (z0 + z1) / 2), (width, 1, z1 - z0),
                 components=[{"type": "speedMaterial", "Force": force}])

def ghost_road(prefix, z0, z1, y=0.0, width=3.0, pieces=3):
    # A road of ghost blocks from z0 to z1 inside a visibility zone of its own: unseen until the
    # ball passes the zone's green gate, solid all along.
    step = (z1 - z0) / pieces
    blocks = [piece("ghost_block", "%s%d" % (prefix, i + 1), (0, y - 0.5, z0 + step * (i + 0.5)), (width, 1, step))
              for i in range(pieces)]
    return [piece("visibility_zone", prefix + "Zone", (0, y - 0.5, (z0 + z1) / 2), (width + 0.5, 1.5, z1 - z0 - 0.1))] + blocks

def gate(name, z, zone, show=True, y=0.0):
    # The green gate shows the zone's blocks when the ball passes it, the red one hides them.
    kind = "enabler" if show else "disabler"
    return piece("zone_" + kind, name, (0, y, z), components=[{"type": kind, "visDetectRef": zone}])

def slope(name, z0, z1, y0, y1, width=4.0):
    # A straight slope from height y0 at z0 down to y1 at z1 (tops of the floors it joins).
    angle = math.degrees(math.atan2(y0 - y1, z1 - z0))
    return ramp(name, z0, z1, angle, y_end=y1, width=width)

def traps(name, z0, count, side=1, y=0.0, spacing=1.1):
    # A row of loose pads that throw the ball sideways into a spiked wall: any tap while the ball
    # rolls over them loses.
    out = [pad("%s%d" % (name, i + 1), (0, y, z0 + i * spacing), force=9, aim=(side, 0.6, 0), magnet=False)
           for i in range(count)]
    length = (count - 1) * spacing + 1.6
    out.append(hazard(name + "Spikes", (3.2 * side, y + 1, z0 + (count - 1) * spacing / 2), (0.6, 2.5, length)))
    return out

def hop(name, z, y=0.0):
    # A loose pad that throws the ball over the spikes 2.5 m ahead when tapped while it rolls over.
    return [pad(name, (0, y, z), force=6, aim=(0, 1, 0.2), magnet=False),
            hazard(name + "Spikes", (0, y + 0.4, z + 2.5), (4, 0.8, 1.2))]

def thresholds(best):
    # Gold a second above the best run, silver 1.4 times gold, bronze twice gold.
    gold = round(best + 1.0, 1)
    return gold, round(gold * 1.4, 1), round(gold * 2.0, 1)

def lvl(n, name, best, objects):
    g, s, b = thresholds(best)
    return level(n, name, g, s, b, objects)

MORE = {}

# 7. Lifts: one tap swaps both lifts; the ball needs the first one down, then the second.
MORE[7] = lvl(7, "lifts", 13.6, start(4.75) + [
    tap_hint("Hint", (0, 0, 1.5)),
    lift("Lift1", 6.0),
    floor("Mid", 7.25, 12.75),
    lift("Lift2", 14.0, up=False),
    floor("Mid2", 15.25, 20.75),
] + lift("Lift3", 24.5, sink=True, length=7.5) + [
    floor("Landing", 28.25, 38),
    finish((0, 0, 35)),
    pit(-10, 48),
])

# 9. Catapult: a nudge from the pad drops the ball into the cup before the throw; after the
# landing, leave the purple pad alone.
MORE[9] = lvl(9, "catapult", 15.1, start(4.5, y=1.5) + [
    pad("Nudge", (0, 1.5, 3.7), force=2, aim=(0, 0, 1)),
    floor("Yard", 4.5, 9, width=4),
    catapult("Catapult", 7.1, 6.0),
    piece("block", "Wall", (0, 1.5, 12), (4, 3, 0.5)),
    floor("Landing", 16, 40, width=6),
    flip("Bridge1", 41.5),
    floor("Run", 43, 47),
    pad("Catch", (0, 0, 46), force=9, aim=(0, 1.5, 1)),
    floor("High", 49, 53, y=2.0),
    flip("Bridge2", 54.5, y=2.0, start_in=True, side=-1),
    floor("Top", 56, 72, y=2.0),
    pad("Hop", (0, 2, 60), force=6, aim=(0, 1, 0.2), magnet=False),
    hazard("Spikes", (0, 2.4, 62.5), (4, 0.8, 1.2)),
    finish((0, 2, 69)),
    pit(-10, 80),
])

# 10. Ropes: each pad holds the ball in front of a swinging weight; fire when the way is clear
# (the first tap also lays the bridge, so tap once).
MORE[10] = lvl(10, "ropes", 12.0, start(2) + [
    floor("Road", 2, 9, width=2.4),
    pad("Pad1", (0, 0, 3.5), force=6, aim=(0, 0.2, 1)),
    rope("Rope1", 7, 0.4),
    flip("Bridge", 10.5),
    floor("Road2", 12, 20, width=2.4),
    pad("Pad2", (0, 0, 14), force=6, aim=(0, 0.2, 1)),
    rope("Rope2", 18, 0.45),
    floor("Landing", 20, 32),
    finish((0, 0, 28)),
    pit(-10, 42),
])

# 11. Pass-once box: the pad throws the ball up through the glass, which turns solid under it;
# the ball lands on it and rolls on (the same tap lays the bridge ahead).
MORE[11] = lvl(11, "glass", 10.7, start(6) + [
    pad("Lift", (0, 0, 5), force=9, aim=(0, 1, 0.3)),
    piece("pass_once_box", "Glass", (0, 2.75, 7.25), (3, 0.5, 5.5)),
    piece("block", "Wall", (0, 1.2, 6.4), (3, 2.4, 0.3)),
    ramp("Down", 10, 18, 20),
    floor("Road", 18, 22),
    flip("Bridge", 25, length=6),
    floor("Landing", 28, 38),
    finish((0, 0, 34)),
    pit(-10, 48),
])

# 12. Speed strips: each one the ball rolls onto speeds it up; two of them carry it over the
# gap at the end of the road (the same tap lays the bridge on the way).
MORE[12] = lvl(12, "boost", 9.8, start(10) + [
    pad("Pad", (0, 0, 3.5), force=5, aim=(0, 0.05, 1)),
    flip("Bridge", 13, length=6),
    floor("Road", 16, 18),
    strip("Strip1", 18, 20),
    floor("Road2", 20, 22),
    strip("Strip2", 22, 24),
    floor("Landing", 27.4, 39, y=-1.5),
    finish((0, -1.5, 34)),
    pit(-10, 49),
])

# 13. Visibility zones: the road ahead is there but unseen until the ball passes the green gate;
# the pad holds the ball before the long bridge, which the same tap lays (a second tap while the
# ball rolls over it turns it away again).
MORE[13] = lvl(13, "unseen", 11.5, start(3) + [
    gate("Show1", 1.5, "Road1Zone"),
] + ghost_road("Road1", 3, 9) + [
    floor("Yard", 9, 15.75),
    pad("Pad", (0, 0, 10.5), force=6, aim=(0, 0.2, 1)),
    gate("Show2", 14.5, "Road2Zone"),
    flip("Bridge", 18.75, length=6),
] + ghost_road("Road2", 21.75, 29, pieces=2) + [
    gate("Hide1", 23, "Road1Zone", show=False),
    floor("Landing", 29, 39),
    finish((0, 0, 35)),
    pit(-10, 49),
])

# 14. Checkpoint: a long course; after a loss past the gate on the slope the ball can go on from
# there instead of the start.
MORE[14] = lvl(14, "checkpoint", 17.7, start(2, y=3) + [
    floor("Road", 2, 9, y=3, width=2.4),
    pad("Pad1", (0, 3, 3.5), force=6, aim=(0, 0.2, 1)),
    rope("Rope1", 7, 0.4, y=3),
    flip("Bridge1", 12, y=3, length=6),
    floor("Road2", 15, 17, y=3),
    slope("Slope", 17, 27, 3, 0),
    checkpoint("Checkpoint", (0, 0.02 + 3 * 4 / 10, 23)),
    floor("Yard", 27, 31.75),
    lift("Lift1", 33),
    floor("Mid", 34.25, 46.75),
    lift("Lift2", 48, up=False),
    floor("Road3", 49.25, 56, width=2.4),
    pad("Pad2", (0, 0, 51), force=6, aim=(0, 0.2, 1)),
    rope("Rope2", 55, 0.52),
    floor("Landing", 56, 66),
    finish((0, 0, 62)),
    pit(-10, 76),
])

# 8. Flip bridges: a tap turns every plank over; cross each while it lies in its gap.
MORE[8] = lvl(8, "flips", 12.7, start(5) + [
    tap_hint("Hint", (0, 0, 1.5)),
    flip("Bridge1", 6.5),
    floor("Mid", 8, 13),
    flip("Bridge2", 14.5, start_in=True, side=-1),
    floor("Mid2", 16, 21),
    flip("Bridge3", 24, side=-1, length=6),
    floor("Landing", 27, 36),
    finish((0, 0, 33)),
    pit(-10, 46),
])

# 15. Lifts and pads: the first lift comes down with one tap; the pad's tap swaps the lifts
# again and lays the long bridge.
MORE[15] = lvl(15, "lift and pad", 10.3, start(4.75) + [
    lift("Lift1", 6.0),
    floor("Mid", 7.25, 14),
    pad("Pad", (0, 0, 9.5), force=6, aim=(0, 0.2, 1)),
    lift("Lift2", 15.25, up=False),
    floor("Road", 16.5, 18),
    flip("Bridge", 21, start_in=True, side=-1, length=6),
    floor("Landing", 24, 34),
    finish((0, 0, 31)),
    pit(-10, 44),
])

# 16. Bridges and a hop: lay the first bridge, fire the pad over the second, hop the spikes.
MORE[16] = lvl(16, "flip and hop", 10.1, start(5) + [
    flip("Bridge1", 6.5),
    floor("Road", 8, 13),
    pad("Pad", (0, 0, 10), force=6, aim=(0, 0.2, 1)),
    flip("Bridge2", 16, start_in=True, side=-1, length=6),
    floor("Road2", 19, 34),
] + hop("Hop", 24) + [
    finish((0, 0, 31)),
    pit(-10, 44),
])

# 17. Catapult and rope: drop the ball into the cup in time; the pad it lands on holds it in
# front of a swinging weight and a long bridge the same tap lays.
MORE[17] = lvl(17, "throw and swing", 14.7, start(4.5, y=1.5) + [
    pad("Nudge", (0, 1.5, 3.7), force=2, aim=(0, 0, 1)),
    floor("Yard", 4.5, 9, width=4),
    catapult("Catapult", 7.1, 6.0),
    piece("block", "Wall", (0, 1.5, 12), (4, 3, 0.5)),
    floor("Landing", 16, 44, width=6),
    pad("Catch", (0, 0, 42), force=6, aim=(0, 0.2, 1)),
    floor("Road", 44, 50, width=2.4),
    rope("Rope", 47, 0.61),
    flip("Bridge", 53, start_in=True, side=-1, length=6),
    floor("Landing2", 56, 66),
    finish((0, 0, 63)),
    pit(-10, 76),
])

# 18. Glass and a lift: up through the glass (the same tap brings the lift down), then a gentle
# push over a row of purple pads that must be left alone.
MORE[18] = lvl(18, "glass and lift", 12.9, start(6) + [
    pad("Lift", (0, 0, 5), force=9, aim=(0, 1, 0.3)),
    piece("pass_once_box", "Glass", (0, 2.75, 7.25), (3, 0.5, 5.5)),
    piece("block", "Wall", (0, 1.2, 6.4), (3, 2.4, 0.3)),
    ramp("Down", 10, 18, 20),
    floor("Road", 18, 22.75),
    lift("Lift1", 24),
    floor("Road2", 25.25, 42),
    pad("Pad", (0, 0, 28), force=5, aim=(0, 0.05, 1)),
] + traps("Trap", 30.5, 6) + [
    finish((0, 0, 39)),
    pit(-10, 52),
])

# 19. Rope and strips: wait for the weight, roll over the long bridge the same tap lays, and
# the strips carry the ball over the drop.
MORE[19] = lvl(19, "swing and boost", 9.1, start(2) + [
    floor("Road", 2, 9, width=2.4),
    pad("Pad", (0, 0, 3.5), force=6, aim=(0, 0.2, 1)),
    rope("Rope", 7, 0.53),
    flip("Bridge", 12, length=6),
    floor("Road2", 15, 17),
    strip("Strip1", 17, 19),
    floor("Road3", 19, 21),
    strip("Strip2", 21, 23),
    floor("Landing", 26.4, 38, y=-1.5),
    finish((0, -1.5, 34)),
    pit(-10, 48),
])

# 20. The long way: a hidden road and a lift up high, a pad before the long bridge, the
# checkpoint on the slope down, then a rope and a hop.
MORE[20] = lvl(20, "long way", 16.7, start(3, y=3) + [
    gate("Show", 1.5, "RoadZone", y=3),
] + ghost_road("Road", 3, 9, y=3) + [
    floor("Yard", 9, 10.75, y=3),
    lift("Lift", 12, y=3),
    floor("Mid", 13.25, 19, y=3),
    pad("Pad1", (0, 3, 15.5), force=6, aim=(0, 0.2, 1)),
    flip("Bridge", 22, y=3, start_in=True, side=-1, length=6),
    floor("Top", 25, 27, y=3),
    slope("Slope", 27, 37, 3, 0),
    checkpoint("Checkpoint", (0, 0.02 + 3 * 4 / 10, 33)),
    floor("Road2", 37, 46, width=2.4),
    pad("Pad2", (0, 0, 41), force=6, aim=(0, 0.2, 1)),
    rope("Rope", 45, 0.5),
    floor("Landing", 46, 62),
] + hop("Hop", 51) + [
    finish((0, 0, 59)),
    pit(-10, 72),
])

# 21. Unseen strips: the road shows as the ball goes; a pad sends it over the long bridge onto
# the strips, and it hops the spikes where it lands.
MORE[21] = lvl(21, "unseen boost", 11.8, start(3) + [
    gate("Show", 1.5, "RoadZone"),
] + ghost_road("Road", 3, 9) + [
    floor("Yard", 9, 15),
    pad("Pad", (0, 0, 10.5), force=5, aim=(0, 0.05, 1)),
    flip("Bridge", 18, length=6),
    floor("Road2", 21, 23),
    strip("Strip1", 23, 25),
    floor("Road3", 25, 27),
    strip("Strip2", 27, 29),
    floor("Landing", 32.4, 48, y=-1.5),
    finish((0, -1.5, 44)),
    pit(-10, 58),
])

# 22. Catapult and glass: the pad the catapult throws the ball onto sends it up through the glass;
# at the foot of the slope a pad holds it, and its tap lays the long bridge.
MORE[22] = lvl(22, "throw and glass", 17.9, start(4.5, y=1.5) + [
    pad("Nudge", (0, 1.5, 3.7), force=2, aim=(0, 0, 1)),
    floor("Yard", 4.5, 9, width=4),
    catapult("Catapult", 7.1, 6.0),
    piece("block", "Wall", (0, 1.5, 12), (4, 3, 0.5)),
    floor("Landing", 16, 43, width=6),
    pad("Catch", (0, 0, 42), force=9, aim=(0, 1, 0.3)),
    piece("pass_once_box", "Glass", (0, 2.75, 44.25), (3, 0.5, 5.5)),
    piece("block", "Wall2", (0, 1.2, 43.4), (3, 2.4, 0.3)),
    ramp("Down", 47, 55, 20),
    floor("Road", 55, 60),
    pad("Pad", (0, 0, 57), force=5, aim=(0, 0.05, 1)),
    flip("Bridge", 63, length=6),
    floor("Landing2", 66, 75),
    finish((0, 0, 72)),
    pit(-10, 85),
])

# 23. Lifts and a rope: bring the first lift down, wait at the pad for the weight (its tap also
# brings the second lift down), then the long bridge.
MORE[23] = lvl(23, "lifts and rope", 12.0, start(4.75) + [
    lift("Lift1", 6.0),
    floor("Road", 7.25, 14, width=2.4),
    pad("Pad", (0, 0, 9), force=6, aim=(0, 0.2, 1)),
    rope("Rope", 12.5, 0.72),
    floor("Mid", 14, 17),
    lift("Lift2", 18.25, up=False),
    floor("Road2", 19.5, 21),
    flip("Bridge", 24, start_in=True, side=-1, length=6),
    floor("Landing", 27, 37),
    finish((0, 0, 34)),
    pit(-10, 47),
])

# 24. The grand tour: up through the glass, over a lift, a pad before the long bridge, the
# checkpoint on the slope, a pad onto the strips and one more over the spikes at the end.
MORE[24] = lvl(24, "grand tour", 21.1, start(6, y=2) + [
    pad("Lift", (0, 2, 5), force=9, aim=(0, 1, 0.3)),
    piece("pass_once_box", "Glass", (0, 4.75, 7.25), (3, 0.5, 5.5)),
    piece("block", "Wall", (0, 3.2, 6.4), (3, 2.4, 0.3)),
    ramp("Down", 10, 18, 20, y_end=2.02),
    floor("Road", 18, 22.75, y=2),
    lift("Lift1", 24, y=2),
    floor("Road2", 25.25, 31, y=2),
    pad("Pad1", (0, 2, 28), force=5, aim=(0, 0.05, 1)),
    flip("Bridge", 34, y=2, start_in=True, side=-1, length=6),
    floor("Top", 37, 39, y=2),
    slope("Slope", 39, 47, 2, 0),
    checkpoint("Checkpoint", (0, 0.02 + 2 * 3 / 8, 44)),
    floor("Road3", 47, 52),
    pad("Pad2", (0, 0, 49), force=5, aim=(0, 0.05, 1)),
    strip("Strip1", 52, 54),
    floor("Road4", 54, 56),
    strip("Strip2", 56, 58),
    floor("Landing", 61.4, 80, y=-1.5),
    pad("Pad3", (0, -1.5, 66), force=9, aim=(0, 1, 0.8)),
    hazard("Spikes", (0, -1.1, 69.5), (4, 0.8, 2)),
    finish((0, -1.5, 76)),
    pit(-10, 90),
])

# 25. Two weights: one tap has to get the ball past both swings, then over the purple row
# without another.
MORE[25] = lvl(25, "two swings", 9.7, start(2) + [
    floor("Road", 2, 30, width=2.4),
    pad("Pad", (0, 0, 3.5), force=6, aim=(0, 0.2, 1)),
    rope("RopeA", 7, 0.5),
    rope("RopeB", 10.5, 0.6, side=1),
] + traps("Trap", 15, 6) + [
    finish((0, 0, 27)),
    pit(-10, 40),
])

# 26. Unseen swing: the hidden road leads to a pad before a weight and a lift; one tap, at the
# right moment, and hands off over the purple row.
MORE[26] = lvl(26, "unseen swing", 10.5, start(3) + [
    gate("Show", 1.5, "RoadZone"),
] + ghost_road("Road", 3, 9) + [
    floor("Yard", 9, 14, width=2.4),
    pad("Pad", (0, 0, 10.5), force=6, aim=(0, 0.2, 1)),
    rope("Rope", 13, 0.7),
    lift("Lift", 15.25),
    floor("Road2", 16.5, 32),
] + traps("Trap", 19.5, 6) + [
    finish((0, 0, 29)),
    pit(-10, 42),
])

# 27. Two glass floors: up through the first onto the terrace, up through the second onto the
# roof, where a strip speeds it over the long bridge.
MORE[27] = lvl(27, "glass stairs", 15.2, start(6) + [
    pad("Lift1", (0, 0, 5), force=9, aim=(0, 1, 0.3)),
    piece("pass_once_box", "Glass1", (0, 2.75, 7.25), (3, 0.5, 5.5)),
    piece("block", "Wall1", (0, 1.2, 6.4), (3, 2.4, 0.3)),
    floor("Terrace", 10, 15, y=3.0),
    pad("Lift2", (0, 3, 13), force=9, aim=(0, 1, 0.3)),
    piece("pass_once_box", "Glass2", (0, 5.75, 15.25), (3, 0.5, 5.5)),
    piece("block", "Wall2", (0, 4.2, 14.4), (3, 2.4, 0.3)),
    floor("Roof", 18, 19, y=6.0),
    strip("Strip", 19, 21, y=6.0, force=60),
    flip("Bridge", 24, y=6.0, start_in=True, side=-1, length=6),
    floor("Roof2", 27, 36, y=6.0),
    finish((0, 6, 33)),
    pit(-10, 46),
])

def long_haul_opening():
    # The first 64 units of the long levels: a nudge into the catapult, whose throw clears the
    # wall to a pad before the lift; the checkpoint waits on the slope down.
    return start(4.5, y=1.5) + [
        pad("Nudge", (0, 1.5, 3.7), force=2, aim=(0, 0, 1)),
        floor("Yard", 4.5, 9, width=4),
        catapult("Catapult", 7.1, 6.0),
        piece("block", "Wall", (0, 1.5, 12), (4, 3, 0.5)),
        floor("Landing", 16, 44, width=6),
        pad("Catch", (0, 0, 42), force=9, aim=(0, 1.5, 1)),
        floor("High", 46, 50.75, y=2),
        lift("Lift", 52, y=2, up=False),
        floor("Road", 53.25, 56, y=2),
        slope("Slope", 56, 64, 2, -1),
        checkpoint("Checkpoint", (0, 0.02 + 2 - 3 * 4 / 8, 60)),
    ]

# 28. The long haul: the catapult throws the ball to a pad before a lift, the checkpoint waits on
# the slope down, and a last pad sends it over the purple row.
MORE[28] = lvl(28, "long haul", 19.0, long_haul_opening() + [
    floor("Low", 64, 86, y=-1),
    pad("Pad", (0, -1, 67), force=5, aim=(0, 0.05, 1)),
] + traps("Trap", 70, 6, y=-1) + [
    finish((0, -1, 82)),
    pit(-10, 96),
])

# 29. Every tap turns every bridge: lay the first, fire the pad over the second, hop the spikes,
# and that hop lays the long last bridge.
MORE[29] = lvl(29, "bridge chain", 11.4, start(5) + [
    flip("Bridge1", 6.5),
    floor("Road", 8, 13),
    pad("Pad", (0, 0, 10), force=6, aim=(0, 0.2, 1)),
    flip("Bridge2", 14.5, start_in=True, side=-1),
    floor("Road2", 16, 26),
] + hop("Hop", 19) + [
    flip("Bridge3", 29, length=6),
    floor("Landing", 32, 42),
    finish((0, 0, 39)),
    pit(-10, 52),
])

# 30. Finale: the catapult, a pad up to the lift, the checkpoint on the slope, a pad before a
# weight, the long bridge and the strips that carry the ball over the last drop.
MORE[30] = lvl(30, "finale", 23.2, long_haul_opening() + [
    floor("Low", 64, 74, y=-1, width=2.4),
    pad("Pad", (0, -1, 67), force=6, aim=(0, 0.2, 1)),
    rope("Rope", 71, 0.47, y=-1),
    flip("Bridge", 77, y=-1, length=6),
    floor("Low2", 80, 82, y=-1),
    strip("Strip1", 82, 84, y=-1),
    floor("Low3", 84, 86, y=-1),
    strip("Strip2", 86, 88, y=-1),
    floor("End", 91.4, 104, y=-2.5),
    finish((0, -2.5, 100)),
    pit(-10, 114),
])

if __name__ == "__main__":
    only = [int(a) for a in sys.argv[1:]] or sorted(MORE)
    for n in only:
        dump(A + "/scenes/level_%02d.json" % n, MORE[n])
    for tenths in sorted(CATAPULT_WAITS):
        dump(A + "/animators/catapult_%02d.json" % tenths, catapult_controller(tenths))
    from levels import build_list
    build_list()
    print("ok")
