# Helpers for writing the game's scene data: UI nodes, widgets and button bindings.
import json

def rect(aMin=(0.5,0.5), aMax=None, pos=(0,0), size=(100,100), pivot=(0.5,0.5)):
    if aMax is None: aMax = aMin
    return {"type": "RectTransform", "anchorMin": list(aMin), "anchorMax": list(aMax),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}

def node(name, r, comps=(), children=(), active=True, tag=None):
    o = {"name": name}
    if tag: o["tag"] = tag
    if not active: o["active"] = False
    o["components"] = [r] + list(comps)
    if children: o["children"] = list(children)
    return o

def image(color=(1,1,1,1), sprite=None, raycast=False):
    c = {"type": "Image", "color": list(color), "raycastTarget": raycast}
    if sprite: c["sprite"] = sprite
    return c

def text(s, size=28, color=(0.2,0.2,0.25,1), align="MiddleCenter"):
    return {"type": "Text", "text": s, "fontSize": size, "color": list(color), "alignment": align}

def loc(key):
    return {"type": "level_LOCALIZE_TEXT", "LocalizationKey": key}

def bind(target, comp, call, arg=None):
    b = {"target": target, "component": comp, "call": call}
    if arg is not None: b["arg"] = arg
    return b

def button(name, r, label=None, color=(1,1,1,1), sprite="button", onClick=(), size=30, textColor=(1,1,1,1), active=True, extra=(), children=()):
    kids = list(children)
    if label is not None:
        kids.append(node("Label", rect((0,0),(1,1),(0,0),(0,0)), [text(label, size, textColor)]))
    comps = [image(color, sprite, True), {"type": "Button", "onClick": list(onClick)}] + list(extra)
    return node(name, r, comps, kids, active)

def dump(path, obj):
    with open(path, "w") as f:
        json.dump(obj, f, ensure_ascii=False, indent=1)
        f.write("\n")
