/*
 * Keeps two positions apart: panelLocation, where the current page rests, and the strip's real
 * position, which drags and glides move. Page changes update currentPage and panelLocation
 * together, then glide the strip from wherever it is to the new rest. start lays out the pages and
 * records the first page's anchor and the screen width before it opens the stored page; reLayOut
 * relies on both later. Swipes, keys and the wheel go through turn, which stores the page, while
 * moveToNumPosition leaves the store alone.
 */
#include "menu/PageSwiper.h"

#include <algorithm>

#include "menu/pageIndicatorManager.h"
#include "platform/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

void PageSwiper::describe(tw::TypeBuilder<PageSwiper>& t) {
    t.field("percentThreshold", &PageSwiper::percentThreshold)
        .field("easing", &PageSwiper::easing)
        .field("pageKeysMemoryName", &PageSwiper::pageKeysMemoryName)
        .field("pgIndRef", &PageSwiper::pgIndRef)
        .field("panelPages", &PageSwiper::panelPages)
        .call("moveToNumPosition", &PageSwiper::moveToNumPosition);
}
TW_COMPONENT(PageSwiper);

// Cut to whole pixels, so the comparison with laidOutWidth_ in update is exact.
int PageSwiper::screenWidth() const { return static_cast<int>(engine().screenSize().x); }

tw::Vec3 PageSwiper::stripPosition() {
    if (auto* r = getComponent<tw::RectTransform>()) return r->position();
    return transform().position();
}

void PageSwiper::setStripPosition(const tw::Vec3& p) {
    if (auto* r = getComponent<tw::RectTransform>()) r->setPosition(p);
    else transform().setPosition(p);
}

void PageSwiper::calculatePanalPosition() {
    for (std::size_t k = 0; k < panelPages.size(); ++k)
        if (tw::SceneObject* page = panelPages[k].get())
            if (auto* r = page->getComponent<tw::RectTransform>()) {
                // Both corners get the same offset, which shifts the page sideways: page 0 stays
                // at 0, page 2 goes to 2560.
                const tw::Vec2 offset(static_cast<float>(kPageSpacing) * static_cast<float>(k), 0.f);
                r->setOffsetMin(offset);
                r->setOffsetMax(offset);
            }
}

void PageSwiper::start() {
    calculatePanalPosition();
    // At least 1 even with no pages, so the upper bound of the clamp below never drops under 0.
    totalPages = std::max(1, static_cast<int>(panelPages.size()));
    if (auto* r = getComponent<tw::RectTransform>()) firstPageAnchor_ = r->anchoredPosition();
    laidOutWidth_ = screenWidth();
    panelLocation = stripPosition();
    started_ = true;
    // A stale or damaged index would open on an empty stretch of the strip.
    const int stored = engine().prefs().getInt(pageKeysMemoryName, 0);
    const int page = std::clamp(stored, 0, totalPages - 1);
    if (page != stored)
        engine().log().warning("level select: stored page " + std::to_string(stored) + " (" + pageKeysMemoryName +
                               ") is outside the " + std::to_string(totalPages) + " pages; showing page " +
                               std::to_string(page + 1));
    moveToNumPosition(page);
}

void PageSwiper::moveToNumPosition(int i) {
    i = std::clamp(i, 0, std::max(0, totalPages - 1));
    // panelLocation always holds the current page's resting place, so a jump started in the
    // middle of a glide still lands exactly on a page.
    const int offset = ((i + 1) - currentPage) * -screenWidth();
    panelLocation += tw::Vec3(static_cast<float>(offset), 0.f, 0.f);
    glideTo(panelLocation);
    if (pageIndicatorManager* dots = pgIndRef.get()) dots->showAtIndexOfArray(i);
    currentPage = i + 1;
    engine().events().emit("level_page", {{"page", currentPage}, {"stored", false}});
}

void PageSwiper::glideTo(const tw::Vec3& target) { startRoutine(SmoothMove(stripPosition(), target, easing)); }

// The end points are taken by value because the routine outlives the call, and glideTo may be
// handed panelLocation itself, which can change during the glide.
tw::Routine PageSwiper::SmoothMove(tw::Vec3 startpos, tw::Vec3 endpos, float seconds) {
    // Counted through a shared counter, so a glide ended with its object still counts down.
    struct Running {
        std::shared_ptr<int> n;
        explicit Running(std::shared_ptr<int> c) : n(std::move(c)) { ++*n; }
        ~Running() { --*n; }
    } running(glides_);
    float t = 0.f;
    do {
        // t is the elapsed share of the glide. With zero or negative seconds it becomes 2 at once,
        // so the loop writes the position a single time and ends.
        t = seconds > 0.f ? t + engine().time().deltaTime() / seconds : 2.f;
        setStripPosition(startpos + (endpos - startpos) * tw::smoothstep01(t));
        co_await tw::nextFrame();
    } while (t <= 1.f);
}

void PageSwiper::onDrag(const tw::PointerEvent& e) {
    // Measured from the press point and the resting place, not from the last event, so no error
    // builds up: a press at 700 dragged to 500 puts the strip 200 pixels left of rest.
    setStripPosition(panelLocation - tw::Vec3(e.pressPosition.x - e.position.x, 0.f, 0.f));
}

void PageSwiper::onEndDrag(const tw::PointerEvent& e) {
    const float width = static_cast<float>(screenWidth());
    // Positive when the pointer moved left, which asks for the next page. At a width of 1000, a
    // drag from 700 to 450 gives 0.25 and passes the default threshold of 0.2.
    const float share = width > 0.f ? (e.pressPosition.x - e.position.x) / width : 0.f;
    if (std::abs(share) >= percentThreshold) {
        turn(share > 0.f ? 1 : -1);
        return;
    }
    glideTo(panelLocation);
    storePage();
}

void PageSwiper::turn(int direction) {
    // On the first or last page neither branch applies, so the target stays the current rest and
    // the strip glides back there.
    tw::Vec3 target = panelLocation;
    const float width = static_cast<float>(screenWidth());
    if (direction > 0 && currentPage < totalPages) {
        ++currentPage;
        target.x -= width;
        if (pageIndicatorManager* dots = pgIndRef.get()) dots->showAtIndexOfArray(currentPage - 1);
    } else if (direction < 0 && currentPage >= 2) {
        --currentPage;
        target.x += width;
        if (pageIndicatorManager* dots = pgIndRef.get()) dots->showAtIndexOfArray(currentPage - 1);
    }
    glideTo(target);
    panelLocation = target;
    storePage();
}

void PageSwiper::storePage() {
    auto& prefs = engine().prefs();
    // Stored from 0 while currentPage counts from 1, matching what start reads back.
    prefs.setInt(pageKeysMemoryName, currentPage - 1);
    prefs.save();
    engine().events().emit("level_page", {{"page", currentPage}, {"stored", true}});
}

void PageSwiper::reLayOut() {
    // Running glides aim at positions for the old width and would pull the strip away from its new
    // place.
    stopAllRoutines();
    laidOutWidth_ = screenWidth();
    if (auto* r = getComponent<tw::RectTransform>()) r->setAnchoredPosition(firstPageAnchor_);
    // The anchor gives the first page's place at the new size, and the pages before the current
    // one are subtracted: page 3 at a width of 800 rests 1600 pixels to the left.
    panelLocation = stripPosition() - tw::Vec3(static_cast<float>((currentPage - 1) * laidOutWidth_), 0.f, 0.f);
    setStripPosition(panelLocation);
}

void PageSwiper::update() {
    // Until start has run there is no recorded anchor to lay the strip out from.
    if (!started_) return;
    if (screenWidth() != laidOutWidth_) reLayOut();
    const auto* ui = engine().module<tw::UiSystem>();
    if (ui && ui->isDragging()) return;
    const tw::Input& in = engine().input();
    if (in.getKeyDown(tw::Key::Right)) turn(1);
    else if (in.getKeyDown(tw::Key::Left)) turn(-1);
    // One page per wheel movement; a trackpad's burst of small steps waits for the glide.
    else if (const float wheel = in.mouseScrollDelta().y; wheel != 0.f && glidesRunning() == 0) turn(wheel < 0.f ? 1 : -1);
}
