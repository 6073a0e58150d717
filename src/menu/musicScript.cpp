/*
 * Keeps the stored choice, GM's playMusic flag and the button's sprite in step. start goes from
 * the stored choice to the flag and sprite; changeState starts from the flag and updates the other
 * two.
 */
#include "menu/musicScript.h"

#include "level/ad_links.h"
#include "platform/engine.h"
#include "platform/ui/graphic.h"
#include "progress/GM.h"
#include "progress/keys.h"

void musicScript::describe(tw::TypeBuilder<musicScript>& t) {
    t.field("onSprite", &musicScript::onSprite)
        .field("offSprite", &musicScript::offSprite)
        .call("changeState", &musicScript::changeState);
}
TW_COMPONENT(musicScript);

void musicScript::show(const tw::Sprite& s) {
    if (auto* img = getComponent<tw::Image>()) img->setSprite(s);
}

bool musicScript::flipMusic() {
    rewardVideoLink* player = rewardVideoLink::Instance(engine());
    if (!player) return false;
    player->musicOnOff();
    return true;
}

void musicScript::start() {
    auto& prefs = engine().prefs();
    // "xxx" marks that nothing is stored yet; the first run then saves whatever playMusic holds.
    if (prefs.getString(keys::music, "xxx") == "xxx") {
        prefs.setString(keys::music, GM::of(engine()).playMusic ? "on" : "off");
        prefs.save();
    }
    if (prefs.getString(keys::music, "on") == "on") {
        GM::of(engine()).playMusic = true;
        show(onSprite);
    } else {
        GM::of(engine()).playMusic = false;
        show(offSprite);
    }
}

void musicScript::changeState() {
    auto& prefs = engine().prefs();
    // Read before flipMusic, which may change the flag: the sprite and the stored text below are
    // both the opposite of this old value.
    const bool wasOn = GM::of(engine()).playMusic;
    // Without a music player nobody else would flip the flag and the button would stick.
    if (!flipMusic()) GM::of(engine()).playMusic = !wasOn;
    show(wasOn ? offSprite : onSprite);
    prefs.setString(keys::music, wasOn ? "off" : "on");
    prefs.save();
}
