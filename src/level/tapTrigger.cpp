/*
 * Filters trigger entries by the Player tag and two latches before passing one on to the hint's
 * workOnTap. The worked latch shuts the zone after a hint, workOnSecondTouch swallows one entry
 * first, and rearm resets both.
 */
#include "level/tapTrigger.h"

#include "level/levelManager.h"
#include "level/tapAnimScript.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"

void tapTrigger::describe(tw::TypeBuilder<tapTrigger>& t) {
    t.field("tapAnimScriptRef", &tapTrigger::tapAnimScriptRef)
        .field("levelManagerRef", &tapTrigger::levelManagerRef)
        .field("infinityWorker", &tapTrigger::infinityWorker)
        .field("workOnSecondTouch", &tapTrigger::workOnSecondTouch)
        .call("retryHandle", &tapTrigger::retryHandle)
        .call("goToCheckPointHandle", &tapTrigger::goToCheckPointHandle);
}
TW_COMPONENT(tapTrigger);

void tapTrigger::awake() { worked = false; }

void tapTrigger::start() {
    if (!tapAnimScriptRef)
        engine().log().warning("tapTrigger on '" + object().path() + "': no tapAnimScriptRef set; it shows no hint");
    registerLevelClient(*this, levelManagerRef);
}

void tapTrigger::onTriggerEnter(tw::Collider& other) {
    if (!other.object().compareTag("Player") || worked) return;
    if (workOnSecondTouch) {
        // This entry is spent without a hint. The flag remembers that the option was on, since the
        // next line turns it off.
        startWorkOnSecondTouch = true;
        workOnSecondTouch = false;
        return;
    }
    if (tapAnimScript* hint = tapAnimScriptRef.get()) hint->workOnTap();
    if (!infinityWorker) worked = true;
}

void tapTrigger::rearm() {
    worked = false;
    // Without this, a zone set for the second entry would start its hint on the first entry of the
    // next run.
    if (startWorkOnSecondTouch) workOnSecondTouch = true;
}

void tapTrigger::retryHandle() { rearm(); }
void tapTrigger::goToCheckPointHandle() { rearm(); }
