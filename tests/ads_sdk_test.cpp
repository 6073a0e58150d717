// The ad SDK layer and the house network: settings and card files, the worker's results on
// exact frames, the modal card's countdown, close button and input, and released ads.
#include <gtest/gtest.h>

#include <climits>

#include "platform/ads/house_network.h"
#include "platform/ads/mobile_ads.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/run_options.h"
#include "test_support.h"

using namespace tw;
using namespace tw::ads;

namespace {

// Card "a" names no kinds and serves rewarded videos too, while "b" is for interstitials alone, so
// a video request has one possible card. "a" has a German title but no German body, which lets a
// test tell a translated text from the English fallback. AdsWorld writes this text to disk; other
// tests parse it directly.
const char* kCards = R"({"cards": [
  {"id": "a", "picture": "star_full", "title": {"English": "A", "German": "A-de"}, "body": {"English": "a"}},
  {"id": "b", "kinds": ["interstitial"], "picture": "lock", "title": {"English": "B"}, "body": {"English": "b"}}]})";

// An engine on a temporary asset folder holding only the ad files.
struct AdsWorld {
    // Both files are written before the Engine is built, so they are there whenever the ad code
    // comes to read them. The default arguments give an empty "ads" object, which leaves the
    // settings at their defaults, and the "fill" mode.
    explicit AdsWorld(const std::string& mode = "fill", const std::string& settings = R"({"ads": {}})") {
        dir.write("settings.json", settings);
        dir.write("ads/cards.json", kCards);
        EngineConfig c;
        c.assetDirectory = dir.path().string();
        c.adsMode = mode;
        engine = std::make_unique<Engine>(c);
        engine->log().setStderrLevel(LogLevel::Error);
        // Tests look up events by type after the fact, so recording has to be on before initialize
        // and the first load.
        engine->events().setRecording(true);
        // The id comes from the settings themselves because the network answers a load from an
        // unknown application id with an error.
        sdk().initialize(sdk().settings().applicationId);
    }
    MobileAds& sdk() { return MobileAds::of(*engine); }
    // Runs n whole frames in the order beginFrame, then frame. Tests that press the pointer write
    // the same pair out by hand, with pointerDown in between, so the press belongs to that one
    // frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->input().beginFrame();
            engine->frame();
        }
    }
    std::uint64_t frame() const { return engine->time().frameCount(); }
    // Declared before the engine, so it is destroyed after it: members go in reverse order, and
    // the folder outlives the Engine that was pointed at it.
    twtest::TempDir dir;
    std::unique_ptr<Engine> engine;
};

TEST(AdsSdk, SettingsReportEachBadFieldByNameAndKeepItsDefault) {
    // A row holds at most one fault, because the loop demands exactly one problem for it. The
    // second row shows that a foreign key beside "ads" is ignored, while the "latency" row shows
    // that an unknown key inside "ads" is reported. 1e308 is a valid JSON number, so it must be
    // refused by its range and not by the parser.
    struct Case {
        const char* text;
        const char* problem;  // "" for none
    } cases[] = {
        {R"({"ads": {"houseNetwork": {"fillRate": 0.25}, "interstitialSeconds": 3}})", ""},
        {R"({"market": {"promo": "x"}})", ""},
        {R"({"ads": {"houseNetwork": {"fillRate": 1.5}}})", "settings.json: ads.houseNetwork.fillRate: expected a number from 0 to 1"},
        {R"({"ads": {"houseNetwork": {"failureRate": "often"}}})", "ads.houseNetwork.failureRate"},
        {R"({"ads": {"rewardedVideoSeconds": 0}})", "ads.rewardedVideoSeconds: expected a number from 0.5 to 120"},
        {R"({"ads": {"interstitialSeconds": 1e308}})", "ads.interstitialSeconds"},
        {R"({"ads": {"applicationId": ""}})", "ads.applicationId: expected a non-empty text"},
        {R"({"ads": {"interstitialAdUnitId": 7}})", "ads.interstitialAdUnitId"},
        {R"({"ads": {"houseNetwork": []}})", "ads.houseNetwork: expected an object"},
        {R"({"ads": {"latency": 1}})", "ads.latency: unknown field"},
        {R"({"ads": [1]})", "settings.json: ads: expected an object"},
        {R"({"ads": )", "settings.json: not valid JSON"},
        {"[]", "settings.json: expected an object"},
    };
    for (const Case& c : cases) {
        // A fresh list for each row, so the count of one below belongs to this text alone.
        std::vector<std::string> problems;
        const AdSettings s = parseAdSettings(c.text, "settings.json", problems);
        // Accepted rows stop here: the first one sets values of its own and would not match the
        // defaults compared below.
        if (*c.problem == 0) {
            EXPECT_TRUE(problems.empty()) << c.text << ": " << (problems.empty() ? "" : problems[0]);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.text;
        // A substring match, so a row may give the whole sentence or just the field's path.
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        // What was refused keeps its default.
        const AdSettings d;
        // All six fields are compared for each refused row, not just the one at fault, which also
        // shows that one bad value does not disturb its neighbours.
        EXPECT_EQ(s.fillRate, d.fillRate);
        EXPECT_EQ(s.failureRate, d.failureRate);
        EXPECT_EQ(s.rewardedVideoSeconds, d.rewardedVideoSeconds);
        EXPECT_EQ(s.interstitialSeconds, d.interstitialSeconds);
        EXPECT_EQ(s.applicationId, d.applicationId);
        EXPECT_EQ(s.interstitialAdUnitId, d.interstitialAdUnitId);
    }
    std::vector<std::string> problems;
    // Row 0 is parsed again to see that accepted values arrive: 0.25 and 3 must replace the
    // defaults. Keep that row first, since it is picked by index.
    const AdSettings ok = parseAdSettings(cases[0].text, "settings.json", problems);
    EXPECT_EQ(ok.fillRate, 0.25);
    EXPECT_EQ(ok.interstitialSeconds, 3.0);
    // An unreadable file is reported through the same list of problems and does not throw.
    readAdSettings("/nonexistent/settings.json", problems);
    EXPECT_NE(problems.back().find("settings.json: cannot be read"), std::string::npos);
}

// The three numbers differ from one another and from 0 and 1, so each result shows where it came
// from: "slow" takes its latency from slowLatencySeconds (9) and lifts the fill rate from 0.5 to
// 1. applyMode returns a changed copy; the empty mode at the end still finds 0.5 in s.
TEST(AdsSdk, TheModeFlagOverridesTheNetworkSettings) {
    AdSettings s;
    s.fillRate = 0.5;
    s.latencySeconds = 0.25;
    s.slowLatencySeconds = 9.0;
    AdMode m{};
    ASSERT_TRUE(parseAdMode("slow", m));
    EXPECT_EQ(applyMode(s, m).latencySeconds, 9.0);
    EXPECT_EQ(applyMode(s, m).fillRate, 1.0);
    ASSERT_TRUE(parseAdMode("nofill", m));
    EXPECT_EQ(applyMode(s, m).fillRate, 0.0);
    ASSERT_TRUE(parseAdMode("fail", m));
    EXPECT_EQ(applyMode(s, m).failureRate, 1.0);
    ASSERT_TRUE(parseAdMode("", m));
    EXPECT_EQ(applyMode(s, m).fillRate, 0.5);
    EXPECT_FALSE(parseAdMode("sometimes", m));
}

TEST(AdsSdk, HouseNetworkDecidesByIdsRatesAndRolls) {
    const std::vector<HouseCard> cards = parseHouseCards(kCards, "cards.json");
    AdSettings s;
    s.fillRate = 0.5;
    s.failureRate = 0.1;
    struct Case {
        AdKind kind;
        const char* app;
        const char* unit;
        double fill, failure;
        const char* message;  // "" for a card
    } cases[] = {
        {AdKind::Interstitial, nullptr, nullptr, 0.49, 0.5, ""},
        {AdKind::Interstitial, nullptr, nullptr, 0.5, 0.5, "No fill"},
        {AdKind::Interstitial, nullptr, nullptr, 0.0, 0.09, "Network error"},
        {AdKind::RewardedVideo, nullptr, "tapworks-house/interstitial", 0.0, 0.5, "unknown rewarded ad unit id"},
        {AdKind::RewardedVideo, "someone-else~app", nullptr, 0.0, 0.5, "unknown application id"},
    };
    for (const Case& c : cases) {
        LoadJob job;
        job.kind = c.kind;
        // A null id in a row stands for the right one from the settings. The fourth row instead
        // asks for a rewarded video with an interstitial's unit id, so an id must fit the kind as
        // well.
        job.applicationId = c.app ? c.app : s.applicationId;
        job.adUnitId = c.unit ? c.unit : (c.kind == AdKind::RewardedVideo ? s.rewardedVideoAdUnitId : s.interstitialAdUnitId);
        job.fillRoll = c.fill;
        job.failureRoll = c.failure;
        // Each row starts its own turn counter, so the order of the rows does not matter.
        std::size_t next = 0;
        const LoadResult r = HouseAdNetwork::decide(job, s, cards, next);
        EXPECT_EQ(r.ok, *c.message == 0) << c.message;
        if (*c.message) {
            EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        }
    }
    // Cards take turns, each only for the kinds it is made for; texts follow the language.
    LoadJob video;
    video.kind = AdKind::RewardedVideo;
    video.applicationId = s.applicationId;
    video.adUnitId = s.rewardedVideoAdUnitId;
    video.language = "German";
    // 0.5 is well above the failure rate of 0.1, so these requests cannot end as network errors.
    video.failureRoll = 0.5;
    std::size_t next = 0;
    // The counter is shared by the three calls, unlike in the table above. With two cards in the
    // list, three requests go round past "b", and "a" must come back each time because "b" is not
    // made for videos.
    for (int i = 0; i < 3; ++i) {
        const LoadResult r = HouseAdNetwork::decide(video, s, cards, next);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.creative.id, "a");
        EXPECT_EQ(r.creative.title, "A-de");
        EXPECT_EQ(r.creative.body, "a") << "English stands in for a missing language";
    }
}

TEST(AdsSdk, BadCardCataloguesNameTheFileAndField) {
    // Rows break one thing and leave the rest complete, so the path in the message can come from
    // that fault alone. The paths get finer with the fault: a title that is plain text is reported
    // at cards[0].title, a number inside it at cards[0].title.English, and text that cannot be
    // parsed at (file), as there is no field to name. An empty list is refused too.
    struct Case {
        const char* text;
        const char* field;
    } cases[] = {
        {"{", "cards.json: (file): not valid JSON"},
        {R"({"cards": []})", "cards.json: cards: expected a list"},
        {R"({"cards": [{"picture": "x", "title": {"English": "t"}, "body": {"English": "b"}}]})", "cards[0].id"},
        {R"({"cards": [{"id": "x", "picture": "x", "kinds": ["popup"], "title": {"English": "t"}, "body": {"English": "b"}}]})", "cards[0].kinds: unknown kind \"popup\""},
        {R"({"cards": [{"id": "x", "picture": "x", "title": "t", "body": {"English": "b"}}]})", "cards[0].title"},
        {R"({"cards": [{"id": "x", "picture": "x", "title": {"English": 3}, "body": {"English": "b"}}]})", "cards[0].title.English"},
        {R"({"cards": [{"id": "x", "picture": "x", "background": [1, 1, 1, 2], "title": {"English": "t"}, "body": {"English": "b"}}]})", "cards[0].background"},
    };
    for (const Case& c : cases) {
        try {
            parseHouseCards(c.text, "cards.json");
            // Reached when nothing was thrown. An exception not derived from runtime_error passes
            // the catch below and fails the test by itself.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

TEST(AdsSdk, ALoadAnswersAtTheFrameItsLatencyEndsWithTheNetworksWord) {
    // The counts rest on 30 frames a second: 0.5 s is 15 frames and 6 s is 180. A refusal takes as
    // long as a card does; "nofill" and "fail" are not answered early.
    struct Case {
        const char* mode;
        bool loaded;
        const char* message;
        std::uint64_t frames;  // request to answer
    } cases[] = {
        {"fill", true, "", 15},  // 0.5 s
        {"nofill", false, "No fill", 15},
        {"fail", false, "Network error", 15},
        {"slow", true, "", 180},  // 6 s
    };
    for (const Case& c : cases) {
        AdsWorld w(c.mode);
        // A few frames run first so that the request is not made at frame zero; the checks use the
        // distance from asked, not the absolute frame.
        w.frames(3);
        auto ad = w.sdk().createInterstitial(w.sdk().settings().interstitialAdUnitId);
        std::uint64_t answeredAt = 0;
        std::string message;
        int loaded = 0;
        // The handler both counts and stamps the frame. The failure handler fills message, so a
        // message still empty after a good load also shows that no failure text came.
        ad->onAdLoaded.subscribe([&] { ++loaded, answeredAt = w.frame(); });
        ad->onAdFailedToLoad.subscribe([&](const std::string& m) { message = m, answeredAt = w.frame(); });
        const std::uint64_t asked = w.frame();
        ad->loadAd(AdRequest{});
        // loadAd returns before the answer is known, even for requests that will fail.
        EXPECT_TRUE(ad->isLoading());
        // 200 frames outlast the slowest answer at 180, and the spare ones would bring out a
        // second answer to the same request.
        w.frames(200);
        EXPECT_EQ(answeredAt - asked, c.frames) << c.mode;
        EXPECT_EQ(ad->isLoaded(), c.loaded) << c.mode;
        EXPECT_EQ(loaded, c.loaded ? 1 : 0) << c.mode;
        EXPECT_EQ(message, c.message) << c.mode;
        EXPECT_EQ(w.engine->events().ofType(c.loaded ? "ad_loaded" : "ad_failed").size(), 1u) << c.mode;
    }
}

// A backend that serves only when the loop waits for it, noting each wait's frame.
struct WaitedOnNetwork : AdNetwork {
    // Takes the deliver callback by value and moves it in. load merely queues a job, so nothing
    // reaches the SDK until it calls waitDelivered.
    WaitedOnNetwork(Engine& e, Deliver d) : engine(e), deliver(std::move(d)) {}
    void load(LoadJob job) override { jobs.push_back(std::move(job)); }
    // Answers the whole queue, not just the ticket waited for, and pays no heed to the time limit.
    // The frame is noted before anything is delivered, so waits holds the clock as it stood when
    // the loop began to wait.
    bool waitDelivered(std::uint64_t ticket, double) override {
        waits.emplace_back(ticket, engine.time().frameCount());
        for (LoadJob& j : jobs) {
            // Starts at the first card for each job; turns do not matter to this backend.
            std::size_t next = 0;
            deliver(HouseAdNetwork::decide(j, engine.module<MobileAds>()->settings(), cards, next));
        }
        jobs.clear();
        return true;
    }
    Engine& engine;
    Deliver deliver;
    std::vector<LoadJob> jobs;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> waits;  // ticket, frame
    std::vector<HouseCard> cards = parseHouseCards(kCards, "cards.json");
};

TEST(AdsSdk, WhatAStartingSceneAsksForIsFetchedInItsFirstFrameAndAnswersWhenDue) {
    AdsWorld w;
    auto owned = std::make_unique<WaitedOnNetwork>(*w.engine, w.sdk().deliverer());
    // The reference is taken before the pointer is moved into the SDK, which owns the backend from
    // then on; net stays usable as long as the SDK keeps it.
    WaitedOnNetwork& net = *owned;
    w.sdk().setNetwork(std::move(owned));
    w.frames(2);
    auto first = w.sdk().createInterstitial(w.sdk().settings().interstitialAdUnitId);
    std::uint64_t firstLoadedAt = 0, laterLoadedAt = 0;
    first->onAdLoaded.subscribe([&] { firstLoadedAt = w.frame(); });
    // A scene comes in and one of its components asks for an ad as it starts.
    w.sdk().sceneLoaded(0);
    // The request falls between sceneLoaded and the next frame, which is what makes it one of the
    // starting scene's. Asked after that frame, it would be treated like the later ad below.
    first->loadAd(AdRequest{});
    const std::uint64_t asked = w.frame();
    w.frames(1);
    ASSERT_EQ(net.waits.size(), 1u) << "fetched within the scene's first frame";
    // Ticket 1 is the first load of this world. The frame is asked + 1, so this wait happens after
    // the frame's clock has advanced, unlike the one for the later ad.
    EXPECT_EQ(net.waits[0], std::make_pair(std::uint64_t{1}, asked + 1));
    w.frames(30);
    // The card was in hand after one frame, but the handler hears of it at 15, so a fast backend
    // cannot change when the game is told.
    EXPECT_EQ(firstLoadedAt - asked, 15u) << "the answer waits for its latency all the same";
    EXPECT_EQ(net.waits.size(), 1u) << "nothing left to wait for at the due frame";
    // Asked for in play: the loop waits for the backend only when the answer is due.
    auto later = w.sdk().createInterstitial(w.sdk().settings().interstitialAdUnitId);
    later->onAdLoaded.subscribe([&] { laterLoadedAt = w.frame(); });
    later->loadAd(AdRequest{});
    const std::uint64_t laterAsked = w.frame();
    w.frames(30);
    ASSERT_EQ(net.waits.size(), 2u);
    // Tickets count up by load: the second request in this world is ticket 2.
    EXPECT_EQ(net.waits[1].first, 2u);
    // The answer is due at frame 15 and the wait is noted at 14, since the clock has not yet moved
    // on to the due frame when the loop stops for the backend.
    EXPECT_EQ(net.waits[1].second, laterAsked + 14) << "in the due frame, before its clock advances";
    EXPECT_EQ(laterLoadedAt - laterAsked, 15u);
}

TEST(AdsSdk, ManyLoadsLandOnTheSameFramesOnEveryRun) {
    // Each call builds its own folder and Engine, so two runs share nothing but the seed.
    // Declaration order matters: ads, declared last, are released before the Engine, and the
    // folder goes after it.
    auto run = [](std::uint64_t seed) {
        twtest::TempDir dir;
        dir.write("settings.json", R"({"ads": {"houseNetwork": {"fillRate": 0.6, "failureRate": 0.1, "latencySeconds": 0.1}}})");
        dir.write("ads/cards.json", kCards);
        EngineConfig c;
        c.assetDirectory = dir.path().string();
        c.seed = seed;
        Engine e(c);
        e.log().setStderrLevel(LogLevel::Error);
        MobileAds& sdk = MobileAds::of(e);
        sdk.initialize(sdk.settings().applicationId);
        std::vector<std::shared_ptr<InterstitialAd>> ads;
        // One text per answer, made of the frame, the ad's index and the outcome, so comparing two
        // lists checks time, order and result together.
        std::vector<std::string> answers;
        for (int i = 0; i < 40; ++i) {
            auto ad = sdk.createInterstitial(sdk.settings().interstitialAdUnitId);
            // i is captured by value because the handler runs long after this round of the loop;
            // answers and e outlive the handlers and are taken by reference.
            ad->onAdLoaded.subscribe([&answers, &e, i] { answers.push_back(std::to_string(e.time().frameCount()) + " " + std::to_string(i) + " loaded"); });
            ad->onAdFailedToLoad.subscribe([&answers, &e, i](const std::string& m) {
                answers.push_back(std::to_string(e.time().frameCount()) + " " + std::to_string(i) + " " + m);
            });
            ads.push_back(ad);
        }
        // One load starts per frame while a latency of 0.1 s lasts 3 frames, so several are in
        // flight at once and their rolls and answers interleave.
        for (int f = 0; f < 40; ++f) {
            ads[static_cast<std::size_t>(f)]->loadAd(AdRequest{});
            e.input().beginFrame();
            e.frame();
        }
        // Ten more frames let the last requests land, as no new ones are made here.
        for (int f = 0; f < 10; ++f) {
            e.input().beginFrame();
            e.frame();
        }
        return answers;
    };
    const auto first = run(7);
    // Forty requests give forty answers, so none was lost and none came twice in place of another.
    EXPECT_EQ(first.size(), 40u);
    // Equality alone would also hold if the rolls were constant; the different seed below rules
    // that out.
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first) << "the seed draws the fills";
}

// Records what the game sees of the pointer while a card may be up.
struct PointerProbe : Component {
    int presses = 0;
    // Counts presses, not held frames, so one pointerDown that reaches the game adds one.
    void update() override { presses += engine().input().getMouseButtonDown(0) ? 1 : 0; }
};

TEST(AdsSdk, ARewardedVideoPaysOnlyWhenWatchedToTheEndAndTheCardTakesEveryPress) {
    for (bool closeEarly : {false, true}) {
        AdsWorld w;
        // The probe is an ordinary component in the world and sees the pointer just as game code
        // would.
        auto& probe = w.engine->world().createObject("probe", 0).addComponent<PointerProbe>();
        RewardBasedVideoAd& v = w.sdk().rewardBasedVideo();
        std::vector<std::string> heard;
        // The name is copied into the handler, since the loop's own pair is gone after its round.
        // onAdRewarded hands over a Reward and so cannot join this list.
        for (auto [event, name] : {std::pair{&v.onAdOpening, "opening"}, {&v.onAdStarted, "started"}, {&v.onAdClosed, "closed"}})
            event->subscribe([&heard, n = name] { heard.push_back(n); });
        v.onAdRewarded.subscribe([&](const Reward&) { heard.push_back("rewarded"); });
        v.loadAd(AdRequest{}, w.sdk().settings().rewardedVideoAdUnitId);
        // 20 frames are past the 15 that the default latency takes.
        w.frames(20);
        ASSERT_TRUE(v.isLoaded());
        v.show();
        ASSERT_NE(w.sdk().card(), nullptr);
        EXPECT_EQ(w.sdk().card()->secondsShown(), 15);
        // A paused game does not stop the card: it counts unscaled time.
        w.engine->time().setTimeScale(0.f);
        // 150 frames are 5 s, so 15 has gone down to 10. The time scale stays 0 to the end of the
        // test.
        w.frames(30 * 5);
        EXPECT_EQ(w.sdk().card()->secondsShown(), 10);
        // A press on the game behind reaches nothing.
        w.engine->input().beginFrame();
        w.engine->input().pointerDown({640.f, 360.f});
        w.engine->frame();
        EXPECT_EQ(probe.presses, 0);
        if (closeEarly) {
            // The card is asked for its button at the current screen size before the press,
            // because card() gives null once it has closed.
            const Rect close = w.sdk().card()->closeButton(w.engine->screenSize());
            w.engine->input().beginFrame();
            w.engine->input().pointerDown(close.center());
            w.engine->frame();
            EXPECT_EQ(probe.presses, 0) << "the close button's press is the card's too";
            EXPECT_EQ(w.sdk().card(), nullptr);
            // The reward is missing here, while in the other branch it comes before "closed"; a
            // game may rely on that order to pay before it moves on.
            EXPECT_EQ(heard, (std::vector<std::string>{"opening", "started", "closed"}));
            EXPECT_TRUE(w.engine->events().ofType("ad_rewarded").empty());
        } else {
            // The press above used a frame as well: 150 + 1 + 298 makes 449 of the 450 frames in
            // 15 s. The single frame after this completes them.
            w.frames(30 * 10 - 2);
            ASSERT_NE(w.sdk().card(), nullptr) << "one frame short of 15 s";
            w.frames(1);
            EXPECT_EQ(w.sdk().card(), nullptr);
            EXPECT_EQ(heard, (std::vector<std::string>{"opening", "started", "rewarded", "closed"}));
            EXPECT_EQ(w.engine->events().ofType("ad_rewarded").size(), 1u);
        }
        EXPECT_EQ(w.engine->events().ofType("ad_closed").size(), 1u);
        EXPECT_FALSE(v.isLoaded()) << "a shown video is used up";
        w.engine->input().beginFrame();
        // The count must be exactly 1 now, which also shows that the presses made over the card
        // were dropped and not held back for later.
        w.engine->input().pointerDown({640.f, 360.f});
        w.engine->frame();
        EXPECT_EQ(probe.presses, 1) << "the game has its pointer back";
    }
}

TEST(AdsSdk, AReleasedInterstitialHearsNothingMoreAndTakesItsCardAlong) {
    AdsWorld w;
    int heard = 0;
    auto loading = w.sdk().createInterstitial(w.sdk().settings().interstitialAdUnitId);
    loading->onAdLoaded.subscribe([&] { ++heard; });
    loading->loadAd(AdRequest{});
    // Two of the 15 frames have passed, so the answer is still on its way when the ad is
    // destroyed; the 30 frames after it carry the clock past the due frame.
    w.frames(2);
    loading->destroy();
    w.frames(30);
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(loading->isLoaded());
    loading->loadAd(AdRequest{});  // released: refused quietly
    loading->show();
    EXPECT_EQ(w.sdk().card(), nullptr);

    auto shown = w.sdk().createInterstitial(w.sdk().settings().interstitialAdUnitId);
    shown->onAdClosed.subscribe([&] { ++heard; });
    shown->loadAd(AdRequest{});
    w.frames(20);
    shown->show();
    ASSERT_NE(w.sdk().card(), nullptr);
    // The test holds the sole owning pointer, so this ends the ad. The card is checked with no
    // frame in between: it must go at once and not at the next update.
    shown.reset();  // the last owner lets go while it shows
    EXPECT_EQ(w.sdk().card(), nullptr);
    // 200 frames are more than the 150 a card of 5 s would last, so a late "closed" would have
    // been heard by now.
    w.frames(200);
    EXPECT_EQ(heard, 0);
}

TEST(AdsSdk, AnAdShowsOnlyWhenLoadedAndNeverOverAnother) {
    AdsWorld w("nofill");
    RewardBasedVideoAd& v = w.sdk().rewardBasedVideo();
    v.loadAd(AdRequest{}, w.sdk().settings().rewardedVideoAdUnitId);
    // The load has been answered by now, with no fill, so show is refused because there is no ad
    // and not because the answer is pending.
    w.frames(20);
    v.show();
    EXPECT_EQ(w.sdk().card(), nullptr);
    EXPECT_TRUE(w.engine->events().ofType("ad_show").empty());

    AdsWorld f;
    auto a = f.sdk().createInterstitial(f.sdk().settings().interstitialAdUnitId);
    auto b = f.sdk().createInterstitial(f.sdk().settings().interstitialAdUnitId);
    a->loadAd(AdRequest{});
    b->loadAd(AdRequest{});
    f.frames(20);
    a->show();
    // A refused show does not use the ad up: b stays loaded and may be shown later.
    b->show();
    EXPECT_TRUE(a->isShowing());
    EXPECT_TRUE(b->isLoaded()) << "the second waits for its own turn";
    EXPECT_EQ(f.engine->events().ofType("ad_show").size(), 1u);
    // 5 s for an interstitial.
    f.frames(150);
    // When a ends, b is not put up in its place; showing it takes another call to show.
    EXPECT_EQ(f.sdk().card(), nullptr);
}

TEST(AdsSdk, HandlersMayComeAndGoWhileAnEventIsRaised) {
    AdEvent<int> event;
    std::vector<int> calls;
    // The tokens are declared ahead because the handlers capture them by reference. self gets its
    // value after subscribe returns, so it must not be read before the first raise.
    SubscriptionToken second = 0, self = 0;
    self = event.subscribe([&](int v) {
        calls.push_back(v);
        // The handler goes on using its captures after it has unsubscribed itself, so the event
        // has to keep a running handler alive until it returns.
        event.unsubscribe(self);
        event.unsubscribe(second);
        event.subscribe([&](int w) { calls.push_back(100 + w); });
    });
    second = event.subscribe([&](int v) { calls.push_back(-v); });
    event.raise(1);
    // The first raise gives 1 alone: second was removed before its turn, so no -1 appears, and the
    // handler added during the raise is not called in it, so no 101.
    EXPECT_EQ(calls, (std::vector<int>{1}));
    event.raise(2);
    // On the second raise the added handler is the one left and gives 100 + 2.
    EXPECT_EQ(calls, (std::vector<int>{1, 102}));
    EXPECT_EQ(event.subscriberCount(), 1u);
}

}  // namespace

namespace {

TEST(AdsSdk, TheAdsOptionTakesOneOfFourModes) {
    for (const char* mode : {"fill", "nofill", "fail", "slow"}) {
        // A fresh RunOptions each time, so a mode left by an earlier round cannot pass for this
        // one.
        RunOptions o;
        std::string error;
        EXPECT_TRUE(parseRunOptions({"--headless", "--ads", mode}, o, error)) << error;
        EXPECT_EQ(o.ads, mode);
        // Follows the word one step further, since the Engine takes the mode from its config and
        // not from the options.
        EXPECT_EQ(engineConfig(o, true).adsMode, mode);
    }
    // Two ways to get it wrong: a word that is no mode, and the flag as the last argument with
    // nothing after it. The error has to name the flag in both cases.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--ads", "sometimes"}, {"--ads"}}) {
        RunOptions o;
        std::string error;
        EXPECT_FALSE(parseRunOptions(bad, o, error));
        EXPECT_NE(error.find("--ads"), std::string::npos) << error;
    }
}

}  // namespace
