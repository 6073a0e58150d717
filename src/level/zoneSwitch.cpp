/*
 * Turns the ball's entry into a switch for a whole visibility zone. enabler and disabler share
 * this handler and differ in the shows_ value fixed at construction, which is handed to the zone's
 * makeVisible.
 */
#include "level/zoneSwitch.h"

#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"

void enabler::describe(tw::TypeBuilder<enabler>& t) { t.field<tw::Handle<visibleDetectorScript>>("visDetectRef", &enabler::visDetectRef); }
TW_COMPONENT(enabler);
void disabler::describe(tw::TypeBuilder<disabler>& t) { t.field<tw::Handle<visibleDetectorScript>>("visDetectRef", &disabler::visDetectRef); }
TW_COMPONENT(disabler);

void zoneSwitch::start() {
    if (!visDetectRef)
        engine().log().warning(std::string(shows_ ? "enabler" : "disabler") + " on '" + object().path() +
                               "': no visDetectRef set; it switches nothing");
}

void zoneSwitch::onTriggerEnter(tw::Collider& other) {
    if (!other.object().compareTag("Player")) return;
    // The routine runs on this trigger, not on the zone, so it can still be waiting when the zone
    // is destroyed; makeVisible checks for that.
    if (visibleDetectorScript* zone = visDetectRef.get()) startRoutine(zone->makeVisible(shows_, 0.f));
    if (auto* sound = getComponent<tw::AudioSource>(); sound && sound->isActiveAndEnabled()) sound->play();
}
