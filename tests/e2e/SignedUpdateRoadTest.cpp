// The self-update of a signed client, with releases made by scripts/release
// (tests/release/make-signed-releases): the installed client is signed with
// certificate a; the platform announces the next version, released once without
// a key, once signed by another publisher (b), once with a and once with a's
// renewal a2 (the same subject, a new key). The first two are downloaded, refused
// and deleted, and the login goes on (the next start does not download them
// again); the others replace the installed copy,
// which starts again. Arguments: the screenshot folder, the folder of signed
// releases, the platform address, the simulator's control address and its files
// folder.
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

class SignedUpdateRoad : public UpdateRoadFixture {
protected:
    // The throwaway signers a and a2 stand for a code-signing authority: their
    // certificates are trusted in this prefix's user Root store for the road, and
    // removed after. (Windows refuses a signer whose root it does not trust; Wine 8
    // accepts it as it is, so there the road holds either way: the refusal of an
    // untrusted chain is shown through the decision, update_verify.)
    static void SetUpTestSuite()
    {
        s_store = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        for (const wchar_t* name : {L"a.cer", L"a2.cer"}) {
            const std::vector<unsigned char> der = ReadBytes(Release(name));
            PCCERT_CONTEXT added = nullptr;
            if (s_store && !der.empty() &&
                ::CertAddEncodedCertificateToStore(s_store, X509_ASN_ENCODING, der.data(),
                                                   static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING,
                                                   &added))
                s_trusted.push_back(added);
        }
    }
    static void TearDownTestSuite()
    {
        for (PCCERT_CONTEXT trusted : s_trusted)
            ::CertDeleteCertificateFromStore(trusted);  // frees the context as well
        s_trusted.clear();
        if (s_store)
            ::CertCloseStore(s_store, 0);
        s_store = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(s_trusted.size(), 2u) << "the test signers' certificates could not be trusted";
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


    // The road of a release the client takes: it hands over, the finisher
    // replaces the installed copy and starts it, whose own check finds nothing.
    void TakeRelease(const std::wstring& release, const std::wstring& screenshot);

    static HCERTSTORE s_store;
    static std::vector<PCCERT_CONTEXT> s_trusted;
};

HCERTSTORE SignedUpdateRoad::s_store = nullptr;
std::vector<PCCERT_CONTEXT> SignedUpdateRoad::s_trusted;

TEST_F(SignedUpdateRoad, RefusesTheNextVersionUnsignedOrSignedByAnotherPublisherAndOnlyOnce)
{
    const struct {
        const wchar_t* release;
        const wchar_t* reason;
        const wchar_t* screenshot;
    } cases[] = {
        {L"next-unsigned", L"the file is not signed", L"signed_update_refused_unsigned.png"},
        {L"next-b", L"the file is signed by another publisher: \"CN=Orvane release test signer b\"",
         L"signed_update_refused_other.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.release)));
        const std::wstring served = Release(std::wstring(c.release) + L"\\Orvane.exe");
        const std::wstring next = update::GetFileVersionText(served);
        ASSERT_TRUE(update::IsNewerVersion(next, Current())) << next;
        ::DeleteFileW(m_log.c_str());
        // Both come from the same address: the first refusal must not spare the
        // second case its download.
        ::DeleteFileW(m_refused.c_str());
        Announce(served, next);
        const std::vector<unsigned char> installed = ReadBytes(m_p.installedExe);
        const size_t since = SimulatorLog(Control(), 0).size();

        ChildProcess launcher(m_p.installedExe, L"\"" + m_p.installedExe + L"\" 1");
        ASSERT_TRUE(launcher.Started());
        // The login goes on as if there were no update: the same process's login
        // window stays, and the player closes it.
        WatchRefusedRun(launcher, [&] { return UpdateRequestsSince(since) >= 2; }, c.screenshot);
        if (HasFatalFailure())
            return;

        std::vector<std::wstring> story = CheckAndDownloadLines(Current(), served);
        story.push_back(SignatureVerifiedLine());
        story.push_back(kRefused + std::wstring(c.reason));
        story.push_back(kLogSeparator);
        EXPECT_EQ(UpdateLogMessages(m_log), story);
        EXPECT_EQ(ReadBytes(m_p.installedExe), installed) << "the installed client changed";
        EXPECT_EQ(::GetFileAttributesW(m_tempExe.c_str()), INVALID_FILE_ATTRIBUTES) << "the refused file stayed";

        // The next start: the check announces the same address, and the file is
        // asked for with the validators kept with its refusal. The server still
        // has it and answers 304: nothing is downloaded, and the log says why.
        ::DeleteFileW(m_log.c_str());
        const size_t again = SimulatorLog(Control(), 0).size();
        ChildProcess nextStart(m_p.installedExe, L"\"" + m_p.installedExe + L"\" 1");
        ASSERT_TRUE(nextStart.Started());
        ASSERT_TRUE(PumpUntil([&] { return UpdateRequestsSince(again) >= 2; }, kUpdateWaitMs)) << "no request";
        const HWND nextLogin = WaitForLoginWindow(nextStart.Id(), kUpdateWaitMs);
        ASSERT_NE(nextLogin, nullptr) << "no login window at the next start";
        ASSERT_TRUE(PumpUntil([&] { return UpdatePanelOf(nextStart.Id()) == nullptr; }, kUpdateWaitMs))
            << "the run did not end";
        EXPECT_EQ(CloseLoginWindow(nextLogin, kUpdateWaitMs), 0);
        std::vector<std::string> requests;
        for (const std::string& line : SimulatorLog(Control(), again)) {
            const std::wstring kind = JsonStringField(line, "kind");
            if (kind == L"version" || kind == L"download")
                requests.push_back(line);
        }
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_NE(requests[1].find("\"status\": 304"), std::string::npos) << requests[1];
        EXPECT_NE(requests[1].find("\"sent\": 0"), std::string::npos) << "the refused file was downloaded again";
        EXPECT_EQ(UpdateLogMessages(m_log),
                  (std::vector<std::wstring>{CheckUrl(Current()), L"Http QueryInfoStatusCode:200",
                                             L"Server response check version msg:" + DownloadUrl(),
                                             L"ExcuUpdate,URL=" + DownloadUrl(), L"Http QueryInfoStatusCode:304",
                                             L"Update file not downloaded again, refused before:" + std::wstring(c.reason),
                                             kLogSeparator}));
    }
}

void SignedUpdateRoad::TakeRelease(const std::wstring& release, const std::wstring& screenshot)
{
    const std::wstring served = Release(release + L"\\Orvane.exe");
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
    EXPECT_TRUE(SavePng(CaptureScreen(ScreenRect(newLogin)), OutputFolder() + L"\\" + screenshot));
    EXPECT_EQ(CloseLoginWindow(newLogin, kUpdateWaitMs), 0);

    std::vector<std::wstring> story = CheckAndDownloadLines(Current(), served);
    const std::vector<std::wstring> rest = {
        SignatureVerifiedLine(),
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

TEST_F(SignedUpdateRoad, TakesTheNextVersionSignedByTheSameCertificate)
{
    TakeRelease(L"next-a", L"signed_update_taken.png");
}

// The publisher renewed its certificate (a new key and serial, the same subject):
// clients signed with the old one take releases signed with the new one.
TEST_F(SignedUpdateRoad, TakesTheNextVersionSignedByARenewedCertificate)
{
    TakeRelease(L"next-a2", L"signed_update_taken_renewed.png");
}

} // namespace
