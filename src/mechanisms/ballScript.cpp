/*
 * Answers taps and puts the ball back on a restart. At start it finds the ball by name, remembers
 * its world position and registers as a level client. Each frame tests for a tap, while
 * retryHandle uses the remembered position.
 */
#include "mechanisms/ballScript.h"

#include "level/levelManager.h"
#include "mechanisms/tap_test.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/vibration.h"
#include "progress/GM.h"

void ballScript::describe(tw::TypeBuilder<ballScript>& t) {
    t.call("touchDoing", &ballScript::touchDoing).call("retryHandle", &ballScript::retryHandle);
}
TW_COMPONENT(ballScript);

void ballScript::start() {
    tw::Engine& e = engine();
    // The name is given by ballMaterialSetter, which makes the ball in awake. If none is found the
    // handle stays empty and a restart moves nothing.
    playerRef = tw::Handle<tw::SceneObject>(e.world().find("ball_base"));
    if (playerRef)
        startPos = playerRef->transform().position();
    else
        e.log().warning("ballScript on '" + object().path() + "': no object named \"ball_base\"");
    if (!registerLevelClient(*this, levelManagerRef))
        e.log().warning("ballScript on '" + object().path() + "': no levelManager on \"Main Camera\"");
}

void ballScript::touchMethod() {
    if (tapThisFrame(engine().input())) touchDoing();
}

void ballScript::touchDoing() {
    if (GM::of(engine()).playMusic)
        if (auto* sound = getComponent<tw::AudioSource>()) sound->play();
    tw::vibrate(engine(), 25);
    engine().events().emit("tap");
}

void ballScript::retryHandle() {
    tw::SceneObject* ball = playerRef.get();
    if (!ball) return;
    ball->transform().setPosition(startPos);
    // Moving the ball does not stop it: with its old velocity and spin it would roll away from the
    // start.
    if (auto* body = ball->getComponent<tw::Rigidbody>()) {
        body->setVelocity(tw::Vec3(0.f));
        body->setAngularVelocity(tw::Vec3(0.f));
    }
}
