#pragma once
// The triggers of a visibility zone: the ball entering an `enabler` shows the zone's
// skinned meshes at the next frame, entering a `disabler` hides them.
#include "level/visibleDetectorScript.h"
#include "platform/registry.h"

class zoneSwitch : public tw::Component {
public:
    tw::Handle<visibleDetectorScript> visDetectRef;

    void start() override;
    void onTriggerEnter(tw::Collider& other) override;

protected:
    explicit zoneSwitch(bool shows) : shows_(shows) {}

private:
    bool shows_;
};

class enabler : public zoneSwitch {
public:
    enabler() : zoneSwitch(true) {}
    static void describe(tw::TypeBuilder<enabler>& t);
};

class disabler : public zoneSwitch {
public:
    disabler() : zoneSwitch(false) {}
    static void describe(tw::TypeBuilder<disabler>& t);
};
