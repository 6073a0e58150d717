#pragma once
// Lets animation clips drive a component's named float properties (an image's colour
// alpha, say). A component opts in by also deriving from this; "enabled" needs no opt-in,
// the animator sets any component's enabled flag itself (value 0.5 or more is on).
#include <string>

namespace tw {

class AnimatedFloatTarget {
public:
    virtual ~AnimatedFloatTarget() = default;
    // Applies `value` to `property`; false when the component has no such property.
    virtual bool setAnimatedFloat(const std::string& property, float value) = 0;
};

}  // namespace tw
