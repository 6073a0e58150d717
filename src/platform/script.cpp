#include "platform/script.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tw {

namespace {
bool parsePoint(const std::string& s, Vec2& out) {
    const auto comma = s.find(',');
    if (comma == std::string::npos) return false;
    try {
        std::size_t a = 0, b = 0;
        out.x = std::stof(s.substr(0, comma), &a);
        out.y = std::stof(s.substr(comma + 1), &b);
        return a == comma && b == s.size() - comma - 1;
    } catch (const std::exception&) {
        return false;
    }
}

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

std::vector<ScriptAction> parseScript(const std::string& text, const std::string& fileName) {
    std::vector<ScriptAction> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) -> ScriptError {
        return ScriptError(fileName + ":" + std::to_string(number) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::string timeWord, verb;
        words >> timeWord >> verb;
        ScriptAction a;
        a.line = number;
        try {
            std::size_t used = 0;
            a.time = std::stod(timeWord, &used);
            if (used != timeWord.size() || a.time < 0) throw std::invalid_argument("t");
        } catch (const std::exception&) {
            throw fail("expected a time in seconds, got '" + timeWord + "'");
        }
        std::string rest;
        std::getline(words, rest);
        const auto restStart = rest.find_first_not_of(" \t");
        rest = restStart == std::string::npos ? "" : rest.substr(restStart);
        std::istringstream args(rest);
        if (verb == "tap") {
            a.kind = ScriptAction::Kind::Tap;
            std::string p;
            if (args >> p) {
                Vec2 v;
                if (!parsePoint(p, v)) throw fail("tap: expected X,Y, got '" + p + "'");
                a.at = v;
            }
        } else if (verb == "click") {
            a.kind = ScriptAction::Kind::Click;
            if (rest.empty()) throw fail("click: expected an object path");
            a.path = rest;
        } else if (verb == "drag") {
            a.kind = ScriptAction::Kind::Drag;
            std::string p1, p2, secs;
            args >> p1 >> p2 >> secs;
            if (!parsePoint(p1, a.from) || !parsePoint(p2, a.to)) throw fail("drag: expected X1,Y1 X2,Y2 [SECONDS]");
            if (!secs.empty()) {
                try {
                    a.seconds = std::stod(secs);
                } catch (const std::exception&) {
                    throw fail("drag: bad duration '" + secs + "'");
                }
                if (a.seconds < 0) throw fail("drag: negative duration");
            }
        } else if (verb == "type") {
            a.kind = ScriptAction::Kind::Type;
            std::string path;
            args >> path;
            if (path.empty()) throw fail("type: expected an object path and a text");
            std::string t;
            std::getline(args, t);
            const auto ts = t.find_first_not_of(" \t");
            a.path = path;
            a.text = ts == std::string::npos ? "" : t.substr(ts);
        } else if (verb == "key") {
            a.kind = ScriptAction::Kind::Key;
            std::string name;
            args >> name;
            const auto k = keyFromName(name);
            if (!k) throw fail("key: expected back, left, right, up, down or enter, got '" + name + "'");
            a.key = *k;
        } else if (verb == "wheel") {
            a.kind = ScriptAction::Kind::Wheel;
            std::string n;
            args >> n;
            try {
                std::size_t used = 0;
                a.wheel = std::stof(n, &used);
                if (used != n.size()) throw std::invalid_argument("w");
            } catch (const std::exception&) {
                throw fail("wheel: expected notches, got '" + n + "'");
            }
        } else if (verb == "quit") {
            a.kind = ScriptAction::Kind::Quit;
        } else {
            throw fail("unknown action '" + verb + "' (tap, click, drag, type, key, wheel, quit)");
        }
        out.push_back(std::move(a));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.time < y.time; });
    return out;
}

std::vector<ScriptAction> readScriptFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ScriptError(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return parseScript(ss.str(), path);
}

std::string formatAction(const ScriptAction& a) {
    std::string s = num(a.time) + " ";
    switch (a.kind) {
        case ScriptAction::Kind::Tap:
            s += "tap";
            if (a.at) s += " " + num(a.at->x) + "," + num(a.at->y);
            break;
        case ScriptAction::Kind::Click: s += "click " + a.path; break;
        case ScriptAction::Kind::Drag:
            s += "drag " + num(a.from.x) + "," + num(a.from.y) + " " + num(a.to.x) + "," + num(a.to.y) + " " +
                 num(a.seconds);
            break;
        case ScriptAction::Kind::Type: s += "type " + a.path + " " + a.text; break;
        case ScriptAction::Kind::Key: s += std::string("key ") + keyName(a.key); break;
        case ScriptAction::Kind::Wheel: s += "wheel " + num(a.wheel); break;
        case ScriptAction::Kind::Quit: s += "quit"; break;
    }
    return s;
}

}  // namespace tw
