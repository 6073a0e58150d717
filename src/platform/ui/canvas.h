#pragma once
// The root of a UI tree, drawn over the game and scaled to the screen.
#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/registry.h"

namespace tw {

class Canvas final : public Component {
public:
    static void describe(TypeBuilder<Canvas>& t);

    // Layout units are authored for this screen; the canvas scales them to the real one.
    Vec2 referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(Vec2 r) { referenceResolution_ = r; }
    // 0 follows the width, 1 the height, in between a blend of the two in log space.
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void setMatchWidthOrHeight(float m) { matchWidthOrHeight_ = m; }
    // Canvases with a higher order are drawn over, and hit before, lower ones.
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    // Screen pixels per layout unit: exp(lerp(log(w / refW), log(h / refH), match)).
    float scaleFactor() const;
    // The screen in layout units.
    Vec2 size() const;
    // True when no object above carries a canvas; only root canvases map to the screen,
    // a canvas inside another is laid out as a plain rectangle.
    bool isRootCanvas() const;
    // Puts the canvas object's transform on the screen: centre at the screen centre, scaled
    // by the scale factor, so every rectangle below reads its position in pixels.
    void apply();

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Played (as a one-shot sound effect) when any button under this root canvas is clicked;
    // "" for silence.
    std::string clickSound;
    float clickVolume = 0.6f;

private:
    void place(Vec2 screen, float scale);
    Vec2 referenceResolution_{1280.f, 720.f};
    float matchWidthOrHeight_ = 0.f;
    int sortingOrder_ = 0;
    // The UI asks these many times a frame (every rectangle's layout reaches up to its
    // canvas); each is worked out again only when what it depends on changes.
    struct RootMemo {
        std::uint64_t revision = UINT64_MAX;
        bool root = true;
    };
    mutable RootMemo root_;
    struct ScaleMemo {
        Vec2 screen{-1.f}, reference{-1.f};
        float match = -1.f;
        float factor = 1.f;
    };
    mutable ScaleMemo scale_;
    // What the last apply() left: the transform's version then and the screen it fitted.
    // A canvas under a parent reads back its position through the parent's matrix, a hair
    // off what it set, so without this it would move (and so move every rectangle below it)
    // in every frame.
    struct Applied {
        unsigned version = 0;
        Vec2 screen{-1.f};
        float scale = 0.f;
        bool valid = false;
    };
    Applied applied_;
};

// The root canvas above `object` (itself included), or nullptr when it is not in a UI tree.
Canvas* rootCanvasOf(const SceneObject& object);

}  // namespace tw
