#pragma once
// Places one copy of `startObjTemplate` at the world position of the marker `startObj`
// before the first frame: no rotation, no parent, not remembered.
#include "platform/registry.h"

class level_GENERATOR : public tw::Component {
public:
    tw::Handle<tw::SceneObject> startObj;
    tw::Handle<tw::SceneObject> startObjTemplate;

    void start() override;

    static void describe(tw::TypeBuilder<level_GENERATOR>& t);
};
