/*
 * Copies the templates into pages, level buttons and dots in awake, hands the pages to PageSwiper
 * and the dots to the dot row, then keeps the grids fitted to the screen's orientation. pages_
 * remembers what was built, so update can move the same buttons instead of making new ones. Copies
 * start detached and are attached only after their fields are filled in.
 */
#include "menu/levelPagesBuilder.h"

#include <algorithm>

#include "menu/PageSwiper.h"
#include "menu/easyIndicator.h"
#include "menu/goToLevel.h"
#include "menu/pageIndicatorManager.h"
#include "platform/engine.h"
#include "platform/ui/rect_transform.h"

void levelPagesBuilder::describe(tw::TypeBuilder<levelPagesBuilder>& t) {
    t.field("pageTemplate", &levelPagesBuilder::pageTemplate)
        .field("buttonTemplate", &levelPagesBuilder::buttonTemplate)
        .field("dotTemplate", &levelPagesBuilder::dotTemplate)
        .field("dotRow", &levelPagesBuilder::dotRow)
        .field("levelsPerPage", &levelPagesBuilder::levelsPerPage)
        .field("columns", &levelPagesBuilder::columns)
        .field("portraitColumns", &levelPagesBuilder::portraitColumns)
        .field("cellSize", &levelPagesBuilder::cellSize)
        .field("dotSpacing", &levelPagesBuilder::dotSpacing);
}
TW_COMPONENT(levelPagesBuilder);

namespace {
void place(tw::SceneObject& o, tw::Vec2 at) {
    if (auto* r = o.getComponent<tw::RectTransform>()) r->setAnchoredPosition(at);
}
}  // namespace

// Returns the copy still detached: the caller sets its fields and then passes it to attach.
tw::SceneObject& levelPagesBuilder::copyUnder(const tw::SceneObject& tpl, tw::SceneObject& parent,
                                              const std::string& name) {
    // Detached first, so the copy's settings are in place before it is created.
    tw::SceneObject& copy = engine().world().cloneDetached(tpl, parent.scene());
    copy.setName(name);
    copy.setParent(&parent, false);
    return copy;
}

bool levelPagesBuilder::portraitScreen() const {
    const tw::Vec2 s = engine().screenSize();
    // A square screen counts as landscape.
    return s.y > s.x;
}

// Works out the grid for a full page, so a last page with fewer buttons keeps the same cells. Rows
// round up: 10 per page gives 2 rows at 5 columns and 5 rows at 2 columns.
void levelPagesBuilder::layOutGrids(bool portrait) {
    const int perPage = std::max(1, levelsPerPage);
    const int cols = std::clamp(portrait ? portraitColumns : columns, 1, perPage);
    const int rows = (perPage + cols - 1) / cols;
    for (Page& page : pages_) {
        if (page.grid)
            if (auto* r = page.grid->getComponent<tw::RectTransform>())
                r->setSizeDelta({cellSize.x * static_cast<float>(cols), cellSize.y * static_cast<float>(rows)});
        for (std::size_t j = 0; j < page.buttons.size(); ++j) {
            tw::SceneObject* b = page.buttons[j].get();
            // The slot still counts when its button is gone, so the others keep their places.
            if (!b) continue;
            const int c = static_cast<int>(j) % cols, r = static_cast<int>(j) / cols;
            // Centres the grid on its origin. With 5 columns of 220, column 0 lands at (0 - 2) *
            // 220 = -440 and column 4 at 440; with 2 rows of 210, row 0 gets y = 105 and row 1
            // gets -105.
            place(*b, {(static_cast<float>(c) - static_cast<float>(cols - 1) * 0.5f) * cellSize.x,
                       (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(r)) * cellSize.y});
        }
    }
}

void levelPagesBuilder::update() {
    if (portraitScreen() == portrait_) return;
    portrait_ = !portrait_;
    layOutGrids(portrait_);
}

void levelPagesBuilder::awake() {
    tw::Engine& e = engine();
    auto* swiper = getComponent<PageSwiper>();
    if (!swiper || !pageTemplate || !buttonTemplate) {
        e.log().error("levelPagesBuilder on '" + object().path() + "': needs a PageSwiper, a page and a button template");
        // pages_ stays empty on this path, so later updates have nothing to place.
        return;
    }
    const int perPage = std::max(1, levelsPerPage);
    // Scene 0 is not a level, so level n has build index n, the number goToLevel loads.
    const int levels = std::max(0, e.scenes().sceneCountInBuildSettings() - 1);
    // Rounds up: 23 levels at 10 per page give 32 / 10 = 3 pages. With no levels there is still
    // one empty page.
    const int pages = std::max(1, (levels + perPage - 1) / perPage);

    swiper->panelPages.clear();
    pages_.clear();
    for (int p = 0; p < pages; ++p) {
        tw::SceneObject& page = copyUnder(*pageTemplate, object(), "Page" + std::to_string(p + 1));
        tw::SceneObject* grid = page.find("Grid");
        if (!grid) grid = &page;
        e.world().attach(page);
        Page built{tw::Handle<tw::SceneObject>(grid), {}};
        for (int j = 0; j < perPage; ++j) {
            const int level = p * perPage + j + 1;
            if (level > levels) break;
            tw::SceneObject& b = copyUnder(*buttonTemplate, *grid, "Level" + std::to_string(level));
            // Must come before attach, since goToLevel::awake builds its preference keys from the
            // number.
            if (auto* g = b.getComponent<goToLevel>()) g->thisLevel = level;
            e.world().attach(b);
            built.buttons.emplace_back(&b);
        }
        pages_.push_back(std::move(built));
        swiper->panelPages.emplace_back(&page);
    }
    // Recorded here so that update does nothing until the screen really turns.
    portrait_ = portraitScreen();
    layOutGrids(portrait_);

    pageIndicatorManager* dots = dotRow.get();
    if (!dots || !dotTemplate) return;
    dots->indicatorCollection.clear();
    if (auto* r = dots->getComponent<tw::RectTransform>())
        r->setSizeDelta({dotSpacing * static_cast<float>(pages), r->sizeDelta().y});
    for (int p = 0; p < pages; ++p) {
        tw::SceneObject& d = copyUnder(*dotTemplate, dots->object(), "Dot" + std::to_string(p + 1));
        if (auto* ind = d.getComponent<easyIndicator>()) {
            ind->indicatorIndex = p;
            ind->parentSwiper = tw::Handle<pageTurner>(swiper);
            dots->indicatorCollection.emplace_back(ind);
        }
        // Centred like the buttons: 3 dots at a spacing of 56 sit at -56, 0 and 56.
        place(d, {(static_cast<float>(p) - static_cast<float>(pages - 1) * 0.5f) * dotSpacing, 0.f});
        e.world().attach(d);
    }
}
