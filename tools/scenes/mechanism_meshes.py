# The moving pieces' models (platform, flip bridge, catapult, rope, zone gates), in the space
# of the template object that draws them. Colliders stay on the templates' own boxes; these
# shapes only dress them, so they keep to the boxes' faces where the ball can touch.
# Every tap-driven piece carries the same white tap sign (a ring round a dot).
import math
from mesh_kit import Mesh, decal, ring2d, disc2d, tap_mark, up_chevron, prism_along

X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)
NX, NY, NZ = (-1, 0, 0), (0, -1, 0), (0, 0, -1)


def platform_deck():
    # 2.5 x 0.3 x 2.5 round its centre: body (0), bevelled lighter top (1), white marks (2).
    # The platform travels along its up axis, so every side shows "^" chevrons pointing up.
    m = Mesh(3)
    h, top, inset = 1.25, 0.15, 1.16
    m.box((-h, -top, -h), (h, 0.11, h), 0)
    corners = [(-h, -h), (h, -h), (h, h), (-h, h)]
    inner = [(-inset, -inset), (inset, -inset), (inset, inset), (-inset, inset)]
    for i in range(4):
        j = (i + 1) % 4
        f = [(corners[i][0], 0.11, corners[i][1]), (corners[j][0], 0.11, corners[j][1]),
             (inner[j][0], top, inner[j][1]), (inner[i][0], top, inner[i][1])]
        mid = ((corners[i][0] + corners[j][0]) / 2, 1.0, (corners[i][1] + corners[j][1]) / 2)
        m.face(f, 1, None, mid)
    m.face([(x, top, z) for x, z in inner], 1, None, Y)
    for n, u in ((NZ, X), (Z, NX), (X, Z), (NX, NZ)):
        origin = tuple(c * h for c in n)
        for k in (-0.9, -0.3, 0.3, 0.9):
            o = tuple(origin[i] + u[i] * k for i in range(3))
            for arm in up_chevron(0.17, 0.105, 0.08, 0.095):
                decal(m, arm, o, u, Y, n, 2)
    tap_mark(m, (0, top, 0), X, Z, Y, 2, 1.1)
    m.write("platform_deck")


def flip_plank():
    # 3 x 0.16 x 3 round its centre (the Plank box): a dark core, boards across the way over
    # on both faces (0), a dark trim and the axle it turns on (1), the tap sign on both faces
    # (2). Few parts: each is a draw wherever bridges are.
    m = Mesh(3)
    m.box((-1.5, -0.055, -1.5), (1.5, 0.055, 1.5), 1)
    boards = 6
    w = 3.0 / boards
    for i in range(boards):
        z0, z1 = -1.5 + i * w + 0.02, -1.5 + (i + 1) * w - 0.02
        for y0, y1 in ((0.055, 0.08), (-0.08, -0.055)):
            m.box((-1.5, y0, z0), (1.5, y1, z1), 0)
    # Trim along the free edge and the hinge edge, seen as the plank turns.
    for x0, x1 in ((-1.5, -1.38), (1.38, 1.5)):
        m.box((x0, -0.082, -1.5), (x1, 0.082, 1.5), 1)
    # The axle along the hinge edge (the hinge is 1.5 to the -x side, 0.08 up).
    prism_along(m, 2, (-1.5, 0.08, 0), 0.11, -1.5, 1.5, 10, 1)
    for y, n in ((0.08, Y), (-0.08, NY)):
        tap_mark(m, (0, y, 0), X, Z, n, 2, 1.3)
    m.write("flip_plank")


def catapult_arm():
    # In the arm's space (hinge at the origin, the arm along +z): a tapering wooden beam (0),
    # the red cup on its end over the colliders' floor, lips and sides, with red straps and the
    # hub round the hinge (1).
    m = Mesh(2)
    steps = 5
    for i in range(steps):
        z0, z1 = 1.5 * i / steps, 1.5 * (i + 1) / steps
        w0, w1 = 0.32 + 0.33 * i / steps, 0.32 + 0.33 * (i + 1) / steps
        m.box((-(w0 + w1) / 2, -0.06, z0), ((w0 + w1) / 2, 0.06, z1), 0)
    m.box((-0.65, -0.06, 1.5), (0.65, 0.06, 2.6), 1)
    m.box((-0.65, 0.0, 2.5), (0.65, 0.34, 2.6), 1)
    m.box((-0.65, 0.0, 1.5), (0.65, 0.24, 1.6), 1)
    for x in (-0.6, 0.6):
        m.box((x - 0.05, 0.0, 1.55), (x + 0.05, 0.3, 2.55), 1)
    for z, w in ((0.45, 0.45), (1.1, 0.58)):
        m.box((-w, -0.075, z - 0.05), (w, 0.075, z + 0.05), 1)
    prism_along(m, 0, (0, 0, 0), 0.13, -0.55, 0.55, 8, 1)
    m.write("catapult_arm")


def catapult_base():
    # The plinth fills the base's box (1.6 x 0.4 x 1.2 from the floor), with two uprights
    # holding the axle at the hinge's height and four wheels, all dark wood (one part, one draw).
    m = Mesh(1)
    m.box((-0.8, 0.0, -0.6), (0.8, 0.4, 0.6), 0)
    for x in (-0.78, 0.78):
        m.box((x - 0.04, 0.4, -0.12), (x + 0.04, 0.62, 0.12), 0)
    prism_along(m, 0, (0, 0.5, 0), 0.05, -0.82, 0.82, 6, 0)
    for x0, x1 in ((-0.9, -0.81), (0.81, 0.9)):
        for z in (-0.4, 0.4):
            prism_along(m, 0, (0, 0.22, z), 0.2, x0, x1, 10, 0)
            prism_along(m, 0, (0, 0.22, z), 0.07, x0 - 0.02 if x0 < 0 else x0, x1 if x0 < 0 else x1 + 0.02, 6, 0)
    m.write("catapult_base")


def rope_cord():
    # The cord from the mount down to the weight (2.8 long): a braid of two tones (0, 1), the
    # darker one also the ring where it hangs.
    m = Mesh(2)
    seg = 0.2
    n = int(round(2.8 / seg))
    for i in range(n):
        m.prism((0, 0), 0.045, -seg * (i + 1), -seg * i, 6, part=i % 2, top=False, phase=(i % 2) * math.pi / 6)
    prism_along(m, 2, (0, -0.02, 0), 0.09, -0.03, 0.03, 10, 1)
    m.write("rope_cord")


def rope_fittings():
    # On the weight (a unit sphere, radius 0.5): a brass band round its middle and a cap with an
    # eye on top where the cord holds it.
    m = Mesh(1)
    m.prism((0, 0), 0.52, -0.07, 0.07, 16, part=0)
    m.prism((0, 0), 0.18, 0.42, 0.56, 10, part=0)
    prism_along(m, 2, (0, 0.62, 0), 0.07, -0.03, 0.03, 8, 0)
    m.write("rope_fittings")


def zone_gate(name, crossed):
    # A gate the ball rolls under, 3.2 wide and 2 high (posts and bar, 0, in the gate's colour),
    # with a round sign above its middle facing both ways: an open eye (white 1, its pupil in
    # the gate's colour) for a gate that shows the hidden pieces, the same eye struck through
    # for one that hides them.
    m = Mesh(2)
    for x in (-1.55, 1.55):
        m.box((x - 0.07, 0.0, -0.07), (x + 0.07, 2.0, 0.07), 0)
        m.prism((x, 0), 0.14, 0.0, 0.08, 8, part=0)
    m.box((-1.65, 1.94, -0.08), (1.65, 2.1, 0.08), 0)
    m.box((-0.05, 2.1, -0.04), (0.05, 2.2, 0.04), 0)
    cy = 2.52
    prism_along(m, 2, (0, cy, 0), 0.36, -0.05, 0.05, 16, 0)
    lens = []
    for i in range(9):
        t = math.pi * i / 8
        lens.append((0.27 * math.cos(t), 0.14 * math.sin(t)))
    for i in range(1, 8):
        t = math.pi + math.pi * i / 8
        lens.append((0.27 * math.cos(t), 0.14 * math.sin(t)))
    for z, n, u in ((-0.05, NZ, X), (0.05, Z, NX)):
        o = (0, cy, z)
        decal(m, lens, o, u, Y, n, 1)
        decal(m, disc2d(0.075, 12), o, u, Y, n, 0, lift=0.008)
        if crossed:
            decal(m, [(-0.26, 0.2), (-0.2, 0.26), (0.26, -0.2), (0.2, -0.26)], o, u, Y, n, 0, lift=0.012)
    m.write(name)


def write_all():
    platform_deck()
    flip_plank()
    catapult_arm()
    catapult_base()
    rope_cord()
    rope_fittings()
    zone_gate("zone_gate_show", False)
    zone_gate("zone_gate_hide", True)
