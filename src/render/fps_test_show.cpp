/*
 * Draws a smoothed frame time and the frame rate derived from it. Each update moves the average,
 * and onGUI turns its current value into text through fpsReadout. The number formatting works on
 * decimal digits as text, so rounding and carries do not depend on further float arithmetic.
 */
#include "render/fps_test_show.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/engine.h"
#include "platform/ui/gui.h"

void fps_test_show::update() {
    // Moves a tenth of the way to the newest frame time. It starts at 0, so steady 0.020 s frames
    // give 0.002, then 0.0038, and the readout needs some frames to settle.
    deltaTime += (engine().time().unscaledDeltaTime() - deltaTime) * 0.1f;
}

void fps_test_show::onGUI() {
    const tw::Vec2 screen = engine().screenSize();
    const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
    tw::GuiStyle style;
    style.alignment = tw::TextAnchor::UpperLeft;
    style.fontSize = h * 2 / 50;
    style.textColor = tw::Color(0.f, 0.f, 0.f, 1.f);
    const tw::Rect rect{static_cast<float>(w / 2), 40.f, static_cast<float>(w), static_cast<float>(h * 2 / 50)};
    tw::Gui::of(engine()).label(rect, fpsReadout(deltaTime), style);
}

std::string formatFixed(float value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Seven significant digits, as a single-precision number is formatted.
    char buf[32];
    // Scientific form puts one digit before the point and six after, so dropping the point leaves
    // seven digits whatever the magnitude.
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));
    const bool negative = buf[0] == '-';
    const char* p = buf + (negative ? 1 : 0);
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    const int exponent = std::atoi(p + 1);
    // digits = d0 d1 ... d6, value = 0.d0d1... × 10^(exponent + 1)
    const int point = exponent + 1;  // digits before the decimal point
    // Count of leading digits that survive: 16.66667 with one decimal has point 2 and keep 3, so
    // "166" is kept and the next 6 rounds it to "167", giving "16.7".
    const int keep = point + decimals;
    std::string kept;
    if (keep <= 0) {
        // Everything is below the last place shown: it rounds to 0 or to one unit.
        kept = (keep == 0 && digits[0] >= '5') ? "1" : "0";
    } else {
        kept = digits.substr(0, static_cast<std::size_t>(std::min<int>(keep, static_cast<int>(digits.size()))));
        while (static_cast<int>(kept.size()) < keep) kept += '0';
        if (keep < static_cast<int>(digits.size()) && digits[static_cast<std::size_t>(keep)] >= '5') {
            int i = static_cast<int>(kept.size()) - 1;
            for (; i >= 0; --i) {
                if (kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i)] = '0';
                else {
                    ++kept[static_cast<std::size_t>(i)];
                    break;
                }
            }
            // The carry ran through every kept digit: 9.96 with one decimal keeps "99", turns it
            // into "00" and gains a leading 1, giving "10.0".
            if (i < 0) kept.insert(kept.begin(), '1');
        }
    }
    // Split into whole part and decimals.
    while (static_cast<int>(kept.size()) < decimals + 1) kept.insert(kept.begin(), '0');
    std::string whole = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
    const std::string frac = kept.substr(kept.size() - static_cast<std::size_t>(decimals));
    while (whole.size() > 1 && whole[0] == '0') whole.erase(whole.begin());
    std::string out = whole;
    if (decimals > 0) out += "." + frac;
    // A value that rounds to zero loses its sign: -0.04 with one decimal gives "0.0".
    bool zero = true;
    for (char c : kept) zero = zero && c == '0';
    return (negative && !zero ? "-" : "") + out;
}

std::string fpsReadout(float deltaTime) {
    const float msec = deltaTime * 1000.0f;
    const float fps = 1.0f / deltaTime;
    return formatFixed(msec, 1) + " ms (" + formatFixed(fps, 0) + " fps)";
}

void fps_test_show::describe(tw::TypeBuilder<fps_test_show>&) {}

TW_COMPONENT(fps_test_show);
