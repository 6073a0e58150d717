#pragma once
// Keeps the next piece of the course in view: the camera follows the ball (camera data), and
// this shifts the point it follows part of the way towards the nearest mechanism ahead of the
// ball (a tap-driven piece, a level client such as a catapult or a box, or the finish). The
// shift moves smoothly, so the view glides on when the ball passes a piece. Visual only: it
// moves the camera object and nothing the simulation reads.
#include <vector>

#include "platform/handle.h"
#include "platform/registry.h"

class cameraGuide : public tw::Component {
public:
    float lookAhead = 0.45f;  // share of the way from the ball to the next piece
    float maxShift = 7.f;     // world units, at most
    float range = 28.f;       // pieces further ahead than this are not looked at
    float smoothing = 0.6f;   // seconds to close about two thirds of a change

    void start() override;
    void update() override;
    static void describe(tw::TypeBuilder<cameraGuide>& t);

    // The piece looked at now (empty when none is ahead).
    tw::SceneObject* lookingAt() const { return current_.get(); }

private:
    void collect();
    std::vector<tw::Handle<tw::SceneObject>> pieces_;
    tw::Handle<tw::SceneObject> ball_, current_;
    tw::Vec3 shift_{0.f};
};
