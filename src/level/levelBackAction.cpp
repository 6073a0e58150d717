/*
 * Turns the back key into one controller call chosen by the state of the level, and does nothing
 * without a controller.
 */
#include "level/levelBackAction.h"

#include "level/level_clients.h"
#include "level/levelManager.h"
#include "platform/engine.h"

void levelBackAction::describe(tw::TypeBuilder<levelBackAction>& t) {
    t.field("levelManagerRef", &levelBackAction::levelManagerRef).call("goBack", &levelBackAction::goBack);
}
TW_COMPONENT(levelBackAction);

void levelBackAction::start() {
    if (!levelManagerRef)
        if (levelManager* lm = findLevelManager(engine())) levelManagerRef = tw::Handle<levelManager>(lm);
}

void levelBackAction::update() {
    if (engine().input().getKeyDown(tw::Key::Back)) goBack();
}

void levelBackAction::goBack() {
    levelManager* lm = levelManagerRef.get();
    if (!lm) return;
    // The ended states are asked first: their pause screen is hidden, so the last branch would
    // otherwise pause a level that is already over.
    if (lm->isWinGame() || lm->isLoosedGame()) lm->goToMainMenu();
    else if (lm->pauseCanvas && lm->pauseCanvas->activeSelf()) lm->resumeGame();
    else lm->pauseGame();
}
