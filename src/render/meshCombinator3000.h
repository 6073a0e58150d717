#pragma once
// Merges the meshes of its object and of the object's active descendants into one mesh on
// the object, once before the first frame, and deactivates the parts, so a group of pieces
// draws as one mesh. The parts are stored in world coordinates and drawn with the object's
// own transform.
#include "platform/registry.h"

class meshCombinator3000 : public tw::Component {
public:
    void start() override;
    static void describe(tw::TypeBuilder<meshCombinator3000>& t);
};
