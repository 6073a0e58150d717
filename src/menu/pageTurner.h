#pragma once
// What a page dot needs of the strip it belongs to: a glide to one page. The strip
// (PageSwiper) implements it, so the dots never include the strip.
#include "platform/component.h"

class pageTurner : public tw::Component {
public:
    // Glides to page `i` (from 0); stores nothing.
    virtual void moveToNumPosition(int i) = 0;
};
