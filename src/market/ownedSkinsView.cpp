/*
 * Rebuilds the grid of owned skins from scratch on each enable. The stored state of every skin id
 * from 1 to skinCount is read, those marked "buy" get a copy of itemTemplate, and the copies are
 * laid out in rows centred on this object.
 */
#include "market/ownedSkinsView.h"

#include <algorithm>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progress/keys.h"

void ownedSkinsView::describe(tw::TypeBuilder<ownedSkinsView>& t) {
    t.field("skinCount", &ownedSkinsView::skinCount)
        .field("itemTemplate", &ownedSkinsView::itemTemplate)
        .field("spacing", &ownedSkinsView::spacing)
        .field("columns", &ownedSkinsView::columns);
}
TW_COMPONENT(ownedSkinsView);

void ownedSkinsView::onEnable() { rebuild(); }

void ownedSkinsView::rebuild() {
    tw::Engine& e = engine();
    // Works on a copy of the child list, since destroying a child changes the list being walked.
    // All children go, so itemTemplate must live outside this object.
    for (tw::SceneObject* child : std::vector<tw::SceneObject*>(object().children())) e.world().destroyImmediate(*child);
    if (!itemTemplate) return;
    auto& prefs = e.prefs();
    std::vector<int> owned;
    for (int k = 1; k <= skinCount; ++k)
        if (prefs.getString(keys::objectById(k), "") == "buy") owned.push_back(k);
    const int worn = prefs.getInt(keys::selectedMaterialID, 1);
    // At least one column, because the row arithmetic divides by it.
    const int cols = std::max(1, columns);
    const int n = static_cast<int>(owned.size());
    // Rounds up: 7 skins in 5 columns give (7 + 4) / 5 = 2 rows.
    const int rows = (n + cols - 1) / cols;
    for (int i = 0; i < n; ++i) {
        const int k = owned[static_cast<std::size_t>(i)];
        tw::SceneObject& item = e.world().instantiate(*itemTemplate, &object());
        item.setName("Skin" + std::to_string(k));
        if (auto* img = item.getComponent<tw::Image>()) img->setSprite({"ball_skin_" + std::to_string(k)});
        if (tw::SceneObject* frame = item.find("Selected")) frame->setActive(k == worn);
        // Rows centred, the last one too.
        const int r = i / cols, inRow = std::min(cols, n - r * cols), c = i % cols;
        // With 7 skins, 5 columns and a spacing of 150, the first row runs from x -300 to 300 at y
        // 75; the last holds two items at x -75 and 75, at y -75.
        if (auto* rt = item.getComponent<tw::RectTransform>())
            rt->setAnchoredPosition({(static_cast<float>(c) - static_cast<float>(inRow - 1) * 0.5f) * spacing,
                                     (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(r)) * spacing});
    }
}
