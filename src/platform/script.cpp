/*
 * Turns script text into timed actions and single actions back into text. readScriptFile checks
 * and reads the file, then hands its bytes to parseScript, which splits each line into time, verb
 * and arguments and returns the actions sorted by time. The first bad line ends the parse with a
 * ScriptError carrying file name and line number, so a caller gets the whole script or nothing.
 * formatAction goes the other way and quotes typed text where the parser would otherwise change
 * it.
 */
#include "platform/script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/number_text.h"

namespace tw {

namespace {
// "X,Y" in pixels: two plain decimals that fit a float.
bool parsePoint(const std::string& s, Vec2& out) {
    const auto comma = s.find(',');
    if (comma == std::string::npos) return false;
    double x = 0, y = 0;
    // The range is tested while the values are still doubles, because converting a double beyond
    // float's range is undefined. `out` is written only on success.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (!parseDecimal(std::string_view(s).substr(0, comma), x) || !parseDecimal(std::string_view(s).substr(comma + 1), y) ||
        std::fabs(x) > kMax || std::fabs(y) > kMax)
        return false;
    out = Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// Seconds of game time: a plain decimal from 0 to a day.
bool parseSeconds(const std::string& word, double& out) {
    return parseDecimal(word, out) && out >= 0 && out <= kMaxScriptSeconds;
}

// At most four decimals, without padding: 1.5 prints as "1.5000" and ends as "1.5", 100 as
// "100.0000" and ends as "100". The point stops the loop before it can eat the zeros of the whole
// part, and is then dropped itself.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

std::vector<ScriptAction> parseScript(const std::string& textIn, const std::string& fileName) {
    std::vector<ScriptAction> out;
    // Editors on some systems start UTF-8 files with a byte-order mark; it is not part of the script.
    const std::string_view bom = "\xEF\xBB\xBF";
    const std::string text = textIn.compare(0, bom.size(), bom) == 0 ? textIn.substr(bom.size()) : textIn;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Builds the error and leaves the throw to the caller. `number` is captured by reference, so
    // the message names the line being read at that moment.
    auto fail = [&](const std::string& what) -> ScriptError {
        return ScriptError(fileName + ":" + std::to_string(number) + ": " + what);
    };
    const std::string maxSeconds = std::to_string(static_cast<int>(kMaxScriptSeconds));
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the numbers match what an editor
        // shows.
        ++number;
        // getline stops at '\n' only; the '\r' of a Windows line end would otherwise stick to the
        // last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::string timeWord, verb;
        // Words that are missing stay empty; a line with only a time is caught by the verb.empty()
        // branch at the end of the chain.
        words >> timeWord >> verb;
        ScriptAction a;
        a.line = number;
        if (!parseSeconds(timeWord, a.time))
            throw fail("expected a time in seconds from 0 to " + maxSeconds + ", got '" + timeWord + "'");
        std::string rest;
        // The remainder is taken unsplit, so spaces inside a path or text survive; only leading
        // blanks are removed.
        std::getline(words, rest);
        const auto restStart = rest.find_first_not_of(" \t");
        rest = restStart == std::string::npos ? "" : rest.substr(restStart);
        std::istringstream args(rest);
        // Call it after the action has read its own words from args; anything left over is then an
        // error. click and type do without it because they use up the whole line.
        auto noMore = [&](const std::string& action) {
            std::string extra;
            if (args >> extra) throw fail(action + ": unexpected '" + extra + "' after the action");
        };
        if (verb == "tap") {
            a.kind = ScriptAction::Kind::Tap;
            std::string p;
            if (args >> p) {
                Vec2 v;
                if (!parsePoint(p, v)) throw fail("tap: expected X,Y in pixels, got '" + p + "'");
                a.at = v;
            }
            noMore("tap");
        } else if (verb == "click") {
            a.kind = ScriptAction::Kind::Click;
            if (rest.empty()) throw fail("click: expected an object path");
            // The path is the whole remainder, so "3 click Menu/Play Button" targets "Menu/Play
            // Button".
            a.path = rest;
        } else if (verb == "drag") {
            a.kind = ScriptAction::Kind::Drag;
            std::string p1, p2, secs;
            // An absent word stays empty: a missing point then fails in parsePoint for lack of a
            // comma, while a missing duration keeps the default of 0.2 seconds.
            args >> p1 >> p2 >> secs;
            if (!parsePoint(p1, a.from) || !parsePoint(p2, a.to)) throw fail("drag: expected X1,Y1 X2,Y2 [SECONDS]");
            if (!secs.empty() && !parseSeconds(secs, a.seconds))
                throw fail("drag: expected a duration in seconds from 0 to " + maxSeconds + ", got '" + secs + "'");
            noMore("drag");
        } else if (verb == "type") {
            a.kind = ScriptAction::Kind::Type;
            std::string path;
            // Unlike click, the path here ends at the first blank, because the text follows it.
            args >> path;
            if (path.empty()) throw fail("type: expected an object path and a text");
            std::string t;
            std::getline(args, t);
            const auto ts = t.find_first_not_of(" \t");
            a.path = path;
            a.text = ts == std::string::npos ? "" : t.substr(ts);
            // In double quotes the text is a JSON string: spaces at its ends, "" and escapes.
            if (!a.text.empty() && a.text.front() == '"') {
                // With exceptions turned off, malformed JSON gives a discarded value, which is not
                // a string. An unclosed quote and extra words after the closing one therefore end
                // in the same error.
                const nlohmann::json q = nlohmann::json::parse(a.text, nullptr, false);
                if (!q.is_string()) throw fail("type: expected a text in double quotes as in JSON, with nothing after it");
                a.text = q.get<std::string>();
            }
        } else if (verb == "key") {
            a.kind = ScriptAction::Kind::Key;
            std::string name;
            args >> name;
            const auto k = keyFromName(name);
            if (!k) throw fail("key: expected back, left, right, up, down or enter, got '" + name + "'");
            a.key = *k;
            noMore("key");
        } else if (verb == "wheel") {
            a.kind = ScriptAction::Kind::Wheel;
            std::string n;
            args >> n;
            double notches = 0;
            if (!parseDecimal(n, notches) || std::fabs(notches) > std::numeric_limits<float>::max())
                throw fail("wheel: expected notches, got '" + n + "'");
            a.wheel = static_cast<float>(notches);
            noMore("wheel");
        } else if (verb == "quit") {
            a.kind = ScriptAction::Kind::Quit;
            noMore("quit");
        } else if (verb.empty()) {
            throw fail("expected an action after the time (tap, click, drag, type, key, wheel, quit)");
        } else {
            throw fail("unknown action '" + verb + "' (tap, click, drag, type, key, wheel, quit)");
        }
        out.push_back(std::move(a));
    }
    // Stable, so actions with equal times keep their order in the file: "2 quit", "1 tap", "1
    // click A" becomes tap, click, quit. Each action still holds its original line number.
    std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.time < y.time; });
    return out;
}

std::vector<ScriptAction> readScriptFile(const std::string& path) {
    std::error_code ec;
    // Tested first because some systems open a folder as a stream without complaint. With the
    // error code overload a missing path does not throw here but goes on to the open check below.
    if (std::filesystem::is_directory(path, ec)) throw ScriptError(path + ": is a folder, not a script file");
    // Binary mode passes the bytes on unchanged; parseScript deals with '\r' and the byte-order
    // mark itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw ScriptError(path + ": cannot be read");
    return parseScript(ss.str(), path);
}

// The time comes first, then the verb and its arguments: a drag at 3.5 from 10,20 to 30,40 with
// the default duration gives "3.5 drag 10,20 30,40 0.2".
std::string formatAction(const ScriptAction& a) {
    std::string s = num(a.time) + " ";
    switch (a.kind) {
        case ScriptAction::Kind::Tap:
            s += "tap";
            // Without a position the bare verb is written, which parses back to an absent `at`.
            if (a.at) s += " " + num(a.at->x) + "," + num(a.at->y);
            break;
        case ScriptAction::Kind::Click: s += "click " + a.path; break;
        case ScriptAction::Kind::Drag:
            s += "drag " + num(a.from.x) + "," + num(a.from.y) + " " + num(a.to.x) + "," + num(a.to.y) + " " +
                 num(a.seconds);
            break;
        case ScriptAction::Kind::Type: {
            // Text goes out unquoted only if it is not empty, has no blank at either end, no
            // leading quote and no line break. Written plainly, " hi" would lose its leading space
            // on reading, and a line break would split the action in two.
            const bool plain = !a.text.empty() && a.text.front() != '"' && a.text.front() != ' ' && a.text.front() != '\t' &&
                               a.text.back() != ' ' && a.text.back() != '\t' &&
                               a.text.find_first_of("\r\n") == std::string::npos;
            // dump with indent -1 stays on one line and escapes line breaks. The replace handler
            // puts U+FFFD in place of invalid UTF-8, where the default handler would throw.
            s += "type " + a.path + " " + (plain ? a.text : nlohmann::json(a.text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            break;
        }
        case ScriptAction::Kind::Key: s += std::string("key ") + keyName(a.key); break;
        case ScriptAction::Kind::Wheel: s += "wheel " + num(a.wheel); break;
        case ScriptAction::Kind::Quit: s += "quit"; break;
    }
    return s;
}

}  // namespace tw
