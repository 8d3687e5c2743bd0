// What every bad-input run shares: its seed and bound, a random source with the
// usual ways of spoiling a good input, and the count of inputs run per kind.
//
// The seed is ORVANE_BADINPUT_SEED when set, else a fresh one; it is printed, so
// a failing run can be repeated exactly. The bound is a scale (ORVANE_BADINPUT_SCALE
// or the test's argument "--scale=N"; 1 when neither is given) that multiplies
// each kind's own small count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace badinput {

using Bytes = std::vector<unsigned char>;

// The run's seed (printed on first use).
std::uint64_t Seed();
// The number of random inputs of a kind whose small run has `smallRun` inputs.
size_t Count(size_t smallRun);
// Adds `count` inputs run to `kind`; the totals are printed when the program ends,
// one line per kind: "badinput inputs: <kind> <count>".
void Record(const std::string& kind, size_t count);

class Random {
public:
    // A source of its own for `kind`, so one kind's inputs do not depend on
    // which other kinds ran before it.
    explicit Random(std::string_view kind);

    std::uint64_t Next() { return m_engine(); }
    // A number in [0, n); 0 when n is 0.
    size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(m_engine() % n); }
    bool OneIn(size_t n) { return Below(n) == 0; }
    unsigned char Byte() { return static_cast<unsigned char>(m_engine()); }
    // A UTF-16 unit: mostly printable ASCII, sometimes control characters,
    // CJK, surrogate halves or anything at all.
    wchar_t WideChar();
    // A random text of `length` draws: each is one of `pieces` with a chance of one
    // in `pieceOneIn`, else one WideChar.
    std::wstring Text(size_t length, const std::vector<std::wstring>& pieces, size_t pieceOneIn);
    // Half the time one of `good` spoiled by Mutate with `pieces`, else a Text of
    // Length(usual, large) draws, half of them `pieces`.
    std::wstring SpoiledOrNewText(const std::vector<std::wstring>& good, const std::vector<std::wstring>& pieces,
                                  size_t usual, size_t large);
    // A length that is usually small and now and then very large.
    size_t Length(size_t usual, size_t large);
    template <class T>
    const T& Pick(const std::vector<T>& items) { return items[Below(items.size())]; }

    // One to a few spoiling steps on `bytes`: flipped bits, bytes set to edge
    // values, bytes inserted, deleted or repeated, a cut, or a `pieces` entry
    // spliced in.
    void Mutate(Bytes& bytes, const std::vector<std::string>& pieces = {});
    void Mutate(std::wstring& text, const std::vector<std::wstring>& pieces = {});

private:
    std::mt19937_64 m_engine;
};

// A printable form of any text for failure messages: \uXXXX for what is not
// printable ASCII, long texts shortened in the middle.
std::string Show(std::wstring_view text);
std::string Show(const Bytes& bytes);

} // namespace badinput
