#pragma once
// The market tutorial's switch: on the first occasion after installation it starts the
// tutorial (the menu shows its overlays); on every later one it hides itself.
#include "platform/registry.h"

class goMarketScript : public tw::Component {
public:
    void start() override;

    static void describe(tw::TypeBuilder<goMarketScript>& t);
};
