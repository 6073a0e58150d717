/*
 * Collects the course pieces once at start, then in update picks the nearest one ahead of the
 * ball, turns the way to it into a limited shift and eases the camera's follow focus towards that.
 * With no piece ahead the wanted shift is zero, so the view drifts back to the ball. Without a
 * camera on this object or a ball in the world the focus is left as it is.
 */
#include "level/cameraGuide.h"

#include <algorithm>
#include <cmath>

#include "level/finishScript.h"
#include "level/levelInterface.h"
#include "level/tapReactive.h"
#include "platform/engine.h"
#include "platform/graphics/camera.h"

void cameraGuide::describe(tw::TypeBuilder<cameraGuide>& t) {
    t.field("lookAhead", &cameraGuide::lookAhead)
        .field("maxShift", &cameraGuide::maxShift)
        .field("range", &cameraGuide::range)
        .field("smoothing", &cameraGuide::smoothing)
        .field("ballMargin", &cameraGuide::ballMargin);
}
TW_COMPONENT(cameraGuide);

void cameraGuide::start() { collect(); }

void cameraGuide::collect() {
    pieces_.clear();
    for (tw::SceneObject* o : engine().world().activeObjects()) {
        if (o->compareTag("Player") || o->name() == "ball_base") continue;
        for (const auto& c : o->components()) {
            tw::Component* p = c.get();
            if (dynamic_cast<tapReactive*>(p) || dynamic_cast<finishScript*>(p) || dynamic_cast<levelInterface*>(p)) {
                // Kept as handles, since a piece may be destroyed during play; update skips the
                // empty ones. The break below keeps an object with two matching components from
                // entering twice.
                pieces_.emplace_back(o);
                break;
            }
        }
    }
}

float cameraGuide::keptInView(const tw::Camera& cam, const tw::Vec3& ball, const tw::Vec3& shift) const {
    // Where the ball would sit on screen with the camera settled at ball + offset + shift: the
    // same as the ball moved the other way seen from where the camera is now (its turn is fixed).
    const tw::Vec2 size = engine().screenSize();
    // Without a screen size there is nothing to divide by, so the full shift is allowed.
    if (size.x <= 0.f || size.y <= 0.f) return 1.f;
    const tw::Vec3 now = transform().position();
    const tw::Camera::ScreenMapping toScreen = cam.screenMapping();  // one pose for all nine looks
    const auto fits = [&](float s) {
        const tw::Vec3 settled = ball + cam.followOffset + shift * s;
        const tw::Vec3 p = toScreen(ball + (now - settled));
        const float x = p.x / size.x, y = p.y / size.y;
        // A point behind the camera can still project into the picture, hence the depth test.
        return p.z > 0.f && x > ballMargin && x < 1.f - ballMargin && y > ballMargin && y < 1.f - ballMargin;
    };
    if (fits(1.f)) return 1.f;
    float lo = 0.f, hi = 1.f;
    // Bisection to within 1/256. If shares up to 0.6 fit, it tries 0.5 (fits), 0.75 and 0.625 (do
    // not), 0.5625 (fits), and so on.
    for (int i = 0; i < 8; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (fits(mid) ? lo : hi) = mid;
    }
    // The largest share found to fit, or 0 when none did, which drops the shift altogether.
    return lo;
}

void cameraGuide::update() {
    auto* cam = getComponent<tw::Camera>();
    if (!cam) return;
    if (!ball_) ball_ = tw::Handle<tw::SceneObject>(engine().world().find("ball_base"));
    tw::SceneObject* ball = ball_.get();
    if (!ball) return;
    // "Ahead" is along the camera's view over the ground.
    tw::Vec3 fwd = transform().forward();
    fwd.y = 0.f;
    // A camera looking straight down leaves no ground direction, and normalizing a vector of
    // length zero would spread NaN into the shift.
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : tw::Vec3(0.f, 0.f, 1.f);
    const tw::Vec3 at = ball->transform().position();
    tw::SceneObject* best = nullptr;
    float bestAhead = range;
    for (const auto& h : pieces_) {
        tw::SceneObject* p = h.get();
        if (!p || !p->activeInHierarchy()) continue;
        const float ahead = glm::dot(p->transform().position() - at, fwd);
        // A piece less than 0.75 units ahead counts as reached, so the view already turns to the
        // next one.
        if (ahead > 0.75f && ahead < bestAhead) bestAhead = ahead, best = p;
    }
    current_ = tw::Handle<tw::SceneObject>(best);
    tw::Vec3 want(0.f);
    if (best) {
        want = (best->transform().position() - at) * lookAhead;
        const float len = glm::length(want);
        // With the default values a piece 20 units away asks for 20 * 0.45 = 9 units, which is cut
        // to 7.
        if (len > maxShift) want *= maxShift / len;
        want *= keptInView(*cam, at, want);
    }
    // Unscaled: the view still settles while the game is frozen.
    const float dt = engine().time().unscaledDeltaTime();
    // The exponential makes the glide independent of the frame rate: over 0.6 s at the default
    // smoothing it closes 1 - 1/e, about 63 percent.
    const float k = smoothing > 0.f ? 1.f - std::exp(-dt / smoothing) : 1.f;
    shift_ += (want - shift_) * k;
    cam->followFocus = shift_;
}
