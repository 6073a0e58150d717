# Writes the level HUD template (assets/templates/level_camera.json) and the star displays.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui import *

A = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
WHITE = (1,1,1,1)
INK = (0.22,0.24,0.32,1)
BLUE = (0.36,0.62,0.95,1)
GREEN = (0.36,0.78,0.5,1)
ORANGE = (1.0,0.66,0.3,1)
PINK = (0.95,0.45,0.6,1)
GREY = (0.6,0.63,0.7,1)
GOLD = (1.0,0.82,0.25,1)
# Award colours for the grey star picture ("star_tint"): true gold, silver and bronze.
AWARD = {3: (1.0,0.78,0.16,1), 2: (0.80,0.83,0.90,1), 1: (0.86,0.52,0.27,1)}

def ltext(key, size=30, color=WHITE, align="MiddleCenter"):
    return [text("", size, color, align), {"type": "LocalizedText", "key": key}]

def icon_button(name, r, sprite_icon, color, onClick, active=True, extra=()):
    return button(name, r, None, color, "button_round", onClick, extra=extra, active=active,
                  children=[node("Icon", rect((0,0),(1,1),(0,0),(-24,-24)), [image(WHITE, sprite_icon)])])

def caption_button(name, r, key, color, onClick, active=True, extra=()):
    return button(name, r, None, color, "button", onClick, active=active, extra=extra,
                  children=[node("Label", rect((0,0),(1,1),(0,0),(0,0)), ltext(key, 30))])

LM = "Main Camera"
def lm(call): return bind(LM, "levelManager", call)

def star_counter():
    return node("StarCounter", rect((1,1),(1,1),(-30,-30),(190,64),(1,1)), [image((1,1,1,0.85), "panel")], [
        node("Icon", rect((0,0.5),(0,0.5),(40,0),(44,44)), [image(GOLD, "star_full")]),
        node("Count", rect((0,0),(1,1),(30,0),(-70,0)), [text("0", 34, INK)]),
        node("Delta", rect((0.5,0),(0.5,0),(0,-30),(160,44)), [text("", 30, GREEN)], active=False),
    ])

def confetti(name, x, tilt):
    n = node(name, rect((x,0),(x,0),(0,-20),(10,10)), [{"type": "ParticleSystem", "playOnAwake": False,
         "burstCount": 90, "duration": 0.6, "emissionRate": 90, "looping": False, "startLifetime": 3.2, "startSpeed": 1100,
         "coneAngle": 14, "startSize": 16, "endSize": 12, "startColor": [1,1,1,1], "endColor": [1,1,1,0.6],
         "gravityModifier": 55, "confettiColors": True}])
    n["rotation"] = [0, 0, tilt]
    return n

def progress():
    bar = LM + "/HUD/Play/Progress/"
    # The play bar empties as time runs; a star marks where gold and silver are lost.
    def marker(name, color):
        return node(name, rect((0,0),(1,1),(0,0),(0,0)),
                    [{"type": "Slider", "value": 1.0, "handleRect": bar + name + "/Handle"}],
                    [node("Handle", rect((1,0.5),(1,0.5),(0,0),(34,34)), [image(color, "star_tint")])])
    return node("Progress", rect((0.5,1),(0.5,1),(0,-128),(460,22),(0.5,1)),
                [image((1,1,1,0.6), "bar"), {"type": "progressBarInplay",
                    "playSlider": bar + "PlayBar", "goldSlider": bar + "GoldMarker", "silverSlider": bar + "SilverMarker"}],
                [node("PlayBar", rect((0,0),(1,1),(0,0),(0,0)),
                      [{"type": "Slider", "value": 1.0, "fillRect": bar + "PlayBar/Fill"}],
                      [node("Fill", rect((0,0),(1,1),(0,0),(0,0),(0,0.5)), [image(BLUE, "bar")])]),
                 marker("SilverMarker", AWARD[2]),
                 marker("GoldMarker", AWARD[3])])

play = node("Play", rect((0,0),(1,1),(0,0),(0,0)), [], [
    node("LevelNumber", rect((0,1),(0,1),(130,-30),(280,64),(0,1)), [text("", 40, INK, "MiddleLeft"), loc("level")]),
    progress(),
])

overlay = node("Overlay", rect((0,0),(1,1),(0,0),(0,0)), [], [
    icon_button("PauseButton", rect((0,1),(0,1),(30,-30),(84,84),(0,1)), "icon_pause", BLUE, [lm("pauseGame")]),
    icon_button("RestartButton", rect((1,0),(1,0),(-30,30),(96,96),(1,0)), "icon_restart", ORANGE, [lm("restartLevel")]),
    button("SkipButton", rect((0,0),(0,0),(30,30),(96,96),(0,0)), None, WHITE, "button_video", [lm("trySkipLevel")]),
])

def dim(): return node("Dim", rect((0,0),(1,1),(0,0),(0,0)), [image((0.1,0.12,0.2,0.55), None, True)])
def panel(children, size=(620,560)):
    # Shrinks to fit narrow phones and short wide screens alike.
    return node("Panel", rect((0.5,0.5),(0.5,0.5),(0,0),size),
                [image((1,1,1,0.97), "panel"), {"type": "ScaleToFit", "margin": [20, 20]}], children)

pause = node("Pause", rect((0,0),(1,1),(0,0),(0,0)), [], [dim(), panel([
    node("Title", rect((0.5,1),(0.5,1),(0,-40),(560,70),(0.5,1)), ltext("paused", 52, INK)),
    caption_button("ResumeButton", rect((0.5,1),(0.5,1),(0,-150),(420,88),(0.5,1)), "resume", GREEN, [lm("resumeGame")]),
    caption_button("RestartButton", rect((0.5,1),(0.5,1),(0,-255),(420,88),(0.5,1)), "restart", ORANGE, [lm("restartLevel")]),
    # Round like the in-play skip button, since both change to the same picture once unlocked.
    button("SkipButton", rect((0.5,1),(0.5,1),(-150,-360),(88,88),(0.5,1)), None, WHITE, "button_video", [lm("trySkipLevel")]),
    node("SkipLabel", rect((0.5,1),(0.5,1),(40,-360),(280,88),(0.5,1)), ltext("skip_level", 30, INK, "MiddleLeft")),
    caption_button("MenuButton", rect((0.5,1),(0.5,1),(0,-465),(420,70),(0.5,1)), "main_menu", GREY, [lm("goToMainMenu")]),
], (620, 580))], active=False)

# The jingles play whenever their screen opens.
win = node("Win", rect((0,0),(1,1),(0,0),(0,0)), [{"type": "OneShotSound", "clip": "win", "volume": 0.8}], [dim(), panel([
    node("Title", rect((0.5,1),(0.5,1),(0,-30),(600,70),(0.5,1)), ltext("level_complete", 50, INK)),
    node("LevelNumber", rect((0.5,1),(0.5,1),(0,-95),(400,44),(0.5,1)), [text("", 30, GREY)]),
    node("Awards", rect((0.5,1),(0.5,1),(0,-200),(420,120)), []),
    node("Timer", rect((0.5,1),(0.5,1),(0,-300),(420,56),(0.5,1)), [text("0:0:0", 44, INK)]),
    node("Quality", rect((0.5,1),(0.5,1),(-40,-372),(360,24),(0.5,1)),
         [image((0.9,0.92,0.96,1), "bar"), {"type": "Slider", "value": 0, "fillRect": LM + "/HUD/Win/Panel/Quality/Fill"}],
         [node("Fill", rect((0,0),(1,1),(0,0),(0,0)), [image(GOLD, "bar")])]),
    node("Percent", rect((0.5,1),(0.5,1),(190,-360),(110,48),(0.5,1)), [text("0 %", 30, INK)]),
    node("Record", rect((0.5,1),(0.5,1),(0,-405),(520,44),(0.5,1)),
         [text("", 28, GREY), {"type": "lvl_RECORD_LOCALIZE", "LocalizationKey": "best_time"}]),
    caption_button("NextButton", rect((0.5,0),(0.5,0),(110,40),(300,88),(0.5,0)), "next_level", GREEN, [lm("nextLevel")]),
    button("ExtraRewardButton", rect((0.5,0),(0.5,0),(-170,40),(200,88),(0.5,0)), None, PINK, "button", [lm("getExtraReward")],
           extra=[{"type": "extraRewardScript", "rewar_dGetted": LM + "/HUD/Win/Panel/ExtraRewardButton/Earned",
                   "levelManagerRef": LM}],
           children=[node("Label", rect((0,0),(1,1),(0,0),(-10,0)), ltext("extra_reward", 22)),
                     node("Earned", rect((1,1),(1,1),(-6,-6),(46,46)), [image((1,0.85,0.2,0), "star_full")])]),
    icon_button("MenuButton", rect((0,1),(0,1),(20,-20),(64,64),(0,1)), "icon_home", GREY, [lm("goToMainMenu")]),
], (680, 620)),
    # Confetti over the win screen, in layout units: shot up from the bottom corners, falling back.
    node("Konfeti", rect((0,0),(1,1),(0,0),(0,0)), [], [confetti("Left", 0, -32), confetti("Right", 1, 32)]),
], active=False)

loose = node("Loose", rect((0,0),(1,1),(0,0),(0,0)), [{"type": "OneShotSound", "clip": "fail", "volume": 0.8}], [dim(), panel([
    node("Title", rect((0.5,1),(0.5,1),(0,-50),(600,80),(0.5,1)), ltext("level_failed", 42, INK)),
    node("Sad", rect((0.5,1),(0.5,1),(0,-150),(110,110),(0.5,1)), [image(GREY, "icon_ball_sad")]),
    caption_button("RestartButton", rect((0.5,0),(0.5,0),(0,130),(400,90),(0.5,0)), "try_again", ORANGE, [lm("restartLevel")], active=False),
    caption_button("RestartForCheckpoint", rect((0.5,0),(0.5,0),(-140,40),(260,70),(0.5,0)), "restart", GREY, [lm("restartLevel")], active=False),
    # Its picture carries the video badge while the checkpoint is locked and the flag once an
    # interstitial has unlocked it (goToChkPntImgOn); the caption leaves the badge room.
    button("CheckPointButton", rect((0.5,0),(0.5,0),(0,240),(400,90),(0.5,0)), None, WHITE, "button_checkpoint",
           [lm("goToCheckPoint")], active=False,
           children=[node("Label", rect((0,0),(1,1),(36,0),(-88,0)), ltext("go_checkpoint", 28))]),
    icon_button("MenuButton", rect((1,0),(1,0),(-30,40),(70,70),(1,0)), "icon_home", GREY, [lm("goToMainMenu")]),
], (620, 520))], active=False)

# After the last level's "Next": the end of the road, the stars earned, the way home.
ending = node("Ending", rect((0,0),(1,1),(0,0),(0,0)),
              [{"type": "allLevelsDone", "starsText": LM + "/HUD/Ending/Panel/Stars/Count"},
               {"type": "OneShotSound", "clip": "win", "volume": 0.8}], [dim(), panel([
    node("Title", rect((0.5,1),(0.5,1),(0,-40),(580,80),(0.5,1)), ltext("all_levels_done", 50, INK)),
    node("Caption", rect((0.5,1),(0.5,1),(0,-135),(560,44),(0.5,1)), ltext("stars_earned", 30, GREY)),
    node("Stars", rect((0.5,1),(0.5,1),(0,-185),(420,120),(0.5,1)), [], [
        node("Icon", rect((0,0.5),(0,0.5),(70,0),(104,104)), [image(AWARD[3], "star_tint")]),
        node("Count", rect((0,0),(1,1),(60,0),(-120,0)), [text("0 / 0", 56, INK)]),
    ]),
    caption_button("MenuButton", rect((0.5,0),(0.5,0),(0,50),(400,90),(0.5,0)), "main_menu", GREEN, [lm("goToMainMenu")]),
], (620, 500))], active=False)

boom = node("Boom", rect((0.5,0.5),(0.5,0.5),(0,60),(300,300)), [image((1,1,1,0), "icon_boom")])
# The boom's flash: the whole screen goes bright for a moment as the picture appears.
flash = node("BoomFlash", rect((0,0),(1,1),(0,0),(0,0)), [{"type": "Image", "color": [1, 0.93, 0.8, 0], "raycastTarget": False},
                                                          {"type": "Animator", "controller": "boom_flash"}])
dump(A + "/animators/boom_flash.json", {
    "parameters": [{"name": "flash", "type": "trigger"}],
    "clips": {"off": {"tracks": [{"component": "Image", "property": "alpha", "keys": [[0, 0]]}]},
              "flash": {"tracks": [{"component": "Image", "property": "alpha", "keys": [[0, 0], [0.05, 0.85], [0.45, 0]]}]}},
    "layers": [{"name": "Base Layer", "defaultState": "off",
                "states": [{"name": "off", "clip": "off"}, {"name": "flash", "clip": "flash"}],
                "transitions": [{"from": "any", "to": "flash", "conditions": [{"parameter": "flash"}]}]}]})
hud = node("HUD", rect((0,0),(1,1),(0,0),(0,0)), [{"type": "Canvas", "referenceResolution": [1280,720], "matchWidthOrHeight": 0.5, "sortingOrder": 0, "clickSound": "click"},
                                                  {"type": "yoba_boom_increaser", "yob_image_pref": "Main Camera/HUD/Play/Boom",
                                                   "flashRef": "Main Camera/HUD/Play/BoomFlash"}],
           [play, overlay, win, pause, loose, ending, star_counter()])
play["children"].append(flash)
play["children"].append(boom)
hud["components"] = hud["components"][1:]  # a root canvas needs no rect of its own

P = LM + "/HUD/"
camera = {"name": LM, "tag": "MainCamera", "position": [0, 6, -12], "rotation": [24, 0, 0],
  "components": [
    # A sky from deep blue down to a pale haze, the far ground under it, and distance haze.
    {"type": "Camera", "fieldOfView": 55, "followTarget": "ball_base", "followKeepStartOffset": True, "followSmoothing": 0.55,
     "backgroundColor": [0.36, 0.62, 0.93, 1], "horizonColor": [0.86, 0.92, 0.97, 1], "groundColor": [0.62, 0.74, 0.70, 1],
     "fogDensity": 0.012},
    {"type": "AudioListener"},
    # The camera looks part of the way ahead, to the next piece of the course.
    {"type": "cameraGuide"},
    {"type": "levelManager",
     "recordSriptRef": P + "Win/Panel/Record", "finishKonfeti": P + "Win/Konfeti",
     "pbINplayRef": P + "Play/Progress",
     "restartBtn_for_ckpnt_ON_ref": P + "Loose/Panel/RestartForCheckpoint",
     "parentAwardCanvas": P + "Win/Panel/Awards",
     "goldAwards": {"minutes": 0, "seconds": 10, "mSec": 0},
     "silverAwards": {"minutes": 0, "seconds": 15, "mSec": 0},
     "bronzeAwards": {"minutes": 0, "seconds": 25, "mSec": 0},
     "playCanvas": P + "Play", "lvlEndCanvas": P + "Win", "pauseCanvas": P + "Pause", "looseCanvas": P + "Loose",
     "lvlNumberUI": P + "Play/LevelNumber", "lvlCompletePercentUI": P + "Win/Panel/Percent",
     "checkPointButton": P + "Loose/Panel/CheckPointButton", "restartButton": P + "Loose/Panel/RestartButton",
     "starsTemplate_0": {"template": "stars_0"}, "starsTemplate_1": {"template": "stars_1"},
     "starsTemplate_2": {"template": "stars_2"}, "starsTemplate_3": {"template": "stars_3"},
     "lvlPercent": P + "Win/Panel/Quality", "goToChkPntImgOn": "button_checkpoint_on",
     "overLayCanvas": P + "Overlay",
     "endLevelCanvasLvlNumber": P + "Win/Panel/LevelNumber", "endLevelCanvasTimer": P + "Win/Panel/Timer",
     "skipLevelButton": P + "Overlay/SkipButton", "skipLevelButton_for_pause": P + "Pause/Panel/SkipButton",
     "overLayRestartBtn": P + "Overlay/RestartButton",
     "extraRewardButtonRef": P + "Win/Panel/ExtraRewardButton",
     "easyMoneyViewRef": P + "StarCounter",
     "skipSpritePosible": "button_skip", "allLevelsDoneRef": P + "Ending"},
    {"type": "myInterstitialAd", "levelManagerRef": LM},
    # Escape / the back button: pause, resume, or from the end screens back to the menu.
    {"type": "levelBackAction", "levelManagerRef": LM}],
  "children": [hud]}
# the star counter view sits on the counter panel
sc = hud["children"][6]
sc["components"].append({"type": "easyMoneyView", "uiStarsToShop": P + "StarCounter/Count",
    "deltaText": P + "StarCounter/Delta", "positiveColor": list(GREEN), "negativeColor": [0.92,0.3,0.3,1],
    "startColor": list(INK)})
dump(A + "/templates/level_camera.json", {"object": camera})

# The win screen's star display pops its stars in one after another, in the award's colour,
# each earned one with a tick.
POP = [0.35, 0.7, 1.05]
for i, at in enumerate(POP):
    dump(A + "/animators/star_pop_%d.json" % (i + 1), {
        "parameters": [],
        "clips": {"pop": {"tracks": [{"property": "localScale", "relative": True, "keys": [
            [0, [0, 0, 1]], [at, [0, 0, 1]], [at + 0.16, [1.35, 1.35, 1]], [at + 0.3, [1, 1, 1]]]}]}},
        "layers": [{"name": "Base Layer", "defaultState": "pop", "states": [{"name": "pop", "clip": "pop"}], "transitions": []}]})
for n in range(4):
    stars = []
    for i in range(3):
        full = i < n
        parts = [image(AWARD[n] if full else (0.85,0.87,0.92,1), "star_tint" if full else "star_empty"),
                 {"type": "Animator", "controller": "star_pop_%d" % (i + 1), "updateMode": "unscaledTime"}]
        if full: parts.append({"type": "OneShotSound", "clip": "tick", "volume": 0.7, "delay": POP[i] + 0.1})
        stars.append(node("Star%d" % (i+1), rect((0.5,0.5),(0.5,0.5),((i-1)*130, 18 if i == 1 else 0), (112,112) if i == 1 else (96,96)), parts))
    dump(A + "/templates/stars_%d.json" % n, {"object": node("Stars%d" % n, rect((0.5,0.5),(0.5,0.5),(0,0),(420,120)), [], stars)})
print("ok")
