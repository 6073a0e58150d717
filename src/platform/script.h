#pragma once
// Timed pointer scripts: one action a line, "T tap [X,Y]", "T click PATH",
// "T drag X1,Y1 X2,Y2 [SECONDS]", "T type PATH TEXT", "T key NAME", "T wheel DY",
// "T quit" (a TEXT in double quotes is a JSON string, so it can start or end with spaces).
// T is seconds of unscaled game time (the frame clock, which runs on while the
// game is paused), 0 to a day; '#' starts a comment line.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"

namespace tw {

// The latest time a script may name, and the longest drag: a day of game time.
constexpr double kMaxScriptSeconds = 86400.0;

struct ScriptAction {
    enum class Kind { Tap, Click, Drag, Type, Key, Wheel, Quit };
    double time = 0.0;
    Kind kind = Kind::Tap;
    std::optional<Vec2> at;  // tap position; centre of the screen when absent
    Vec2 from{0.f}, to{0.f};
    double seconds = 0.2;    // drag duration
    std::string path;        // click / type target
    std::string text;        // typed text
    Key key = Key::Back;     // key: which one
    float wheel = 0.f;       // wheel: notches, > 0 away from the player
    int line = 0;
};

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a script; throws ScriptError naming the file and line.
std::vector<ScriptAction> parseScript(const std::string& text, const std::string& fileName);
std::vector<ScriptAction> readScriptFile(const std::string& path);
// One action as a script line (the recorder writes these).
std::string formatAction(const ScriptAction& a);

}  // namespace tw
