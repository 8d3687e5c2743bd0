/*
 * Picks the binding a key message matches in a window's table and reads the modifier state that
 * the match compares against. FindKeyBinding returns the first match, so the order of the table
 * decides between overlapping bindings.
 */
#include "framework/KeyRoutes.h"

namespace fw {

namespace {

bool IsMessageOf(const KeyBinding& binding, UINT message) noexcept
{
    switch (message) {
    case WM_KEYDOWN:
        return true;
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return binding.everyKeyMessage;
    default:
        // Character messages carry a character, not a virtual key.
        return false;
    }
}

} // namespace

const KeyBinding* FindKeyBinding(std::span<const KeyBinding> table, const MSG& msg, unsigned modifiers) noexcept
{
    for (const KeyBinding& binding : table) {
        if (binding.key != msg.wParam || !IsMessageOf(binding, msg.message))
            continue;
        if ((modifiers & binding.held) != binding.held)
            continue;
        // With held = kCtrl and Ctrl+Shift down, the check above passes, but a binding with
        // onlyThose skips it here.
        if (binding.onlyThose && modifiers != binding.held)
            continue;
        return &binding;
    }
    return nullptr;
}

unsigned HeldModifiers() noexcept
{
    unsigned held = kNoModifier;
    // A negative state means the high bit is set, which means the key is down.
    if (::GetKeyState(VK_CONTROL) < 0)
        held |= kCtrl;
    if (::GetKeyState(VK_SHIFT) < 0)
        held |= kShift;
    if (::GetKeyState(VK_MENU) < 0)
        held |= kAlt;
    return held;
}

} // namespace fw
