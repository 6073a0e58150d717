# Writes levels 7-30: each moving piece first alone in an easy level, then the pieces together.
# levels.py writes levels 1-6 and the build list (with these levels in it). After a change,
# record the level's solution again: build/release/solve N
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui import dump
from levels import A, piece, floor, ramp, pad, finish, pit, hazard, ball_at, level

def start(z_end=6.0, y=0.0):
    # The ball rolls down the start ramp onto a floor that ends at z_end.
    return [ball_at((0, 1.6 + y, -3.5)), ramp("Ramp", -4, 0.3, 14, y_end=y + 0.02), floor("Start", 0, z_end, y=y)]

def lift(name, z, y=0.0, up=True, distance=2.0, speed=6, x=0.0):
    # A platform filling a 2.5 m hole in the road at z. It travels along its up axis in the
    # first second: up=True starts in the road and rises out of it; up=False starts `distance`
    # above the road and comes down into it. Every tap reverses it.
    if up:
        return piece("platform", name, (x, y - 0.15, z), components=[{"type": "platform", "distance": distance, "speed": speed}])
    return piece("platform", name, (x, y - 0.15 + distance, z), rot=(180, 0, 0),
                 components=[{"type": "platform", "distance": distance, "speed": speed}])

def flip(name, z, start_in=False, side=1, y=0.0):
    # A flip bridge over a 3 m gap centred at z. start_in=False: the plank lies beside the road
    # on `side` (+1 right) and the first tap turns it over into the gap; start_in=True: it lies
    # in the gap and the first tap turns it out to `side`. Either way its deck is level with
    # the road when it lies in the gap.
    if not start_in:
        return piece("flip_bridge", name, (1.5 * side, y - 0.16, z), rot=None if side > 0 else (0, 180, 0))
    return piece("flip_bridge", name, (1.5 * side, y, z), rot=None if side < 0 else (0, 180, 0))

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

def thresholds(best):
    # Gold a second above the best run, silver 1.4 times gold, bronze twice gold.
    gold = round(best + 1.0, 1)
    return gold, round(gold * 1.4, 1), round(gold * 2.0, 1)

def lvl(n, name, best, objects):
    g, s, b = thresholds(best)
    return level(n, name, g, s, b, objects)

MORE = {}

# 7. Lifts: one tap swaps both lifts; the ball needs the first one down, then the second.
MORE[7] = lvl(7, "lifts", 11.4, start(4.75) + [
    lift("Lift1", 6.0),
    floor("Mid", 7.25, 12.75),
    lift("Lift2", 14.0, up=False),
    floor("Mid2", 15.25, 20.75),
    lift("Lift3", 22.0),
    floor("Landing", 23.25, 32),
    finish((0, 0, 29)),
    pit(-10, 42),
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
MORE[11] = lvl(11, "glass", 10.3, start(6) + [
    pad("Lift", (0, 0, 5), force=9, aim=(0, 1, 0.3)),
    piece("pass_once_box", "Glass", (0, 2.75, 7.25), (3, 0.5, 5.5)),
    piece("block", "Wall", (0, 1.2, 6.4), (3, 2.4, 0.3)),
    ramp("Down", 10, 18, 20),
    floor("Road", 18, 22),
    flip("Bridge", 23.5),
    floor("Landing", 25, 36),
    finish((0, 0, 32)),
    pit(-10, 46),
])

# 12. Speed strips: each one the ball rolls onto speeds it up; two of them carry it over the
# gap at the end of the road (the same tap lays the bridge on the way).
MORE[12] = lvl(12, "boost", 8.4, start(10) + [
    pad("Pad", (0, 0, 3.5), force=5, aim=(0, 0.05, 1)),
    flip("Bridge", 11.5),
    floor("Road", 13, 15),
    strip("Strip1", 15, 17),
    floor("Road2", 17, 19),
    strip("Strip2", 19, 21),
    floor("Landing", 24.4, 36, y=-1.5),
    finish((0, -1.5, 31)),
    pit(-10, 46),
])

# 8. Flip bridges: a tap turns every plank over; cross each while it lies in its gap.
MORE[8] = lvl(8, "flips", 11.6, start(5) + [
    flip("Bridge1", 6.5),
    floor("Mid", 8, 13),
    flip("Bridge2", 14.5, start_in=True, side=-1),
    floor("Mid2", 16, 21),
    flip("Bridge3", 22.5, side=-1),
    floor("Landing", 24, 33),
    finish((0, 0, 30)),
    pit(-10, 43),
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
