// This process's own audio session through the system's audio API, run twice by
// tests/wine-run: with a PulseAudio null sink as the playback device ("--device")
// and with no sound server at all ("--no-device").
//
// What Wine 8 shows here: with the null sink the session manager hands out the
// process's default session and takes the mute (S_OK); without a server there is
// no active playback device and the call says so (E_NOTFOUND), without failing
// otherwise. What Wine cannot show: it makes a new default session for every
// request (a named session is shared, the default one is not), so the mute set
// here neither reads back nor reaches a stream of the process. On Windows the
// default session (GUID_NULL, not cross-process) is one per process and device,
// and every stream that names no session joins it; that part is taken from the
// system's documentation, and HostSound's tests cover what the host does with
// the answers.
#include "framework/AudioSession.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <string>

namespace {

bool ArgumentGiven(const std::string& wanted)
{
    for (const std::string& arg : testing::internal::GetArgvs())
        if (arg == wanted)
            return true;
    return false;
}

class OwnAudioSession : public testing::Test {
protected:
    void SetUp() override { m_com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override
    {
        if (SUCCEEDED(m_com))
            ::CoUninitialize();
    }
    HRESULT m_com = E_FAIL;
};

TEST_F(OwnAudioSession, TakesTheMuteWhereThereIsADeviceAndSaysWhyNotWhereNot)
{
    const bool device = ArgumentGiven("--device");
    ASSERT_TRUE(device || ArgumentGiven("--no-device")) << "run with --device or --no-device";
    for (bool muted : {true, false, true}) {
        const HRESULT hr = fw::SetOwnAudioMute(muted);
        if (device)
            EXPECT_EQ(hr, S_OK) << muted;
        else
            EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_NOT_FOUND)) << muted;
    }
    bool muted = false;
    const HRESULT read = fw::GetOwnAudioMute(muted);
    if (device)
        EXPECT_EQ(read, S_OK);
    else
        EXPECT_EQ(read, HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
}

} // namespace
