#pragma once
// Escape, or a phone's back button, in a level: while playing it pauses, on the pause screen
// it resumes, and on the win or loss screen it goes back to the menu.
#include "platform/registry.h"

class levelManager;

class levelBackAction : public tw::Component {
public:
    tw::Handle<levelManager> levelManagerRef;  // looked up on "Main Camera" when empty

    void start() override;
    void update() override;
    // One step back, as the back key does.
    void goBack();

    static void describe(tw::TypeBuilder<levelBackAction>& t);
};
