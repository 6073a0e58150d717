#pragma once
// The checkpoint's indicator: a mesh whose middle sub-mesh (material slot 1) shows
// `diactivMat` until the ball reaches the checkpoint and `activMat` from then on, for the
// rest of the level load.
#include "platform/graphics/graphics.h"
#include "platform/registry.h"

namespace tw {
class Renderer;
}

class checkIndicatorScript : public tw::Component {
public:
    tw::MaterialPtr diactivMat;
    tw::MaterialPtr activMat;

    void awake() override;
    // The checkpoint was reached: slot 1 gets the active material.
    void activateIndicator();
    bool isActivated() const { return activated_; }

    static void describe(tw::TypeBuilder<checkIndicatorScript>& t);

private:
    void setSlot1(const tw::MaterialPtr& m);
    tw::Renderer* look() const;
    bool warned_ = false;
    bool activated_ = false;
};
