# The ball skins, in id order (skin 1 is the starting one). tools/make_textures draws each
# one's surface map (ball_tex_N) and market picture (ball_skin_N) in the same order.
# gloss/rim: the lit material's highlight and edge light; emission: how much the ball glows
# in its own colour; trail: the colours of its speed trail, start and end (a strong,
# early one); halo: the colour of a soft glow round it.
SKINS = [
    dict(name="sunny"),
    dict(name="beach"),
    dict(name="polka"),
    dict(name="checker", gloss=0.25),
    dict(name="marble", gloss=0.85, rim=0.3),
    dict(name="tennis", gloss=0.05, rim=0.35),
    dict(name="melon", gloss=0.4),
    dict(name="galaxy", emission=0.25, trail=([0.75, 0.6, 1, 0.8], [0.3, 0.3, 0.9, 0])),
    dict(name="candy", gloss=0.9),
    dict(name="mint"),
    dict(name="chrome", gloss=1.0, rim=0.6),
    dict(name="gold", gloss=0.95, rim=0.45),
    dict(name="lava", gloss=0.2, emission=0.55, trail=([1, 0.8, 0.3, 0.9], [1, 0.2, 0.05, 0]),
         halo=[1, 0.5, 0.15, 0.14]),
    dict(name="neon", gloss=0.6, emission=0.7, trail=([0.45, 1, 1, 0.85], [0.2, 0.4, 1, 0]),
         halo=[0.35, 0.95, 1, 0.14]),
    dict(name="rainbow", gloss=0.7, trail=([1, 0.55, 0.75, 0.9], [0.55, 0.75, 1, 0])),
]
COUNT = len(SKINS)
PRICE = 1  # stars a skin costs; the star counters of the menu and of every level use the same

def material(n):
    s = SKINS[n - 1]
    floats = {"glossiness": s.get("gloss", 0.55), "rim": s.get("rim", 0.25)}
    if "emission" in s: floats["emission"] = s["emission"]
    return {"shader": "lit", "mainTexture": "ball_tex_%d" % n, "floats": floats}
