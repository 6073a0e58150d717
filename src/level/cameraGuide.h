#pragma once
// Keeps the next piece of the course in view: the camera follows the ball (camera data), and
// this shifts the point it follows part of the way towards the nearest mechanism ahead of the
// ball (a tap-driven piece, a level client such as a catapult or a box, or the finish). The
// shift moves smoothly, so the view glides on when the ball passes a piece, and it is cut
// short where it would take the ball itself out of the picture. Visual only: it
// moves the camera object and nothing the simulation reads.
#include <vector>

#include "platform/handle.h"
#include "platform/registry.h"

namespace tw {
class Camera;
}

class cameraGuide : public tw::Component {
public:
    float lookAhead = 0.45f;  // share of the way from the ball to the next piece
    float maxShift = 7.f;     // world units, at most
    float range = 28.f;       // pieces further ahead than this are not looked at
    float smoothing = 0.6f;   // seconds to close about two thirds of a change
    float ballMargin = 0.08f;  // share of the screen kept between the ball and its edges

    void start() override;
    void update() override;
    static void describe(tw::TypeBuilder<cameraGuide>& t);

    // The piece looked at now (empty when none is ahead).
    tw::SceneObject* lookingAt() const { return current_.get(); }

private:
    void collect();
    // The share (0..1) of `shift` that keeps the ball inside the picture.
    float keptInView(const tw::Camera& cam, const tw::Vec3& ball, const tw::Vec3& shift) const;
    std::vector<tw::Handle<tw::SceneObject>> pieces_;
    tw::Handle<tw::SceneObject> ball_, current_;
    tw::Vec3 shift_{0.f};
};
