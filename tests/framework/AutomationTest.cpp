// The BSTR and VARIANT owners: text kept by length, ownership moved and freed once.
#include "framework/Automation.h"

#include <gtest/gtest.h>

namespace {

// The cases include an empty string and one with a zero in the middle, so Text has to read the
// stored length rather than stop at the first zero; the moved-from owner then tests false.
TEST(Bstr, KeepsTextByLengthAndMovesOwnership)
{
    const struct {
        std::wstring text;
    } cases[] = {{L""}, {L"href"}, {std::wstring(L"a\0b", 3)}, {L"单击事件"}};
    for (const auto& c : cases) {
        fw::Bstr s(c.text);
        ASSERT_TRUE(s);
        EXPECT_EQ(s.Text(), c.text);
        fw::Bstr moved(std::move(s));
        EXPECT_FALSE(s);
        EXPECT_EQ(moved.Text(), c.text);
    }
    fw::Bstr out(L"old");
    *out.put() = ::SysAllocString(L"new");  // what an out-parameter does
    // Writing a fresh BSTR through put makes Text return it in place of the earlier "old".
    EXPECT_EQ(out.Text(), L"new");
    EXPECT_EQ(fw::Bstr().Text(), L"");
}

TEST(Variant, TextOnlyForStrings)
{
    fw::Variant v;
    EXPECT_EQ(v.value().vt, VT_EMPTY);
    EXPECT_EQ(v.Text(), L"");
    // Text returns empty for any type but a string, as VT_I4 holding 7 shows.
    v.put()->vt = VT_I4;
    v.get()->lVal = 7;
    EXPECT_EQ(v.Text(), L"");
    VARIANT* out = v.put();
    EXPECT_EQ(out->vt, VT_EMPTY) << "put clears what was held";
    out->vt = VT_BSTR;
    out->bstrVal = ::SysAllocString(L"http://127.0.0.1/");
    EXPECT_EQ(v.Text(), L"http://127.0.0.1/");
}

} // namespace
