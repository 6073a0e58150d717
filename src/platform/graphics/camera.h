#pragma once
// The perspective camera and the directional light. Following a target is camera data:
// a scene names the target and the camera keeps to it with an offset and smoothing.
#include <string>

#include "platform/component.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/graphics_listed.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace tw {

class Camera final : public GraphicsListed<Camera> {
public:
    // Vertical field of view in degrees.
    float fieldOfView = 60.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    // Clear colour (top of the sky); the sky fades to horizonColor at the bottom when
    // horizonColor's alpha is above 0.
    Color backgroundColor{0.69f, 0.85f, 0.96f, 1.f};
    Color horizonColor{0.f};
    // The far ground the sky shows below the horizon (with horizonColor set).
    Color groundColor{0.56f, 0.70f, 0.62f, 1.f};
    // Distance haze towards the horizon (or background) colour; 0 for none.
    float fogDensity = 0.f;
    // Name or path of the object to follow ("" for none). Found again when it goes away,
    // so a ball made at run time is picked up.
    std::string followTarget;
    // Camera position = target position + offset, per axis where followAxes is non-zero.
    Vec3 followOffset{0.f, 3.f, -8.f};
    // With this set, the offset is the camera's distance to the target when first found.
    bool followKeepStartOffset = false;
    Vec3 followAxes{1.f, 1.f, 1.f};
    // Seconds to close about two thirds of the gap; 0 sticks to the target.
    float followSmoothing = 0.f;
    // Turns to look at the target as well.
    bool followLookAt = false;
    // Set by code (not scene data): a world offset added to the followed point, to show
    // what lies ahead of the target.
    Vec3 followFocus{0.f};

    // The object named "Main Camera"'s camera, else the first active one.
    static Camera* main(Engine& engine);

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    // World point to screen pixels (origin bottom left); z is the depth in front of the camera.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // The same mapping with the camera's pose and the screen taken once, for many points
    // seen from one pose (worldToScreenPoint makes both matrices at every call).
    struct ScreenMapping {
        Mat4 view, projection;
        Vec2 size;
        Vec3 operator()(const Vec3& world) const;
    };
    ScreenMapping screenMapping() const;
    // Advances following by `dt` seconds (the graphics module calls it every frame).
    void follow(float dt);
    SceneObject* followedObject() const { return target_.get(); }

    static void describe(TypeBuilder<Camera>& t);

private:
    Handle<SceneObject> target_;
};

// A directional light: it shines along its object's forward axis.
class Light : public GraphicsListed<Light> {
public:
    Color color{1.f, 0.97f, 0.92f, 1.f};
    float intensity = 1.f;
    // Soft light from every side, added to the direct light.
    Color ambientColor{0.60f, 0.64f, 0.76f, 1.f};
    float ambientIntensity = 1.f;

    Vec3 direction() const;

    static void describe(TypeBuilder<Light>& t);
};

}  // namespace tw
