# The model kit the mesh writers share: a flat-shaded mesh builder and a few 2D shapes.
import json, math, os, struct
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
        text = json.dumps(j, separators=(",", ":")) + "\n"
        with open(os.path.join(A, name + ".json"), "w") as f:
            f.write(text)
        with open(os.path.join(A, name + ".mesh"), "wb") as f:
            f.write(pack(text.encode()))


def source_hash(b):
    """FNV-1a over 64-bit little-endian words, the last padded with zeros (as the game checks it)."""
    h = 0xcbf29ce484222325
    for (w,) in struct.iter_unpack("<Q", b + b"\0" * (-len(b) % 8)):
        h = ((h ^ w) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h

def pack(source):
    """The packed form the game loads instead of the JSON `source` while it is unchanged: the
    numbers as the game reads them from the text (a double rounded to a float)."""
    j = json.loads(source)
    n = len(j["vertices"])
    flags = (1 if "normals" in j else 0) | (2 if "uv" in j else 0) | (4 if "submeshes" in j else 0)
    lists = j["submeshes"] if "submeshes" in j else [j["triangles"]]
    out = [b"TWMESH\0\1", struct.pack("<QQIII", len(source), source_hash(source), n, flags, len(lists))]
    out += [struct.pack("<I", len(l)) for l in lists]
    for key in ("vertices", "normals", "uv"):
        if key in j:
            out += [struct.pack("<%df" % len(v), *v) for v in j[key]]
    out += [struct.pack("<%di" % len(l), *l) for l in lists]
    return b"".join(out)


def decal(m, pts, origin, u, v, n, part, lift=0.004):
    """A flat convex polygon drawn on a plane: 2D points along u and v from origin, lifted along n."""
    o = tuple(origin[i] + n[i] * lift for i in range(3))
    m.face([tuple(o[i] + u[i] * x + v[i] * y for i in range(3)) for x, y in pts], part, None, n)

def ring2d(r_in, r_out, sides=20):
    """A flat ring as convex quads (lists of 2D points)."""
    out = []
    for i in range(sides):
        a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
        out.append([(r_in * math.cos(a0), r_in * math.sin(a0)), (r_out * math.cos(a0), r_out * math.sin(a0)),
                    (r_out * math.cos(a1), r_out * math.sin(a1)), (r_in * math.cos(a1), r_in * math.sin(a1))])
    return out

def disc2d(r, sides=16, cx=0.0, cy=0.0):
    return [(cx + r * math.cos(2 * math.pi * i / sides), cy + r * math.sin(2 * math.pi * i / sides)) for i in range(sides)]

def tap_mark(m, origin, u, v, n, part, scale=1.0):
    """The tap sign on every tap-driven piece: a ring round a dot, like a finger's ripple."""
    for q in ring2d(0.3 * scale, 0.42 * scale):
        decal(m, q, origin, u, v, n, part)
    decal(m, disc2d(0.15 * scale), origin, u, v, n, part)

def up_chevron(w=0.17, h=0.1, dx=0.085, dy=0.1):
    """A "^" of two convex arms, apex at (0, h)."""
    return [[(-w, -h), (-w + dx, -h), (0, h - dy), (0, h)], [(w, -h), (0, h), (0, h - dy), (w - dx, -h)]]

def prism_along(m, axis, centre, radius, a0, a1, sides=8, part=0, caps=True):
    """A prism whose axis runs along x (0) or z (2) through `centre` (3D), from a0 to a1 on that axis."""
    ring = []
    for i in range(sides):
        ang = math.pi / sides + 2 * math.pi * i / sides
        c, s_ = radius * math.cos(ang), radius * math.sin(ang)
        ring.append((c, s_))
    def pt(k, a):
        x, y = ring[k]
        if axis == 0: return (a, centre[1] + x, centre[2] + y)
        return (centre[0] + x, centre[1] + y, a)
    for i in range(sides):
        j = (i + 1) % sides
        f = [pt(i, a0), pt(j, a0), pt(j, a1), pt(i, a1)]
        mid = tuple(sum(p[k] for p in f) / 4 for k in range(3))
        axis_pt = list(mid); axis_pt[1] = centre[1]
        if axis == 0: axis_pt[2] = centre[2]
        else: axis_pt[0] = centre[0]
        m.face(f, part, None, sub(mid, tuple(axis_pt)))
    if caps:
        for a, d in ((a0, -1), (a1, 1)):
            out = (d, 0, 0) if axis == 0 else (0, 0, d)
            m.face([pt(i, a) for i in range(sides)], part, None, out)

def chequer(m, x0, x1, y0, y1, z, cols, rows, light, dark, wave=0.0, both=True, facing=-1):
    """A grid of squares in alternating parts, facing -z (`facing` 1: +z), both ways with `both`."""
    pt = lambda i, k: (x0 + (x1 - x0) * i / cols, y0 + (y1 - y0) * k / rows, z + wave * math.sin(i / cols * 2 * math.pi * 1.2))
    for i in range(cols):
        for k in range(rows):
            q = [pt(i, k), pt(i + 1, k), pt(i + 1, k + 1), pt(i, k + 1)]
            part = light if (i + k) % 2 == 0 else dark
            m.face(q, part, [(0, 0), (1, 0), (1, 1), (0, 1)], (0, 0, facing))
            if both: m.face(q, part, [(0, 0), (1, 0), (1, 1), (0, 1)], (0, 0, -facing))

