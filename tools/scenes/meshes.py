# Writes the level pieces' models to assets/meshes/: flat-shaded, toy-like shapes built from
# prisms and slabs. Front faces wind clockwise seen from outside, as the renderer expects;
# each face is written with its own vertices so its normal stays sharp.
import json, math, os
A = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "meshes")

def sub(a, b): return (a[0]-b[0], a[1]-b[1], a[2]-b[2])
def cross(a, b): return (a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0])
def dot(a, b): return a[0]*b[0]+a[1]*b[1]+a[2]*b[2]
def norm(a):
    l = math.sqrt(dot(a, a)) or 1.0
    return (a[0]/l, a[1]/l, a[2]/l)

class Mesh:
    def __init__(self, parts=1):
        self.v, self.n, self.uv = [], [], []
        self.subs = [[] for _ in range(parts)]

    def face(self, pts, part=0, uvs=None, outward=None):
        """A flat convex polygon; `outward` (a point inside the solid, or a direction) fixes its side."""
        n = norm(cross(sub(pts[1], pts[0]), sub(pts[2], pts[0])))
        if outward is not None and dot(n, outward) < 0:
            pts = pts[::-1]
            uvs = uvs[::-1] if uvs else None
            n = (-n[0], -n[1], -n[2])
        base = len(self.v)
        for i, p in enumerate(pts):
            self.v.append([round(c, 5) for c in p])
            self.n.append([round(c, 5) for c in n])
            self.uv.append(list(uvs[i]) if uvs else [p[0], p[2]])
        for i in range(1, len(pts) - 1):
            self.subs[part] += [base, base + i, base + i + 1]

    def box(self, lo, hi, part=0, uv_scale=1.0):
        x0, y0, z0 = lo; x1, y1, z1 = hi
        c = ((x0+x1)/2, (y0+y1)/2, (z0+z1)/2)
        faces = [
            [(x0,y0,z1),(x1,y0,z1),(x1,y1,z1),(x0,y1,z1)], [(x0,y0,z0),(x0,y1,z0),(x1,y1,z0),(x1,y0,z0)],
            [(x0,y1,z0),(x0,y1,z1),(x1,y1,z1),(x1,y1,z0)], [(x0,y0,z0),(x1,y0,z0),(x1,y0,z1),(x0,y0,z1)],
            [(x1,y0,z0),(x1,y1,z0),(x1,y1,z1),(x1,y0,z1)], [(x0,y0,z0),(x0,y0,z1),(x0,y1,z1),(x0,y1,z0)]]
        for f in faces:
            n = norm(cross(sub(f[1], f[0]), sub(f[2], f[0])))
            # Texture across the face's own plane, one repeat per uv_scale units.
            ax = [i for i in range(3) if abs(n[i]) < 0.5]
            uvs = [(p[ax[0]]/uv_scale, p[ax[1]]/uv_scale) for p in f]
            centre = tuple(sum(p[i] for p in f)/4 for i in range(3))
            self.face(f, part, uvs, sub(centre, c))

    def prism(self, centre, radius, y0, y1, sides=8, part=0, top=True, radius_top=None, phase=None):
        """An upright prism (a cone with radius_top 0) around `centre` (x, z)."""
        rt = radius if radius_top is None else radius_top
        ph = math.pi / sides if phase is None else phase
        ring = lambda r, y: [(centre[0] + r*math.cos(ph + 2*math.pi*i/sides), y, centre[1] + r*math.sin(ph + 2*math.pi*i/sides)) for i in range(sides)]
        lo, hi = ring(radius, y0), ring(rt, y1)
        axis_mid = (centre[0], (y0+y1)/2, centre[1])
        for i in range(sides):
            j = (i + 1) % sides
            if rt > 1e-6:
                f = [lo[i], lo[j], hi[j], hi[i]]
            else:
                f = [lo[i], lo[j], (centre[0], y1, centre[1])]
            mid = tuple(sum(p[k] for p in f)/len(f) for k in range(3))
            u0, u1 = i / sides, (i + 1) / sides
            uvs = [(u0, 0), (u1, 0), (u1, 1), (u0, 1)][:len(f)]
            self.face(f, part, uvs, sub(mid, axis_mid))
        if top and rt > 1e-6:
            self.face(hi, part, [(p[0], p[2]) for p in hi], (0, 1, 0))

    def write(self, name):
        j = {"vertices": self.v, "normals": self.n, "uv": [[round(a, 5), round(b, 5)] for a, b in self.uv]}
        if len(self.subs) == 1: j["triangles"] = self.subs[0]
        else: j["submeshes"] = self.subs
        with open(os.path.join(A, name + ".json"), "w") as f:
            json.dump(j, f, separators=(",", ":"))
            f.write("\n")

def chequer(m, x0, x1, y0, y1, z, cols, rows, light, dark, wave=0.0, both=True, facing=-1):
    """A grid of squares in alternating parts, facing -z (`facing` 1: +z), both ways with `both`."""
    pt = lambda i, k: (x0 + (x1 - x0) * i / cols, y0 + (y1 - y0) * k / rows, z + wave * math.sin(i / cols * 2 * math.pi * 1.2))
    for i in range(cols):
        for k in range(rows):
            q = [pt(i, k), pt(i + 1, k), pt(i + 1, k + 1), pt(i, k + 1)]
            part = light if (i + k) % 2 == 0 else dark
            m.face(q, part, [(0, 0), (1, 0), (1, 1), (0, 1)], (0, 0, facing))
            if both: m.face(q, part, [(0, 0), (1, 0), (1, 1), (0, 1)], (0, 0, -facing))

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
print("ok")
