#pragma once
// A trigger zone that starts the tap hint when the ball enters it: once, once from its
// second entry on (`workOnSecondTouch`), or on every entry (`infinityWorker`). A restart or
// a return to the checkpoint arms it again.
#include "level/levelInterface.h"
#include "platform/registry.h"

class levelManager;
class tapAnimScript;

class tapTrigger : public tw::Component, public levelInterface {
public:
    tw::Handle<tapAnimScript> tapAnimScriptRef;
    tw::Handle<levelManager> levelManagerRef;
    bool worked = false;
    bool startWorkOnSecondTouch = false;
    bool infinityWorker = false;
    bool workOnSecondTouch = false;

    void awake() override;
    void start() override;
    void onTriggerEnter(tw::Collider& other) override;
    void retryHandle() override;
    void goToCheckPointHandle() override;

    static void describe(tw::TypeBuilder<tapTrigger>& t);

private:
    void rearm();
};
