// The game host's sound: whether the frame wants the host silent, and whether its
// own audio session has taken that. The session may not exist yet (no playback
// device, or the audio service not started): the wish is kept and tried again
// until a session takes it, and nothing fails meanwhile.
#pragma once

#include <windows.h>

#include <functional>

namespace frame {

// Sets the mute of the host process's own audio session; a failure when there is
// no session to take it. fw::SetOwnAudioMute for the player.
using SessionMute = std::function<HRESULT(bool muted)>;

class HostSound {
public:
    explicit HostSound(SessionMute setMute = {});
    HostSound(const HostSound&) = delete;
    HostSound& operator=(const HostSound&) = delete;

    // The frame's word: silent or not. Applied at once when the session takes it.
    void Want(bool muted);
    // Another try of a wish no session has taken yet; nothing when none is waiting.
    void Retry();
    // A wish no session has taken yet: the host tries again a moment later.
    bool Pending() const { return m_pending; }
    bool Muted() const { return m_muted; }

private:
    void Apply();

    SessionMute m_setMute;
    bool m_muted = false;
    bool m_pending = false;
};

} // namespace frame
