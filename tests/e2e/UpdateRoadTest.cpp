// The self-update walked by the unmodified Orvane.exe, installed in the client
// folder and started as its shortcut starts it: the platform simulator announces
// a newer release (a copy of the same exe whose version resource the test raises),
// the launcher downloads and checks it and hands over to the finisher, which puts
// it in place of the installed copy and starts it; the new copy's login window
// opens and its own check finds nothing newer. Arguments: the screenshot folder,
// Orvane.exe, the platform address, the simulator's control address, its files folder.
#include "client/Places.h"
#include "e2e/UpdateRoadSupport.h"
#include "install/InstallChecks.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"
#include "update/Digest.h"
#include "update/VersionResource.h"
#include "update/Verify.h"

#include <gtest/gtest.h>

#include <imagehlp.h>

#include <algorithm>
#include <cstring>

using namespace testing_support;

namespace {

std::wstring ClientExe() { return WindowsPathOf(TestArgument(2)); }

// `version` with one field raised so that the text keeps its length (the third
// field first, then the fourth, then the second); empty when none can be.
std::wstring RaisedVersion(const std::wstring& version)
{
    const auto fields = update::ParseVersionFields(version);
    if (!fields || fields->size() != 4)
        return {};
    for (const size_t field : {2u, 3u, 1u}) {
        std::vector<unsigned long> raised = *fields;
        ++raised[field];
        const std::wstring text = std::to_wstring(raised[0]) + L"." + std::to_wstring(raised[1]) + L"." +
                                  std::to_wstring(raised[2]) + L"." + std::to_wstring(raised[3]);
        if (text.size() == version.size())
            return text;
    }
    return {};
}

// The bytes of `exe`'s version resource, as they lie in the file.
std::vector<unsigned char> VersionResource(const std::wstring& exe)
{
    std::vector<unsigned char> bytes;
    HMODULE module = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return bytes;
    if (HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION)) {
        const auto* data = static_cast<const unsigned char*>(::LockResource(::LoadResource(module, found)));
        if (data)
            bytes.assign(data, data + ::SizeofResource(module, found));
    }
    ::FreeLibrary(module);
    return bytes;
}

template <typename Bytes, typename Pattern>
size_t Find(const Bytes& bytes, const Pattern& pattern, size_t from = 0)
{
    const auto at = std::search(bytes.begin() + static_cast<ptrdiff_t>(std::min(from, bytes.size())), bytes.end(),
                                pattern.begin(), pattern.end());
    return at == bytes.end() ? std::wstring::npos : static_cast<size_t>(at - bytes.begin());
}

std::vector<unsigned char> Utf16Bytes(const std::wstring& text)
{
    std::vector<unsigned char> bytes(text.size() * 2);
    std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}

// Writes the image checksum of the file at `path` into its header.
bool WriteImageChecksum(const std::wstring& path)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = false;
    const DWORD size = ::GetFileSize(file, nullptr);
    if (HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 0, nullptr)) {
        if (void* view = ::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0)) {
            DWORD stored = 0, computed = 0;
            if (auto* headers = reinterpret_cast<IMAGE_NT_HEADERS64*>(::CheckSumMappedFile(view, size, &stored, &computed))) {
                headers->OptionalHeader.CheckSum = computed;
                written = ::FlushViewOfFile(view, 0) != FALSE;
            }
            ::UnmapViewOfFile(view);
        }
        ::CloseHandle(mapping);
    }
    ::CloseHandle(file);
    return written;
}

// Writes to `copy` the client `exe` as its next release: its version resource
// says `raised` where it said `current` (in the fixed part and in the FileVersion
// text, at the same length, so the resource is rewritten in place) and the image
// checksum is written again. Empty text on success, else what failed.
std::wstring MakeRaisedCopy(const std::wstring& exe, const std::wstring& copy, const std::wstring& current,
                            const std::wstring& raised)
{
    std::vector<unsigned char> image = ReadBytes(exe);
    const std::vector<unsigned char> original = VersionResource(exe);
    if (image.empty() || original.empty())
        return L"no version resource";
    std::vector<unsigned char> resource = original;

    const DWORD signature = VS_FFI_SIGNATURE;
    const auto* signatureBytes = reinterpret_cast<const unsigned char*>(&signature);
    const size_t fixedAt = Find(resource, std::vector<unsigned char>(signatureBytes, signatureBytes + 4));
    if (fixedAt == std::wstring::npos || fixedAt + sizeof(VS_FIXEDFILEINFO) > resource.size())
        return L"no fixed version information";
    const auto fields = update::ParseVersionFields(raised);
    VS_FIXEDFILEINFO fixed{};
    std::memcpy(&fixed, &resource[fixedAt], sizeof(fixed));
    fixed.dwFileVersionMS = MAKELONG((*fields)[1], (*fields)[0]);
    fixed.dwFileVersionLS = MAKELONG((*fields)[3], (*fields)[2]);
    std::memcpy(&resource[fixedAt], &fixed, sizeof(fixed));

    const size_t key = Find(resource, Utf16Bytes(L"FileVersion"));
    const size_t value = Find(resource, Utf16Bytes(current), key);
    if (key == std::wstring::npos || value == std::wstring::npos)
        return L"no FileVersion text";
    const std::vector<unsigned char> raisedText = Utf16Bytes(raised);
    std::copy(raisedText.begin(), raisedText.end(), resource.begin() + static_cast<ptrdiff_t>(value));

    const size_t at = Find(image, original);
    if (at == std::wstring::npos)
        return L"the version resource is not in the file as loaded";
    std::copy(resource.begin(), resource.end(), image.begin() + static_cast<ptrdiff_t>(at));
    if (!WriteBytes(copy, image.data(), image.size()))
        return L"the copy cannot be written";
    return WriteImageChecksum(copy) ? std::wstring() : L"the checksum cannot be written";
}

void Save(const Capture& capture, const wchar_t* name)
{
    EXPECT_TRUE(SavePng(capture, OutputFolder() + L"\\" + name)) << name;
}

RECT RectOf(HWND hwnd)
{
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    return rc;
}

struct Request {
    std::wstring kind;
    std::wstring target;
};

class UpdateRoad : public testing::Test {
protected:
    void SetUp() override
    {
        EndOurProcesses();
        RemoveInstallation();
        ::DeleteFileW(m_log.c_str());
        ::DeleteFileW(m_tempExe.c_str());
        HttpGetBody(Control() + L"scenario?reset=1");
        m_since = SimulatorLog(Control(), 0).size();
        MovePointer(POINT{5, 5});
    }
    void TearDown() override
    {
        EndOurProcesses();
        HttpGetBody(Control() + L"scenario?reset=1");
        RemoveInstallation();
        ::DeleteFileW(m_tempExe.c_str());
        ::DeleteFileW(SimFile(kServedName).c_str());
    }

    void EndOurProcesses()
    {
        ProcessesOf(m_p.installedExe, true);
        ProcessesOf(m_tempExe, true);
    }

    // The version checks and downloads the simulator answered since the test began.
    std::vector<Request> UpdateRequests() const
    {
        std::vector<Request> requests;
        for (const std::string& line : SimulatorLog(Control(), m_since)) {
            const std::wstring kind = JsonStringField(line, "kind");
            if (kind == L"version" || kind == L"download")
                requests.push_back({kind, JsonStringField(line, "target")});
        }
        return requests;
    }

    const InstallPlaces m_p = Places();
    const std::wstring m_log = client::UpdateLogPath();
    const std::wstring m_tempExe = client::UpdateTempExeFor(client::GetAppDataFolder());
    size_t m_since = 0;
};

TEST_F(UpdateRoad, TheInstalledClientReplacesItselfWithTheAnnouncedReleaseAndRestarts)
{
    // The next release, made from the client itself, served by the platform, which
    // announces it to every client older than it.
    const std::wstring current = update::GetFileVersionText(ClientExe());
    const std::wstring raised = RaisedVersion(current);
    ASSERT_FALSE(raised.empty()) << current;
    TempDir dir;
    const std::wstring next = dir / L"Orvane.exe";
    ASSERT_EQ(MakeRaisedCopy(ClientExe(), next, current, raised), L"");
    ASSERT_EQ(update::GetFileVersionText(next), raised);
    ASSERT_TRUE(::CopyFileW(next.c_str(), SimFile(kServedName).c_str(), FALSE));
    HttpGetBody(Control() + L"scenario?version=update&download=full&file=" + kServedName + L"&latest=" + raised);

    // The client where the installation puts it, started as its shortcuts start it.
    EnsureClientResFolder();
    ASSERT_TRUE(::CopyFileW(ClientExe().c_str(), m_p.installedExe.c_str(), FALSE));
    ChildProcess launcher(m_p.installedExe, L"\"" + m_p.installedExe + L"\" 1");
    ASSERT_TRUE(launcher.Started());
    // Its login window lasts only as long as the check: the check runs as soon as
    // its login page has loaded and holds the window's thread until the process
    // hands over and ends (a window search that asks it for its text waits until
    // it is gone). What shows the run is its requests below and its exit status.
    EXPECT_EQ(launcher.WaitForExit(kUpdateWaitMs), 0);

    // The new copy's login window: a process of the installed executable, which
    // now holds the announced release.
    HWND newLogin = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            newLogin = WaitForProcessWindow(0, kLoginTitle, kLoginWidth, kLoginHeight, 0);
            return newLogin && _wcsicmp(ExecutableOfWindow(newLogin).c_str(), m_p.installedExe.c_str()) == 0;
        },
        kUpdateWaitMs))
        << "no login window of the replaced copy";
    EXPECT_EQ(ReadBytes(m_p.installedExe), ReadBytes(next));
    EXPECT_EQ(update::GetFileVersionText(m_p.installedExe), raised);
    EXPECT_EQ(ProcessesOf(m_tempExe, false), 0) << "the finisher is still running";

    // Its own check, once its login page has loaded, goes out with the new version.
    ASSERT_TRUE(PumpUntil([&] { return UpdateRequests().size() >= 3; }, kUpdateWaitMs));
    EXPECT_TRUE(WaitUntilDrawn(newLogin));
    Save(CaptureScreen(RectOf(newLogin)), L"update_road_after.png");
    const std::wstring base = PlatformUrl();
    const std::wstring path = base.substr(base.find(L'/', base.find(L"//") + 2));
    const std::vector<Request> requests = UpdateRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, path + L"/getClientVersion.php?p=vexom&g=qvrz&v=" + current);
    EXPECT_EQ(requests[1].target, std::wstring(L"/client/download/") + kServedName);
    EXPECT_EQ(requests[2].target, path + L"/getClientVersion.php?p=vexom&g=qvrz&v=" + raised);

    // The player closes it; only then is the log complete (the check holds the
    // window's thread while it runs, so the close waits for it).
    EXPECT_EQ(CloseLoginWindow(newLogin, kUpdateWaitMs), 0);

    const std::wstring size = std::to_wstring(ReadBytes(next).size());
    const std::wstring md5 = Md5Of(next);
    const std::vector<std::wstring> story = {
        // The installed copy's check, download and hand-over.
        CheckUrl(current),
        L"Http QueryInfoStatusCode:200",
        L"Server response check version msg:" + DownloadUrl(),
        L"ExcuUpdate,URL=" + DownloadUrl(),
        L"Http QueryInfoStatusCode:200",
        L"Content length:" + size,
        L"Finish download,file size=" + size,
        L"Finish download,file md5=" + md5,
        // The finisher.
        L"Finish download,current file md5=" + md5,
        L"Update success.Current Version:" + raised,
        kLogSeparator,
        // The new copy's check.
        CheckUrl(raised),
        L"Http QueryInfoStatusCode:200",
        L"Server response check version msg:-1",
        L"Finish Update.",
        kLogSeparator,
    };
    EXPECT_EQ(UpdateLogMessages(m_log), story);
}

} // namespace
