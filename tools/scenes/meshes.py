# Writes the level pieces' models to assets/meshes/: flat-shaded, toy-like shapes built from
# prisms and slabs. Front faces wind clockwise seen from outside, as the renderer expects;
# each face is written with its own vertices so its normal stays sharp.
import math, os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mesh_kit import *

# Finish gate, in metres from the floor under the finish block's centre: two round posts
# (part 0), gold caps (part 1), and a chequered banner across them (parts 2 and 3).
g = Mesh(4)
for x in (-1.45, 1.45):
    g.prism((x, 0), 0.13, 0.0, 2.7, 10)
    g.prism((x, 0), 0.2, 0.0, 0.18, 10, part=1)
    g.prism((x, 0), 0.19, 2.7, 2.86, 10, part=1, radius_top=0.1)
g.box((-1.4, 2.02, -0.04), (1.4, 2.58, 0.04), part=0)
chequer(g, -1.4, 1.4, 2.05, 2.55, -0.045, 12, 2, 2, 3, both=False)
chequer(g, -1.4, 1.4, 2.05, 2.55, 0.045, 12, 2, 2, 3, both=False, facing=1)

# The flag on the right post's cap, in the same model (same parts, so no extra draws): a pole
# with a cloth of two waves, chequered, facing -z, towards the camera behind the course.
FX, FY = 1.45, 2.86
g.prism((FX, 0), 0.035, FY, FY + 1.1, 6)
g.prism((FX, 0), 0.07, FY + 1.1, FY + 1.18, 6, part=1, radius_top=0.0)
chequer(g, FX + 0.04, FX + 0.84, FY + 0.55, FY + 1.07, 0.0, 6, 4, 2, 3, wave=0.05)
g.write("finish_gate")

# Punch pad: the coloured octagonal plate, and its white bevelled rim as a second model, so a
# level that recolours the plate keeps the rim.
p = Mesh()
p.prism((0, 0), 0.6, 0.0, 0.025, 8, phase=math.pi / 8)
p.write("pad_plate")
r = Mesh()
ring_in, ring_out = 0.6, 0.7
for i in range(8):
    a0, a1 = math.pi / 8 + 2 * math.pi * i / 8, math.pi / 8 + 2 * math.pi * (i + 1) / 8
    pin = lambda a, y: (ring_in * math.cos(a), y, ring_in * math.sin(a))
    pout = lambda a, y, k=ring_out: (k * math.cos(a), y, k * math.sin(a))
    r.face([pin(a0, 0.03), pin(a1, 0.03), pout(a1, 0.02, 0.68), pout(a0, 0.02, 0.68)], 0, None, (0, 1, 0))
    mid = ((math.cos(a0) + math.cos(a1)) / 2, 0, (math.sin(a0) + math.sin(a1)) / 2)
    r.face([pout(a0, 0.02, 0.68), pout(a1, 0.02, 0.68), pout(a1, 0.0), pout(a0, 0.0)], 0, None, mid)
    r.face([pin(a0, 0.0), pin(a1, 0.0), pin(a1, 0.03), pin(a0, 0.03)], 0, None, (-mid[0], 0, -mid[2]))
r.write("pad_rim")

# The pad's arrow: a flat chevron pointing along +z, 0.03 thick.
a = Mesh()
shape = [(-0.14, -0.25), (0.14, -0.25), (0.14, 0.02), (0.3, 0.02), (0.0, 0.32), (-0.3, 0.02), (-0.14, 0.02)]
top = [(x, 0.03, z) for x, z in shape]
bot = [(x, 0.0, z) for x, z in shape]
# Split the concave outline into the shaft and the head, each convex.
for idx in ([0, 1, 2, 6], [3, 4, 5]):
    a.face([top[i] for i in idx], 0, None, (0, 1, 0))
    a.face([bot[i] for i in idx], 0, None, (0, -1, 0))
for i in range(len(shape)):
    j = (i + 1) % len(shape)
    mid = ((shape[i][0] + shape[j][0]) / 2, (shape[i][1] + shape[j][1]) / 2)
    inward = (0, 0.015, 0.05)  # a point inside the arrow
    a.face([bot[i], bot[j], top[j], top[i]], 0, None, sub((mid[0], 0.015, mid[1]), inward))
a.write("pad_arrow")

# The pad's light: an open column round the plate, both faces, v from its foot (0) to its top
# (1), so a fading texture makes it glow at the plate and vanish upwards.
gl = Mesh()
sides, radius, height = 8, 0.66, 0.7
for i in range(sides):
    a0, a1 = math.pi / 8 + 2 * math.pi * i / sides, math.pi / 8 + 2 * math.pi * (i + 1) / sides
    q = [(radius * math.cos(a0), 0.0, radius * math.sin(a0)), (radius * math.cos(a1), 0.0, radius * math.sin(a1)),
         (radius * math.cos(a1), height, radius * math.sin(a1)), (radius * math.cos(a0), height, radius * math.sin(a0))]
    uvs = [(i / sides, 0), ((i + 1) / sides, 0), ((i + 1) / sides, 1), (i / sides, 1)]
    mid = ((math.cos(a0) + math.cos(a1)) / 2, 0, (math.sin(a0) + math.sin(a1)) / 2)
    gl.face(q, 0, uvs, mid)
    gl.face(q, 0, uvs, (-mid[0], 0, -mid[2]))
gl.write("pad_glow")

import mechanism_meshes
mechanism_meshes.write_all()

# Checkpoint gate, in metres from the zone's floor: two slim posts standing just outside a
# 4 m floor (part 0), a lamp band round the middle of each post and a pennant on the right
# one (part 1, the part that lights up once the ball has passed), and the feet and caps
# (part 2). Its base reaches below the floor's top, so it stands beside the floor's edge.
c = Mesh(3)
for x in (-2.2, 2.2):
    c.prism((x, 0), 0.09, -0.8, 2.4, 8)
    c.prism((x, 0), 0.16, -0.8, -0.55, 8, part=2)
    c.prism((x, 0), 0.15, 0.05, 0.2, 8, part=2)
    c.prism((x, 0), 0.14, 2.4, 2.52, 8, part=2, radius_top=0.06)
    c.prism((x, 0), 0.17, 0.9, 1.5, 10, part=1)
    c.prism((x, 0), 0.2, 0.85, 0.9, 10, part=2)
    c.prism((x, 0), 0.2, 1.5, 1.55, 10, part=2)
# The pennant: a flat triangle pointing inwards from the right post, seen from both sides.
for facing in (-1, 1):
    tri = [(2.13, 2.35, 0.0), (2.13, 1.85, 0.0), (1.45, 2.1, 0.0)]
    c.face(tri, 1, [(0, 1), (0, 0), (1, 0.5)], (0, 0, facing))
c.write("checkpoint_gate")
print("ok")
