/*
 * Provides what every bad-input run shares: a seed taken from ORVANE_BADINPUT_SEED or made from
 * the clock and process id, a scale for input counts, per-kind totals printed at exit, a seeded
 * Random that makes and spoils texts and byte strings, and Show for failure messages. Constructing
 * a Random calls Seed. The first Seed call prints the seed and scale and creates the totals.
 * Because the totals come into being then, they outlive the tests that later call Record.
 */
#include "badinput/BadInput.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <map>
#include <mutex>

namespace badinput {

namespace {

std::uint64_t ReadSeed()
{
    // Base 0 lets strtoull read decimal, 0x-prefixed hex or 0-prefixed octal; text it cannot parse
    // gives 0.
    if (const char* text = std::getenv("ORVANE_BADINPUT_SEED"); text && *text)
        return std::strtoull(text, nullptr, 0);
    // The process id is shifted into the upper half, so two processes started in the same clock
    // tick still get different seeds.
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32);
}

double ReadScale()
{
    double scale = 0;
    // The command line is read after the environment, so a "--scale=" argument overrides the
    // variable, and the last such argument wins.
    if (const char* text = std::getenv("ORVANE_BADINPUT_SCALE"); text && *text)
        scale = std::strtod(text, nullptr);
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // Index 0 is the program name, so scanning starts at 1.
    for (int i = 1; args && i < count; ++i)
        if (std::wcsncmp(args[i], L"--scale=", 8) == 0)
            scale = std::wcstod(args[i] + 8, nullptr);
    ::LocalFree(args);
    // A scale that is zero, negative or unparseable falls back to 1.
    return scale > 0 ? scale : 1.0;
}

// The totals, printed by the destructor of the one instance when the program ends.
struct Totals {
    std::mutex mutex;
    std::map<std::string, size_t> counts;
    // A std::map iterates in key order, so the printed lines are sorted by kind.
    ~Totals()
    {
        for (const auto& [kind, count] : counts)
            std::printf("badinput inputs: %s %zu\n", kind.c_str(), count);
        std::fflush(stdout);
    }
};
Totals& TheTotals()
{
    // A function-local static is built on the first call, and its initialisation is thread-safe.
    static Totals totals;
    return totals;
}

} // namespace

std::uint64_t Seed()
{
    // The lambda runs once per process, so the seed line is printed only once.
    static const std::uint64_t seed = [] {
        const std::uint64_t s = ReadSeed();
        std::printf("badinput seed: ORVANE_BADINPUT_SEED=%llu (scale %g)\n", static_cast<unsigned long long>(s),
                    ReadScale());
        std::fflush(stdout);
        TheTotals();  // made before first use, so it is destroyed after the tests
        return s;
    }();
    return seed;
}

size_t Count(size_t smallRun)
{
    // The scale is read once, on the first Count call.
    static const double scale = ReadScale();
    const double n = static_cast<double>(smallRun) * scale;
    // The product is truncated and never drops below 1; with smallRun 40, a scale of 2.5 gives 100
    // and a scale of 0.01 gives 1.
    return n < 1 ? 1 : static_cast<size_t>(n);
}

void Record(const std::string& kind, size_t count)
{
    Totals& totals = TheTotals();
    std::lock_guard<std::mutex> lock(totals.mutex);
    totals.counts[kind] += count;
}

Random::Random(std::string_view kind)
{
    // Each character of kind is folded in by XOR and multiply, so the same seed and kind always
    // reproduce the same sequence.
    std::uint64_t mixed = Seed();
    for (char c : kind)
        mixed = (mixed ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    m_engine.seed(mixed);
}

wchar_t Random::WideChar()
{
    // Eleven of the sixteen outcomes fall to default, so printable ASCII appears 11 times in 16,
    // and each other case once in 16.
    switch (Below(16)) {
    case 0:
        return static_cast<wchar_t>(Below(0x20));           // control characters, NUL included
    case 1:
        return static_cast<wchar_t>(0x4E00 + Below(0x5000)); // CJK
    case 2:
        return static_cast<wchar_t>(0xD800 + Below(0x800));  // a surrogate half
    case 3:
        return static_cast<wchar_t>(Next());                  // anything
    case 4:
        return static_cast<wchar_t>(0x80 + Below(0x80));      // Latin-1 upper half
    default:
        return static_cast<wchar_t>(0x20 + Below(0x5F));      // printable ASCII
    }
}

std::wstring Random::Text(size_t length, const std::vector<std::wstring>& pieces, size_t pieceOneIn)
{
    std::wstring text;
    for (size_t i = 0; i < length; ++i)
        text += !pieces.empty() && OneIn(pieceOneIn) ? Pick(pieces) : std::wstring(1, WideChar());
    return text;
}

std::wstring Random::SpoiledOrNewText(const std::vector<std::wstring>& good, const std::vector<std::wstring>& pieces,
                                      size_t usual, size_t large)
{
    if (!OneIn(2))
        return Text(Length(usual, large), pieces, 2);
    std::wstring text = Pick(good);
    Mutate(text, pieces);
    return text;
}

size_t Random::Length(size_t usual, size_t large)
{
    // Both bounds are inclusive: one time in 50 the result lies in [0, large], otherwise in [0,
    // usual].
    return OneIn(50) ? Below(large + 1) : Below(usual + 1);
}

void Random::Mutate(Bytes& bytes, const std::vector<std::string>& pieces)
{
    static const unsigned char edges[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE, '%', ';', '\r', '\n', ' '};
    // A position equal to size() means the end, so inserts can append there; steps that change an
    // existing byte do nothing at that position.
    const size_t steps = 1 + Below(4);
    for (size_t step = 0; step < steps; ++step) {
        const size_t at = Below(bytes.size() + 1);
        switch (Below(8)) {
        case 0:
            if (at < bytes.size())
                bytes[at] ^= static_cast<unsigned char>(1u << Below(8));
            break;
        case 1:
            if (at < bytes.size())
                bytes[at] = edges[Below(std::size(edges))];
            break;
        case 2:
            if (at < bytes.size())
                bytes[at] = Byte();
            break;
        case 3: {
            // Usually up to 8 random bytes go in, and one time in 50 up to 4096.
            const size_t n = Length(8, 4096);
            for (size_t i = 0; i < n; ++i)
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), Byte());
            break;
        }
        case 4:
            if (at < bytes.size())
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + Below(bytes.size() - at) + 1));
            break;
        case 5:
            if (at < bytes.size()) {
                // Copies 1 to 64 bytes starting at at and inserts the copy before them, so the run
                // appears twice.
                const Bytes copy(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(at + Below(std::min<size_t>(
                                                                                      bytes.size() - at, 64)) + 1));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), copy.begin(), copy.end());
            }
            break;
        case 6:
            // Cuts the bytes at at; when at equals size(), nothing changes.
            bytes.resize(at);
            break;
        default:
            if (!pieces.empty()) {
                const std::string& piece = pieces[Below(pieces.size())];
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
            }
            break;
        }
    }
}

void Random::Mutate(std::wstring& text, const std::vector<std::wstring>& pieces)
{
    const size_t steps = 1 + Below(4);
    for (size_t step = 0; step < steps; ++step) {
        const size_t at = Below(text.size() + 1);
        switch (Below(7)) {
        case 0:
            if (at < text.size())
                text[at] = WideChar();
            break;
        case 1:
            if (at < text.size())
                text[at] ^= static_cast<wchar_t>(1u << Below(16));
            break;
        case 2: {
            const size_t n = Length(6, 2000);
            std::wstring inserted;
            for (size_t i = 0; i < n; ++i)
                inserted += WideChar();
            text.insert(at, inserted);
            break;
        }
        case 3:
            if (at < text.size())
                text.erase(at, Below(text.size() - at) + 1);
            break;
        case 4:
            // substr stops at the end, so near the end of the text fewer than 32 units are
            // repeated.
            if (at < text.size())
                text.insert(at, text.substr(at, Below(32) + 1));
            break;
        case 5:
            text.resize(at);
            break;
        default:
            if (!pieces.empty())
                text.insert(at, pieces[Below(pieces.size())]);
            break;
        }
    }
}

std::string Show(std::wstring_view text)
{
    std::string out;
    auto add = [&](wchar_t c) {
        if (c >= 0x20 && c < 0x7F && c != L'\\') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        }
    };
    // Texts over 300 units keep their first and last 150 units, with the total length shown
    // between them.
    if (text.size() <= 300) {
        for (wchar_t c : text)
            add(c);
    } else {
        for (wchar_t c : text.substr(0, 150))
            add(c);
        out += "...(" + std::to_string(text.size()) + " units)...";
        for (wchar_t c : text.substr(text.size() - 150))
            add(c);
    }
    return "\"" + out + "\"";
}

std::string Show(const Bytes& bytes)
{
    std::wstring wide(bytes.begin(), bytes.end());
    return Show(std::wstring_view(wide));
}

} // namespace badinput
