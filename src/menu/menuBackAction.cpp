/*
 * Turns the back key into one step back per press: update passes it to goBack, which picks the
 * step from the objects that are active, so no history of screens is kept. Quitting takes two
 * steps: goBack opens the dialog and confirmQuit ends the program.
 */
#include "menu/menuBackAction.h"

#include "menu/UI_LOGIC.h"
#include "platform/engine.h"

void menuBackAction::describe(tw::TypeBuilder<menuBackAction>& t) {
    t.field("uiLogicRef", &menuBackAction::uiLogicRef)
        .field("quitDialog", &menuBackAction::quitDialog)
        .call("goBack", &menuBackAction::goBack)
        .call("confirmQuit", &menuBackAction::confirmQuit)
        .call("cancelQuit", &menuBackAction::cancelQuit);
}
TW_COMPONENT(menuBackAction);

namespace {
bool shown(const tw::Handle<tw::SceneObject>& o) { return o && o->activeSelf(); }
}  // namespace

void menuBackAction::update() {
    if (engine().input().getKeyDown(tw::Key::Back)) goBack();
}

void menuBackAction::goBack() {
    UI_LOGIC* ui = uiLogicRef.get();
    // Tested first, so a second press closes the question instead of acting on a screen behind it.
    // This branch also works without uiLogicRef.
    if (shown(quitDialog)) {
        cancelQuit();
    } else if (!ui) {
        return;
    } else if (shown(ui->Settings)) {
        ui->showMainMenu(ui->Settings.get());
    } else if (shown(ui->ChooseLevel)) {
        ui->showMainMenu(ui->ChooseLevel.get());
    } else if (shown(ui->Markets)) {
        ui->showMainMenu(ui->Markets.get());
    } else if (quitDialog) {
        tw::setActive(quitDialog, true);
        engine().events().emit("quit_asked");
    }
}

void menuBackAction::confirmQuit() {
    engine().log().info("quit from the menu");
    engine().events().emit("quit");
    engine().quit();
}

void menuBackAction::cancelQuit() { tw::setActive(quitDialog, false); }
