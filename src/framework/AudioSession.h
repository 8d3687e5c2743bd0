// This process's own audio session: the mute of the session the system gives the
// process's sounds by default, on each active playback device. It never touches a
// device's master volume or another program's session, so music and voice chat
// of other programs go on while this process is silent.
#pragma once

#include <windows.h>

namespace fw {

// Mutes (or unmutes) this process's default audio session on every active playback
// device. The session is made when it does not exist yet, so a setting made before
// the first sound holds for it. S_OK when at least one device took it; otherwise
// why not (E_NOTFOUND when the system has no active playback device). The thread
// must have COM initialised.
HRESULT SetOwnAudioMute(bool muted);

// The mute of this process's default audio session on the default playback device.
HRESULT GetOwnAudioMute(bool& muted);

} // namespace fw
