#pragma once
// The end of the market tutorial, on the tutorial's copy of the buy button: hides the mask,
// the copy and the two hint overlays of the menu, and ends the tutorial for this run. It buys
// nothing itself.
#include "platform/registry.h"

class marketBuyBtnTutor : public tw::Component {
public:
    tw::Handle<tw::SceneObject> maskCanvas;
    tw::Handle<tw::SceneObject> buyButtonClone;
    tw::Handle<tw::SceneObject> marketCanvasMask;
    tw::Handle<tw::SceneObject> mainMenuCanvasMask;

    void buyBtnClickEvent();

    static void describe(tw::TypeBuilder<marketBuyBtnTutor>& t);
};
