// The version reader against version resources that are not what they claim:
// a table of malformed blocks, and a seeded run of randomly damaged executables.
#include "support/TestSupport.h"
#include "update/VersionResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

using namespace testing_support;

namespace {

// One node of a version block; `length` and `valueLength` replace the computed
// sizes to make a block lie about itself.
struct Node {
    // Written as two bytes per character, low byte first, so only the low 16 bits of each wchar_t
    // reach the block.
    std::wstring key;
    // Type 1 makes Serialize count the value length in two-byte characters; any other type counts
    // it in bytes.
    WORD type = 1;
    std::vector<BYTE> value;
    std::vector<Node> children;
    // When set, this replaces the computed total of header, key, padding, value and children.
    std::optional<WORD> length;
    std::optional<WORD> valueLength;
    // False drops the two zero bytes after the key, so the key can run into whatever follows.
    bool keyTerminated = true;
};

// Writes the word low byte first over two bytes that must already exist; Serialize calls it only
// on the six header bytes it reserved.
void PutWord(std::vector<BYTE>& out, size_t at, WORD w)
{
    out[at] = static_cast<BYTE>(w & 0xFF);
    out[at + 1] = static_cast<BYTE>(w >> 8);
}

void Align(std::vector<BYTE>& out)
{
    // Pads to a multiple of four counted from the start of the whole buffer, so alignment is
    // absolute only because the root is serialized into an empty buffer.
    while (out.size() % 4)
        out.push_back(0);
}

void Serialize(const Node& node, std::vector<BYTE>& out)
{
    const size_t start = out.size();
    // Reserves the header (length, value length, type), which is filled in last, once the children
    // are in place and the size is known.
    out.resize(start + 6);
    for (wchar_t c : node.key) {
        out.push_back(static_cast<BYTE>(c & 0xFF));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    if (node.keyTerminated) {
        out.push_back(0);
        out.push_back(0);
    }
    // The value starts on a four-byte boundary, but nothing pads after it unless a child follows.
    Align(out);
    out.insert(out.end(), node.value.begin(), node.value.end());
    for (const Node& child : node.children) {
        // Padding before a child counts in the parent's length; there is no padding after the last
        // child.
        Align(out);
        Serialize(child, out);
    }
    const WORD computedValue = static_cast<WORD>(node.type == 1 ? node.value.size() / 2 : node.value.size());
    // The length spans from this node's header to the end of its last child, so an override that
    // points past this end makes the node lie about its size.
    PutWord(out, start, node.length.value_or(static_cast<WORD>(out.size() - start)));
    PutWord(out, start + 2, node.valueLength.value_or(computedValue));
    PutWord(out, start + 4, node.type);
}

std::vector<BYTE> Text(const std::wstring& text, bool terminated = true)
{
    std::vector<BYTE> bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    if (terminated)
        bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// Gives a text node whose value length counts the terminator.
Node String(const std::wstring& key, const std::wstring& value) { return Node{key, 1, Text(value), {}, {}, {}}; }

// Type 0, so the value length is in bytes: four for each entry.
Node Translation(std::vector<BYTE> entries) { return Node{L"Translation", 0, std::move(entries), {}, {}, {}}; }

// In the cases below, this entry matches the "080404b0" table; kEnglish matches no table there.
const std::vector<BYTE> kChinese = {0x04, 0x08, 0xB0, 0x04};
const std::vector<BYTE> kEnglish = {0x09, 0x04, 0xB0, 0x04};

// The block of the client's own resource, with the pieces a case replaces.
std::vector<BYTE> Block(std::vector<Node> tables, std::optional<Node> translation,
                        std::optional<WORD> rootLength = {})
{
    Node strings{L"StringFileInfo", 1, {}, std::move(tables), {}, {}};
    // The override, when given, replaces only the root's length; every inner size stays computed.
    Node root{L"VS_VERSION_INFO", 0, std::vector<BYTE>(52, 0), {strings}, rootLength, {}};
    // Only these four bytes of the 52-byte value are set; the rest stay zero.
    root.value[0] = 0xBD; root.value[1] = 0x04; root.value[2] = 0xEF; root.value[3] = 0xFE;
    // Without a translation, the block has no VarFileInfo node at all.
    if (translation)
        root.children.push_back(Node{L"VarFileInfo", 1, {}, {*translation}, {}, {}});
    std::vector<BYTE> out;
    Serialize(root, out);
    return out;
}

Node Table(const std::wstring& key, std::vector<Node> strings) { return Node{key, 1, {}, std::move(strings), {}, {}}; }

TEST(VersionBlock, MalformedBlocksGiveADefinedResult)
{
    const Node version = String(L"FileVersion", L"1.0.1.0");
    const Node product = String(L"ProductName", L"Orvane");

    // Eight characters: no padding after them, the next node follows at once.
    Node unterminated{L"FileVersion", 1, Text(L"1.0.10.0", false), {}, {}, WORD{8}};
    Node valuePastNode = version;
    valuePastNode.valueLength = 500;
    Node childPastParent = version;
    // A length of 1024 reaches far beyond the table that holds this node.
    childPastParent.length = 0x0400;
    Node zeroLength = version;
    zeroLength.length = 0;
    // Header 6 bytes plus 11 key characters is 28 bytes, already aligned, so a length of 28 ends
    // the node exactly where a terminator would have been.
    Node keyRunsOn{L"FileVersion", 1, {}, {}, WORD{28}, WORD{0}, false};

    std::vector<BYTE> sound = Block({Table(L"080404b0", {version, product})}, Translation(kChinese));
    // Cuts the sound block mid-way, while its headers still claim the full sizes.
    std::vector<BYTE> halfOfIt(sound.begin(), sound.begin() + sound.size() / 2);
    std::vector<BYTE> sixteenBit = sound;
    // Byte 4 is the low byte of the root's type word; it becomes 'V', the first letter of the root
    // key.
    sixteenBit[4] = 'V';
    std::vector<BYTE> zeros(sound.size(), 0);

    const struct {
        const char* name;
        std::vector<BYTE> block;
        std::wstring fileVersion;
    } cases[] = {
        {"sound", sound, L"1.0.1.0"},
        {"two translations, joined in order",
         Block({Table(L"080404b0", {version}), Table(L"040904b0", {String(L"FileVersion", L"2.0")})},
               Translation({0x04, 0x08, 0xB0, 0x04, 0x09, 0x04, 0xB0, 0x04})),
         L"1.0.1.02.0"},
        {"translation naming a missing table", Block({Table(L"080404b0", {version})}, Translation(kEnglish)), L""},
        {"no translation table", Block({Table(L"080404b0", {version})}, std::nullopt), L""},
        {"translation table shorter than one entry", Block({Table(L"080404b0", {version})}, Translation({4, 8})),
         L""},
        {"a translation and half of another",
         Block({Table(L"080404b0", {version})}, Translation({0x04, 0x08, 0xB0, 0x04, 0x09, 0x04})), L"1.0.1.0"},
        {"value without its terminator, another value after it",
         Block({Table(L"080404b0", {unterminated, product})}, Translation(kChinese)), L"1.0.10.0"},
        {"value length past the end of its node",
         Block({Table(L"080404b0", {valuePastNode, product})}, Translation(kChinese)), L""},
        {"node length past the end of its parent",
         Block({Table(L"080404b0", {childPastParent})}, Translation(kChinese)), L""},
        {"node length zero", Block({Table(L"080404b0", {zeroLength})}, Translation(kChinese)), L""},
        {"key without terminator inside its node",
         Block({Table(L"080404b0", {keyRunsOn})}, Translation(kChinese)), L""},
        {"truncated block", halfOfIt, L""},
        {"root length past the buffer",
         Block({Table(L"080404b0", {version})}, Translation(kChinese), WORD{0xFFF0}), L""},
        {"a block that reads as a 16-bit one", sixteenBit, L""},
        {"zeros", zeros, L""},
        {"nothing", {}, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case states its expected FileVersion; every malformed block must come back empty or
        // with only the text the reader can still reach.
        EXPECT_EQ(update::VersionStringFromBlock(c.block.data(), c.block.size(), L"FileVersion"), c.fileVersion);
    }
    // The same sound block also serves a second key, so the lookup is not tied to FileVersion.
    EXPECT_EQ(update::VersionStringFromBlock(sound.data(), sound.size(), L"ProductName"), L"Orvane");
}

// Where the version resource of `exe` starts and how long it says it is.
std::pair<size_t, size_t> FindVersionResource(const std::vector<unsigned char>& exe)
{
    const std::vector<BYTE> key = Text(L"VS_VERSION_INFO");
    // Searches for the key with its terminator, two bytes per character.
    const auto at = std::search(exe.begin(), exe.end(), key.begin(), key.end());
    // The key needs the six header bytes before it, so a match nearer the start counts as not
    // found.
    if (at == exe.end() || at - exe.begin() < 6)
        return {0, 0};
    const size_t start = static_cast<size_t>(at - exe.begin()) - 6;
    // The resource's own length word, low byte first, not the size of what follows in the file.
    return {start, static_cast<size_t>(exe[start] | (exe[start + 1] << 8))};
}

// Damages `length` bytes from `start` of `bytes` in one to six places.
void Damage(std::vector<unsigned char>& bytes, size_t start, size_t length, std::mt19937& random)
{
    // Gives one to six damages per call.
    const int damages = 1 + static_cast<int>(random() % 6);
    for (int d = 0; d < damages; ++d) {
        // Each place falls within [start, start + length), so length must be nonzero; the test
        // asserts it is over 100 before any call.
        const size_t at = start + random() % length;
        switch (random() % 4) {
        case 0: bytes[at] = static_cast<unsigned char>(random()); break;
        // Flips exactly one bit of the byte.
        case 1: bytes[at] ^= static_cast<unsigned char>(1u << (random() % 8)); break;
        case 2: bytes[at] = 0; break;
        default: bytes[at] = 0xFF; break;
        }
    }
}

TEST(VersionBlock, SurvivesRandomlyDamagedExecutables)
{
    const std::wstring probe = WindowsPathOf(TestArgument(2));
    const std::vector<unsigned char> pristine = ReadBytes(probe);
    ASSERT_FALSE(pristine.empty());
    ASSERT_EQ(update::GetFileVersionText(probe), L"1.0.1.02.0");
    const auto [start, length] = FindVersionResource(pristine);
    // Also rules out the {0, 0} that FindVersionResource returns when the key is absent.
    ASSERT_GT(length, 100u);
    ASSERT_LE(start + length, pristine.size());

    // Whole files through the system's reader: each run writes and maps a file,
    // so there are fewer of them than of the in-memory runs below.
    TempDir dir;
    const std::wstring copy = dir / L"damaged.exe";
    // A fixed seed repeats the same damage sequence, so a run number in a failure message
    // identifies it.
    std::mt19937 random(20261213);
    constexpr int kFileRuns = 150;
    for (int run = 0; run < kFileRuns; ++run) {
        std::vector<unsigned char> bytes = pristine;
        Damage(bytes, start, length, random);
        ASSERT_TRUE(WriteBytes(copy, bytes.data(), bytes.size()));
        const std::wstring version = update::GetFileVersionText(copy);
        const std::wstring name = update::GetFileVersionString(copy, L"ProductName");
        // Whatever was read came from inside the resource.
        ASSERT_LE(version.size(), length / 2) << "run " << run;
        ASSERT_LE(name.size(), length / 2) << "run " << run;
    }

    // The block as the system hands it over (its buffer is larger than the
    // resource), damaged in memory many times over.
    DWORD handle = 0;
    // Asks the system for the buffer size first; the block it fills starts at the resource's
    // header.
    const DWORD size = ::GetFileVersionInfoSizeW(probe.c_str(), &handle);
    std::vector<unsigned char> block(size);
    ASSERT_TRUE(::GetFileVersionInfoW(probe.c_str(), 0, size, block.data()));
    constexpr int kBlockRuns = 20000;
    int changed = 0;
    for (int run = 0; run < kBlockRuns; ++run) {
        std::vector<unsigned char> bytes = block;
        // Damages the buffer's first `length` bytes, which hold the resource itself, and leaves
        // the spare tail alone.
        Damage(bytes, 0, length, random);
        const std::wstring version = update::VersionStringFromBlock(bytes.data(), bytes.size(), L"FileVersion");
        ASSERT_LE(version.size(), length / 2) << "run " << run;
        // Counts runs whose result differs from the undamaged one.
        changed += version != L"1.0.1.02.0";
    }
    // The damage reached the text often enough for the run to mean something.
    EXPECT_GT(changed, kBlockRuns / 10);
}

} // namespace
