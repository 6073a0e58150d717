#pragma once
// Builds the level select from the build list: one button per level, `levelsPerPage` to a
// page, as many pages as the levels need and one page dot each. It sits on the strip next
// to `PageSwiper` and fills its pages and the dot row before the strip's first frame, so a
// new level in the build list shows up without touching the menu scene.
#include <string>
#include <vector>

#include "platform/registry.h"

class pageIndicatorManager;

class levelPagesBuilder : public tw::Component {
public:
    tw::Handle<tw::SceneObject> pageTemplate;    // a page; its child "Grid" holds the buttons
    tw::Handle<tw::SceneObject> buttonTemplate;  // carries goToLevel
    tw::Handle<tw::SceneObject> dotTemplate;     // carries easyIndicator
    tw::Handle<pageIndicatorManager> dotRow;
    int levelsPerPage = 10;
    int columns = 5;           // on a landscape screen
    int portraitColumns = 2;   // on a portrait one, where the grid grows into the height
    tw::Vec2 cellSize{220.f, 210.f};  // layout units between button centres
    float dotSpacing = 56.f;

    void awake() override;
    // Re-flows the grids when the screen turns between landscape and portrait.
    void update() override;

    static void describe(tw::TypeBuilder<levelPagesBuilder>& t);

private:
    struct Page {
        tw::Handle<tw::SceneObject> grid;
        std::vector<tw::Handle<tw::SceneObject>> buttons;
    };
    void layOutGrids(bool portrait);
    bool portraitScreen() const;
    tw::SceneObject& copyUnder(const tw::SceneObject& tpl, tw::SceneObject& parent, const std::string& name);

    std::vector<Page> pages_;
    bool portrait_ = false;
};
