/*
 * Turns a camera's pose and lens settings into view and projection matrices, maps world points to
 * screen pixels through them, and moves the camera after a named target. follow() keeps a handle
 * to the target and searches by name again when the handle gives nothing or an inactive object.
 * The directional light takes its direction from its transform.
 */
#include "platform/graphics/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.h"

namespace tw {

// ---- Camera ----

Camera* Camera::main(Engine& engine) { return Graphics::of(engine).mainCamera(); }

Mat4 Camera::viewMatrix() const {
    // Our camera looks along its +z; GL's eye space looks along -z.
    const Mat4 world = glm::translate(Mat4(1.f), transform().position()) * glm::mat4_cast(transform().rotation());
    // The flip comes after the inverse: a point 5 units ahead has z = 5 in the camera's space and
    // -5 in eye space.
    return glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // Unusable settings are replaced so the matrix stays finite: near 0.3 with far 0.2 gives far
    // 1.3, and a field of view of 200 becomes 60, not 179.
    const float nearZ = nearClipPlane > 0.001f ? nearClipPlane : 0.001f;
    const float farZ = farClipPlane > nearZ ? farClipPlane : nearZ + 1.f;
    const float fov = fieldOfView > 1.f && fieldOfView < 179.f ? fieldOfView : 60.f;
    return glm::perspective(glm::radians(fov), aspect > 0.f ? aspect : 1.f, nearZ, farZ);
}

Camera::ScreenMapping Camera::screenMapping() const {
    const Vec2 size = engine().screenSize();
    return {viewMatrix(), projectionMatrix(size.x / size.y), size};
}

Vec3 Camera::ScreenMapping::operator()(const Vec3& world) const {
    const Vec4 eye = view * Vec4(world, 1.f);
    const Vec4 clip = projection * eye;
    // A point level with the camera has w near 0, and dividing by it would blow up; x and y come
    // back as 0.
    if (std::abs(clip.w) < 1e-6f) return Vec3(0.f, 0.f, -eye.z);
    const Vec3 ndc = Vec3(clip) / clip.w;
    // Maps -1..1 to the screen, so x = 0 on a 1280-pixel width gives 640. Negating eye z makes
    // depth positive in front of the camera and negative behind it.
    return Vec3((ndc.x * 0.5f + 0.5f) * size.x, (ndc.y * 0.5f + 0.5f) * size.y, -eye.z);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const { return screenMapping()(world); }

void Camera::follow(float dt) {
    if (followTarget.empty()) return;
    SceneObject* t = target_.get();
    if (!t || !t->activeInHierarchy()) {
        World& w = engine().world();
        t = followTarget.find('/') != std::string::npos ? w.findPath(followTarget) : w.find(followTarget);
        if (!t) return;
        // Read before the next line fills target_, after which the test could no longer tell a
        // first find.
        const bool first = !target_;
        target_ = Handle<SceneObject>(t);
        // A camera at (0, 5, -10) and a target at (0, 1, 0) give an offset of (0, 4, -10).
        if (first && followKeepStartOffset) followOffset = transform().position() - t->transform().position();
        if (first) {
            // Start on the target rather than sweeping in from wherever the camera was.
            const Vec3 cur = transform().position();
            const Vec3 want = t->transform().position() + followOffset;
            transform().setPosition(Vec3(followAxes.x != 0.f ? want.x : cur.x, followAxes.y != 0.f ? want.y : cur.y,
                                         followAxes.z != 0.f ? want.z : cur.z));
            if (followLookAt) {
                const Vec3 d = t->transform().position() - transform().position();
                // Skipped when camera and target nearly coincide, as a zero vector has no
                // direction to normalize.
                if (glm::length(d) > 1e-4f) transform().setRotation(glm::quatLookAtLH(glm::normalize(d), Vec3(0, 1, 0)));
            }
            return;
        }
    }
    const Vec3 cur = transform().position();
    const Vec3 want = t->transform().position() + followFocus + followOffset;
    // Exponential easing: with dt equal to followSmoothing, k is 1 - 1/e, about 0.63. Two half
    // steps leave the same gap to a still target as one whole step, so the frame rate does not
    // change the pace.
    const float k = followSmoothing > 0.f ? 1.f - std::exp(-dt / followSmoothing) : 1.f;
    Vec3 next = cur;
    // An axis value is a switch, not a weight: 0.5 follows just as 1 does, and 0 keeps the
    // camera's own coordinate.
    for (int i = 0; i < 3; ++i)
        if (followAxes[i] != 0.f) next[i] = cur[i] + (want[i] - cur[i]) * k;
    transform().setPosition(next);
    if (followLookAt) {
        // Measured from next, the position just set, so the view does not lag a frame behind the
        // move.
        const Vec3 d = t->transform().position() + followFocus - next;
        if (glm::length(d) > 1e-4f) transform().setRotation(glm::quatLookAtLH(glm::normalize(d), Vec3(0, 1, 0)));
    }
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("horizonColor", &Camera::horizonColor)
        .field("groundColor", &Camera::groundColor)
        .field("fogDensity", &Camera::fogDensity)
        .field("followTarget", &Camera::followTarget)
        .field("followOffset", &Camera::followOffset)
        .field("followKeepStartOffset", &Camera::followKeepStartOffset)
        .field("followAxes", &Camera::followAxes)
        .field("followSmoothing", &Camera::followSmoothing)
        .field("followLookAt", &Camera::followLookAt);
}

// ---- Light ----

Vec3 Light::direction() const { return transform().forward(); }

void Light::describe(TypeBuilder<Light>& t) {
    t.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambientColor", &Light::ambientColor)
        .field("ambientIntensity", &Light::ambientIntensity);
}

TW_COMPONENT(Camera);
TW_COMPONENT(Light);

}  // namespace tw
