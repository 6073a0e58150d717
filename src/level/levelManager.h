#pragma once
// The level controller on "Main Camera": clock, play/win/loss states, the five screen
// groups, pause, restart without reload, skip, the scene exits and the client registry.
#include <array>
#include <string>
#include <vector>

#include "level/AwardsTime.h"
#include "level/button_layout.h"
#include "level/levelInterface.h"
#include "level/level_clients.h"
#include "level/level_screens.h"
#include "platform/registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

class lvl_RECORD_LOCALIZE;
class progressBarInplay;
class extraRewardScript;
class easyMoneyView;
class allLevelsDone;

class levelManager : public tw::Component {
public:
    tw::Handle<lvl_RECORD_LOCALIZE> recordSriptRef;
    tw::Handle<tw::SceneObject> finishKonfeti;
    int levelNumber = 1;
    tw::Handle<progressBarInplay> pbINplayRef;
    tw::Handle<tw::SceneObject> restartBtn_for_ckpnt_ON_ref;
    tw::Handle<tw::SceneObject> checkPointObject;
    tw::Handle<tw::SceneObject> parentAwardCanvas;
    AwardsTime goldAwards, silverAwards, bronzeAwards;
    tw::Handle<tw::SceneObject> playCanvas;
    tw::Handle<tw::SceneObject> lvlEndCanvas;
    tw::Handle<tw::SceneObject> pauseCanvas;
    tw::Handle<tw::SceneObject> looseCanvas;
    tw::Handle<tw::Text> lvlTimerUI;
    tw::Handle<tw::Text> lvlNumberUI;
    tw::Handle<tw::Text> lvlCompletePercentUI;
    tw::Handle<tw::SceneObject> checkPointButton;
    tw::Handle<tw::SceneObject> restartButton;
    tw::Handle<tw::SceneObject> restartFromCheckPointRewardRef;
    bool isWin = false;
    bool isLoose = false;
    bool isPlay = true;
    bool canShowCheckPoint = false;
    bool canGoCheckPoint = false;
    double currentTime = 0.0;  // seconds; double, so a long level still reads exact tenths
    double checkTime = 0.0;
    std::string sMinutes = "0", sSeconds = "0", sMSeconds = "0";
    int iMinutes = 0, iSeconds = 0, iMSeconds = 0;
    tw::Handle<tw::SceneObject> starsTemplate_0, starsTemplate_1, starsTemplate_2, starsTemplate_3;
    tw::Handle<tw::Slider> lvlPercent;
    tw::Handle<tw::SceneObject> tmpAwardRef;
    tw::Sprite goToChkPntImgOn;
    tw::Handle<tw::SceneObject> overLayCanvas;
    tw::Handle<tw::SceneObject> endLevelCanvasLvlNumber;
    tw::Handle<tw::SceneObject> endLevelCanvasTimer;
    tw::Handle<tw::SceneObject> skipLevelButton;
    tw::Handle<tw::SceneObject> skipLevelButton_for_pause;
    tw::Handle<tw::SceneObject> overLayRestartBtn;
    bool chkPntBtnActive = false;
    tw::Handle<extraRewardScript> extraRewardButtonRef;
    tw::Handle<easyMoneyView> easyMoneyViewRef;
    tw::Sprite skipSpritePosible;
    tw::Handle<allLevelsDone> allLevelsDoneRef;  // the ending screen "Next" opens on the last level
    int retryCount = 0;
    std::vector<tw::Handle<tw::SceneObject>> levelClients;
    // The play layouts of the checkpoint and restart buttons, saved when the level is created.
    ButtonLayout checkPointLayout, restartLayout;
    bool canSkipLevel = false;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Registers a resettable level object; broadcasts reach clients in registration order.
    void addClient(tw::SceneObject* newClient);
    // Freezes the game (time scale 0), shows the pause screen, pauses the music.
    void pauseGame();
    // Time scale 1, the in-play screens and button layout, the star recount, the music.
    void resumeGame();
    // Restart without reload: counts the retry (every 11th shows an interstitial) and resets.
    void restartLevel();
    // Leaves for the next level; on the last one it opens the ending screen (the menu when the
    // HUD has none).
    void nextLevel();
    // Skips when a watched video allowed it, else asks for a rewarded video.
    void trySkipLevel();
    // A watched video allows the skip: both skip buttons get their open image.
    void setPossibleToSkipLevel();
    // Unlocks the checkpoint restart (a closed interstitial): the button gets its open image.
    void setPosibleToGoCheckPoint();
    // The ball entered the checkpoint: records the clock and offers the checkpoint button.
    void showCheckPointButton();
    // Records the clock as the checkpoint's time.
    void fixCheckPointTime();
    // The checkpoint button: returns to the checkpoint once unlocked, else offers the
    // interstitial that unlocks it. Without a reached checkpoint it logs and does nothing.
    void goToCheckPoint();
    // The return: the ball at the zone at rest, the game resumed, the clock at the recorded
    // time, and every client reset to its checkpoint state.
    void goToCheckPointHandle();
    // Unlocks the next level, saves, and leaves for it.
    void skipLevel();
    // Closes the win screen and leaves for the menu.
    void goToMainMenu();
    // Destroys every scene object not tagged "videoReward" (part of leaving a level).
    void DeleteAll();
    // The finish was reached: unlocks the next level and raises "Available level", saved.
    void doWin();
    // The win step one frame later: clock stopped, win screen, award, record, stars, ad count.
    void endLavel();
    // The ball was lost: loss screen, with the checkpoint button when it is unlocked.
    void doLoose();
    // The level was won.
    bool isWinGame() const { return isWin; }
    // The level was lost.
    bool isLoosedGame() const { return isLoose; }
    // Between pauseGame and the next resume (the pause screen is up).
    bool isPaused() const { return paused_; }
    // The win screen's extra-reward button: asks for a video unless the reward was earned.
    void getExtraReward();
    // A watched video on the win screen: stores the extra 3 stars once and shows them.
    void setExtraReward();
    // Saves the play layouts of the checkpoint and restart buttons.
    void saveButtonsRectPos();
    // Swaps the two buttons' places for the loss screen with a checkpoint.
    void changeRestartBtnPosToLoose();
    // Puts both buttons back in their play layouts.
    void changeRestartBtnPosToPlay();

    // Level time in tenths: iMinutes × 600 + iSeconds × 10 + iMSeconds.
    int levelTimeTenths() const { return iMinutes * 600 + iSeconds * 10 + iMSeconds; }
    // Calls `op` on the first levelInterface of every registered client, in order.
    void broadcast(void (levelInterface::*op)());
    // Which run of this level load is being played: a restart or a return to the checkpoint
    // begins a new one, before its broadcast. A delayed routine notes the run it was started
    // in and acts only while that run lasts (see isCurrentRun).
    int runGeneration() const { return runGeneration_; }
    void beginNewRun() { ++runGeneration_; }

    static void describe(tw::TypeBuilder<levelManager>& t);

private:
    void restartWithoutReload();
    // The star displays a coming win may show, copied (detached, unseen) ahead of it: the win
    // then puts one in place instead of copying a template inside its frame. Refilled at a
    // restart or a checkpoint return; a second win in one run copies its display as it comes.
    tw::Handle<tw::SceneObject> preparedStars_[4];
    // The star displays above and the confetti's room, so the win frame touches no fresh page.
    void prepareWin();
    void prepareStarDisplays();
    tw::SceneObject& createStarDisplay(int display);
    void discardPreparedStars();
    std::array<const tw::Handle<tw::SceneObject>*, 4> starTemplates() const {
        return {&starsTemplate_0, &starsTemplate_1, &starsTemplate_2, &starsTemplate_3};
    }
    int runGeneration_ = 0;
    bool paused_ = false;
    void splitClock();
    float checkAwards();
    int getCurrentAward() const;
    void sceneExit(int buildIndex);
    void showScreens(const LevelScreens& screens);
    void setListener(bool on);
    void startMusicIfSilent();
};
