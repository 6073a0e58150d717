// Localization, text helpers, scripts and random numbers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "platform/localization.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/script.h"
#include "platform/text.h"
#include "test_support.h"

using namespace tw;

namespace {

// The "next" entry has no Russian text on purpose: the lookup must then give the key itself, not
// the English "Next". An unknown key takes the same way out, so a caller gets a string back in
// both cases.
TEST(Localization, LooksUpKeysFallsBackToTheKeyAndTellsListeners) {
    twtest::TempDir dir;
    dir.write("Localization.json", R"({"languages": ["English", "German", "Russian"],
      "keys": {"pause": {"English": "Pause", "German": "Pause", "Russian": "Пауза"},
               "next": {"English": "Next", "German": "Weiter"}}})");
    Log log;
    log.setStderrLevel(LogLevel::Error);
    Localization loc(log, dir.path().string());
    // Asserted rather than expected, since each check below needs the table in place.
    ASSERT_TRUE(loc.readTables("Localization"));
    int calls = 0;
    const int id = loc.subscribe([&] { ++calls; });
    loc.setLanguage("Russian");
    EXPECT_EQ(loc.text("pause"), "Пауза");
    EXPECT_EQ(loc.text("next"), "next");     // missing in this language
    EXPECT_EQ(loc.text("nothing"), "nothing");
    loc.setLanguage("Klingon");              // kept as given
    EXPECT_EQ(loc.language(), "Klingon");
    loc.unsubscribe(id);
    loc.setLanguage("German");
    // Two changes were heard, to Russian and to Klingon. The one to German came after unsubscribe,
    // so it still switches the texts but leaves the count alone.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(loc.text("next"), "Weiter");
}

TEST(Localization, BadTablesAreRefusedNamingTheFileAndKeepWhatWasRead) {
    twtest::TempDir dir;
    dir.write("Good.json", R"({"languages": ["English"], "keys": {"a": {"English": "A"}}})");
    // Valid JSON with a number where a text belongs, so the refusal has to come from checking the
    // values, and it can name the key as well as the file.
    dir.write("Bad.json", R"({"languages": ["English"], "keys": {"a": {"English": 5}}})");
    Log log;
    log.setStderrLevel(LogLevel::Error);
    std::string error;
    // Each message overwrites the last, so error holds only the newest one. It has to be checked
    // before the next read that may log.
    log.addListener([&](LogLevel, std::string_view s) { error = s; });
    Localization loc(log, dir.path().string());
    ASSERT_TRUE(loc.readTables("Good"));
    EXPECT_FALSE(loc.readTables("Bad"));
    EXPECT_NE(error.find("Bad.json"), std::string::npos);
    EXPECT_NE(error.find("'a'"), std::string::npos);
    EXPECT_FALSE(loc.readTables("Missing"));
    // Neither the refused table nor the absent one has disturbed the text read from Good.json.
    EXPECT_EQ(loc.text("a"), "A");
}

// The tables are read again at every level start; each read follows the file as it is now.
TEST(Localization, TablesReadAgainFollowTheirFileAsItIsEdited) {
    twtest::TempDir dir;
    Log log;
    log.setStderrLevel(LogLevel::Error);
    std::string error;
    log.addListener([&](LogLevel, std::string_view s) { error = s; });
    Localization loc(log, dir.path().string()), other(log, dir.path().string());
    // The steps build on each other and must stay in order. A refused read keeps the result of the
    // last good one: steps 4 to 6 still show "Wait" and two languages from step 3. Step 6 repeats
    // the bad file of step 5 unchanged and must be refused again, not passed over as already seen.
    // Step 7 drops back to one language, so a good read replaces the list instead of adding to it.
    struct Step {
        std::string file;
        bool ok;
        std::string pause;  // its English text after the read
        std::size_t languages;
    } steps[] = {
        {R"({"languages": ["English"], "keys": {"pause": {"English": "Pause"}}})", true, "Pause", 1},
        {R"({"languages": ["English"], "keys": {"pause": {"English": "Pause"}}})", true, "Pause", 1},
        {R"({"languages": ["English"], "keys": {"pause": {"English": "Hold!"}}})", true, "Hold!", 1},
        {R"({"languages": ["English", "German"], "keys": {"pause": {"English": "Wait"}}})", true, "Wait", 2},
        {R"({"languages": ["English"], "keys": {"pause": {"English": "Wait")", false, "Wait", 2},
        {R"({"languages": ["English"], "keys": {"pause": {"English": 5}}})", false, "Wait", 2},
        {R"({"languages": ["English"], "keys": {"pause": {"English": 5}}})", false, "Wait", 2},
        {R"({"languages": ["English"], "keys": {"pause": {"English": "Pause"}}})", true, "Pause", 1},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        dir.write("Localization.json", s.file);
        // Without this, step 6 could pass on the message left by step 5.
        error.clear();
        EXPECT_EQ(loc.readTables("Localization"), s.ok) << "step " << i;
        if (!s.ok) {
            EXPECT_NE(error.find("Localization.json"), std::string::npos) << "step " << i << ": " << error;
        }
        EXPECT_EQ(loc.text("pause"), s.pause) << "step " << i;
        EXPECT_EQ(loc.languages().size(), s.languages) << "step " << i;
        // Another engine's tables read the same file on their own.
        if (i == 2) {
            // Read once, while the file says "Hold!". The check after the loop shows that the five
            // later reads through loc did not reach this object.
            ASSERT_TRUE(other.readTables("Localization"));
            EXPECT_EQ(other.text("pause"), "Hold!");
        }
    }
    EXPECT_EQ(other.text("pause"), "Hold!");
}

TEST(Localization, DeviceLanguageFollowsTheUsualPrecedence) {
    const std::vector<std::string> game = {"English", "German", "Russian"};
    // An unsupported LANGUAGE list passes the question on, but an unsupported LANG ends it: fr_FR
    // there gives an empty result even though the platform offers "de". Variables set to an empty
    // string count as not set, and a region is ignored, so "de-AT" finds German.
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> platform;
        const char* expected;
    } cases[] = {
        {{{"LANGUAGE", "de_DE:ru"}, {"LC_ALL", "ru_RU.UTF-8"}}, {}, "German"},     // LANGUAGE first
        {{{"LANGUAGE", "fr:ru"}, {"LANG", "de_DE.UTF-8"}}, {}, "Russian"},         // its first supported entry
        {{{"LANGUAGE", "fr:it"}, {"LANG", "de_DE.UTF-8"}}, {}, "German"},          // none supported: go on
        {{{"LC_ALL", "ru_RU.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "de"}}, {}, "Russian"},
        {{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, {}, "German"},  // before LANG
        {{{"LANG", "ru_RU.UTF-8"}}, {"de-DE"}, "Russian"},                          // before the platform
        {{{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, {"ru"}, "English"},            // C is English
        {{{"LANG", "POSIX"}}, {"ru"}, "English"},
        {{{"LANG", "C.UTF-8"}}, {}, "English"},
        {{{"LANG", "fr_FR.UTF-8"}}, {"de"}, ""},                                    // French: not ours
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}}, {"fr-FR", "de-AT"}, "German"},          // platform's first supported
        {{}, {}, ""},
    };
    for (const auto& c : cases) {
        Localization::LocaleSources from;
        // Answers as getenv does, with null for a variable that is not set, which keeps it
        // distinct from one set to "". The pointer refers to a string inside the case and so
        // outlives the call.
        from.env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        from.platform = [&] { return c.platform; };
        std::string described;
        // The rows have no names, so a failure is identified by its variables.
        for (const auto& [k, v] : c.env) described += k + "=" + v + " ";
        EXPECT_EQ(Localization::preferredLanguage(game, from), c.expected) << described;
    }
}

TEST(Text, UpperCasingIsSafeOnAnyInput) {
    // The "\xff" and "b" literals are kept apart because a hex escape takes in every hex digit
    // that follows, and b is one.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"promo2024", "PROMO2024"},
        {"grüße", "GRÜßE"},            // ß has no single-letter capital here; kept
        {"привет ёж", "ПРИВЕТ ЁЖ"},
        {"ÿ", "Ÿ"},
        {"pixie ıi İ", "PIXIE II İ"},  // the same in every locale: never the Turkish dotted capital
        {"a\xff" "b", "A\xEF\xBF\xBD" "B"},  // invalid byte → U+FFFD
        {"\xd0", "\xEF\xBF\xBD"},            // truncated sequence
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(toUpperText(c.in), c.out) << c.in;
    // Lengths and prefixes count code points, not bytes: this word is 8 bytes long, and its prefix
    // of 2 takes 4 of them.
    EXPECT_EQ(utf8Length("Ёжик"), 4u);
    EXPECT_EQ(utf8Prefix("Ёжик", 2), "Ёж");
}

TEST(Script, ParsesEveryActionAndRejectsBadLinesWithTheirNumber) {
    const auto actions = parseScript(
        "# comment\n"
        "0.5 tap\n"
        "1 tap 100,200\n"
        "2 click Canvas/Main/Play\n"
        "3 drag 10,20 300,20 0.5\n"
        "4 type Canvas/Market/Code  promo 2024\n"
        "5 quit\n"
        "6 key back\n"
        "7 wheel -1.5\n",
        "s.txt");
    // Nine lines give eight actions, as the comment line yields none; actions[0] is therefore the
    // script's second line.
    ASSERT_EQ(actions.size(), 8u);
    // A tap without coordinates leaves the position unset instead of putting it at 0,0.
    EXPECT_FALSE(actions[0].at);
    EXPECT_EQ(*actions[1].at, Vec2(100, 200));
    EXPECT_EQ(actions[2].path, "Canvas/Main/Play");
    // This is the drag's last field, its duration; the leading 3 is the time it starts.
    EXPECT_DOUBLE_EQ(actions[3].seconds, 0.5);
    // Both spaces after the path are dropped, while the one inside the text is kept.
    EXPECT_EQ(actions[4].text, "promo 2024");
    EXPECT_EQ(actions[5].kind, ScriptAction::Kind::Quit);
    EXPECT_EQ(actions[6].key, Key::Back);
    EXPECT_FLOAT_EQ(actions[7].wheel, -1.5f);
    for (const auto& a : actions) {
        // Formatting and parsing again must settle on the same text, whatever spacing the script
        // had.
        const auto again = parseScript(formatAction(a), "r.txt");
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(formatAction(again[0]), formatAction(a));
    }
    struct Bad {
        const char* text;
        const char* where;
    } bad[] = {{"x tap", "s.txt:1"}, {"1 fly", "s.txt:1"}, {"\n1 tap 5", "s.txt:2"}, {"1 drag 1,2", "s.txt:1"},
               {"1 click", "s.txt:1"}, {"-1 tap", "s.txt:1"}, {"1 key escape", "s.txt:1"}, {"1 key", "s.txt:1"},
               {"1 wheel up", "s.txt:1"}, {"1 wheel", "s.txt:1"}};
    for (const auto& b : bad) {
        try {
            parseScript(b.text, "s.txt");
            // Reached only when the parser did not throw. It records a failure without ending the
            // test, so the remaining lines are still tried.
            ADD_FAILURE() << "accepted: " << b.text;
        } catch (const ScriptError& e) {
            // Searching backwards from position 0 can match only at the start, so the message must
            // begin with the file and line.
            EXPECT_EQ(std::string(e.what()).rfind(b.where, 0), 0u) << e.what();
        }
    }
}

TEST(Random, SameSeedSameNumbersAndTheRangeIsClosed) {
    Random a(42), b(42), c(7);
    bool differs = false;
    // Both start far outside the range, on the wrong side, so the first draw replaces them.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        const float x = a.range(-1.f, 1.f);
        // One draw from each generator per turn keeps a and b in step; an extra draw from either
        // would break the comparison.
        EXPECT_EQ(x, b.range(-1.f, 1.f));
        // Once a difference is found, c is no longer drawn from, which is harmless because its
        // later numbers are not used.
        differs = differs || x != c.range(-1.f, 1.f);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_TRUE(differs);
    EXPECT_GE(lo, -1.f);
    EXPECT_LE(hi, 1.f);
    // With equal ends the result must be exactly that value, with no rounding.
    EXPECT_EQ(a.range(3.f, 3.f), 3.f);
}

}  // namespace
