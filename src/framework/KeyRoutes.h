// Where the keys pressed in a window of ours go. Each top-level window declares
// its keys in one table of bindings; the message loop consults the table of the
// last window of this thread on a key's pre-translate chain before any window of
// the chain sees the key. A key without a binding takes the usual route.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <span>

namespace fw {

enum class KeyRoute {
    Usual,   // the chain, then the top-level window's dialog keyboard (Tab, Enter, Escape ...)
    Chain,   // the chain only: the window it was sent to (a page) gets it, the dialog keyboard never
    Swallow, // nowhere
    Own,     // the table's window decides in OnKey; its answer is the route that follows
};

// The modifier keys, as a binding names them.
enum KeyModifier : unsigned {
    kNoModifier = 0,
    kCtrl = 1,
    kShift = 2,
    kAlt = 4,
};

// One key of a table: `key` pressed (WM_KEYDOWN), or with `everyKeyMessage` each
// of its down and up messages, plain or system (Alt held). The `held` modifiers
// must be down; with `onlyThose` every other modifier must be up.
struct KeyBinding {
    WPARAM key = 0;
    KeyRoute route = KeyRoute::Usual;
    unsigned held = kNoModifier;
    bool onlyThose = false;
    bool everyKeyMessage = false;
    UINT command = 0; // for KeyRoute::Own: handed to OnKey
};

// The first binding of `table` that `msg` matches with `modifiers` down; null
// when none does (then the key takes the usual route).
const KeyBinding* FindKeyBinding(std::span<const KeyBinding> table, const MSG& msg, unsigned modifiers) noexcept;

// The modifiers of this thread's keyboard state, which is the state that came
// with the message being handled (not the keyboard's of this instant).
unsigned HeldModifiers() noexcept;

// Two tables as one, `first` before `second` (a shared rule and a window's own keys).
template <std::size_t N, std::size_t M>
constexpr std::array<KeyBinding, N + M> JoinKeys(const KeyBinding (&first)[N], const KeyBinding (&second)[M])
{
    std::array<KeyBinding, N + M> all{};
    for (std::size_t i = 0; i < N; ++i)
        all[i] = first[i];
    for (std::size_t i = 0; i < M; ++i)
        all[N + i] = second[i];
    return all;
}

} // namespace fw
