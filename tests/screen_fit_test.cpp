// Every menu and HUD screen fits every window from a tall phone to a wide monitor: each
// button lies inside the window, no two overlap, and nothing covers one; every label's text,
// in every language, stays inside its box.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <functional>

#include "level/levelManager.h"
#include "menu/UI_LOGIC.h"
#include "menu/menuBackAction.h"
#include "menu_support.h"
#include "platform/text.h"
#include "platform/ui/ui.h"

using namespace tw;

namespace {

// One row of the screen table: the scene to load, the step that brings the screen up, and the part
// of the tree whose buttons are checked. The name goes into failure messages, and the button test
// also reads it to tell the last page of levels.
struct Screen {
    const char* name;
    int scene;
    const char* root;  // the buttons checked are the active ones below this object
    std::function<void(Engine&)> show;
};

// menu() fits rows of scene 0 and level() rows of scene 1. Both dereference what they find, so a
// row that names the wrong scene crashes instead of failing an expectation.
UI_LOGIC& menu(Engine& e) { return *e.world().find("App")->getComponent<UI_LOGIC>(); }
levelManager& level(Engine& e) { return *e.world().find("Main Camera")->getComponent<levelManager>(); }
SceneObject* at(Engine& e, const char* path) { return e.world().findPath(path); }

// Rows may share a root and differ only in state, as the two main menu rows do. Both tests run
// every row, so a new screen added here is checked for its buttons and its labels alike.
const Screen kScreens[] = {
    {"main menu", 0, "MenuCanvas/MainMenu", [](Engine&) {}},
    {"main menu with the market hint", 0, "MenuCanvas/MainMenu",
     [](Engine& e) { at(e, "MenuCanvas/MainMenu/Content/MainMenuMaskForShop")->setActive(true); }},
    {"quit question", 0, "MenuCanvas/QuitDialog", [](Engine& e) { e.world().find("App")->getComponent<menuBackAction>()->goBack(); }},
    {"settings", 0, "MenuCanvas/Settings", [](Engine& e) { menu(e).showSettings(at(e, "MenuCanvas/MainMenu")); }},
    {"market", 0, "MenuCanvas/Markets", [](Engine& e) {
         menu(e).showMarket(at(e, "MenuCanvas/MainMenu"));
         // The skin selection is switched on as well, so its buttons and labels are checked along
         // with the rest of the market.
         at(e, "MenuCanvas/Markets/Body/Content/SelectNewSkinCanvass")->setActive(true);
     }},
    {"level select", 0, "MenuCanvas/ChooseLevel", [](Engine& e) { menu(e).showAvailabelLevel(at(e, "MenuCanvas/MainMenu")); }},
    {"level select, last page", 0, "MenuCanvas/ChooseLevel", [](Engine& e) {
         // Pages count from 0 and hold ten levels, so with 25 levels index 2 is the last page,
         // with levels 21 to 25. The index is stored before the screen opens.
         e.prefs().setInt("levelChooseMenuIndex", 2);
         menu(e).showAvailabelLevel(at(e, "MenuCanvas/MainMenu"));
     }},
    {"level play", 1, "Main Camera/HUD", [](Engine&) {}},
    {"pause", 1, "Main Camera/HUD/Pause", [](Engine& e) { level(e).pauseGame(); }},
    {"win", 1, "Main Camera/HUD/Win", [](Engine& e) {
         // The win screen takes two calls in this order, where the loss rows need only doLoose.
         level(e).doWin();
         level(e).endLavel();
     }},
    {"loss", 1, "Main Camera/HUD/Loose", [](Engine& e) { level(e).doLoose(); }},
    {"loss after a checkpoint", 1, "Main Camera/HUD/Loose", [](Engine& e) {
         // The flag is set before doLoose, so that the loss is handled with a checkpoint on offer.
         level(e).canShowCheckPoint = true;
         level(e).doLoose();
     }},
};

struct Size {
    int w, h;
};
// Two upright and two wide windows, from 0.45 to about 2.37 times as wide as high. The label test
// uses a shorter list of its own.
const Size kSizes[] = {{720, 1280}, {1080, 2400}, {1280, 720}, {2560, 1080}};

// An object counts as below itself. If either pointer is null the answer is false, which callers
// rely on: a scene without the level strip passes null as the ancestor, and no button then counts
// as part of it.
bool isBelow(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// An inactive object ends the search of its whole subtree, while a disabled button is only left
// out itself and its children are still visited.
void collect(SceneObject& o, std::vector<SceneObject*>& out) {
    if (!o.activeInHierarchy()) return;
    if (auto* b = o.getComponent<Button>(); b && b->enabled()) out.push_back(&o);
    for (SceneObject* c : o.children()) collect(*c, out);
}

// The shared width is the smaller right edge less the larger left edge, negative when the two lie
// apart. Over half a pixel must be shared both ways, so rounding between neighbours is forgiven:
// spans 0 to 100 and 99.7 to 200 share 0.3 and don't overlap.
bool overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}

// The screen `s` shown at `size` over the store at `prefs` (in `language` where one is given)
// and left to settle: glides and pops done, pulses not begun. Null where its scene fails to load.
std::unique_ptr<Engine> showSettled(const Screen& s, const Size& size, const std::string& assets, const std::string& prefs,
                                    const char* language = nullptr) {
    EngineConfig c;
    c.assetDirectory = assets;
    c.prefsPath = prefs;
    c.screenSize = Vec2(static_cast<float>(size.w), static_cast<float>(size.h));
    auto e = std::make_unique<Engine>(c);
    e->log().setStderrLevel(LogLevel::Error);
    // The build list, the text tables and the language all come before loadScene, so the scene
    // starts with them in place.
    e->scenes().readBuildList();
    e->localization().readTables("Localization");
    if (language) e->localization().setLanguage(language);
    if (!e->scenes().loadScene(s.scene)) return nullptr;
    // Each frame begins its input anew and no press is ever fed in, so nothing but show() changes
    // the screen.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            e->input().beginFrame();
            e->frame();
        }
    };
    // The scene gets two frames to start before show() acts on it, then thirty for the motion to
    // end. With too few, buttons would be measured in mid-glide.
    frames(2);
    s.show(*e);
    frames(30);
    return e;
}

TEST(ScreenFit, EveryButtonOfEveryScreenIsInsideTheWindowAndFreeAtEverySize) {
    twtest::TempDir dir;
    const std::string assets = twtest::assetsWithLevels(dir, 25);  // three pages of levels
    // Each pairing of size and screen gets a store file of its own, so what one run saves, such as
    // the level page, can't change the next.
    int run = 0;
    for (const Size& size : kSizes)
        for (const Screen& s : kScreens) {
            const std::string where = std::string(s.name) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
            const std::string prefs = (dir.path() / ("p" + std::to_string(run++) + ".sqlite")).string();
            twtest::seedStore(prefs, twtest::seedReturningPlayer);
            const std::unique_ptr<Engine> settled = showSettled(s, size, assets, prefs);
            ASSERT_TRUE(settled) << where;
            Engine& e = *settled;
            SceneObject* root = e.world().findPath(s.root);
            ASSERT_NE(root, nullptr) << where;
            std::vector<SceneObject*> buttons;
            collect(*root, buttons);
            // Without this stop, a wrong root or a screen that never opened would pass, as the
            // loops below would have nothing to check.
            ASSERT_FALSE(buttons.empty()) << where;
            const Rect window{0.f, 0.f, static_cast<float>(size.w), static_cast<float>(size.h)};
            // Null in the scenes and screens that have no strip, and then no button is excused for
            // lying outside the window.
            const SceneObject* strip = e.world().findPath("MenuCanvas/ChooseLevel/Strip");
            std::vector<std::pair<SceneObject*, Rect>> shown;
            for (SceneObject* b : buttons) {
                const Rect r = b->getComponent<RectTransform>()->screenRect();
                // Level buttons of the other pages wait beside the window, wholly outside it.
                if (isBelow(b, strip) && !overlap(r, window)) continue;
                EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= window.width + 0.5f &&
                            r.y + r.height <= window.height + 0.5f)
                    << where << ": " << b->path() << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
                EXPECT_GT(r.width, 20.f) << where << ": " << b->path() << " is too small to tap";
                // Nothing else catches a press at its centre.
                Graphic* hit = e.module<UiSystem>()->raycast(r.center());
                // The hit may be the button itself or something inside it, such as its caption. A
                // hit on anything else, or on nothing, means a press at the centre would miss the
                // button.
                EXPECT_TRUE(hit && isBelow(&hit->object(), b))
                    << where << ": " << b->path() << " is covered by " << (hit ? hit->object().path() : "nothing");
                shown.emplace_back(b, r);
            }
            // This guards the skip above: if the strip were placed wrongly, all its buttons could
            // be passed over unseen. Of 25 levels a full page shows 10 and the last one 5; buttons
            // outside the strip aren't counted.
            if (std::string(s.root) == "MenuCanvas/ChooseLevel") {
                int onPage = 0;
                for (auto& [b, r] : shown) onPage += isBelow(b, strip);
                EXPECT_EQ(onPage, 10 - (std::string(s.name).find("last") != std::string::npos ? 5 : 0)) << where;
            }
            // Starting j after i compares each pair once and never a button with itself.
            for (std::size_t i = 0; i < shown.size(); ++i)
                for (std::size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(overlap(shown[i].second, shown[j].second))
                        << where << ": " << shown[i].first->path() << " overlaps " << shown[j].first->path();
        }
}

// The width of each line of `text` as the window's renderer breaks it (words wrap at the
// box's width), with the game's font at `px` pixels.
class LineMeasure {
public:
    // If either FreeType call fails, face_ is null and valid() is false. The measuring methods
    // don't check for that, so valid() must be asked first.
    LineMeasure() {
        if (FT_Init_FreeType(&library_) == 0 &&
            FT_New_Face(library_, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face_) != 0)
            face_ = nullptr;
    }
    // The face goes before the library, because closing the library frees the faces opened from
    // it.
    ~LineMeasure() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    // A copy would hold the same two handles and free them again.
    LineMeasure(const LineMeasure&) = delete;
    LineMeasure& operator=(const LineMeasure&) = delete;
    bool valid() const { return face_ != nullptr; }
    // FreeType gives metrics in 64ths of a pixel, so 1216 means 19. The size is set on the shared
    // face, which is why each method sets it anew instead of trusting the last call.
    float lineHeight(int px) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(px));
        return static_cast<float>(face_->size->metrics.height) / 64.f;
    }
    // The result has at least one entry, even for empty text, so callers may take its maximum and
    // subtract one from its size. With 10 px letters and spaces in a 60 px box, "aaaa bbb" gives
    // 40 and 30: the second b would reach 70, so the line ends at the space and the b already read
    // moves down.
    std::vector<float> lines(const std::string& text, int px, float boxWidth) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(px));
        std::vector<char32_t> cps;
        // utf8Decode moves i on itself, so the loop has no step of its own.
        for (std::size_t i = 0; i < text.size();) cps.push_back(utf8Decode(text, i));
        std::vector<float> adv;
        for (std::size_t i = 0; i < cps.size(); ++i) {
            // A character that can't be loaded counts as having no width.
            float a = 0.f;
            if (FT_Load_Char(face_, cps[i], FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0)
                a = static_cast<float>(face_->glyph->advance.x) / 64.f;
            if (i + 1 < cps.size()) {
                FT_Vector k{};
                FT_Get_Kerning(face_, FT_Get_Char_Index(face_, cps[i]), FT_Get_Char_Index(face_, cps[i + 1]),
                               FT_KERNING_DEFAULT, &k);
                // Kerning is added to the left character of the pair, so a line's width is the
                // plain sum of its advances.
                a += static_cast<float>(k.x) / 64.f;
            }
            adv.push_back(a);
        }
        std::vector<float> out;
        std::size_t lineStart = 0, lastSpace = std::string::npos;
        float width = 0.f, widthAtSpace = 0.f;
        for (std::size_t i = 0; i < cps.size(); ++i) {
            if (cps[i] == U'\n') {
                out.push_back(width);
                lineStart = i + 1, width = 0.f, lastSpace = std::string::npos;
                continue;
            }
            // The width is noted before the space is added, so a line broken here doesn't count
            // its trailing space.
            if (cps[i] == U' ') lastSpace = i, widthAtSpace = width;
            // Only a space after the line's first character can break it. A word too long for the
            // box is never split; its full width is reported and the label test then fails on it.
            if (width + adv[i] > boxWidth + 0.5f && lastSpace != std::string::npos && lastSpace > lineStart && cps[i] != U' ') {
                out.push_back(widthAtSpace);
                lineStart = lastSpace + 1;
                width = 0.f;
                // The letters of the moved word that were already read are added up again as the
                // start of the new line.
                for (std::size_t k = lineStart; k < i; ++k) width += adv[k];
                lastSpace = std::string::npos;
            }
            width += adv[i];
        }
        out.push_back(width);
        return out;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

TEST(ScreenFit, EveryLabelOfEveryScreenFitsItsBoxInEveryLanguage) {
    LineMeasure measure;
    ASSERT_TRUE(measure.valid()) << "the game's font is missing";
    twtest::TempDir dir;
    const std::string assets = twtest::assetsWithLevels(dir, 25);
    int run = 0;
    for (const char* language : {"English", "German", "Russian"})
        for (const Size& size : {Size{720, 1280}, Size{1280, 720}})
            for (const Screen& s : kScreens) {
                const std::string where = std::string(s.name) + " in " + language + " at " + std::to_string(size.w) + "x" +
                                          std::to_string(size.h);
                const std::string prefs = (dir.path() / ("t" + std::to_string(run++) + ".sqlite")).string();
                // The language is written to the store and also set on the engine by showSettled,
                // so both agree whichever a screen goes by.
                twtest::seedStore(prefs, [&](PreferencesStore& p) {
                    twtest::seedReturningPlayer(p);
                    p.setString("mylastLenguage", language);
                });
                const std::unique_ptr<Engine> settled = showSettled(s, size, assets, prefs, language);
                ASSERT_TRUE(settled) << where;
                Engine& e = *settled;
                // The draw list covers every canvas, so labels outside the row's root are measured
                // too.
                for (const UiCanvasDraw& canvas : e.module<UiSystem>()->drawList())
                    for (const UiDrawItem& item : canvas.items) {
                        if (item.kind != UiDrawItem::Kind::Text || item.text.empty()) continue;
                        // FreeType is given whole pixels, so the font size is rounded first, 23.6
                        // to 24, and kept within 1 to 256.
                        const int px = std::clamp(static_cast<int>(std::lround(item.fontSize)), 1, 256);
                        const std::vector<float> lines = measure.lines(item.text, px, item.rect.width);
                        const float widest = *std::max_element(lines.begin(), lines.end());
                        const std::string what = where + ": " + (item.object ? item.object->path() : "?") + " \"" + item.text + "\"";
                        // A button's caption keeps clear of the button's rounded ends.
                        const SceneObject* parent = item.object ? item.object->parent() : nullptr;
                        // Only text at least nine tenths as wide as its button counts as a
                        // caption; a smaller label inside a button is held to its own box alone.
                        const bool caption = parent && parent->getComponent<Button>() &&
                                             item.rect.width >= 0.9f * parent->getComponent<RectTransform>()->screenRect().width;
                        // A caption must leave half the font size free, while other text may run
                        // one pixel over. In a 200 px box at 40 px type, that is 180 against 201.
                        const float room = item.rect.width - (caption ? 0.5f * static_cast<float>(px) : -1.f);
                        EXPECT_LE(widest, room) << what << " is " << widest << " px wide in a box of " << item.rect.width
                                                << (caption ? " (a button's caption)" : "");
                        // Glyphs sit within about the font size of their line; the box may be that tight.
                        const float tall = measure.lineHeight(px) * static_cast<float>(lines.size() - 1) + static_cast<float>(px);
                        // The first line counts as the font size and each further one as a full
                        // line height: three lines at 20 px with a line height of 24 take 68,
                        // which a box of 67 still passes.
                        EXPECT_LE(tall, item.rect.height + 1.f) << what << " takes " << lines.size() << " lines, "
                                                               << tall << " px, in a box " << item.rect.height << " high";
                    }
            }
}

}  // namespace
