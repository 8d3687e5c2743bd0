// The update key's signature checks through the real code, against keys and
// signatures minisign itself made for this run (update/make-update-signatures).
// Argument: that folder.
#include "support/TestSupport.h"
#include "update/LogTexts.h"
#include "update/UpdateSignature.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <random>
#include <string>

using namespace testing_support;
using namespace update;

namespace {

std::wstring Made(const wchar_t* name) { return WindowsPathOf(TestArgument(1)) + L"\\" + name; }

std::string TextOf(const wchar_t* name)
{
    const std::vector<unsigned char> bytes = ReadBytes(Made(name));
    return std::string(bytes.begin(), bytes.end());
}

UpdateKey KeyOf(const wchar_t* name)
{
    const std::optional<UpdateKey> key = ParseUpdateKey(TextOf(name));
    EXPECT_TRUE(key) << testing::PrintToString(std::wstring(name));
    return key.value_or(UpdateKey{});
}

// The key id minisign wrote in the public key file's comment.
// The key id in the comment minisign writes into a public key file: hexadecimal,
// without the leading zeros the client's 16 digits keep.
std::wstring CommentIdOf(const wchar_t* name)
{
    const std::string text = TextOf(name);
    const std::string tag = "minisign public key ";
    const size_t at = text.find(tag);
    if (at == std::string::npos)
        return {};
    const size_t from = at + tag.size();
    const size_t end = text.find_first_not_of("0123456789ABCDEFabcdef", from);
    std::string id = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (id.size() < 16)
        id.insert(0, 16 - id.size(), '0');
    return std::wstring(id.begin(), id.end());
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The signature line of `signature` with its algorithm set to `algorithm`.
std::string WithAlgorithm(const std::string& signature, const char* algorithm)
{
    std::vector<std::string> lines = SplitLines(signature);
    unsigned char bytes[74];
    size_t written = 0;
    EXPECT_EQ(sodium_base642bin(bytes, sizeof(bytes), lines[1].data(), lines[1].size(), nullptr, &written, nullptr,
                                sodium_base64_VARIANT_ORIGINAL),
              0);
    bytes[0] = static_cast<unsigned char>(algorithm[0]);
    bytes[1] = static_cast<unsigned char>(algorithm[1]);
    char encoded[sodium_base64_ENCODED_LEN(74, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(encoded, sizeof(encoded), bytes, sizeof(bytes), sodium_base64_VARIANT_ORIGINAL);
    lines[1] = encoded;
    return JoinLines(lines);
}

std::wstring Damaged(const wchar_t* part) { return std::wstring(logtext::kSignatureDamaged) + part + L")"; }

TEST(UpdateKeys, KeysAreReadFromTheLineOrThePublicKeyFile)
{
    const std::string file = TextOf(L"a.pub");
    const std::string line = SplitLines(file).at(1);
    const std::optional<UpdateKey> fromFile = ParseUpdateKey(file);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(KeyIdText(fromFile->id), CommentIdOf(L"a.pub"));
    const struct {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {
        {"the base64 line", line, true},
        {"the file with CR LF line ends", SplitLines(file)[0] + "\r\n" + line + "\r\n", true},
        {"the line with a blank after it", line + " ", false},
        {"the line cut short", line.substr(0, line.size() - 4), false},
        {"the line one character longer", line + "A", false},
        {"a signature line instead", SplitLines(TextOf(L"hashed-a.minisig")).at(1), false},
        {"two keys in one text", line + "\n" + SplitLines(TextOf(L"b.pub")).at(1), false},
        {"a comment without its key", SplitLines(file)[0], false},
        {"empty", "", false},
        {"not base64", std::string(56, '*'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<UpdateKey> key = ParseUpdateKey(c.text);
        ASSERT_EQ(key.has_value(), c.valid);
        if (key) {
            EXPECT_EQ(key->id, fromFile->id);
            EXPECT_EQ(key->publicKey, fromFile->publicKey);
        }
    }
}

TEST(UpdateKeys, TheClientCarriesTheKeysItWasBuiltWith)
{
    ASSERT_FALSE(BuiltInUpdateKeys().empty());
}

TEST(UpdateSignature, TheSignatureLiesBesideTheFileBeforeAnyQuery)
{
    const struct {
        const wchar_t* url;
        const wchar_t* signature;
    } cases[] = {
        {L"http://127.0.0.1:1/client/download/next.exe", L"http://127.0.0.1:1/client/download/next.exe.minisig"},
        {L"http://h/d/next.exe?pad=xx&y=1", L"http://h/d/next.exe.minisig?pad=xx&y=1"},
        {L"http://h/d/next.exe#top", L"http://h/d/next.exe.minisig#top"},
        {L"http://h/d/next.exe\r\n", L"http://h/d/next.exe.minisig\r\n"},
        {L"http://h/d/next.exe?a=b\r\n", L"http://h/d/next.exe.minisig?a=b\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignatureUrlFor(c.url), c.signature);
}

TEST(UpdateSignature, OnlyAWholeSignatureOfTheFileByACarriedKeyIsTaken)
{
    const UpdateKey a = KeyOf(L"a.pub");
    const UpdateKey b = KeyOf(L"b.pub");
    const std::string hashed = TextOf(L"hashed-a.minisig");
    const std::vector<std::string> lines = SplitLines(hashed);
    ASSERT_EQ(lines.size(), 4u);
    auto withLine = [&](size_t index, const std::string& text) {
        std::vector<std::string> changed = lines;
        changed[index] = text;
        return JoinLines(changed);
    };
    // A signature line that still decodes, with a byte of the Ed25519 signature
    // changed (digit 60 of 100 lies inside it).
    std::string flippedSignature = lines[1];
    flippedSignature[60] = flippedSignature[60] == 'A' ? 'B' : 'A';

    const std::wstring bId = KeyIdText(b.id);
    const struct {
        const char* name;
        std::string signature;
        std::vector<UpdateKey> keys;
        std::wstring why;
    } cases[] = {
        {"pre-hashed", hashed, {a}, L""},
        {"legacy, over the file itself", TextOf(L"legacy-a.minisig"), {a}, L""},
        {"one of several keys", hashed, {b, a}, L""},
        {"with CR LF line ends", lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + lines[3] + "\r\n", {a},
         L""},
        {"the untrusted comment is not signed", withLine(0, "untrusted comment: anything at all"), {a}, L""},
        {"another key's", TextOf(L"hashed-b.minisig"), {a}, logtext::kSignatureOtherKey + bId + L")"},
        {"for another file", TextOf(L"other-a.minisig"), {a}, logtext::kSignatureWrongFile},
        {"the signature changed", withLine(1, flippedSignature), {a}, logtext::kSignatureWrongFile},
        {"the trusted comment altered", withLine(2, lines[2] + "x"), {a}, logtext::kSignatureCommentAltered},
        {"the global signature of another comment",
         withLine(3, SplitLines(TextOf(L"other-a.minisig")).at(3)), {a}, logtext::kSignatureCommentAltered},
        {"an unknown algorithm", WithAlgorithm(hashed, "EX"), {a}, logtext::kSignatureAlgorithm},
        {"legacy named pre-hashed", WithAlgorithm(TextOf(L"legacy-a.minisig"), "ED"), {a},
         logtext::kSignatureWrongFile},
        {"missing (empty)", "", {a}, Damaged(logtext::kSignaturePartUntrusted)},
        {"no untrusted comment", withLine(0, "comment: x"), {a}, Damaged(logtext::kSignaturePartUntrusted)},
        {"signature line cut", withLine(1, lines[1].substr(0, 50)), {a}, Damaged(logtext::kSignaturePartSignature)},
        {"signature line not base64", withLine(1, std::string(100, '#')), {a},
         Damaged(logtext::kSignaturePartSignature)},
        {"no trusted comment prefix", withLine(2, lines[2].substr(9)), {a}, Damaged(logtext::kSignaturePartTrusted)},
        {"global signature cut", withLine(3, lines[3].substr(0, 40)), {a}, Damaged(logtext::kSignaturePartGlobal)},
        {"two lines only", lines[0] + "\n" + lines[1] + "\n", {a}, Damaged(logtext::kSignaturePartTrusted)},
        {"text after the signature", hashed + "more\n", {a}, Damaged(logtext::kSignaturePartEnd)},
        {"too large", hashed + std::string(kMaxSignatureSize, '\n'), {a}, logtext::kSignatureTooLarge},
        {"no keys carried", hashed, {}, logtext::kSignatureNoKeys},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring keyId = L"unset";
        EXPECT_EQ(CheckUpdateSignature(Made(L"file.bin"), c.signature, c.keys, &keyId), c.why);
        EXPECT_EQ(keyId, c.why.empty() ? KeyIdText(a.id) : L"unset");
    }
    EXPECT_EQ(CheckUpdateSignature(Made(L"absent.bin"), hashed, {a}), logtext::kSignatureUnreadable);
}

// The legacy form signs the whole file, which the check must hold in memory:
// it is taken only up to kMaxLegacySignedSize, and a larger file is refused
// before it is read. The pre-hashed form reads any size in pieces. (The files
// here are not the signed one: a file that is read is refused as another file.)
TEST(UpdateSignature, ALegacySignatureIsTakenOnlyForASmallFile)
{
    const UpdateKey a = KeyOf(L"a.pub");
    TempDir dir;
    const std::wstring atBound = dir / L"at-bound.bin", overBound = dir / L"over-bound.bin";
    const std::vector<unsigned char> bytes(static_cast<size_t>(kMaxLegacySignedSize) + 1, 0x5A);
    ASSERT_TRUE(WriteBytes(atBound, bytes.data(), bytes.size() - 1));
    ASSERT_TRUE(WriteBytes(overBound, bytes.data(), bytes.size()));
    const struct {
        const char* name;
        const wchar_t* signature;
        std::wstring file;
        std::wstring why;
    } cases[] = {
        {"legacy, at the bound", L"legacy-a.minisig", atBound, logtext::kSignatureWrongFile},
        {"legacy, one byte over", L"legacy-a.minisig", overBound, logtext::kSignatureLegacyTooLarge},
        {"pre-hashed, over the legacy bound", L"hashed-a.minisig", overBound, logtext::kSignatureWrongFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckUpdateSignature(c.file, TextOf(c.signature), {a}), c.why);
    }
}

// libsodium's decoder (1.0.18) reads any byte from 0x80 to 0xFF as '/': such a
// line decodes to the signed bytes, yet it is not the text that was signed. Only
// the standard alphabet with the padding minisign writes is read. slash.pub and
// slash.minisig hold a '/' in each of their base64 lines.
TEST(UpdateSignature, OnlyTheStandardBase64AsMinisignWritesItIsRead)
{
    const std::string keyFile = TextOf(L"slash.pub");
    const std::string signature = TextOf(L"slash.minisig");
    const std::optional<UpdateKey> key = ParseUpdateKey(keyFile);
    ASSERT_TRUE(key);
    ASSERT_EQ(CheckUpdateSignature(Made(L"file.bin"), signature, {*key}), L"");

    // The text with the first '/' after `from` replaced by `byte`.
    auto replaceSlash = [](std::string text, size_t from, char byte) {
        const size_t at = text.find('/', from);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            text[at] = byte;
        return text;
    };
    const size_t keyLine = keyFile.find('\n') + 1;
    const size_t signatureLine = signature.find('\n') + 1;
    const size_t globalLine = signature.find('\n', signature.find("\ntrusted comment: ") + 1) + 1;
    for (const char byte : {'\x80', '\xAF', '\xFF', '_', '\0'}) {
        SCOPED_TRACE(testing::Message() << "byte " << static_cast<int>(static_cast<unsigned char>(byte)));
        EXPECT_FALSE(ParseUpdateKey(replaceSlash(keyFile, keyLine, byte)));
        EXPECT_EQ(CheckUpdateSignature(Made(L"file.bin"), replaceSlash(signature, signatureLine, byte), {*key}),
                  Damaged(logtext::kSignaturePartSignature));
        EXPECT_EQ(CheckUpdateSignature(Made(L"file.bin"), replaceSlash(signature, globalLine, byte), {*key}),
                  Damaged(logtext::kSignaturePartGlobal));
    }

    // The padding: one '=' after the signature line's 74 bytes, two after the
    // global signature's 64, none after a key's 42; no more, no fewer.
    const std::vector<std::string> lines = SplitLines(signature);
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_EQ(lines[1].substr(lines[1].size() - 2), std::string(1, lines[1][lines[1].size() - 2]) + "=");
    ASSERT_EQ(lines[3].substr(lines[3].size() - 2), "==");
    auto withLine = [&](size_t index, const std::string& text) {
        std::vector<std::string> changed = lines;
        changed[index] = text;
        return JoinLines(changed);
    };
    const std::string keyText = SplitLines(keyFile).at(1);
    const struct {
        const char* name;
        std::string signature;
        const wchar_t* part;
    } cases[] = {
        {"signature line without its '='", withLine(1, lines[1].substr(0, lines[1].size() - 1)),
         logtext::kSignaturePartSignature},
        {"signature line with '=' twice", withLine(1, lines[1] + "="), logtext::kSignaturePartSignature},
        {"global signature with one '='", withLine(3, lines[3].substr(0, lines[3].size() - 1)),
         logtext::kSignaturePartGlobal},
        {"global signature without padding", withLine(3, lines[3].substr(0, lines[3].size() - 2)),
         logtext::kSignaturePartGlobal},
        {"'=' inside the signature line", withLine(1, lines[1].substr(0, 40) + "=" + lines[1].substr(41)),
         logtext::kSignaturePartSignature},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckUpdateSignature(Made(L"file.bin"), c.signature, {*key}), Damaged(c.part));
    }
    EXPECT_FALSE(ParseUpdateKey(keyText + "="));
    EXPECT_FALSE(ParseUpdateKey(keyText + "=="));
}

TEST(UpdateSignature, AnyChangeToTheSignedPartsOrGarbageIsRefusedWithoutHarm)
{
    const UpdateKey a = KeyOf(L"a.pub");
    const std::string hashed = TextOf(L"hashed-a.minisig");
    // Every byte of the file's signature, trusted comment and global signature
    // matters; the untrusted comment after its prefix does not. (A change to a
    // base64 digit's unused low bits before "=" would decode the same: the
    // decoder refuses such digits, so that case is refused too.)
    const size_t signedFrom = hashed.find('\n') + 1;
    size_t taken = 0;
    for (size_t i = 0; i < hashed.size(); ++i) {
        if (hashed[i] == '\n')
            continue;
        std::string changed = hashed;
        changed[i] = static_cast<char>(changed[i] == 'A' ? 'B' : 'A');
        const bool ok = CheckUpdateSignature(Made(L"file.bin"), changed, {a}).empty();
        if (i >= signedFrom)
            EXPECT_FALSE(ok) << "byte " << i << " changed and still taken";
        else if (i >= std::string("untrusted comment:").size())
            taken += ok;
    }
    EXPECT_GT(taken, 0u);

    std::mt19937 random(24);
    for (int n = 0; n < 300; ++n) {
        std::string garbage(random() % (kMaxSignatureSize + 64), '\0');
        for (char& c : garbage)
            c = static_cast<char>(random());
        if (n % 3 == 0)
            garbage = "untrusted comment: x\n" + garbage;
        EXPECT_FALSE(CheckUpdateSignature(Made(L"file.bin"), garbage, {a}).empty());
    }
}

} // namespace
