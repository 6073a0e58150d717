# Writes the menu scene (assets/scenes/menu.json).
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui import *
from hud import ltext, icon_button, caption_button, WHITE, INK, BLUE, GREEN, ORANGE, PINK, GREY, GOLD, A

UI = "App"
def ui(call, arg): return bind(UI, "UI_LOGIC", call, arg)
C = "MenuCanvas/"

def title(key, y=-40, size=60):
    return node("Title", rect((0.5,1),(0.5,1),(0,y),(900,90),(0.5,1)), ltext(key, size, INK))

def back(screen):
    return icon_button("BackButton", rect((0,1),(0,1),(30,-30),(84,84),(0,1)), "icon_back", GREY, [ui("showMainMenu", C + screen)])

main = node("MainMenu", rect((0,0),(1,1),(0,0),(0,0)), [], [
    node("Logo", rect((0.5,1),(0.5,1),(0,-60),(900,140),(0.5,1)), [text("Tapworks", 110, BLUE)]),
    node("Ball", rect((0.5,0.5),(0.5,0.5),(0,70),(150,150)), [image(WHITE, "ball_skin_1")]),
    caption_button("PlayButton", rect((0.5,0.5),(0.5,0.5),(0,-90),(440,110)), "play", GREEN,
                   [bind(UI, "App_Init", "playAvailabelLevel")]),
    caption_button("LevelsButton", rect((0.5,0.5),(0.5,0.5),(-230,-220),(300,86)), "levels", BLUE,
                   [ui("showAvailabelLevel", C + "MainMenu")]),
    caption_button("MarketButton", rect((0.5,0.5),(0.5,0.5),(100,-220),(300,86)), "market", ORANGE,
                   [ui("showMarket", C + "MainMenu")]),
    icon_button("SettingsButton", rect((0.5,0.5),(0.5,0.5),(320,-220),(86,86)), "icon_settings", GREY,
                [ui("showSettings", C + "MainMenu")]),
])

choose = node("ChooseLevel", rect((0,0),(1,1),(0,0),(0,0)), [image((0.93,0.95,1,1), None, True)], [
    title("choose_level"),
    node("Soon", rect((0.5,0.5),(0.5,0.5),(0,0),(800,80)), ltext("coming_soon", 40, GREY)),
    back("ChooseLevel"),
], active=False)

market = node("Markets", rect((0,0),(1,1),(0,0),(0,0)), [image((1,0.96,0.92,1), None, True)], [
    title("skins"),
    node("StarCounter", rect((1,1),(1,1),(-30,-30),(190,64),(1,1)), [image((1,1,1,0.9), "panel")], [
        node("Icon", rect((0,0.5),(0,0.5),(40,0),(44,44)), [image(GOLD, "star_full")]),
        node("Count", rect((0,0),(1,1),(30,0),(-70,0)), [text("0", 34, INK)]),
        node("Delta", rect((0.5,0),(0.5,0),(0,-30),(160,44)), [text("", 30, GREEN)], active=False),
    ]),
    node("Soon", rect((0.5,0.5),(0.5,0.5),(0,0),(800,80)), ltext("coming_soon", 40, GREY)),
    back("Markets"),
], active=False)
market["children"][1]["components"].append({"type": "easyMoneyView",
    "uiStarsToShop": C + "Markets/StarCounter/Count", "deltaText": C + "Markets/StarCounter/Delta",
    "positiveColor": list(GREEN), "negativeColor": [0.92,0.3,0.3,1], "startColor": list(INK)})

def lang(name, key, x, color):
    return caption_button("Lang" + name, rect((0.5,0.5),(0.5,0.5),(x,40),(300,90)), key, color,
                          [bind(UI, "Example", "SetLocalization", name)])

settings = node("Settings", rect((0,0),(1,1),(0,0),(0,0)), [image((0.93,0.97,0.95,1), None, True)], [
    title("settings"),
    node("LanguageCaption", rect((0.5,0.5),(0.5,0.5),(0,150),(600,60)), ltext("language", 40, INK)),
    lang("English", "lang_english", -330, BLUE),
    lang("German", "lang_german", 0, BLUE),
    lang("Russian", "lang_russian", 330, BLUE),
    back("Settings"),
], active=False)

canvas = {"name": "MenuCanvas", "components": [{"type": "Canvas", "referenceResolution": [1280,720], "matchWidthOrHeight": 0.5}],
          "children": [main, choose, market, settings]}

app = {"name": UI, "components": [
    {"type": "UI_LOGIC", "MainMenu": C + "MainMenu", "ChooseLevel": C + "ChooseLevel", "Markets": C + "Markets",
     "Settings": C + "Settings"},
    {"type": "App_Init", "mainMenuCanvas": C + "MainMenu"},
    {"type": "Example", "app_init_obj": UI, "mainMenuRef": C + "MainMenu"}]}

# The rewarded-video controller carries the music; it claims itself on the first menu load
# and lives on through every scene, and later menu loads' copies remove themselves.
video = {"name": "VideoReward", "tag": "videoReward", "components": [
    {"type": "AudioSource", "clip": "music", "loop": True, "playOnAwake": False, "volume": 0.55},
    {"type": "singletonRewardVideoObj"}]}

scene = {"name": "menu", "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -8], "rotation": [10, 0, 0],
     "components": [{"type": "Camera", "fieldOfView": 55, "backgroundColor": [0.72,0.84,0.98,1]}, {"type": "AudioListener"}]},
    {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]},
    app, video, canvas]}
dump(A + "/scenes/menu.json", scene)
print("ok")
