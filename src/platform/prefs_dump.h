#pragma once
// `tapworks prefs dump [--prefs PATH]`: every stored key as key<TAB>type<TAB>value, sorted.
#include <string>
#include <vector>

namespace tw {

int prefsCommand(const std::vector<std::string>& args);

}  // namespace tw
