/*
 * Keeps the frame's mute wish and hands it to the session setter; a set that fails is tried again
 * later.
 */
#include "frame/HostSound.h"

#include "framework/AudioSession.h"

namespace frame {

HostSound::HostSound(SessionMute setMute) : m_setMute(std::move(setMute))
{
    if (!m_setMute)
        m_setMute = fw::SetOwnAudioMute;
}

void HostSound::Want(bool muted)
{
    m_muted = muted;
    Apply();
}

void HostSound::Retry()
{
    if (m_pending)
        Apply();
}

void HostSound::Apply()
{
    // Any failing HRESULT keeps the wish pending for Retry.
    m_pending = FAILED(m_setMute(m_muted));
}

} // namespace frame
