#pragma once
// The level select's row of page dots; one of them is shown as the current page.
#include <vector>

#include "platform/registry.h"

class easyIndicator;

class pageIndicatorManager : public tw::Component {
public:
    std::vector<tw::Handle<easyIndicator>> indicatorCollection;
    int currentIndex = 0;

    // Makes dot `indexOfArray` the current one; an index outside the dots is ignored.
    void showAtIndexOfArray(int indexOfArray);

    static void describe(tw::TypeBuilder<pageIndicatorManager>& t);
};
