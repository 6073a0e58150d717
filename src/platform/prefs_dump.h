#pragma once
// `tapworks prefs dump [--prefs PATH]`: every stored row as key<TAB>type<TAB>value, sorted,
// one line each; a row the game reads as absent carries a fourth field saying why. Read
// only: it never creates, repairs or moves anything, and exits 1 with the reason when the
// store is missing, not a store, damaged or unreadable.
#include <string>
#include <vector>

namespace tw {

int prefsCommand(const std::vector<std::string>& args);
// Backslash, tab, newline, carriage return and other control bytes as escapes.
std::string escapeDumpField(const std::string& s);

}  // namespace tw
