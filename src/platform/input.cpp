/*
 * Turns keys into script names and back through one table indexed by the enum, so its order must
 * follow Key; the size check misses swaps.
 */
#include "platform/input.h"

namespace tw {

namespace {
constexpr const char* kKeyNames[] = {"back", "left", "right", "up", "down", "enter"};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));
}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    for (int i = 0; i < static_cast<int>(Key::Count); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

const char* keyName(Key key) { return kKeyNames[static_cast<int>(key)]; }

}  // namespace tw
