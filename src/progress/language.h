#pragma once
// The display language as the game restores it: the stored choice when the tables hold it,
// else English. Shared by the menu's start-up and by starts that skip the menu (--scene N).
#include <string>

#include "platform/engine_module.h"

namespace tw {
class Engine;
}

// `wanted` when the localization tables hold it (or hold nothing yet), else "English" with a
// warning, said once per run.
std::string shownLanguage(tw::Engine& engine, const std::string& wanted);

// At the first frame, makes the stored "mylastLenguage" the display language, so a start
// straight into a level shows the player's language. An unknown one falls back to English,
// which replaces it in the store with the next save.
class languageAtStart : public tw::EngineModule {
public:
    explicit languageAtStart(tw::Engine& engine) : engine_(engine) {}
    void afterInput() override;

private:
    tw::Engine& engine_;
    bool done_ = false;
};
