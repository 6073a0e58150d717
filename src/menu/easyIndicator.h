#pragma once
// One page dot: its face shows while its page is the current one, and a tap glides there.
#include "menu/pageTurner.h"
#include "platform/registry.h"

class easyIndicator : public tw::Component {
public:
    tw::Handle<pageTurner> parentSwiper;  // the strip (PageSwiper)
    int indicatorIndex = 0;  // the page it stands for, from 0
    tw::Handle<tw::SceneObject> faceImageRef;

    // Shows the dot's face: its page is the current one.
    void showEnable();
    // Hides the face.
    void showDisable();
    // Bound to the dot's button: glides to its page (and stores nothing).
    void goToPageIndex();

    static void describe(tw::TypeBuilder<easyIndicator>& t);
};
