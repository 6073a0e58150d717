#pragma once
// The headless backend: fixed 1/30 s frames as fast as the machine goes.
#include "platform/engine.h"
#include "platform/run_options.h"
#include "platform/script.h"

namespace tw {

// Runs the game headless with these options; returns the process exit code.
int runHeadless(const RunOptions& options);
// Shared start-up of both backends: log file, events, build list, first scene.
// False (after printing why) when the game cannot start.
bool startGame(Engine& engine, const RunOptions& options);
// The `store_opened` event: path, mode, and the notice, move and recovered rows when any.
nlohmann::json storeReport(const PreferencesStore& store);
EngineConfig engineConfig(const RunOptions& options, bool headless);
// Reads --script into `out`; false (after printing why) when the file is unusable.
bool readStartupScript(const RunOptions& options, std::vector<ScriptAction>& out);

}  // namespace tw
