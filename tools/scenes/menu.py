# Writes the menu scene (assets/scenes/menu.json) and the level select's templates.
#
# The canvas follows the screen width (match 0), so 1280 layout units are always one screen
# width — the level select's pages rely on it — and the height runs from 540 units (21:9)
# to 2844 (9:20). Every screen keeps its corner buttons anchored to the corners and puts the
# rest in a "Content" box that ScaleToFit shrinks into the space below the top bar.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui import *
from skins import COUNT as SKIN_COUNT, PRICE
from hud import ltext, icon_button, caption_button, star_counter, WHITE, INK, BLUE, GREEN, ORANGE, PINK, GREY, GOLD, A

UI = "App"
def ui(call, arg): return bind(UI, "UI_LOGIC", call, arg)
def back_action(call): return bind(UI, "menuBackAction", call)
C = "MenuCanvas/"
STRETCH = ((0,0),(1,1),(0,0),(0,0))

def fit(margin=(20,20)):
    return {"type": "ScaleToFit", "margin": list(margin)}

# The top bar grows on tall screens, where the width-bound layout would make it tiny.
def tall():
    return {"type": "ScaleToFit", "growOnTall": 0.25, "maxScale": 1.6}

def title(key, size=56):
    return node("Title", rect((0.5,1),(0.5,1),(0,-36),(700,90),(0.5,1)), ltext(key, size, INK))

def back(screen):
    return icon_button("BackButton", rect((0,1),(0,1),(30,-30),(84,84),(0,1)), "icon_back", GREY,
                       [ui("showMainMenu", C + screen)], extra=[tall()])

def body(size, children, top=140, bottom=20):
    # The space below the top bar, and in it the screen's content, shrunk to fit.
    return node("Body", rect((0,0),(1,1),(0,(bottom - top) / 2),(0,-(top + bottom))), [], [
        node("Content", rect((0.5,0.5),(0.5,0.5),(0,0),size), [fit()], children)])

def with_stars(screen_node, screen):
    counter = star_counter()
    counter["components"].append({"type": "easyMoneyView",
        "uiStarsToShop": C + screen + "/StarCounter/Count", "deltaText": C + screen + "/StarCounter/Delta",
        "positiveColor": list(GREEN), "negativeColor": [0.92,0.3,0.3,1], "startColor": list(INK)})
    counter["components"].append(tall())
    screen_node["children"].append(counter)
    return screen_node

# Main menu. The glow behind the play button swells after a few idle seconds; the tutorial
# mask points at the market while the market tutorial is pending.
MM = C + "MainMenu/Content/"
main = node("MainMenu", rect(*STRETCH), [], [
    node("Content", rect((0.5,0.5),(0.5,0.5),(0,0),(940,700)), [dict(fit((0,10)), maxScale=1.35)], [
        node("Logo", rect((0.5,1),(0.5,1),(0,-20),(900,140),(0.5,1)), [text("Tapworks", 110, BLUE)]),
        node("Ball", rect((0.5,0.5),(0.5,0.5),(0,95),(150,150)), [image(WHITE, "ball_skin_1")]),
        node("PlayGlow", rect((0.5,0.5),(0.5,0.5),(0,-60),(470,140)), [image((1,0.95,0.6,0.75), "glow")]),
        caption_button("PlayButton", rect((0.5,0.5),(0.5,0.5),(0,-60),(440,110)), "play", GREEN,
                       [bind(UI, "App_Init", "playAvailabelLevel")]),
        caption_button("LevelsButton", rect((0.5,0.5),(0.5,0.5),(-170,-210),(300,86)), "levels", BLUE,
                       [ui("showAvailabelLevel", C + "MainMenu")]),
        caption_button("MarketButton", rect((0.5,0.5),(0.5,0.5),(170,-210),(300,86)), "market", ORANGE,
                       [ui("showMarket", C + "MainMenu")]),
        node("MainMenuMaskForShop", rect((0,0),(1,1),(0,0),(0,0)), [], [
            node("MarketGlow", rect((0.5,0.5),(0.5,0.5),(170,-210),(330,110)), [image((1,0.85,0.3,0.9), "glow")]),
            node("Bubble", rect((0.5,0.5),(0.5,0.5),(170,-300),(520,64)), [image((1,1,1,0.95), "panel")], [
                node("Label", rect(*STRETCH), ltext("tutorial_market", 28, INK))]),
        ] , active=False),
    ]),
    icon_button("SettingsButton", rect((1,1),(1,1),(-30,-30),(96,96),(1,1)), "icon_settings", GREY,
                [ui("showSettings", C + "MainMenu")], extra=[tall()]),
])
# The market button is drawn over its glow: the glow goes first among the siblings.
content = main["children"][0]["children"]
mask = content.pop()
content.insert(4, mask)
main["components"].append({"type": "pulsar_UI_element", "objectToPulseRef": MM + "PlayGlow"})
mask["components"].append({"type": "pulsar_UI_element", "objectToPulseRef": MM + "MainMenuMaskForShop/MarketGlow",
                           "pulsar_time_out": 0, "duration": 0.06})

# Level select: the strip of pages is built from the build list by levelPagesBuilder.
choose = with_stars(node("ChooseLevel", rect(*STRETCH), [image((0.93,0.95,1,1), None, True)], [
    title("choose_level"),
    node("Strip", rect((0,0),(1,1),(0,-15),(0,-250)), [
        {"type": "PageSwiper", "pgIndRef": C + "ChooseLevel/Dots"},
        {"type": "levelPagesBuilder", "pageTemplate": {"template": "level_page"},
         "buttonTemplate": {"template": "level_button"}, "dotTemplate": {"template": "page_dot"},
         "dotRow": C + "ChooseLevel/Dots"}]),
    node("Dots", rect((0.5,0),(0.5,0),(0,55),(56,56)), [{"type": "pageIndicatorManager"}, dict(tall(), margin=[40, 0])]),
    back("ChooseLevel"),
], active=False), "ChooseLevel")

# Market: the skin catalogue (a frame pulses on the selected entry; a lock with the price
# covers the skins not owned), the buy button and the promo code. While the market tutorial
# is pending, selecting a new skin dims the screen around a copy of the buy button.
MK = C + "Markets/Body/Content/"
COLS = 5
def entry(n):
    r, c = divmod(n - 1, COLS)
    E = MK + "Catalogue/Skin%d" % n
    return button("Skin%d" % n, rect((0.5,0.5),(0.5,0.5),((c - (COLS - 1) / 2) * 170, 150 - r * 155),(140,140)), None,
                  (1,1,1,0.92), "button", [bind(E, "priceObject", "selectObj")],
                  extra=[{"type": "priceObject", "objId": n, "isBuy": n == 1, "selecterRef": MK + "Catalogue/Frame",
                          "lockImageRef": E + "/Lock", "pictureRef": E + "/Picture"}],
                  children=[
        node("Picture", rect((0.5,0.5),(0.5,0.5),(0,4),(112,112)), [image(WHITE, "ball_skin_%d" % n)]),
        node("Lock", rect((0,0),(1,1),(0,0),(0,0)), [image((0.93,0.94,0.98,0.3), "button")], [
            node("Padlock", rect((0,1),(0,1),(10,-8),(40,40),(0,1)), [image(INK, "lock")]),
            node("Price", rect((1,0),(1,0),(-6,6),(78,40),(1,0)), [image((1,1,1,0.95), "panel")], [
                node("Star", rect((0,0.5),(0,0.5),(20,0),(28,28)), [image(GOLD, "star_full")]),
                node("Count", rect((0,0),(1,1),(18,0),(-36,0)), [text(str(PRICE), 26, INK)])])])])

catalogue = node("Catalogue", rect((0.5,0.5),(0.5,0.5),(0,40),(860,320)), [], [entry(n) for n in range(1, SKIN_COUNT + 1)] + [
    node("Frame", rect((0.5,0.5),(0.5,0.5),(0,0),(158,158)), [image(GREEN, "frame"),
         {"type": "objSelecter", "thisSprite": MK + "Catalogue/Frame", "positiveColor": list(GREEN), "negativeColor": [0.92,0.3,0.3,1],
          "maskCanvas": MK + "BuyMask", "buyButtonClone": MK + "BuyButtonCopy", "buyButton": MK + "BuyButton"}])])

def buy_button(name, onClick, active=True, extra=()):
    return button(name, rect((0.5,0.5),(0.5,0.5),(-340,-270),(300,96)), None, ORANGE, "button", onClick, active=active, extra=extra,
                  children=[node("Label", rect((0,0),(1,1),(-36,0),(-80,0)), ltext("buy", 34)),
                            node("Star", rect((1,0.5),(1,0.5),(-62,0),(34,34)), [image(WHITE, "star_full")]),
                            node("Price", rect((1,0.5),(1,0.5),(-28,0),(30,40)), [text(str(PRICE), 32, WHITE)])])

PF = MK + "PromoField"
market = with_stars(node("Markets", rect(*STRETCH), [image((1,0.96,0.92,1), None, True),
    {"type": "moneyCounter", "levelCount": 300, "uiStarsToShop": C + "Markets/StarCounter", "objectSelecterRef": MK + "Catalogue/Frame",
     "objectCost": PRICE}], [
    title("skins"),
    body((1100,680), [
        node("SelectNewSkinCanvass", rect((0.5,1),(0.5,1),(0,0),(760,60),(0.5,1)), [image((1,0.88,0.55,0.95), "panel")], [
            node("Label", rect(*STRETCH), ltext("tutorial_pick_skin", 28, INK))], active=False),
        catalogue,
        buy_button("BuyButton", [bind(C + "Markets", "moneyCounter", "truBuySelectedObj")]),
        button("PromoField", rect((0.5,0.5),(0.5,0.5),(100,-270),(430,84)), None, WHITE, "panel", [],
               extra=[{"type": "InputField", "textComponent": PF + "/Text", "placeholder": PF + "/Placeholder", "characterLimit": 32}],
               children=[node("Placeholder", rect((0,0),(1,1),(0,0),(-48,0)), ltext("promo_placeholder", 30, (0.55,0.58,0.68,1), "MiddleLeft")),
                         node("Text", rect((0,0),(1,1),(0,0),(-48,0)), [text("", 30, INK, "MiddleLeft")])]),
        # Wide enough for the longest caption ("Применить") clear of its rounded ends.
        caption_button("PromoButton", rect((0.5,0.5),(0.5,0.5),(430,-270),(210,84)), "promo_redeem", BLUE,
                       [bind(MK + "PromoButton", "promoCodeObserve", "getPromoReward")],
                       extra=[{"type": "promoCodeObserve", "textTocheck": PF, "promoButton": MK + "PromoButton", "promoField": PF,
                               "easyMoneyViewRef": C + "Markets/StarCounter", "placeHolderText": PF + "/Placeholder"}]),
        # The tutorial's mask: it dims and blocks the whole screen (the back button and the
        # counter stay above it) but for a copy of the buy button, which ends the tutorial.
        node("BuyMask", rect((0.5,0.5),(0.5,0.5),(0,0),(12000,12000)), [image((0.1,0.12,0.2,0.6), None, True)], [
            node("Hint", rect((0.5,0.5),(0.5,0.5),(170,-270),(660,76)), [image((1,1,1,0.95), "panel")], [
                node("Label", rect(*STRETCH), ltext("tutorial_buy", 25, INK))])], active=False),
        buy_button("BuyButtonCopy", [bind(MK + "BuyButtonCopy", "marketBuyBtnTutor", "buyBtnClickEvent")], active=False,
                   extra=[{"type": "marketBuyBtnTutor", "maskCanvas": MK + "BuyMask", "buyButtonClone": MK + "BuyButtonCopy",
                           "marketCanvasMask": MK + "SelectNewSkinCanvass", "mainMenuCanvasMask": MM + "MainMenuMaskForShop"}]),
    ]),
    back("Markets"),
], active=False), "Markets")

def lang(name, key, x):
    return caption_button("Lang" + name, rect((0.5,0.5),(0.5,0.5),(x,90),(300,90)), key, BLUE,
                          [bind(UI, "Example", "SetLocalization", name)])

ST = C + "Settings/Body/Content/"
settings = node("Settings", rect(*STRETCH), [image((0.93,0.97,0.95,1), None, True)], [
    title("settings"),
    body((1100,420), [
        node("LanguageCaption", rect((0.5,0.5),(0.5,0.5),(0,180),(600,60)), ltext("language", 40, INK)),
        lang("English", "lang_english", -370),
        lang("German", "lang_german", 0),
        lang("Russian", "lang_russian", 370),
        node("MusicCaption", rect((0.5,0.5),(0.5,0.5),(0,-50),(600,60)), ltext("music", 40, INK)),
        button("MusicButton", rect((0.5,0.5),(0.5,0.5),(0,-150),(110,110)), None, ORANGE, "button_round",
               [bind(ST + "MusicButton/Icon", "musicScript", "changeState")],
               children=[node("Icon", rect((0,0),(1,1),(0,0),(-28,-28)),
                              [image(WHITE, "icon_music_on"),
                               {"type": "musicScript", "onSprite": "icon_music_on", "offSprite": "icon_music_off"}])]),
    ]),
    back("Settings"),
], active=False)

# Asked by Escape or the back button on the main menu.
quit_dialog = node("QuitDialog", rect(*STRETCH), [image((0.1,0.12,0.2,0.55), None, True)], [
    node("Panel", rect((0.5,0.5),(0.5,0.5),(0,0),(640,300)), [image((1,1,1,0.97), "panel"), fit()], [
        node("Question", rect((0.5,1),(0.5,1),(0,-40),(580,80),(0.5,1)), ltext("quit_question", 44, INK)),
        caption_button("QuitButton", rect((0.5,0),(0.5,0),(-150,40),(260,88),(0.5,0)), "quit", PINK,
                       [back_action("confirmQuit")]),
        caption_button("StayButton", rect((0.5,0),(0.5,0),(150,40),(260,88),(0.5,0)), "stay", GREEN,
                       [back_action("cancelQuit")]),
    ]),
], active=False)

canvas = {"name": "MenuCanvas", "components": [{"type": "Canvas", "referenceResolution": [1280,720], "matchWidthOrHeight": 0, "clickSound": "click"}],
          "children": [main, choose, market, settings, quit_dialog]}

app = {"name": UI, "components": [
    {"type": "UI_LOGIC", "MainMenu": C + "MainMenu", "ChooseLevel": C + "ChooseLevel", "Markets": C + "Markets",
     "Settings": C + "Settings", "MainMenuMaskForShop": MM + "MainMenuMaskForShop",
     "SelectNewSkinCanvass": C + "Markets/Body/Content/SelectNewSkinCanvass"},
    {"type": "App_Init", "mainMenuCanvas": C + "MainMenu"},
    {"type": "Example", "app_init_obj": UI, "mainMenuRef": C + "MainMenu"},
    {"type": "menuBackAction", "uiLogicRef": UI, "quitDialog": C + "QuitDialog"}]}

# Comes before App, so the tutorial flag is set before the menu looks at it.
tutorial = {"name": "MarketTutorial", "components": [{"type": "goMarketScript"}]}

# The rewarded-video controller carries the music; it claims itself on the first menu load
# and lives on through every scene, and later menu loads' copies remove themselves.
video = {"name": "VideoReward", "tag": "videoReward", "components": [
    {"type": "AudioSource", "clip": "music", "loop": True, "playOnAwake": False, "volume": 0.55},
    {"type": "singletonRewardVideoObj"}]}

scene = {"name": "menu", "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -8], "rotation": [10, 0, 0],
     "components": [{"type": "Camera", "fieldOfView": 55, "backgroundColor": [0.72,0.84,0.98,1]}, {"type": "AudioListener"}]},
    {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]},
    tutorial, app, video, canvas]}
dump(A + "/scenes/menu.json", scene)

# Level select templates: a page (its grid shrinks to the strip's height), a level button with
# its star rows and padlock, and a page dot.
dump(A + "/templates/level_page.json", {"object": node("LevelPage", rect(*STRETCH), [image((1,1,1,0), None, True)], [
    node("Grid", rect((0.5,0.5),(0.5,0.5),(0,0),(1100,420)), [dict(fit((20,10)), maxScale=2.5)])])})

for n in range(4):
    stars = [node("Star%d" % (i+1), rect((0.5,0.5),(0.5,0.5),((i-1)*46, 6 if i == 1 else 0),(42,42)),
                  [image(GOLD if i < n else (1,1,1,0.55), "star_full" if i < n else "star_empty")]) for i in range(3)]
    dump(A + "/templates/level_stars_%d.json" % n,
         {"object": node("LevelStars%d" % n, rect((0.5,0),(0.5,0),(0,34),(150,50)), [], stars)})

B = "LevelButton"
dump(A + "/templates/level_button.json", {"object": button(B, rect((0.5,0.5),(0.5,0.5),(0,0),(180,180)), None, BLUE, "button",
    [bind(B, "goToLevel", "goToThisLevel")],
    extra=[{"type": "goToLevel", "lockedMark": B + "/Lock",
            "starsTemplate_0": {"template": "level_stars_0"}, "starsTemplate_1": {"template": "level_stars_1"},
            "starsTemplate_2": {"template": "level_stars_2"}, "starsTemplate_3": {"template": "level_stars_3"}}],
    children=[node("Label", rect((0,0.35),(1,1),(0,-4),(0,-8)), [text("", 64, WHITE)]),
              node("Lock", rect((0.5,0),(0.5,0),(0,34),(54,54)), [image(INK, "lock")], active=False)])})

D = "PageDot"
dump(A + "/templates/page_dot.json", {"object": button(D, rect((0.5,0.5),(0.5,0.5),(0,0),(44,44)), None, (0.75,0.78,0.86,1), "dot",
    [bind(D, "easyIndicator", "goToPageIndex")],
    extra=[{"type": "easyIndicator", "faceImageRef": D + "/Face"}],
    children=[node("Face", rect((0.5,0.5),(0.5,0.5),(0,0),(30,30)), [image(BLUE, "dot")], active=False)])})

print("ok")
