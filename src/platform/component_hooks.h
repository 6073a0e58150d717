#pragma once
// How the world reaches the components that override update or fixedUpdate. Each component
// type gets one numbered set of callers (hookSetOf<T>()); the world's list for a moment holds
// each component beside its type's caller, and a run of neighbours of one type goes through
// one loop that calls the type's own function: no virtual call, and the body can be inlined.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/component.h"

namespace tw {

struct HookEntry;
// Calls the moment on list[i] and on the neighbours after it of the same type, up to `end`,
// leaving `i` past the last one called. A call that throws leaves `i` on the thrower. The
// list may grow during a call (a component added), so it is read by index.
using HookRun = void (*)(std::vector<HookEntry>& list, std::size_t& i, std::size_t end);

struct HookEntry {
    Component* component;
    HookRun run;  // its type's; neighbours with the same one form a run
};

struct HookSet {
    std::uint8_t mask = Component::kEveryHook;  // the moments the type overrides (hooksOf)
    HookRun update = nullptr;
    HookRun fixedUpdate = nullptr;
};

// Sets are numbered in the order their types are first used. Number 0 calls every moment
// through the virtual functions; a component gets it until its type is known.
std::uint16_t addHookSet(const HookSet& set);
const HookSet& hookSet(std::uint16_t id);

template <class T>
struct HookCalls {
    // A type whose override cannot be named from here (private, or hidden by another
    // function of the name) is called through the virtual function, as is set 0's.
    static constexpr bool kOwnUpdate = !std::is_same_v<T, Component> && requires(T& t) { t.T::update(); };
    static constexpr bool kOwnFixedUpdate = !std::is_same_v<T, Component> && requires(T& t) { t.T::fixedUpdate(); };

    template <bool Fixed>
    static void run(std::vector<HookEntry>& list, std::size_t& i, std::size_t end) {
        // A local index stays in a register through the calls; `i` is told where the run
        // stopped once it ends or throws.
        std::size_t at = i;
        const HookRun self = list[at].run;
        try {
            do {
                Component* c = list[at].component;
                if (c->running_) call<Fixed>(*c);
            } while (++at < end && list[at].run == self);
        } catch (...) {
            i = at;
            throw;
        }
        i = at;
    }

    template <bool Fixed>
    static void call(Component& c) {
        if constexpr (Fixed) {
            if constexpr (kOwnFixedUpdate)
                static_cast<T&>(c).T::fixedUpdate();
            else
                c.fixedUpdate();
        } else {
            if constexpr (kOwnUpdate)
                static_cast<T&>(c).T::update();
            else
                c.update();
        }
    }
};

// T's set, numbered at its first use. A component of it must be made as a T (not as a type
// derived from it): the calls name T's own functions.
template <class T>
std::uint16_t hookSetOf() {
    static const std::uint16_t id =
        addHookSet({hooksOf<T>(), &HookCalls<T>::template run<false>, &HookCalls<T>::template run<true>});
    return id;
}

}  // namespace tw
