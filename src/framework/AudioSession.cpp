#include "framework/AudioSession.h"

#include "framework/ComPtr.h"

// The GUIDs of the audio interfaces are defined in this file: MinGW's import
// libraries carry none of them.
#include <initguid.h>
#include <audiopolicy.h>
#include <mmdeviceapi.h>

namespace fw {

namespace {

// The volume control of this process's default session on `device` (GUID_NULL,
// not shared across processes: the session every stream of the process joins
// unless it names another).
HRESULT OwnSessionVolume(IMMDevice* device, ComPtr<ISimpleAudioVolume>& volume)
{
    ComPtr<IAudioSessionManager> sessions;
    HRESULT hr = device->Activate(IID_IAudioSessionManager, CLSCTX_INPROC_SERVER, nullptr, sessions.put_void());
    if (FAILED(hr))
        return hr;
    const GUID defaultSession{};  // GUID_NULL
    return sessions->GetSimpleAudioVolume(&defaultSession, FALSE, volume.put());
}

HRESULT DeviceEnumerator(ComPtr<IMMDeviceEnumerator>& devices)
{
    return ::CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER, IID_IMMDeviceEnumerator,
                              devices.put_void());
}

} // namespace

HRESULT SetOwnAudioMute(bool muted)
{
    ComPtr<IMMDeviceEnumerator> devices;
    HRESULT hr = DeviceEnumerator(devices);
    if (FAILED(hr))
        return hr;
    // Every active device, not only the default one: the page's sound goes on
    // where it plays when the player switches devices.
    ComPtr<IMMDeviceCollection> active;
    hr = devices->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, active.put());
    if (FAILED(hr))
        return hr;
    UINT count = 0;
    hr = active->GetCount(&count);
    if (FAILED(hr))
        return hr;
    HRESULT result = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    bool anyTook = false;
    for (UINT i = 0; i < count; ++i) {
        ComPtr<IMMDevice> device;
        ComPtr<ISimpleAudioVolume> volume;
        hr = active->Item(i, device.put());
        if (SUCCEEDED(hr))
            hr = OwnSessionVolume(device.get(), volume);
        if (SUCCEEDED(hr))
            hr = volume->SetMute(muted ? TRUE : FALSE, nullptr);
        if (SUCCEEDED(hr))
            anyTook = true;
        else if (!anyTook)
            result = hr;
    }
    return anyTook ? S_OK : result;
}

HRESULT GetOwnAudioMute(bool& muted)
{
    ComPtr<IMMDeviceEnumerator> devices;
    HRESULT hr = DeviceEnumerator(devices);
    if (FAILED(hr))
        return hr;
    ComPtr<IMMDevice> device;
    hr = devices->GetDefaultAudioEndpoint(eRender, eConsole, device.put());
    if (FAILED(hr))
        return hr;
    ComPtr<ISimpleAudioVolume> volume;
    hr = OwnSessionVolume(device.get(), volume);
    if (FAILED(hr))
        return hr;
    BOOL value = FALSE;
    hr = volume->GetMute(&value);
    if (SUCCEEDED(hr))
        muted = value != FALSE;
    return hr;
}

} // namespace fw
