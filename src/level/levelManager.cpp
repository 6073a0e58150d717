/*
 * Runs one level from load to exit: it keeps the clock, switches between play, pause, win and
 * loss, and writes unlocks, records and awards to the prefs. update adds frame time to currentTime
 * and splits it into the minute, second and tenth fields, from which awards and records are then
 * worked out. Level objects join through registerLevelClient and are reset by broadcast on a
 * restart or a checkpoint return. Both of these begin a new run first, so delayed routines holding
 * an older run number can tell they are out of date. Every exit to another scene ends in
 * sceneExit.
 */
#include "level/levelManager.h"

#include <cmath>

#include "level/ad_links.h"
#include "level/allLevelsDone.h"
#include "level/award_rules.h"
#include "level/checkPointPlace.h"
#include "level/extraRewardScript.h"
#include "level/lvl_RECORD_LOCALIZE.h"
#include "level/progressBarInplay.h"
#include "market/easyMoneyView.h"
#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "progress/GM.h"
#include "progress/keys.h"
#include "progress/unlocks.h"

// The strings are the names under which fields and calls are registered, odd spellings included.
// Renaming a member in C++ does not change its string, and a string changed here no longer matches
// whatever refers to the old one.
void levelManager::describe(tw::TypeBuilder<levelManager>& t) {
    t.field("recordSriptRef", &levelManager::recordSriptRef)
        .field("finishKonfeti", &levelManager::finishKonfeti)
        .field("levelNumber", &levelManager::levelNumber)
        .field("pbINplayRef", &levelManager::pbINplayRef)
        .field("restartBtn_for_ckpnt_ON_ref", &levelManager::restartBtn_for_ckpnt_ON_ref)
        .field("checkPointObject", &levelManager::checkPointObject)
        .field("parentAwardCanvas", &levelManager::parentAwardCanvas)
        .field("goldAwards", &levelManager::goldAwards)
        .field("silverAwards", &levelManager::silverAwards)
        .field("bronzeAwards", &levelManager::bronzeAwards)
        .field("playCanvas", &levelManager::playCanvas)
        .field("lvlEndCanvas", &levelManager::lvlEndCanvas)
        .field("pauseCanvas", &levelManager::pauseCanvas)
        .field("looseCanvas", &levelManager::looseCanvas)
        .field("lvlTimerUI", &levelManager::lvlTimerUI)
        .field("lvlNumberUI", &levelManager::lvlNumberUI)
        .field("lvlCompletePercentUI", &levelManager::lvlCompletePercentUI)
        .field("checkPointButton", &levelManager::checkPointButton)
        .field("restartButton", &levelManager::restartButton)
        .field("restartFromCheckPointRewardRef", &levelManager::restartFromCheckPointRewardRef)
        .field("starsTemplate_0", &levelManager::starsTemplate_0)
        .field("starsTemplate_1", &levelManager::starsTemplate_1)
        .field("starsTemplate_2", &levelManager::starsTemplate_2)
        .field("starsTemplate_3", &levelManager::starsTemplate_3)
        .field("lvlPercent", &levelManager::lvlPercent)
        .field("goToChkPntImgOn", &levelManager::goToChkPntImgOn)
        .field("overLayCanvas", &levelManager::overLayCanvas)
        .field("endLevelCanvasLvlNumber", &levelManager::endLevelCanvasLvlNumber)
        .field("endLevelCanvasTimer", &levelManager::endLevelCanvasTimer)
        .field("skipLevelButton", &levelManager::skipLevelButton)
        .field("skipLevelButton_for_pause", &levelManager::skipLevelButton_for_pause)
        .field("overLayRestartBtn", &levelManager::overLayRestartBtn)
        .field("extraRewardButtonRef", &levelManager::extraRewardButtonRef)
        .field("easyMoneyViewRef", &levelManager::easyMoneyViewRef)
        .field("skipSpritePosible", &levelManager::skipSpritePosible)
        .field("allLevelsDoneRef", &levelManager::allLevelsDoneRef)
        .call("addClient", &levelManager::addClient)
        .call("pauseGame", &levelManager::pauseGame)
        .call("resumeGame", &levelManager::resumeGame)
        .call("restartLevel", &levelManager::restartLevel)
        .call("nextLevel", &levelManager::nextLevel)
        .call("trySkipLevel", &levelManager::trySkipLevel)
        .call("setPossibleToSkipLevel", &levelManager::setPossibleToSkipLevel)
        .call("setPosibleToGoCheckPoint", &levelManager::setPosibleToGoCheckPoint)
        .call("showCheckPointButton", &levelManager::showCheckPointButton)
        .call("fixCheckPointTime", &levelManager::fixCheckPointTime)
        .call("goToCheckPoint", &levelManager::goToCheckPoint)
        .call("goToCheckPointHandle", &levelManager::goToCheckPointHandle)
        .call("skipLevel", &levelManager::skipLevel)
        .call("goToMainMenu", &levelManager::goToMainMenu)
        .call("DeleteAll", &levelManager::DeleteAll)
        .call("doWin", &levelManager::doWin)
        .call("endLavel", &levelManager::endLavel)
        .call("doLoose", &levelManager::doLoose)
        .call("getExtraReward", &levelManager::getExtraReward)
        .call("setExtraReward", &levelManager::setExtraReward)
        .call("saveButtonsRectPos", &levelManager::saveButtonsRectPos)
        .call("changeRestartBtnPosToLoose", &levelManager::changeRestartBtnPosToLoose)
        .call("changeRestartBtnPosToPlay", &levelManager::changeRestartBtnPosToPlay);
}
TW_COMPONENT(levelManager);

namespace {
using tw::setActive;
tw::Text* labelOf(const tw::Handle<tw::SceneObject>& h) {
    tw::SceneObject* o = h.get();
    return o ? o->getComponentInChildren<tw::Text>(true) : nullptr;
}
// The image of a button object: its own, else the first among its children.
void setImageSprite(const tw::Handle<tw::SceneObject>& h, const tw::Sprite& s) {
    // A missing object or one without an image is passed over, so a level may leave out either
    // skip button or the checkpoint button.
    tw::SceneObject* o = h.get();
    if (!o) return;
    tw::Image* img = o->getComponent<tw::Image>();
    if (!img) img = o->getComponentInChildren<tw::Image>(true);
    if (img) img->setSprite(s);
}
}  // namespace

// Null when there is no "Main Camera" or it carries no controller. The callers here keep the
// result in a handle and test that before use.
levelManager* findLevelManager(tw::Engine& engine) {
    tw::SceneObject* cam = engine.world().find("Main Camera");
    return cam ? cam->getComponent<levelManager>() : nullptr;
}

// A reference that is already set is kept, and the camera lookup only fills an empty one. Each
// call adds the client again, so a component should call this once, or its object gets every
// broadcast twice.
levelManager* registerLevelClient(tw::Component& client, tw::Handle<levelManager>& ref) {
    if (!ref) ref = tw::Handle<levelManager>(findLevelManager(client.engine()));
    if (levelManager* lm = ref.get()) {
        lm->addClient(&client.object());
        return lm;
    }
    return nullptr;
}

// Gives 0 when there is no controller. That value does no harm, because isCurrentRun then answers
// true whatever number it is handed.
int currentRun(const tw::Handle<levelManager>& ref) {
    const levelManager* lm = ref.get();
    return lm ? lm->runGeneration() : 0;
}

bool isCurrentRun(const tw::Handle<levelManager>& ref, int run) {
    const levelManager* lm = ref.get();
    // Without a controller no run can end, so a waiting routine may go on. Otherwise the numbers
    // must match: a routine started in run 2 stops after a restart, because the controller then
    // says 3 and 3 == 2 is false.
    return !lm || lm->runGeneration() == run;
}

// ---- creation and clock ----

void levelManager::awake() {
    tw::Engine& e = engine();
    canSkipLevel = false;
    // The build index of the scene replaces whatever levelNumber was set to. The keys for records,
    // awards and extra rewards are built from it, so moving a scene in the build order ties it to
    // other stored results.
    levelNumber = e.scenes().activeSceneIndex();
    // Must come before resumeGame, which puts both buttons into their saved play layouts. The
    // other way round, it would apply layouts that had not been saved yet.
    saveButtonsRectPos();
    resumeGame();
    GM::of(e).canPlayOnTap = true;
    chkPntBtnActive = canShowCheckPoint = canGoCheckPoint = false;
    if (tw::Text* label = labelOf(checkPointButton)) label->setText("Go Checkpoint(AD)");
    setActive(checkPointButton, false);
    isWin = isLoose = false;
    currentTime = checkTime = 0.0;
    e.time().setTimeScale(1.f);
    if (rewardVideoLink* video = rewardVideoLink::Instance(e)) video->setRefs();
    if (progressBarInplay* bar = pbINplayRef.get())
        bar->initTimes(bronzeAwards.getTotalTime(), silverAwards.getTotalTime(), goldAwards.getTotalTime());
    isPlay = true;
    setListener(true);
}

void levelManager::start() {
    levelNumber = engine().scenes().activeSceneIndex();
    // Needs levelNumber, since the stored award of this level decides which star displays are
    // copied ahead.
    prepareWin();
}

// Star copies that no win has used are still detached from the scene, so they are discarded by
// hand here.
void levelManager::onDestroy() { discardPreparedStars(); }

void levelManager::update() {
    // A win or a loss clears isPlay, which freezes the clock and the split fields at the final
    // time for the end screen and the award. Pause does not clear it but sets the time scale to 0.
    if (!isPlay) return;
    currentTime += engine().time().deltaTime();
    splitClock();
    if (progressBarInplay* bar = pbINplayRef.get()) bar->setValueToPB(levelTimeTenths());
}

void levelManager::splitClock() {
    // Split in whole tenths, rounded to the microsecond first: summed frame lengths must not
    // read a tenth low (a float sum of 1/30 gives 754 for 75.5 s).
    const auto tenths = static_cast<long long>(std::floor(currentTime * 10.0 + 1e-5));
    // For 75.5 s there are 755 tenths: 755 / 600 gives 1 minute, the remaining 155 / 10 gives 15
    // seconds, and 755 % 10 gives 5 tenths. A sum that lands at 75.4999999 s still gives 755,
    // because the small addition lifts it over the whole number before floor.
    iMinutes = static_cast<int>(tenths / 600);
    iSeconds = static_cast<int>(tenths % 600 / 10);
    iMSeconds = static_cast<int>(tenths % 10);
}

// ---- screens, pause, resume ----

void levelManager::showScreens(const LevelScreens& screens) {
    // A group marked keep is left as it is, so a screen set can change some groups and leave the
    // others alone.
    auto set = [](const tw::Handle<tw::SceneObject>& h, ScreenShown v) {
        if (v != ScreenShown::keep) setActive(h, v == ScreenShown::show);
    };
    set(playCanvas, screens.play);
    set(overLayCanvas, screens.overlay);
    set(lvlEndCanvas, screens.end);
    set(pauseCanvas, screens.pause);
    set(looseCanvas, screens.loose);
}

void levelManager::setListener(bool on) {
    if (auto* listener = getComponent<tw::AudioListener>()) listener->setEnabled(on);
}

void levelManager::startMusicIfSilent() {
    // Goes on from a pause; a track that plays (muted or not) is never started over.
    if (rewardVideoLink* video = rewardVideoLink::Instance(engine())) video->resumeMusic();
}

void levelManager::pauseGame() {
    engine().time().setTimeScale(0.f);
    paused_ = true;
    showScreens(LevelScreens::paused);
    if (rewardVideoLink* video = rewardVideoLink::Instance(engine())) video->pauseMusic();
    setListener(false);
    if (engine().events().active()) engine().events().emit("pause", {{"level", levelNumber}});
}

// Besides ending a pause this is the common way back into play: awake, a restart and a checkpoint
// return all call it. It clears isLoose, which is how a checkpoint return leaves the lost state,
// but it does not touch isWin.
void levelManager::resumeGame() {
    engine().time().setTimeScale(1.f);
    paused_ = false;
    isLoose = false;
    isPlay = true;
    showScreens(LevelScreens::playing);
    changeRestartBtnPosToPlay();
    setListener(true);
    if (easyMoneyView* view = easyMoneyViewRef.get()) view->calculateTotalStars(false);
    startMusicIfSilent();
    if (engine().events().active()) engine().events().emit("resume", {{"level", levelNumber}});
}

// ---- restart ----

void levelManager::restartLevel() {
    ++retryCount;
    // The eleventh restart sets the count back to 0 even if the object has no interstitialLink.
    // The restart itself follows in the same call, and the event sent afterwards then reports a
    // retryCount of 0.
    if (retryCount >= 11) {
        retryCount = 0;
        if (auto* ad = getComponent<interstitialLink>()) {
            if (engine().events().active()) engine().events().emit("ad_requested", {{"kind", "interstitial"}, {"reason", "restart"}});
            ad->showAd();
        }
    }
    restartWithoutReload();
    if (engine().events().active()) engine().events().emit("restart", {{"level", levelNumber}, {"retryCount", retryCount}});
}

void levelManager::restartWithoutReload() {
    // Before the broadcast, so what the clients start now belongs to the new run.
    beginNewRun();
    // Clients are called before the flags and the clock are reset, so inside retryHandle they
    // still read the old run's currentTime, isWin and isLoose.
    broadcast(&levelInterface::retryHandle);
    isPlay = true;
    isWin = isLoose = false;
    resumeGame();
    setActive(checkPointButton, false);
    setActive(overLayRestartBtn, true);
    currentTime = 0.0;
    // Replaces the star display that a win in the last run may have used up. Copies still waiting
    // are kept.
    prepareWin();
}

void levelManager::addClient(tw::SceneObject* newClient) {
    if (newClient) levelClients.emplace_back(newClient);
}

void levelManager::broadcast(void (levelInterface::*op)()) {
    // Index loop over a growing list: a client may register another during the call.
    for (std::size_t i = 0; i < levelClients.size(); ++i) {
        // The handle is read afresh on each pass, so a client destroyed since it registered gives
        // null and is skipped. An object without a levelInterface is passed over as well.
        tw::SceneObject* o = levelClients[i].get();
        if (!o) continue;
        if (auto* client = o->getComponent<levelInterface>()) (client->*op)();
    }
}

// ---- skip, next, menu, exit ----

void levelManager::trySkipLevel() {
    // The permission is cleared only in awake, so once granted it outlasts restarts and checkpoint
    // returns within the same level load.
    if (canSkipLevel) {
        skipLevel();
    } else if (rewardVideoLink* video = rewardVideoLink::Instance(engine())) {
        if (engine().events().active()) engine().events().emit("ad_requested", {{"kind", "rewarded"}, {"reason", "skip"}});
        video->showAd();
    }
}

void levelManager::setPossibleToSkipLevel() {
    canSkipLevel = true;
    setImageSprite(skipLevelButton, skipSpritePosible);
    setImageSprite(skipLevelButton_for_pause, skipSpritePosible);
    if (engine().events().active()) engine().events().emit("skip_unlocked", {{"level", levelNumber}});
}

void levelManager::setPosibleToGoCheckPoint() {
    // Only raises the flag and changes the picture. The ball moves when goToCheckPoint is next
    // called and finds the flag set, or through a direct call to goToCheckPointHandle.
    canGoCheckPoint = true;
    setImageSprite(checkPointButton, goToChkPntImgOn);
    if (engine().events().active()) engine().events().emit("checkpoint_unlocked", {{"level", levelNumber}});
}

// ---- checkpoint ----

namespace {
// Uses the same rounding as splitClock, so the checkpoint events agree with the level clock to the
// tenth.
int tenthsOf(double seconds) { return static_cast<int>(std::floor(seconds * 10.0 + 1e-5)); }
}  // namespace

void levelManager::showCheckPointButton() {
    // Every entry overwrites the recorded time, so a later return restores the clock of the latest
    // entry, not the first.
    checkTime = currentTime;
    setActive(checkPointButton, true);
    chkPntBtnActive = true;
    if (engine().events().active()) engine().events().emit("checkpoint_reached", {{"level", levelNumber}, {"time", tenthsOf(checkTime)}});
}

void levelManager::fixCheckPointTime() { checkTime = currentTime; }

void levelManager::goToCheckPoint() {
    // Without a reached zone there is nowhere to return to: stay on the loss screen.
    checkPointPlace* zone = checkPointObject ? checkPointObject->getComponent<checkPointPlace>() : nullptr;
    if (!zone || !chkPntBtnActive) {
        engine().log().warning(std::string("goToCheckPoint: ") +
                               (zone ? "the checkpoint has not been reached" : "checkPointObject carries no checkZone") +
                               "; nothing happens");
        return;
    }
    // Once canGoCheckPoint is set, later returns go straight through without another interstitial,
    // since a return does not clear it.
    if (canGoCheckPoint) {
        goToCheckPointHandle();
    } else if (auto* ad = getComponent<interstitialLink>()) {
        if (engine().events().active()) engine().events().emit("ad_requested", {{"kind", "interstitial"}, {"reason", "checkpoint"}});
        ad->showAd();
    } else {
        engine().log().warning("goToCheckPoint: no interstitial on \"" + object().name() + "\"; the checkpoint stays locked");
    }
}

void levelManager::goToCheckPointHandle() {
    // Looked up again because this method is also registered as a call of its own and may be
    // reached without the checks in goToCheckPoint.
    checkPointPlace* zone = checkPointObject ? checkPointObject->getComponent<checkPointPlace>() : nullptr;
    if (!zone) {
        engine().log().warning("goToCheckPointHandle: checkPointObject carries no checkZone; nothing happens");
        return;
    }
    // Before anything moves: what the old run left waiting (a boom, a win, a box) must not
    // act on the returned one.
    beginNewRun();
    zone->setPlayerToCheckPoint();
    resumeGame();
    // The clock goes back to the recorded time and is split at once, so levelTimeTenths is right
    // before the next update. The broadcast comes later, so clients see the ball, the clock and
    // the play state already restored, unlike in a restart.
    currentTime = checkTime;
    splitClock();
    changeRestartBtnPosToPlay();
    broadcast(&levelInterface::goToCheckPointHandle);
    prepareWin();
    if (engine().events().active()) engine().events().emit("checkpoint_return", {{"level", levelNumber}, {"time", tenthsOf(checkTime)}});
}

void levelManager::skipLevel() {
    tw::Engine& e = engine();
    auto& prefs = e.prefs();
    // n is the level being unlocked, one past the current scene: skipping scene 4 unlocks and
    // loads 5, while the event reports n - 1 = 4. The limit handed to unlockLevel is the highest
    // build index.
    const int n = e.scenes().activeSceneIndex() + 1;
    if (unlockLevel(prefs, n, e.scenes().sceneCountInBuildSettings() - 1)) prefs.save();
    prefs.save();
    if (e.events().active()) e.events().emit("skip", {{"level", n - 1}});
    sceneExit(n);
}

void levelManager::nextLevel() {
    const int next = engine().scenes().activeSceneIndex() + 1;
    // With 12 scenes the highest index is 11, so from scene 11 next is 12 and the ending opens in
    // place of the win screen. Without an ending object the call falls through to sceneExit, which
    // turns 12 into the menu's 0.
    if (allLevelsDone* ending = allLevelsDoneRef.get(); ending && next >= engine().scenes().sceneCountInBuildSettings()) {
        setActive(lvlEndCanvas, false);
        ending->show();
        return;
    }
    sceneExit(next);
}

void levelManager::goToMainMenu() {
    setActive(lvlEndCanvas, false);
    // Pausing also paused the music, so leaving from the pause screen has to start it again.
    startMusicIfSilent();
    sceneExit(0);
}

void levelManager::DeleteAll() {
    tw::World& w = engine().world();
    // Works on the world's active objects only. Those tagged "videoReward" are spared, so they are
    // still there when the next scene loads.
    for (tw::SceneObject* o : w.activeObjects())
        if (!o->compareTag("videoReward")) w.destroy(*o);
}

void levelManager::sceneExit(int k) {
    tw::Engine& e = engine();
    auto& scenes = e.scenes();
    // Past the last level there is no scene k: back to the menu after the same clean-up.
    if (k >= scenes.sceneCountInBuildSettings()) k = 0;
    // Sent before the clean-up, while the scene being left is still the active one and its index
    // can be reported as "from".
    if (e.events().active()) e.events().emit("scene_exit", {{"from", scenes.activeSceneIndex()}, {"to", k}});
    // This may destroy the controller's own object too, so the steps after it use only the local
    // references taken above. Callers should likewise do nothing more once sceneExit returns.
    DeleteAll();
    scenes.collectGarbage();
    scenes.unloadSceneAsync(scenes.activeSceneIndex());
    scenes.unloadUnusedAssets();
    scenes.loadSceneAsync(k);
}

// ---- win and loss ----

void levelManager::doWin() {
    // The first outcome to arrive holds: after a loss, neither this nor endLavel turns the run
    // into a win.
    if (isLoose) return;
    isWin = true;
    auto& prefs = engine().prefs();
    const int n = engine().scenes().activeSceneIndex() + 1;
    unlockLevel(prefs, n, engine().scenes().sceneCountInBuildSettings() - 1);
    prefs.save();
}

void levelManager::endLavel() {
    if (isLoose) return;
    isPlay = false;
    // Called here as well, so the unlock is stored even if endLavel runs without an earlier doWin.
    doWin();
    if (tw::SceneObject* fx = finishKonfeti.get())
        for (auto* ps : fx->getComponentsInChildren<tw::ParticleSystem>(true)) ps->play();
    showScreens(LevelScreens::won);
    tw::Text* endNumber = labelOf(endLevelCanvasLvlNumber);
    if (endNumber && lvlNumberUI) endNumber->setText(lvlNumberUI->text());
    const std::string timeText = levelTimeText(iMinutes, iSeconds, iMSeconds);
    if (tw::Text* endTimer = labelOf(endLevelCanvasTimer)) endTimer->setText(timeText);

    // Must run before getCurrentAward below: it stores the award for this time, and the star
    // display is chosen from the stored value.
    const float quality = checkAwards();
    float shown = quality;
    if (tw::Slider* bar = lvlPercent.get()) {
        bar->setValue(quality);
        // Read back from the slider so that the text agrees with what the bar holds. The cast
        // below drops the fraction, so 0.756 is shown as 75 %.
        shown = bar->value();
    }
    if (tw::Text* percent = lvlCompletePercentUI.get())
        percent->setText(std::to_string(static_cast<int>(shown * 100.f)) + " %");
    const int award = getCurrentAward();

    auto& prefs = engine().prefs();
    const int t = levelTimeTenths();
    const std::string recordKey = keys::myRecordForLevel(levelNumber);
    // A default of -1 stands for no record yet. Times are compared in tenths, so two runs that
    // differ by less than a tenth may count as equal.
    const RecordStep record = recordAfterWin(prefs.getInt(recordKey, -1), t);
    if (record.isNew) {
        prefs.setInt(recordKey, t);
        prefs.save();
    }
    if (lvl_RECORD_LOCALIZE* recordLabel = recordSriptRef.get())
        recordLabel->setResalt(record.isNew ? timeText : levelTimeText(record.best));

    const int display = starDisplayFor(award);
    if (*starTemplates()[display] && parentAwardCanvas) {
        tw::SceneObject* copy = preparedStars_[display].get();
        // The slot gives up the copy before it joins the scene. Otherwise discardPreparedStars
        // would later discard an object that is on show, and prepareStarDisplays would take the
        // slot as still filled.
        preparedStars_[display].reset();
        // Nothing is waiting on a second win in the same run, because the first one emptied the
        // slot, so the copy is made on the spot.
        if (!copy) copy = &createStarDisplay(display);
        // Placed as its template is under the award parent, then brought to life.
        const tw::Transform& placement = (*starTemplates()[display])->transform();
        copy->setParent(parentAwardCanvas.get(), false);
        copy->transform().setLocalPosition(placement.localPosition());
        copy->transform().setLocalRotation(placement.localRotation());
        copy->transform().setLocalScale(placement.localScale());
        // Attached last, when parent and placement are set, so the display enters the world
        // already in its final position.
        engine().world().attach(*copy);
        tmpAwardRef = tw::Handle<tw::SceneObject>(copy);
    }
    engine().log().info("AWARD IS   =====================    " + std::to_string(award));
    if (engine().events().active()) engine().events().emit("win", {{"level", levelNumber}, {"time", t}, {"award", award}, {"quality", quality}});
    if (auto* ad = getComponent<interstitialLink>()) ad->endGame();
    // Comes after checkAwards and the record, so the recount can include what this win has just
    // stored.
    if (easyMoneyView* view = easyMoneyViewRef.get()) view->calculateTotalStars(true);
    // The award is written without a save; a win that sets no record would otherwise lose it.
    engine().prefs().save();
}

// ---- star displays ----

void levelManager::prepareWin() {
    if (tw::SceneObject* fx = finishKonfeti.get())
        for (auto* ps : fx->getComponentsInChildren<tw::ParticleSystem>(true)) ps->prepare();
    prepareStarDisplays();
}

void levelManager::prepareStarDisplays() {
    // With no award parent no stars can be shown. The test also protects createStarDisplay, which
    // uses the parent without checking it.
    if (!parentAwardCanvas) return;
    // An award is never lowered: only the displays from the stored one's up can come.
    for (int d = starDisplayFor(getCurrentAward()); d < 4; ++d)
        if (!preparedStars_[d] && *starTemplates()[d]) preparedStars_[d] = tw::Handle<tw::SceneObject>(&createStarDisplay(d));
}

// The template at this index and parentAwardCanvas must both be set, as both are dereferenced
// unchecked. The two callers test them first.
tw::SceneObject& levelManager::createStarDisplay(int display) {
    const tw::SceneObject& stars = **starTemplates()[display];
    tw::SceneObject& copy = engine().world().cloneDetached(stars, parentAwardCanvas->scene());
    for (tw::Animator* a : copy.getComponentsInChildren<tw::Animator>(true)) a->prepare();
    return copy;
}

void levelManager::discardPreparedStars() {
    for (auto& prepared : preparedStars_) {
        // Only copies no win has taken are still here, since endLavel resets the slot of the one
        // it shows.
        if (tw::SceneObject* o = prepared.get()) engine().world().discardDetached(*o);
        prepared.reset();
    }
}

void levelManager::doLoose() {
    isPlay = false;
    // With a checkpoint reached, the checkpoint button moves to the restart button's usual place
    // and a separate restart button is shown. Without one, the normal restart button appears and
    // the overlay's is hidden.
    if (chkPntBtnActive) {
        changeRestartBtnPosToLoose();
        setActive(restartButton, false);
        setActive(restartBtn_for_ckpnt_ON_ref, true);
        setActive(checkPointButton, true);
    } else {
        setActive(restartButton, true);
        setActive(overLayRestartBtn, false);
    }
    isWin = false;
    // From here doWin and endLavel return at once, so a finish touched after the loss has no
    // effect until a restart or a return clears the flag.
    isLoose = true;
    showScreens(LevelScreens::lost);
    setListener(false);
    if (engine().events().active()) engine().events().emit("loss", {{"level", levelNumber}, {"time", levelTimeTenths()}});
}

// ---- awards ----

int levelManager::getCurrentAward() const {
    // -1 means that no award has been stored for this level.
    return engine().prefs().getInt(keys::awardForLevel(levelNumber), -1);
}

float levelManager::checkAwards() {
    const int t = levelTimeTenths();
    const int gold = goldAwards.getTotalTime(), bronze = bronzeAwards.getTotalTime();
    const int stored = getCurrentAward();
    const int award = awardAfterFinish(stored, t, gold, silverAwards.getTotalTime(), bronze);
    // Written only when the award changes. The returned quality is a separate measure, taken from
    // this run's time between the gold and bronze limits, so a slow replay can show a low
    // percentage beside a better stored award.
    if (award != stored) engine().prefs().setInt(keys::awardForLevel(levelNumber), award);
    return timeQuality(t, gold, bronze);
}

void levelManager::getExtraReward() {
    // A stored reward, written as 3 by setExtraReward, keeps the button from asking for another
    // video.
    if (engine().prefs().getInt(keys::extraRewardForLevel(levelNumber), 0) == 0)
        if (rewardVideoLink* video = rewardVideoLink::Instance(engine())) {
            if (engine().events().active()) engine().events().emit("ad_requested", {{"kind", "rewarded"}, {"reason", "extra_reward"}});
            video->showAd();
        }
}

void levelManager::setExtraReward() {
    // A reward that arrives outside the win state is ignored, so no stars are given for it.
    if (!isWin) return;
    // Sets the value to 3 and does not add to it, so a second call in the same win leaves the
    // total unchanged.
    engine().prefs().setInt(keys::extraRewardForLevel(levelNumber), 3);
    engine().prefs().save();
    if (extraRewardScript* button = extraRewardButtonRef.get()) button->addReward();
    if (easyMoneyView* view = easyMoneyViewRef.get()) view->calculateTotalStars(true);
    if (engine().events().active()) engine().events().emit("extra_reward", {{"level", levelNumber}, {"stars", 3}});
}

// ---- button layouts ----

void levelManager::saveButtonsRectPos() {
    // Has to be called while both buttons stand in their play places. Saved during a loss, the
    // swapped places would become the ones that play restores.
    saveLayout(checkPointButton, checkPointLayout);
    saveLayout(restartButton, restartLayout);
}

// On a loss with a checkpoint the two buttons swap places; play puts them back.
void levelManager::changeRestartBtnPosToLoose() {
    // Each button takes the other's saved layout, not its current one, so calling this twice does
    // not swap them back.
    restoreLayout(checkPointButton, restartLayout);
    restoreLayout(restartButton, checkPointLayout);
}

void levelManager::changeRestartBtnPosToPlay() {
    // Restores from the saved layouts, so it is harmless when nothing was swapped, and resumeGame
    // can call it every time.
    restoreLayout(restartButton, restartLayout);
    restoreLayout(checkPointButton, checkPointLayout);
}
