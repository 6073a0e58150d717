#pragma once
// Escape, or a phone's back button, in the menu: goes back one screen, closes the quit
// question if it is open, and from the main menu asks before quitting.
#include "platform/registry.h"

class UI_LOGIC;

class menuBackAction : public tw::Component {
public:
    tw::Handle<UI_LOGIC> uiLogicRef;          // the screen switcher
    tw::Handle<tw::SceneObject> quitDialog;   // "Quit the game?" with its two buttons

    void update() override;
    // One step back, as the back key does.
    void goBack();
    // Bound to the quit question's yes: ends the program.
    void confirmQuit();
    // Bound to its no: closes the question.
    void cancelQuit();

    static void describe(tw::TypeBuilder<menuBackAction>& t);
};
