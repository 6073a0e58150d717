# Writes the level-piece templates (balls, pads, finish, pit, hazard, floors) and their materials.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui import dump
A = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

def visual(mesh, material):
    return [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": [material]}]

# One ball per skin. Light, so a pad's force reads directly as launch speed (m/s).
for n in range(1, 11):
    dump(A + "/templates/ball_%d.json" % n, {"object": {
        "name": "ball", "tag": "Player", "scale": [0.6, 0.6, 0.6],
        "components": visual("sphere", "ball_skin_%d" % n) + [
            {"type": "Rigidbody", "mass": 0.1, "drag": 0.02, "angularDrag": 0.05, "maxAngularVelocity": 60},
            {"type": "SphereCollider", "radius": 0.5, "material": {"friction": 0.5, "bounciness": 0.15}},
            {"type": "AudioSource", "clip": "tap", "playOnAwake": False, "volume": 0.8},
            {"type": "ballScript"}, {"type": "ball_rotation"}],
        # The ball's shadow: its own mesh flattened onto the ground by the planar-shadow material.
        "children": [{"name": "Shadow", "components": visual("sphere", "planar_shadow") + [
            {"type": "PlanarShadow2", "planeHeight": 0.01}]},
            # A short trail of soft dots behind a fast ball.
            {"name": "Trail", "components": [{"type": "ParticleSystem", "playOnAwake": False, "looping": True, "duration": 1,
                "emissionRate": 0, "startLifetime": 0.35, "startSpeed": 0.1, "coneAngle": 180, "startSize": 0.42, "endSize": 0.05,
                "startColor": [1, 1, 1, 0.55], "endColor": [1, 0.95, 0.8, 0], "maxParticles": 60},
                {"type": "speedTrail"}]}]}})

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
                   {"type": "AudioSource", "clip": "pad_fire", "playOnAwake": False, "volume": 0.7}],
    "children": [
        {"name": "Plate", "position": [0, -0.3, 0], "components": visual("pad_plate", "pad")},
        {"name": "Rim", "position": [0, -0.3, 0], "components": visual("pad_rim", "pad_rim")},
        {"name": "Arrow", "position": [0, -0.275, 0.3], "components": visual("pad_arrow", "pad_arrow")},
        {"name": "forwardPoint", "position": [0, 1, 1]},
        # A puff of air when the pad throws.
        {"name": "Puff", "position": [0, -0.25, 0], "components": [{"type": "ParticleSystem", "playOnAwake": False,
            "looping": False, "duration": 0.1, "burstCount": 22, "emissionRate": 0, "startLifetime": 0.45, "startSpeed": 2.6,
            "coneAngle": 85, "startSize": 0.22, "endSize": 0.55, "startColor": [1, 1, 1, 0.75], "endColor": [0.85, 0.92, 1, 0],
            "gravityModifier": -0.15}]}]}})

# The finish: touching the block wins. Levels scale the block (2.2, 1, 2.2); the gate and the
# flag undo that so they keep their own shape. The flag faces the camera behind the course.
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
        {"name": "Flag", "position": [round(1.45 / FINISH_SCALE, 5), 2.36, 0], "scale": unscale,
         "components": [{"type": "MeshFilter", "mesh": "flag"},
                        {"type": "MeshRenderer", "materials": ["gate_post", "chequer_light", "chequer_dark"]}]}]}})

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
    {"type": "ballMaterialSetter", "templateArray": [{"template": "ball_%d" % n} for n in range(1, 11)]}]}})

for name, color in (("pad", [0.36, 0.62, 0.95, 1]), ("pad_loose", [0.62, 0.45, 0.95, 1]), ("pad_arrow", [1, 1, 1, 1]),
                    ("pad_rim", [0.95, 0.96, 1, 1]), ("pit", [0.35, 0.3, 0.45, 1]), ("hazard", [0.78, 0.22, 0.28, 1]),
                    ("gate_post", [0.96, 0.96, 0.98, 1]), ("chequer_light", [0.98, 0.98, 0.98, 1]), ("chequer_dark", [0.16, 0.17, 0.22, 1])):
    dump(A + "/materials/%s.json" % name, {"shader": "lit", "color": color})
for name, color, gloss in (("spike_steel", [0.86, 0.88, 0.93, 1], 0.85), ("gold", [1.0, 0.76, 0.22, 1], 0.7)):
    dump(A + "/materials/%s.json" % name, {"shader": "lit", "color": color, "floats": {"glossiness": gloss, "rim": 0.2}})
print("ok")
