# Writes the level-piece templates (balls, pads, finish, pit, hazard, floors) and their materials.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui import dump
from skins import SKINS, COUNT, material
A = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

def visual(mesh, material):
    return [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": [material]}]

# One ball per skin. Light, so a pad's force reads directly as launch speed (m/s).
def trail(skin):
    # Every ball leaves a short trail of soft dots when fast; some skins a long coloured one early.
    if "trail" not in skin:
        return [{"type": "ParticleSystem", "playOnAwake": False, "looping": True, "duration": 1,
                 "emissionRate": 0, "startLifetime": 0.35, "startSpeed": 0.1, "coneAngle": 180, "startSize": 0.42, "endSize": 0.05,
                 "startColor": [1, 1, 1, 0.55], "endColor": [1, 0.95, 0.8, 0], "maxParticles": 60},
                {"type": "speedTrail"}]
    start, end = skin["trail"]
    return [{"type": "ParticleSystem", "playOnAwake": False, "looping": True, "duration": 1,
             "emissionRate": 0, "startLifetime": 0.6, "startSpeed": 0.15, "coneAngle": 180, "startSize": 0.5, "endSize": 0.08,
             "startColor": start, "endColor": end, "maxParticles": 140},
            {"type": "speedTrail", "minSpeed": 2.0, "ratePerSpeed": 20, "maxRate": 140}]

for n in range(1, COUNT + 1):
    skin = SKINS[n - 1]
    dump(A + "/materials/ball_skin_%d.json" % n, material(n))
    children = [
        # The ball's shadow: its own mesh flattened onto the ground by the planar-shadow material.
        {"name": "Shadow", "components": visual("sphere", "planar_shadow") + [{"type": "PlanarShadow2", "planeHeight": 0.01}]},
        {"name": "Trail", "components": trail(skin)}]
    if "halo" in skin:
        # A soft light round a glowing ball, riding with it.
        children.append({"name": "Halo", "components": [{"type": "ParticleSystem", "playOnAwake": True, "looping": True,
            "duration": 1, "emissionRate": 6, "startLifetime": 0.8, "startSpeed": 0, "coneAngle": 0, "startSize": 1.0,
            "endSize": 1.5, "startColor": skin["halo"], "endColor": skin["halo"][:3] + [0], "maxParticles": 12,
            "simulateInWorldSpace": False}]})
    dump(A + "/templates/ball_%d.json" % n, {"object": {
        "name": "ball", "tag": "Player", "scale": [0.6, 0.6, 0.6],
        "components": visual("sphere", "ball_skin_%d" % n) + [
            {"type": "Rigidbody", "mass": 0.1, "drag": 0.02, "angularDrag": 0.05, "maxAngularVelocity": 60},
            {"type": "SphereCollider", "radius": 0.5, "material": {"friction": 0.5, "bounciness": 0.15}},
            {"type": "AudioSource", "clip": "tap", "playOnAwake": False, "volume": 0.8},
            {"type": "ballScript"}, {"type": "ball_rotation"}],
        "children": children}})

# A static block: floors, walls, ramps. Scale it in the scene; its tiles keep their size.
dump(A + "/templates/block.json", {"object": {"name": "block",
    "components": visual("cube", "tile_stone") + [{"type": "BoxCollider"}, {"type": "scale_tile_map"}]}})
dump(A + "/templates/floor.json", {"object": {"name": "floor",
    "components": visual("cube", "tile_grass") + [{"type": "BoxCollider", "material": {"friction": 0.7}}, {"type": "scale_tile_map"}]}})
dump(A + "/templates/ice.json", {"object": {"name": "ice",
    "components": visual("cube", "tile_ice") + [{"type": "BoxCollider", "material": {"friction": 0.05}}, {"type": "scale_tile_map"}]}})

# Punch pad: a trigger volume on a flat plate; forwardPoint sets the launch direction. Levels
# turn "Arrow" towards where the pad throws and may recolour "Plate".
dump(A + "/templates/pad.json", {"object": {"name": "pad",
    "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.2, 0.8, 1.2], "center": [0, 0.1, 0]},
                   {"type": "velocityPunch", "force": 8, "forwardPoint": "pad/forwardPoint"},
                   {"type": "AudioSource", "clip": "pad_fire", "playOnAwake": False, "volume": 0.7},
                   # Lit while a tap would throw: holding the ball, or (no magnet) with it passing over.
                   {"type": "padGlow", "glow": "pad/Glow", "rim": "pad/Rim", "litRim": "pad_rim_lit",
                    "looseGlow": "pad_glow_loose", "looseLitRim": "pad_rim_lit_loose"}],
    "children": [
        {"name": "Plate", "position": [0, -0.3, 0], "components": visual("pad_plate", "pad")},
        {"name": "Rim", "position": [0, -0.3, 0], "components": visual("pad_rim", "pad_rim")},
        {"name": "Arrow", "position": [0, -0.275, 0.3], "components": visual("pad_arrow", "pad_arrow")},
        {"name": "Glow", "active": False, "position": [0, -0.29, 0], "components": visual("pad_glow", "pad_glow")},
        {"name": "forwardPoint", "position": [0, 1, 1]},
        # A puff of air when the pad throws.
        {"name": "Puff", "position": [0, -0.25, 0], "components": [{"type": "ParticleSystem", "playOnAwake": False,
            "looping": False, "duration": 0.1, "burstCount": 22, "emissionRate": 0, "startLifetime": 0.45, "startSpeed": 2.6,
            "coneAngle": 85, "startSize": 0.22, "endSize": 0.55, "startColor": [1, 1, 1, 0.75], "endColor": [0.85, 0.92, 1, 0],
            "gravityModifier": -0.15}]}]}})

# The finish: touching the block wins. Levels scale the block (2.2, 1, 2.2); the gate (with
# its flag facing the camera behind the course) undoes that so it keeps its own shape.
FINISH_SCALE = 2.2
unscale = [round(1 / FINISH_SCALE, 5), 1, round(1 / FINISH_SCALE, 5)]
dump(A + "/templates/finish_effect.json", {"object": {"name": "finish_effect", "components": [
    {"type": "ParticleSystem", "playOnAwake": True, "burstCount": 60, "duration": 0.2, "looping": False,
     "startLifetime": 1.2, "startSpeed": 5, "coneAngle": 70, "startSize": 0.18, "endSize": 0.05,
     "startColor": [1, 0.85, 0.3, 1], "endColor": [1, 0.4, 0.7, 0], "gravityModifier": 0.8}]}})
dump(A + "/templates/finish.json", {"object": {"name": "finish",
    "components": visual("cube", "finish") + [{"type": "BoxCollider"},
                  {"type": "finishScript", "templateEffectOnFinish": {"template": "finish_effect"}}],
    "children": [
        {"name": "Gate", "position": [0, -0.5, 0], "scale": unscale,
         "components": [{"type": "MeshFilter", "mesh": "finish_gate"},
                        {"type": "MeshRenderer", "materials": ["gate_post", "gold", "chequer_light", "chequer_dark"]}]},
        # A beam of light rising from the finish, seen from the start through the haze.
        {"name": "Beacon", "position": [0, -0.5, 0], "scale": [round(1.3 / FINISH_SCALE, 5), 26, round(1.3 / FINISH_SCALE, 5)],
         "components": visual("pad_glow", "finish_beacon")}]}})

# Game over: the pit floor loses at the next frame; a hazard shows the boom picture first.
# The pit is an unseen floor far below: a ball that falls off the course drops out of sight.
dump(A + "/templates/pit.json", {"object": {"name": "pit",
    "components": [{"type": "BoxCollider"}, {"type": "gameOver", "addYoba": False}]}})
# A hazard is a bed of spikes over its whole box, whatever the level scales it to.
dump(A + "/templates/hazard.json", {"object": {"name": "hazard",
    "components": [{"type": "BoxCollider"}, {"type": "gameOver", "addYoba": True}],
    "children": [{"name": "Spikes", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer", "materials": ["hazard", "spike_steel"]},
                                                   {"type": "spikeShape"}]}]}})

# The ball maker with every skin.
dump(A + "/templates/ball_maker.json", {"object": {"name": "BallMaker", "components": [
    {"type": "ballMaterialSetter", "templateArray": [{"template": "ball_%d" % n} for n in range(1, COUNT + 1)]}]}})

# ---- moving mechanisms: each moving part carries a kinematic body, so it carries and pushes the ball ----
KINEMATIC = {"type": "Rigidbody", "isKinematic": True, "useGravity": False}

def part(name, pos, scale, material, collider=True, mesh="cube", rot=None, extra=()):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": visual(mesh, material) + ([{"type": "BoxCollider"}] if collider else []) + list(extra)}
    if rot: o["rotation"] = list(rot)
    return o

def solid(name, pos, scale):
    # A collider the ball meets; the piece's model draws it.
    return {"name": name, "position": list(pos), "scale": list(scale), "components": [{"type": "BoxCollider"}]}

def model(name, mesh, materials, pos=(0, 0, 0)):
    return {"name": name, "position": list(pos), "components": [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": list(materials)}]}

def chevron(name, pos, size=0.5, rot=(0, 0, 0), material="chevron", depth=0.04):
    # A ">"-shaped mark of two bars, pointing along local +z; rot turns it.
    bar = [size * 0.75, 0.03, size * 0.16]
    return {"name": name, "position": list(pos), "rotation": list(rot), "children": [
        {"name": "L", "position": [-size * 0.25, 0, 0], "rotation": [0, 45, 0], "scale": bar, "components": visual("cube", material)},
        {"name": "R", "position": [size * 0.25, 0, 0], "rotation": [0, -45, 0], "scale": bar, "components": visual("cube", material)}]}

# Platform: a deck that slides along its up axis and reverses on every tap; the chevrons on its
# sides point the way it travels, the tap sign on top says a tap moves it.
dump(A + "/templates/platform.json", {"object": {"name": "platform",
    "components": [KINEMATIC, {"type": "BoxCollider", "size": [2.5, 0.3, 2.5], "material": {"friction": 0.8}},
                   {"type": "platform", "distance": 2, "speed": 1},
                   {"type": "AudioSource", "clip": "platform", "playOnAwake": False, "volume": 0.5}],
    "children": [model("Deck", "platform_deck", ["platform", "platform_top", "chevron"]),
                 # Faint rails along its whole travel and the deck's outline at the far end.
                 {"name": "Guide", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer", "materials": ["platform_guide"]},
                                                  {"type": "platformGuide"}]}]}})

# Flip bridge: a plank on a hinge that turns over by half a turn on a tap ("flip" controller,
# bool playForeward). Taps write true, false, true... (playOnAwake false: the first tap flips).
dump(A + "/templates/flip_bridge.json", {"object": {"name": "flip_bridge",
    "components": [{"type": "playOnClick", "playOnAwake": False, "animator": "flip_bridge/Hinge"},
                   {"type": "AudioSource", "clip": "flip", "playOnAwake": False, "volume": 0.7}],
    "children": [
        part("Post", (0, -0.6, 0), (0.3, 1.2, 0.3), "hinge"),
        {"name": "Hinge", "components": [KINEMATIC, {"type": "Animator", "controller": "flip"}], "children": [
            solid("Plank", (1.5, -0.08, 0), (3.0, 0.16, 3.0)),
            model("Boards", "flip_plank", ["flip", "hinge", "chevron"], (1.5, -0.08, 0))]}]}})

# Catapult: a static base and an arm on a hinge; its "catapult" controller waits 1.5 s in
# "startState", then throws (the arm turns 70 degrees up in 0.15 s). A restart puts it back.
dump(A + "/templates/catapult.json", {"object": {"name": "catapult",
    "components": [{"type": "katapulta", "animControll": "catapult/Arm"},
                   {"type": "AudioSource", "clip": "catapult", "playOnAwake": False, "volume": 0.8}],
    "children": [
        solid("Base", (0, 0.2, 0), (1.6, 0.4, 1.2)),
        model("Frame", "catapult_base", ["catapult_base"]),
        {"name": "Arm", "position": [0, 0.5, 0], "components": [KINEMATIC, {"type": "Animator", "controller": "catapult"}], "children": [
            solid("Spoon", (0, 0, 1.3), (1.3, 0.12, 2.6)),
            solid("LipFar", (0, 0.17, 2.55), (1.3, 0.34, 0.1)),
            solid("LipNear", (0, 0.12, 1.55), (1.3, 0.24, 0.1)),
            solid("SideL", (-0.6, 0.15, 2.05), (0.1, 0.3, 1.0)),
            solid("SideR", (0.6, 0.15, 2.05), (0.1, 0.3, 1.0)),
            model("Beam", "catapult_arm", ["catapult_wood", "catapult_arm"])]}]}})

# Swinging rope: a weight on a cord that swings about the mount's X axis between 0 (hanging
# down) and xDegree; tilt the mount to centre the swing.
dump(A + "/templates/rope.json", {"object": {"name": "rope",
    "children": [
        part("Beam", (0, 0.1, 0), (0.5, 0.2, 0.5), "iron", collider=False),
        {"name": "Swing", "components": [KINEMATIC, {"type": "kvazi_rope", "xDegree": 90, "speed": 1}], "children": [
            model("Cord", "rope_cord", ["rope", "rope_alt"]),
            {"name": "Bob", "position": [0, -3.0, 0], "scale": [0.9, 0.9, 0.9],
             "components": visual("sphere", "rope_bob") + [{"type": "SphereCollider", "radius": 0.5, "material": {"bounciness": 0.3}}],
             "children": [model("Fittings", "rope_fittings", ["brass"])]}]}]}})

# Pass-once box: glass the ball rolls through; once the ball has left it, it turns solid and red.
dump(A + "/templates/pass_once_box.json", {"object": {"name": "pass_once_box",
    "components": visual("cube", "box_open") + [{"type": "BoxCollider", "isTrigger": True},
                  {"type": "negativeBoxScript", "materialAfterCollision": "box_closed"},
                  {"type": "AudioSource", "clip": "box", "playOnAwake": False, "volume": 0.8}],
    # Its frame and marks: an open doorway with a "1" (pass once), a cross once closed.
    "children": [{"name": "Dress", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer", "materials": ["box_frame", "chevron"]},
                                                  {"type": "boxDress"}]}]}})

# Speed strip: a floor tile with bright chevrons that speeds up whatever first touches it.
dump(A + "/templates/speed_strip.json", {"object": {"name": "speed_strip",
    "components": visual("cube", "speed") + [{"type": "BoxCollider", "material": {"friction": 0.5}}, {"type": "speedMaterial", "Force": 15},
                  {"type": "scale_tile_map"}, {"type": "uvScroll", "speed": [0, 1.6]},
                  {"type": "AudioSource", "clip": "boost", "playOnAwake": False, "volume": 0.7}]}})

# Visibility zone: its box (the object's scale) hides the skinned meshes inside it; the ball
# passing an enabler shows them, a disabler hides them again.
dump(A + "/templates/visibility_zone.json", {"object": {"name": "visibility_zone",
    "components": [{"type": "visibleDetectorScript"}]}})
# The gate's sign: an open eye shows, a struck-through eye hides.
for kind, material, sign in (("enabler", "zone_enabler", "show"), ("disabler", "zone_disabler", "hide")):
    dump(A + "/templates/zone_%s.json" % kind, {"object": {"name": "zone_" + kind,
        "components": [{"type": "BoxCollider", "isTrigger": True, "size": [3, 2, 0.6], "center": [0, 1, 0]}, {"type": kind},
                       {"type": "AudioSource", "clip": "zone_on" if kind == "enabler" else "zone_off", "playOnAwake": False, "volume": 0.6}],
        "children": [model("Gate", "zone_gate_" + sign, [material, "chevron"])]}})
# A block the zone can hide: drawn by a skinned renderer, solid either way.
dump(A + "/templates/ghost_block.json", {"object": {"name": "ghost_block",
    "components": [{"type": "SkinnedMeshRenderer", "mesh": "cube", "materials": ["ghost"]}, {"type": "BoxCollider"}]}})

# Level start: the generator copies the ball maker onto its marker before the first frame.
dump(A + "/templates/level_start.json", {"object": {"name": "level_start",
    "components": [{"type": "level_GENERATOR", "startObj": "level_start/StartMarker", "startObjTemplate": {"template": "ball_maker"}}],
    "children": [{"name": "StartMarker", "position": [0, 0.5, 0]},
                 part("Disc", (0, 0.02, 0), (1.2, 0.02, 1.2), "start_marker", collider=False, mesh="cylinder")]}})

# Checkpoint zone: a gate the ball rolls through. Its own position is where a return to the
# checkpoint puts the ball, so the object sits a ball's radius above the floor (levels.py's
# checkpoint() does that) and the gate and the volume reach down from there. The gate's lamps
# (material slot 1) are grey until the ball has passed and glow green from then on.
CP_LIFT = 0.32
dump(A + "/templates/checkpoint_zone.json", {"object": {"name": "checkpoint_zone",
    "components": [{"type": "BoxCollider", "isTrigger": True, "size": [4.2, 2.6, 0.8], "center": [0, 1.3 - CP_LIFT, 0]},
                   {"type": "checkZone", "indicatorRef": "checkpoint_zone/Indicator"}],
    "children": [{"name": "Indicator", "position": [0, -CP_LIFT, 0], "components": [
        {"type": "MeshFilter", "mesh": "checkpoint_gate"},
        {"type": "MeshRenderer", "materials": ["checkpoint_post", "checkpoint_off", "checkpoint_trim"]},
        {"type": "checkIndicatorScript", "diactivMat": "checkpoint_off", "activMat": "checkpoint_on"}]}]}})
dump(A + "/materials/checkpoint_off.json", {"shader": "lit", "color": [0.42, 0.44, 0.52, 1]})
dump(A + "/materials/checkpoint_on.json", {"shader": "unlit", "color": [0.4, 1.0, 0.5, 1]})
dump(A + "/materials/checkpoint_post.json", {"shader": "lit", "color": [0.95, 0.96, 0.98, 1], "floats": {"glossiness": 0.5, "rim": 0.15}})
dump(A + "/materials/checkpoint_trim.json", {"shader": "lit", "color": [0.3, 0.34, 0.45, 1]})

# Tap hint zone: an unseen volume; the ball entering it freezes the game under a dimmed
# backdrop with a tapping hand until the player taps. Its canvas sits under the HUD: the
# level dims, the HUD's buttons stay bright and usable (a pause during the hint shows over it).
HINT = "tap_hint_zone/Hint/"
def hint_rect(pos, size, anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": [0.5, 0.5],
            "anchoredPosition": list(pos), "sizeDelta": list(size)}
dump(A + "/templates/tap_hint_zone.json", {"object": {"name": "tap_hint_zone",
    "components": [{"type": "BoxCollider", "isTrigger": True, "size": [4, 2, 1], "center": [0, 1, 0]},
                   {"type": "tapTrigger", "tapAnimScriptRef": HINT + "Hand"}],
    "children": [{"name": "Hint", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                                                 "sortingOrder": -1}],
        "children": [
            {"name": "Backdrop", "active": False, "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                 "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                {"type": "Image", "color": [0.08, 0.1, 0.18, 0.5], "raycastTarget": False}],
             "children": [{"name": "Ripple", "components": [hint_rect((200, -120), (190, 190)),
                 {"type": "Image", "color": [1, 1, 1, 0.8], "sprite": "hint_ring", "raycastTarget": False},
                 {"type": "Animator", "controller": "tap_ripple", "updateMode": "unscaledTime"}]}]},
            {"name": "Hand", "components": [hint_rect((214, -214), (220, 220)),
                {"type": "Image", "color": [1, 1, 1, 1], "sprite": "hint_hand", "raycastTarget": False},
                {"type": "Animator", "controller": "tap_hint", "updateMode": "unscaledTime"},
                {"type": "tapAnimScript", "anim": HINT + "Hand", "matovayaPanel": HINT + "Backdrop"}]}]}]}})
# The hand and its ring sit below and right of the screen's centre, where the camera keeps
# the ball, so the ball stays in sight. The hand ("tap_hint", written by hand in assets/animators/) taps in a loop from "PlayAnim"
# on and the ring spreads under its finger; both run in unscaled time.
dump(A + "/animators/tap_ripple.json", {
    "parameters": [],
    "clips": {"ripple": {"tracks": [
        {"property": "localScale", "relative": True, "keys": [[0, [0.3, 0.3, 1]], [0.3, [0.3, 0.3, 1]], [0.9, [1.2, 1.2, 1]], [1.0, [1.2, 1.2, 1]]]},
        {"component": "Image", "property": "alpha", "keys": [[0, 0], [0.3, 0.9], [0.9, 0], [1.0, 0]]}]}},
    "layers": [{"name": "Base Layer", "defaultState": "ripple", "states": [{"name": "ripple", "clip": "ripple", "loop": True}],
                "transitions": []}]})

for name, color in (("platform", [0.98, 0.62, 0.25, 1]), ("platform_top", [1.0, 0.78, 0.45, 1]), ("chevron", [1, 1, 1, 1]),
                    ("flip", [0.98, 0.85, 0.3, 1]), ("hinge", [0.35, 0.35, 0.42, 1]),
                    ("catapult_wood", [0.8, 0.58, 0.36, 1]), ("rope_alt", [0.62, 0.5, 0.32, 1]),
                    ("catapult_base", [0.55, 0.38, 0.25, 1]), ("catapult_arm", [0.85, 0.3, 0.28, 1]),
                    ("rope", [0.8, 0.68, 0.45, 1]), ("rope_bob", [0.6, 0.62, 0.7, 1]),
                    ("box_closed", [0.85, 0.3, 0.3, 1]), ("box_frame", [0.6, 0.14, 0.18, 1]),
                    ("speed_chevron", [1, 0.92, 0.3, 1]),
                    ("zone_enabler", [0.35, 0.85, 0.45, 1]), ("zone_disabler", [0.9, 0.35, 0.4, 1]),
                    ("ghost", [0.7, 0.55, 0.95, 1]), ("start_marker", [0.95, 0.45, 0.8, 1])):
    dump(A + "/materials/%s.json" % name, {"shader": "lit", "color": color})
# A hazard's core wears warning stripes (one repeat a unit: the spike builder's coordinates are metres).
dump(A + "/materials/hazard.json", {"shader": "lit", "color": [1, 1, 1, 1], "mainTexture": "tile_hazard"})
dump(A + "/materials/speed.json", {"shader": "lit", "color": [1, 1, 1, 1], "mainTexture": "tile_speed"})
dump(A + "/materials/platform_guide.json", {"shader": "unlit", "color": [1.0, 0.93, 0.8, 0.45], "transparent": True})
dump(A + "/materials/finish_beacon.json", {"shader": "unlit", "color": [1.0, 0.88, 0.45, 0.3], "mainTexture": "glow_fade", "transparent": True})
# The pad's lights: unlit, so they read as glowing in any light.
for name, color in (("pad_glow", [0.55, 0.9, 1.0, 0.8]), ("pad_glow_loose", [0.9, 0.6, 1.0, 0.85])):
    dump(A + "/materials/%s.json" % name, {"shader": "unlit", "color": color, "mainTexture": "glow_fade", "transparent": True})
for name, color in (("pad_rim_lit", [0.75, 0.97, 1.0, 1]), ("pad_rim_lit_loose", [0.97, 0.8, 1.0, 1])):
    dump(A + "/materials/%s.json" % name, {"shader": "unlit", "color": color})
dump(A + "/materials/box_open.json", {"shader": "lit", "color": [0.6, 0.85, 1.0, 0.35], "transparent": True})

for name, color in (("pad", [0.36, 0.62, 0.95, 1]), ("pad_loose", [0.62, 0.45, 0.95, 1]), ("pad_arrow", [1, 1, 1, 1]),
                    ("pad_rim", [0.95, 0.96, 1, 1]), ("pit", [0.35, 0.3, 0.45, 1]),
                    ("gate_post", [0.96, 0.96, 0.98, 1]), ("chequer_light", [0.98, 0.98, 0.98, 1]), ("chequer_dark", [0.16, 0.17, 0.22, 1])):
    dump(A + "/materials/%s.json" % name, {"shader": "lit", "color": color})
for name, color, gloss in (("spike_steel", [0.86, 0.88, 0.93, 1], 0.85), ("gold", [1.0, 0.76, 0.22, 1], 0.7),
                           ("iron", [0.33, 0.34, 0.4, 1], 0.6), ("brass", [0.9, 0.7, 0.32, 1], 0.7)):
    dump(A + "/materials/%s.json" % name, {"shader": "lit", "color": color, "floats": {"glossiness": gloss, "rim": 0.2}})
print("ok")
