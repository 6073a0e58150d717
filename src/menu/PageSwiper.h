#pragma once
// The level select's strip of pages. It follows a drag pixel for pixel; a drag of at least
// `percentThreshold` of the screen width turns one page, a shorter one glides back. The
// arrow keys and the mouse wheel turn pages too, and the page dots jump. The page last
// reached by a drag (or a key or the wheel) is remembered in the store.
#include <memory>
#include <string>
#include <vector>

#include "menu/pageTurner.h"
#include "platform/registry.h"
#include "platform/ui/pointer_events.h"
#include "progress/keys.h"

class pageIndicatorManager;

class PageSwiper : public pageTurner, public tw::DragHandler, public tw::EndDragHandler {
public:
    // Pages lie this many layout units apart (one screen width when the canvas follows the width).
    static constexpr int kPageSpacing = 1280;

    tw::Vec3 panelLocation{0.f};  // resting position of the current page, screen pixels
    float percentThreshold = 0.2f;
    float easing = 0.5f;  // seconds of every glide; 0 or less jumps
    int totalPages = 1;
    int currentPage = 1;  // from 1
    std::string pageKeysMemoryName = keys::levelChooseMenuIndex;
    tw::Handle<pageIndicatorManager> pgIndRef;
    std::vector<tw::Handle<tw::SceneObject>> panelPages;

    void start() override;
    void update() override;
    // The strip follows the drag pixel for pixel.
    void onDrag(const tw::PointerEvent& e) override;
    // A long enough drag turns one page, a shorter one glides back.
    void onEndDrag(const tw::PointerEvent& e) override;

    // Glides to page i (from 0, clamped) and lights its dot.
    void moveToNumPosition(int i) override;
    // Moves the strip from `startpos` to `endpos` over `seconds` of game time, smoothstepped.
    tw::Routine SmoothMove(tw::Vec3 startpos, tw::Vec3 endpos, float seconds);
    // Places page k at 1280 * k layout units right of the first.
    void calculatePanalPosition();

    // Glides still moving the strip.
    int glidesRunning() const { return *glides_; }

    static void describe(tw::TypeBuilder<PageSwiper>& t);

private:
    tw::Vec3 stripPosition();
    void setStripPosition(const tw::Vec3& p);
    int screenWidth() const;
    void glideTo(const tw::Vec3& target);
    // One page on (+1) or back (-1), as a long enough swipe; stores the page.
    void turn(int direction);
    void storePage();
    // The window changed size: put the strip at its page's resting place for the new width.
    void reLayOut();

    std::shared_ptr<int> glides_ = std::make_shared<int>(0);
    tw::Vec2 firstPageAnchor_{0.f};  // the strip's anchored position on the first page
    int laidOutWidth_ = 0;
    bool started_ = false;
};
