// The market: the skin catalogue, buying, the market tutorial's mask and the promo code, over
// the shipped menu and a real store file. The game runs in-process with the script runner
// (labels and colours are read back) and as the binary (events, the store, the locale). The
// asset folder is the shipped one with its own accepted code, so no test spells the shipped
// code.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "market/moneyCounter.h"
#include "market/objSelecter.h"
#include "market/priceObject.h"
#include "market/promoCodeObserve.h"
#include "market/promo_settings.h"
#include "menu/UI_LOGIC.h"
#include "menu_support.h"
#include "platform/digest.h"
#include "platform/graphics/renderer.h"
#include "platform/script.h"
#include "platform/script_player.h"
#include "platform/ui/ui.h"
#include "progress/GM.h"

using namespace tw;

namespace {

// Matching ignores letter case but not spacing: the tests type this code in mixed and lower case
// and it is accepted, while a shifted, doubled or missing space is refused.
const char* const kCode = "VIOLET PRISM";
// Both prefixes end in a slash so that a child's name can be appended directly. To name the
// Catalogue object itself, the slash has to be cut off again.
const std::string MK = "MenuCanvas/Markets/Body/Content/";
const std::string CAT = MK + "Catalogue/";
const char* const kOpenMarket = "0.1 click MenuCanvas/MainMenu/Content/MarketButton\n";

// The shipped assets with `kCode` as the accepted code.
std::string marketAssets(const twtest::TempDir& dir) {
    namespace fs = std::filesystem;
    const fs::path out = dir.path() / "assets";
    if (fs::exists(out)) return out.string();
    fs::create_directories(out);
    // Each entry is linked, not copied, so the game still plays the shipped scenes and pictures.
    // settings.json is left out because its name must be free for the test's own file; a link
    // there would lead back to the shipped one.
    for (const auto& entry : fs::directory_iterator(Engine::defaultAssetDirectory()))
        if (entry.path().filename() != "settings.json") fs::create_directory_symlink(entry.path(), out / entry.path().filename());
    // The raw literal ends with the quote that opens the digest's value, and the last piece closes
    // that value and both objects. Only the digest of the code goes into the file, as in the
    // shipped settings.
    dir.write("assets/settings.json", R"({"promo": {"acceptedCodeSha256": ")" + sha256Hex(kCode) + "\"}}");
    return out.string();
}

// The order of the members matters: dir comes first because assets and prefs are built from it,
// and player comes after e because it holds a reference to the engine and must be destroyed before
// it.
struct Market : ::testing::Test {
    twtest::TempDir dir;
    std::string assets = marketAssets(dir);
    std::string prefs = (dir.path() / "prefs.sqlite").string();
    std::unique_ptr<Engine> e;
    std::unique_ptr<ScriptPlayer> player;
    std::vector<std::string> logLines;

    // Fills the store file before launch() reads it. The steps run in a fixed order: the returning
    // player's keys, then the tutorial key when the tutorial is still to be played, then `more`,
    // whose values therefore win over both.
    void seed(const std::function<void(PreferencesStore&)>& more = {}, bool tutorialDone = true) {
        twtest::seedStore(prefs, [&](PreferencesStore& p) {
            twtest::seedReturningPlayer(p);
            if (!tutorialDone) p.setString("playTutorial", "first");
            if (more) more(p);
        });
    }
    // The menu on the store, run for a few frames.
    void launch() {
        // The player refers to the engine, so it goes first. The old engine is then destroyed
        // explicitly: assigning the new one alone would build it while the old one still had the
        // same store file.
        player.reset();
        e.reset();
        EngineConfig c;
        c.prefsPath = prefs;
        c.assetDirectory = assets;
        e = std::make_unique<Engine>(c);
        e->log().setStderrLevel(LogLevel::Error);
        // The listener and the event recording are set before the build list and the scene are
        // read, so what those steps report is caught too. logLines is not cleared here, so it
        // grows over all launches of a test, while the events start afresh with each engine.
        e->log().addListener([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
        e->events().setRecording(true);
        e->scenes().readBuildList();
        e->localization().readTables("Localization");
        ASSERT_TRUE(e->scenes().loadScene(0));
        frames(2);
    }
    // Replaces the player, so whatever an earlier script had not yet played is dropped. The caller
    // has to choose n large enough for the frames to reach the script's last time.
    void play(const std::string& script, int n) {
        player = std::make_unique<ScriptPlayer>(*e, parseScript(script, "test"));
        frames(n);
    }
    // The script is fed between beginFrame() and frame(), so its input belongs to the very frame
    // that then runs. Without a player the frames simply pass, which the tests use to let
    // animations and new objects settle.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            e->input().beginFrame();
            if (player) player->feed();
            e->frame();
        }
    }
    SceneObject* at(const std::string& path) { return e->world().findPath(path); }
    // A missing object and one hidden by a parent both give false, so a false result alone does
    // not prove that the path exists.
    bool shown(const std::string& path) {
        SceneObject* o = at(path);
        return o && o->activeInHierarchy();
    }
    // The path must lead to an object with a Text. Unlike shown(), there is no check for a missing
    // one.
    std::string label(const std::string& path) { return at(path)->getComponent<Text>()->text(); }
    // The stored value of `key` ("absent" when missing), from `tapworks prefs dump`.
    std::string stored(const std::string& key) {
        // The dump is made from the store file, so a value appears here only once it has been
        // saved. A line holds the key, a tab, a middle column, a tab and the value. For
        // objectByID_1, 12 characters long, the search for the second tab starts at index 13, just
        // after the first. Matching the key together with its tab keeps objectByID_1 from matching
        // objectByID_16.
        std::istringstream dump(twtest::dumpStore(prefs));
        for (std::string line; std::getline(dump, line);)
            if (line.rfind(key + "\t", 0) == 0) return line.substr(line.find('\t', key.size() + 1) + 1);
        return "absent";
    }
    // The selection frame, wherever it moved.
    objSelecter& frame() { return *at("MenuCanvas/Markets")->getComponent<moneyCounter>()->objectSelecterRef; }
    std::string starCount() { return label("MenuCanvas/Markets/StarCounter/Count"); }
    // A hidden label gives an empty string, so text left over from an earlier change is not
    // mistaken for a current one.
    std::string starDelta() {
        return shown("MenuCanvas/Markets/StarCounter/Delta") ? label("MenuCanvas/Markets/StarCounter/Delta") : "";
    }
    // Counts what the current engine recorded. After another launch() the count starts again from
    // zero.
    int count(const std::string& type) { return static_cast<int>(e->events().ofType(type).size()); }
    // Counts lines that contain the text anywhere, from every launch of the test so far.
    int logged(const std::string& text) {
        int n = 0;
        for (const auto& l : logLines) n += l.find(text) != std::string::npos;
        return n;
    }
    // The line break at the end lets several clicks be joined into one script with +.
    std::string click(const std::string& path, double t) { return std::to_string(t) + " click " + path + "\n"; }
};

TEST_F(Market, AFreshStoreLocksEverySkinButTheFirstAndFramesIt) {
    launch();  // the first start: the market opens once (then the settings), so its entries exist
    EXPECT_EQ(stored("objectByID_1"), "buy");
    for (int k = 2; k <= 15; ++k) EXPECT_EQ(stored("objectByID_" + std::to_string(k)), "lock") << k;
    // The catalogue ends at skin 15, so no entry may have written a key for a sixteenth.
    EXPECT_EQ(stored("objectByID_16"), "absent");
    // The first start leaves the settings open, so they have to be closed before the main menu's
    // market button can be clicked.
    play("0.2 click MenuCanvas/Settings/BackButton\n0.5 click MenuCanvas/MainMenu/Content/MarketButton\n", 25);
    EXPECT_EQ(stored("selectedMaterialID"), "1");
    EXPECT_NE(at(CAT + "Skin1/Frame"), nullptr);
    EXPECT_EQ(frame().currentColor, frame().positiveColor);
    EXPECT_FALSE(shown(CAT + "Skin1/Lock"));
    EXPECT_TRUE(shown(CAT + "Skin2/Lock"));
    EXPECT_EQ(starCount(), "0");
    // Fifteen pictures, all different skins.
    std::set<std::string> pictures;
    // An entry whose picture is missing shows skin 1's instead. With one such entry among skins 2
    // to 15, the set would hold 14 names, and the log would carry a line about it.
    for (int k = 1; k <= 15; ++k) pictures.insert(at(CAT + "Skin" + std::to_string(k) + "/Picture")->getComponent<Image>()->sprite().name);
    EXPECT_EQ(pictures.size(), 15u);
    EXPECT_EQ(logged("no picture"), 0);
}

TEST_F(Market, ALockedSkinIsOnlyTriedOnAndBuyingItMakesItTheNextLevelsBall) {
    seed([](PreferencesStore& p) { p.setInt("award_for_level_1", 3); });
    launch();
    // Skin 2 is still locked. Selecting it moves and recolours the frame, but the worn skin and
    // the stored lock must stay as they were until Buy is pressed.
    play(std::string(kOpenMarket) + click(CAT + "Skin2", 0.5), 20);
    EXPECT_EQ(frame().currentColor, frame().negativeColor);
    EXPECT_FLOAT_EQ(frame().currentColorAlfa.a, frame().alfaTarget);
    EXPECT_NE(at(CAT + "Skin2/Frame"), nullptr);
    EXPECT_EQ(stored("selectedMaterialID"), "1");
    EXPECT_EQ(stored("objectByID_2"), "lock");
    EXPECT_EQ(starCount(), "3");
    Button& buy = *at(MK + "BuyButton")->getComponent<Button>();
    EXPECT_TRUE(buy.interactable());
    // The frame's alpha swings between its colour's and alfaTarget, once every 2 s.
    Image& sprite = *frame().thisSprite;
    float lo = 1.f, hi = 0.f;
    // Starting lo at 1 and hi at 0 lets the first sample replace either bound. The frames have to
    // cover a whole swing, or one of the two extremes could be missed.
    for (int f = 0; f < 60; ++f) {
        frames(1);
        lo = std::min(lo, sprite.color().a);
        hi = std::max(hi, sprite.color().a);
    }
    // The tolerance allows for an extreme that falls between two sampled frames.
    EXPECT_NEAR(lo, 0.5f, 0.02f);
    EXPECT_NEAR(hi, 1.f, 0.02f);

    play(click(MK + "BuyButton", 0.1), 10);
    EXPECT_EQ(stored("objectByID_2"), "buy");
    EXPECT_EQ(stored("selectedMaterialID"), "2");
    EXPECT_FALSE(shown(CAT + "Skin2/Lock"));
    EXPECT_EQ(frame().currentColor, frame().positiveColor);
    // Three stars were seeded and the skin costs 1, so 2 remain and the change shows as -1.
    EXPECT_EQ(starCount(), "2");
    EXPECT_EQ(starDelta(), "-1");
    EXPECT_FALSE(buy.interactable());  // greyed: nothing more to buy on this skin
    const auto bought = e->events().ofType("skin_bought");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0]["id"], 2);
    EXPECT_EQ(bought[0]["price"], 1);

    // The level is loaded in the same engine, without a relaunch, so the ball must follow the
    // choice made a moment ago in the menu.
    ASSERT_TRUE(e->scenes().loadScene(1));
    frames(2);
    SceneObject* ball = e->world().find("ball_base");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->getComponent<MeshRenderer>()->sharedMaterial()->name(), "ball_skin_2");
    EXPECT_EQ(e->events().ofType("ball_made").back()["skin"], 2);
}

TEST_F(Market, BuyWritesNothingWithoutStarsOrOnAnOwnedSkin) {
    // The owned cases come with 3 seeded stars, so that ownership, not an empty purse, is what has
    // to stop the purchase.
    struct Case {
        const char* name;
        int stars;
        const char* skin;  // the entry selected before Buy ("" none)
    } cases[] = {
        {"no stars", 0, "Skin3"},
        {"owned skin", 3, "Skin1"},
        {"owned other skin", 3, "Skin5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new store file, so nothing the case before it left there, such
        // as the worn skin, can carry over.
        std::filesystem::remove(prefs);
        seed([&](PreferencesStore& p) {
            p.setInt("award_for_level_1", c.stars);
            p.setString("objectByID_5", "buy");
        });
        launch();
        play(std::string(kOpenMarket) + click(CAT + c.skin, 0.5), 20);
        // The snapshot is taken after the skin was selected, so anything that opening the market
        // or selecting writes stays out of the comparison.
        const std::string before = twtest::dumpStore(prefs);
        const int saves = count("store_save");
        play(click(MK + "BuyButton", 0.1) + click(MK + "BuyButton", 0.3), 14);
        EXPECT_EQ(count("skin_bought"), 0);
        // Comparing the dumps would not notice a save that wrote the same values again. The number
        // of saves does.
        EXPECT_EQ(count("store_save"), saves);
        EXPECT_EQ(twtest::dumpStore(prefs), before);
    }
}

TEST_F(Market, TheTutorialMaskRisesOnANewSkinAndItsButtonEndsItWithoutBuying) {
    seed({}, false);
    launch();
    ASSERT_TRUE(GM::of(*e).playMarketTutorial);
    EXPECT_TRUE(shown("MenuCanvas/MainMenu/Content/MainMenuMaskForShop"));
    // Skin 1 is already owned, so choosing it does not count as picking a new skin: the hint to
    // select one stays up and the mask stays down.
    play(std::string(kOpenMarket) + click(CAT + "Skin1", 0.5), 20);
    EXPECT_TRUE(shown(MK + "SelectNewSkinCanvass"));
    EXPECT_FALSE(shown(MK + "BuyMask"));
    EXPECT_FALSE(shown(MK + "BuyButtonCopy"));

    play(click(CAT + "Skin2", 0.1), 8);
    EXPECT_TRUE(shown(MK + "BuyMask"));
    EXPECT_TRUE(shown(MK + "BuyButtonCopy"));
    // The mask takes the taps: the promo field and the other skins are out of reach.
    play(click(CAT + "Skin3", 0.1), 8);
    // The frame is still on skin 2, which shows that the click on skin 3 never reached its entry.
    EXPECT_NE(at(CAT + "Skin2/Frame"), nullptr);

    play(click(MK + "BuyButtonCopy", 0.1), 8);
    EXPECT_FALSE(GM::of(*e).playMarketTutorial);
    // activeSelf() is asked instead of shown(), because an object under a closed screen is not
    // shown whatever its own flag says, and the main menu's mask could pass that way.
    for (const std::string& o : {MK + "BuyMask", MK + "BuyButtonCopy", MK + "SelectNewSkinCanvass",
                                 std::string("MenuCanvas/MainMenu/Content/MainMenuMaskForShop")})
        EXPECT_FALSE(at(o)->activeSelf()) << o;
    EXPECT_EQ(stored("objectByID_2"), "lock");
    EXPECT_EQ(count("market_tutorial_done"), 1);
    // Over: another new skin raises nothing.
    play(click(CAT + "Skin4", 0.1), 8);
    EXPECT_FALSE(shown(MK + "BuyMask"));

    // Stars got in this visit are spendable at once: the buy button counts afresh.
    EXPECT_EQ(starCount(), "0");
    // Skin 4 is still selected from the click above. The code brings 20 stars, then Buy spends 1
    // of them, which leaves 19.
    play("0.1 type " + MK + "PromoField violet prism\n" + click(MK + "PromoButton", 0.2) + click(MK + "BuyButton", 0.5), 25);
    EXPECT_EQ(stored("objectByID_4"), "buy");
    EXPECT_EQ(stored("selectedMaterialID"), "4");
    EXPECT_EQ(starCount(), "19");
}

TEST_F(Market, TheAcceptedCodeGivesTwentyStarsOnceAndHidesTheFieldForGood) {
    seed([](PreferencesStore& p) { p.setInt("award_for_level_1", 2); });
    launch();
    play(std::string(kOpenMarket) + "0.5 type " + MK + "PromoField viOLet prism\n", 25);
    // Counted after the market was opened and the code typed, so only the saves caused by the
    // button come on top.
    const int saves = count("store_save");
    play(click(MK + "PromoButton", 0.1), 8);
    EXPECT_EQ(stored("promoset"), "yes");
    // The promo stars are stored as the award of level slot 0, so the ordinary recount of level
    // awards includes them: 2 from level 1 and 20 from here make 22.
    EXPECT_EQ(stored("award_for_level_0"), "20");
    const auto savesNow = e->events().ofType("store_save");
    ASSERT_EQ(static_cast<int>(savesNow.size()), saves + 1);  // both keys in one save
    EXPECT_EQ(savesNow.back()["keys"], 2);
    EXPECT_EQ(starCount(), "22");
    EXPECT_EQ(starDelta(), "+20");
    EXPECT_FALSE(shown(MK + "PromoField"));
    EXPECT_FALSE(shown(MK + "PromoButton"));
    EXPECT_EQ(count("promo_accepted"), 1);

    // A second press (as a binding would) does nothing, before any reload.
    at(MK + "PromoButton")->getComponent<promoCodeObserve>()->getPromoReward();
    EXPECT_EQ(count("promo_accepted") + count("promo_refused"), 1);
    EXPECT_EQ(static_cast<int>(e->events().ofType("store_save").size()), saves + 1);

    // A new engine knows only what the store file holds, so the hidden field now depends on the
    // saved key. The total must still be 22, not 42.
    launch();
    play(kOpenMarket, 10);
    EXPECT_FALSE(shown(MK + "PromoField"));
    EXPECT_FALSE(shown(MK + "PromoButton"));
    EXPECT_EQ(starCount(), "22");
}

TEST_F(Market, ANearMissIsRefusedEmptiedAndMayBeTriedAgain) {
    seed();
    launch();
    play(kOpenMarket, 8);
    // One snapshot serves all the tries below: together they must leave the store exactly as it
    // was.
    const std::string before = twtest::dumpStore(prefs);
    InputField& field = *at(MK + "PromoField")->getComponent<InputField>();
    // The inner quotes belong to the script and keep the spaces at the ends of the typed text. The
    // tries are a leading space, a double space, a trailing space, nothing at all, no space, and a
    // missing last letter.
    const char* typed[] = {"\" violet prism\"", "\"VIOLET  PRISM\"", "\"VIOLET PRISM \"", "\"\"", "VIOLETPRISM", "VIOLET PRIS"};
    int n = 0;
    for (const char* t : typed) {
        SCOPED_TRACE(t);
        play("0.1 type " + MK + "PromoField " + t + "\n" + click(MK + "PromoButton", 0.2), 10);
        ++n;
        // The events and log lines add up over the loop, so the n-th try must bring both counts to
        // exactly n.
        EXPECT_EQ(count("promo_refused"), n);
        EXPECT_EQ(logged("BAD PROMO"), n);
        EXPECT_EQ(field.text(), "");
        EXPECT_FALSE(field.isFocused());
        EXPECT_EQ(label(MK + "PromoField/Placeholder"), "Bad promo code =(");
        // label() reads the text even from a disabled component, so whether the message is really
        // drawn has to be checked separately.
        EXPECT_TRUE(at(MK + "PromoField/Placeholder")->getComponent<Text>()->enabled());
        EXPECT_TRUE(shown(MK + "PromoButton"));
    }
    EXPECT_EQ(twtest::dumpStore(prefs), before);
    // Never the typed text in the log.
    for (const auto& l : logLines) EXPECT_EQ(l.find("PRIS"), std::string::npos) << l;
    // The field takes 32 characters at most.
    play("0.1 type " + MK + "PromoField " + std::string(40, 'x') + "\n", 4);
    EXPECT_EQ(field.text(), std::string(32, 'x'));
    // Tries are unlimited: the code still works.
    play("0.1 type " + MK + "PromoField \"\"\n", 4);
    // Empties the field directly, so that none of the 32 characters from the previous step can end
    // up in front of the code.
    field.setText("");
    play("0.1 type " + MK + "PromoField " + kCode + "\n" + click(MK + "PromoButton", 0.2), 10);
    EXPECT_EQ(count("promo_accepted"), 1);
}

TEST_F(Market, RandomTextIsAlwaysRefused) {
    seed();
    launch();
    play(kOpenMarket, 8);
    // The button's handler is called directly and no frames are run between tries, which keeps ten
    // thousand of them quick.
    auto& promo = *at(MK + "PromoButton")->getComponent<promoCodeObserve>();
    InputField& field = *at(MK + "PromoField")->getComponent<InputField>();
    // A fixed seed makes the run repeatable, so a text that is wrongly accepted can be found
    // again.
    std::mt19937 rng(16);
    // Lengths run from empty to beyond the field's 32 characters. In the code-like half, a draw of
    // 26 gives a space, about 1 in 27; otherwise a second draw picks the letter, taken modulo 26
    // so that a 26 there becomes 'A'.
    std::uniform_int_distribution<int> length(0, 40), byte(0, 255), letter(0, 26);
    for (int i = 0; i < 10000; ++i) {
        std::string s;
        const int n = length(rng);
        // Half of them look like a code: letters and spaces only.
        for (int k = 0; k < n; ++k) s += i % 2 ? static_cast<char>(byte(rng)) : (letter(rng) == 26 ? ' ' : static_cast<char>('A' + letter(rng) % 26));
        field.setText(s);
        promo.getPromoReward();
    }
    // Every try must produce its own refusal, the empty text included. A handler that silently
    // ignored some of them would leave the count short.
    EXPECT_EQ(count("promo_refused"), 10000);
    EXPECT_EQ(count("promo_accepted"), 0);
    EXPECT_EQ(stored("promoset"), "absent");
}

TEST_F(Market, ASkinGivenAwayOrWithoutAPictureFallsBackToTheFirstSkin) {
    seed();
    launch();
    play(kOpenMarket, 6);
    // A scene that gives skin 6 away: refused with a warning, so the stars never go below 0.
    SceneObject& extra = e->world().createObject("Gift", 0);
    // Cutting the last character off CAT removes its slash and leaves the path of the Catalogue
    // object.
    extra.setParent(at(CAT.substr(0, CAT.size() - 1)), false);
    extra.addComponent<RectTransform>();
    Image& picture = extra.addComponent<Image>();
    picture.setSprite({"ball_skin_99"});
    // The object is inactive while priceObject is added and filled in, so that the component
    // starts with its id, its gift flag and its picture already set. Activating it below sets it
    // going.
    extra.setActive(false);
    auto& gift = extra.addComponent<priceObject>();
    gift.objId = 6;
    gift.isBuy = true;
    gift.pictureRef = Handle<Image>(&picture);
    extra.setActive(true);
    frames(2);
    EXPECT_FALSE(gift.isBuyObject());
    EXPECT_EQ(stored("objectByID_6"), "lock");
    EXPECT_EQ(logged("only skin 1 can be given"), 1);
    EXPECT_EQ(picture.sprite().name, "ball_skin_1");
    EXPECT_EQ(logged("no picture 'ball_skin_99'"), 1);
    launch();
    play(kOpenMarket, 6);
    EXPECT_EQ(starCount(), "0");

    // A worn skin without a ball template: the level makes skin 1, with a log line.
    twtest::seedStore(prefs, [](PreferencesStore& p) { p.setInt("selectedMaterialID", 40); });
    // The store file was changed from outside, so a new engine has to read it. Skin 40 lies well
    // past the 15 skins of the catalogue.
    launch();
    ASSERT_TRUE(e->scenes().loadScene(1));
    frames(2);
    EXPECT_EQ(e->world().find("ball_base")->getComponent<MeshRenderer>()->sharedMaterial()->name(), "ball_skin_1");
    EXPECT_EQ(logged("no ball template for skin 40"), 1);
}

TEST(PromoSettings, TheDigestIsCheckedAndTheShippedOneIsWellFormed) {
    // Two well-known SHA-256 results check the hash by itself, since the expected digests below
    // are computed with the same function.
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string hex = sha256Hex(kCode);
    std::string upper = hex;
    // toupper() is only defined for values of unsigned char and EOF, so a plain char is converted
    // first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // An empty `problem` means that none may be reported; otherwise it must be part of the only
    // one. An upper-case digest is accepted and returned in lower case, one of 63 digits is
    // refused, and an unknown extra field is reported without losing the valid digest.
    struct Case {
        std::string json, digest, problem;
    } cases[] = {
        {R"({"promo": {"acceptedCodeSha256": ")" + hex + "\"}}", hex, ""},
        {R"({"promo": {"acceptedCodeSha256": ")" + upper + "\"}}", hex, ""},
        {R"({"ads": {}})", "", "settings.json: promo: missing"},
        {R"({"promo": "x"})", "", "settings.json: promo: expected an object"},
        {R"({"promo": {}})", "", "settings.json: promo.acceptedCodeSha256: missing"},
        {R"({"promo": {"acceptedCodeSha256": "VIOLET PRISM"}})", "", "promo.acceptedCodeSha256: expected the SHA-256"},
        {R"({"promo": {"acceptedCodeSha256": ")" + hex.substr(1) + "\"}}", "", "expected the SHA-256"},
        {R"({"promo": {"acceptedCodeSha256": 7}})", "", "expected the SHA-256"},
        {R"({"promo": {"acceptedCodeSha256": ")" + hex + R"(", "code": 1}})", hex, "settings.json: promo.code: unknown field"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        EXPECT_EQ(acceptedPromoDigest(nlohmann::json::parse(c.json), "settings.json", problems), c.digest) << c.json;
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << c.json;
        } else {
            ASSERT_EQ(problems.size(), 1u) << c.json;
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
            // A bad value is never quoted back: it may be the code itself.
            EXPECT_EQ(problems[0].find("VIOLET"), std::string::npos) << problems[0];
        }
    }
    // Of the shipped settings only the form is checked: 64 characters and no problems. The digest
    // is not repeated here.
    std::vector<std::string> problems;
    std::ifstream in(Engine::defaultAssetDirectory() + "/settings.json");
    const std::string digest = acceptedPromoDigest(nlohmann::json::parse(in), "settings.json", problems);
    EXPECT_EQ(digest.size(), 64u);
    EXPECT_TRUE(problems.empty());
}

// Through the binary: the store and the events, and a Turkish locale that must not turn "i"
// into "İ".
TEST_F(Market, TheBinaryAcceptsTheCodeUnderATurkishLocaleAndNeverPrintsIt) {
    // launch() is not called in the tests of the binary, so no engine in this process has the
    // store open while the program runs on it.
    seed();
    // The code is typed in lower case on purpose: both words contain an "i", the letter that
    // Turkish rules would raise differently.
    const std::string script = dir.write("promo.txt", std::string(kOpenMarket) + "0.5 type " + MK +
                                                          "PromoField violet prism\n0.8 click " + MK + "PromoButton\n1.2 quit\n");
    twtest::Invocation how;
    how.args = {"--headless", "--events", "--assets", assets, "--prefs", prefs, "--script", script};
    // LC_ALL outranks LANG and the single locale categories, so settings of the machine that runs
    // the test cannot win over it.
    how.env = {{"LC_ALL", "tr_TR.UTF-8"}, {"LANG", "tr_TR.UTF-8"}, {"LANGUAGE", "tr"}};
    const auto r = twtest::runTapworks(how);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.events("promo_accepted").size(), 1u) << r.out;
    EXPECT_EQ(r.events("promo_refused").size(), 0u);
    EXPECT_EQ(stored("promoset"), "yes");
    EXPECT_EQ(stored("award_for_level_0"), "20");
    // Output, errors and the store are searched for the code both as typed and in upper case,
    // since either form would give it away.
    for (const std::string& s : {r.out, r.err, twtest::dumpStore(prefs)}) {
        EXPECT_EQ(s.find("violet"), std::string::npos);
        EXPECT_EQ(s.find("VIOLET"), std::string::npos);
    }
}

TEST_F(Market, TheBinaryRefusesABadCodeAndWritesNoKey) {
    seed();
    // The quotes hold the accepted code with one extra space in front, so it is only that space
    // that gets it refused.
    const std::string script = dir.write("bad.txt", std::string(kOpenMarket) + "0.5 type " + MK + "PromoField \" " + kCode +
                                                        "\"\n0.8 click " + MK + "PromoButton\n1.2 quit\n");
    const auto r = twtest::runTapworks({"--headless", "--events", "--assets", assets, "--prefs", prefs, "--script", script});
    // A refused code is an ordinary outcome of play, so the program must still end normally.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.events("promo_refused").size(), 1u) << r.out;
    bool badPromo = false;
    for (const auto& l : r.events("log")) badPromo = badPromo || l["line"] == "BAD PROMO";
    EXPECT_TRUE(badPromo);
    // Both keys are checked, because an accepted code writes them together and a refused one may
    // write neither.
    EXPECT_EQ(stored("promoset"), "absent");
    EXPECT_EQ(stored("award_for_level_0"), "absent");
}

}  // namespace
