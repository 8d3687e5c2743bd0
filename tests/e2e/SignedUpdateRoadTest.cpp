// The self-update of a signed client, with releases made by scripts/release
// (tests/release/make-signed-releases): the installed client is signed with
// certificate a; the platform announces the next version, released once without
// a key, once signed with another certificate (b) and once with a. The first two
// are downloaded, refused and deleted, and the login goes on; the third replaces
// the installed copy, which starts again. Arguments: the screenshot folder, the
// folder of signed releases, the platform address, the simulator's control
// address and its files folder.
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

#include <wincrypt.h>


using namespace testing_support;

namespace {

constexpr wchar_t kRefused[] = L"Update file refused:";

std::wstring Release(const std::wstring& name) { return WindowsPathOf(TestArgument(2)) + L"\\" + name; }

// The lines the launcher writes from its check up to the end of a complete download.
std::vector<std::wstring> CheckAndDownloadLines(const std::wstring& current, const std::wstring& served)
{
    const std::wstring size = std::to_wstring(ReadBytes(served).size());
    return {
        CheckUrl(current),
        L"Http QueryInfoStatusCode:200",
        L"Server response check version msg:" + DownloadUrl(),
        L"ExcuUpdate,URL=" + DownloadUrl(),
        L"Http QueryInfoStatusCode:200",
        L"Content length:" + size,
        L"Finish download,file size=" + size,
        L"Finish download,file md5=" + Md5Of(served),
    };
}

class SignedUpdateRoad : public UpdateRoadFixture {
protected:
    // The throwaway signer stands for a code-signing authority: its certificate
    // is trusted in this prefix's user Root store for the road, and removed after.
    // (Windows refuses a signer whose root it does not trust; Wine 8 accepts it
    // as it is, so there the road holds either way.)
    static void SetUpTestSuite()
    {
        s_store = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        const std::vector<unsigned char> der = ReadBytes(Release(L"a.cer"));
        if (s_store && !der.empty())
            ::CertAddEncodedCertificateToStore(s_store, X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                               CERT_STORE_ADD_REPLACE_EXISTING, &s_trusted);
    }
    static void TearDownTestSuite()
    {
        if (s_trusted)
            ::CertDeleteCertificateFromStore(s_trusted);  // frees the context as well
        s_trusted = nullptr;
        if (s_store)
            ::CertCloseStore(s_store, 0);
        s_store = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(s_trusted, nullptr) << "the test signer's certificate could not be trusted";
        UpdateRoadFixture::SetUp();
    }

    // The platform announces `served` as version `version`; the signed client is
    // installed and started as its shortcut starts it.
    void Announce(const std::wstring& served, const std::wstring& version)
    {
        // Sent in about two seconds, so that its panel is there to be seen.
        ReleaseOffer offer = NextReleaseOffer(served, version);
        offer.rate = 2000000;
        ASSERT_EQ(ServeRelease(Simulator(), offer), L"");
        EnsureClientResFolder();
        ASSERT_TRUE(::CopyFileW(Release(L"current\\Orvane.exe").c_str(), m_p.installedExe.c_str(), FALSE));
    }

    std::wstring Current() const { return update::GetFileVersionText(Release(L"current\\Orvane.exe")); }

    // The version checks and downloads the simulator answered since entry `since`.
    // The road waits on these, not on the update log: the client opens the log
    // without sharing for each line, so a reader at the wrong moment loses it one.
    size_t UpdateRequestsSince(size_t since) const
    {
        size_t count = 0;
        for (const std::string& line : SimulatorLog(Control(), since)) {
            const std::wstring kind = JsonStringField(line, "kind");
            count += kind == L"version" || kind == L"download";
        }
        return count;
    }


    static HCERTSTORE s_store;
    static PCCERT_CONTEXT s_trusted;
};

HCERTSTORE SignedUpdateRoad::s_store = nullptr;
PCCERT_CONTEXT SignedUpdateRoad::s_trusted = nullptr;

TEST_F(SignedUpdateRoad, RefusesTheNextVersionUnsignedOrSignedByAnotherCertificate)
{
    const struct {
        const wchar_t* release;
        const wchar_t* reason;
        const wchar_t* screenshot;
    } cases[] = {
        {L"next-unsigned", L"the file is not signed", L"signed_update_refused_unsigned.png"},
        {L"next-b", L"the file is signed by another certificate", L"signed_update_refused_other.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.release)));
        const std::wstring served = Release(std::wstring(c.release) + L"\\Orvane.exe");
        const std::wstring next = update::GetFileVersionText(served);
        ASSERT_TRUE(update::IsNewerVersion(next, Current())) << next;
        ::DeleteFileW(m_log.c_str());
        Announce(served, next);
        const std::vector<unsigned char> installed = ReadBytes(m_p.installedExe);
        const size_t since = SimulatorLog(Control(), 0).size();

        ChildProcess launcher(m_p.installedExe, L"\"" + m_p.installedExe + L"\" 1");
        ASSERT_TRUE(launcher.Started());
        ASSERT_TRUE(PumpUntil([&] { return UpdateRequestsSince(since) >= 2; }, kUpdateWaitMs)) << "no download";

        // The login goes on as if there were no update: the same process's login
        // window stays. The download's panel goes once the refusal has ended the
        // run (a close before would stop it); then the player closes the window.
        const HWND login = WaitForLoginWindow(launcher.Id(), kUpdateWaitMs);
        ASSERT_NE(login, nullptr) << "the login window did not stay";
        EXPECT_TRUE(PumpUntil([&] { return UpdatePanelOf(launcher.Id()) != nullptr; }, kUpdateWaitMs)) << "no panel";
        EXPECT_TRUE(PumpUntil([&] { return UpdatePanelOf(launcher.Id()) == nullptr; }, kUpdateWaitMs))
            << "the run did not end";
        PumpMessages(500);
        EXPECT_TRUE(SavePng(CaptureScreen(ScreenRect(login)), OutputFolder() + L"\\" + c.screenshot));
        EXPECT_EQ(CloseLoginWindow(login, kUpdateWaitMs), 0);

        std::vector<std::wstring> story = CheckAndDownloadLines(Current(), served);
        story.push_back(kRefused + std::wstring(c.reason));
        story.push_back(kLogSeparator);
        EXPECT_EQ(UpdateLogMessages(m_log), story);
        EXPECT_EQ(ReadBytes(m_p.installedExe), installed) << "the installed client changed";
        EXPECT_EQ(::GetFileAttributesW(m_tempExe.c_str()), INVALID_FILE_ATTRIBUTES) << "the refused file stayed";
    }
}

TEST_F(SignedUpdateRoad, TakesTheNextVersionSignedByTheSameCertificate)
{
    const std::wstring served = Release(L"next-a\\Orvane.exe");
    const std::wstring next = update::GetFileVersionText(served);
    ASSERT_TRUE(update::IsNewerVersion(next, Current())) << next;
    Announce(served, next);
    const size_t since = SimulatorLog(Control(), 0).size();

    ChildProcess launcher(m_p.installedExe, L"\"" + m_p.installedExe + L"\" 1");
    ASSERT_TRUE(launcher.Started());
    // It hands over to the finisher and ends; the finisher starts the new copy.
    EXPECT_EQ(launcher.WaitForExit(kUpdateWaitMs), 0);
    const HWND newLogin = WaitForLoginOf(m_p.installedExe);
    ASSERT_TRUE(newLogin) << "no login window of the replaced copy";
    EXPECT_EQ(ReadBytes(m_p.installedExe), ReadBytes(served));
    EXPECT_EQ(update::GetFileVersionText(m_p.installedExe), next);

    // The new copy's own check finds nothing newer; then the player closes it (a
    // close during the check waits for its end before the process ends).
    ASSERT_TRUE(PumpUntil([&] { return UpdateRequestsSince(since) >= 3; }, kUpdateWaitMs)) << "no check of the new copy";
    PumpMessages(500);
    EXPECT_TRUE(SavePng(CaptureScreen(ScreenRect(newLogin)), OutputFolder() + L"\\signed_update_taken.png"));
    EXPECT_EQ(CloseLoginWindow(newLogin, kUpdateWaitMs), 0);

    std::vector<std::wstring> story = CheckAndDownloadLines(Current(), served);
    const std::vector<std::wstring> rest = {
        L"Finish download,current file md5=" + Md5Of(served),
        L"Update success.Current Version:" + next,
        kLogSeparator,
        CheckUrl(next),
        L"Http QueryInfoStatusCode:200",
        L"Server response check version msg:-1",
        L"Finish Update.",
        kLogSeparator,
    };
    story.insert(story.end(), rest.begin(), rest.end());
    EXPECT_EQ(UpdateLogMessages(m_log), story);
}

} // namespace
