// The stand-in browser's reading of a page: visible text, script steps, links,
// element chains and character references, each a table of pages; and pages
// whose tags, links or comments run to many thousand characters, which must
// give the same kind of result as short ones, read once from left to right.
#include "standin/Page.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

using standin::Page;

namespace {

struct TextCase {
    const char* what;
    std::wstring html;
    std::wstring text;
};

TEST(StandInPage, TextIsWhatAPersonSees)
{
    // A hidden element ends at the first closer of its name followed directly by >: in the fifth
    // case the stray closer is an ordinary tag and becomes a blank, and in the sixth "</style >"
    // leaves b hidden until the real closer; entities are decoded after collapsing, so two nbsp
    // survive as two blanks.
    const TextCase cases[] = {
        {"tags become blanks, blanks collapse", L"<p>Hello</p>\n\t<b>world</b>", L"Hello world"},
        {"comments are hidden", L"a<!-- b <i>c</i> -->d", L"a d"},
        {"script, style and title are hidden", L"<title>T</title>x<script>if (a<b) go();</script>y<style>p{}</style>z", L"x y z"},
        {"hidden elements in any case", L"<SCRIPT type=\"t\">s</Script>x<Title>t</tITLE>", L"x"},
        {"a hidden element ends at its first closer", L"<script>a</script>b</script>c", L"b c"},
        {"a closer with a blank before > does not end it", L"<style>a</style >b</style>c", L"c"},
        {"an unclosed script keeps its text", L"<script>var a;", L"var a;"},
        {"an unclosed comment is read as a tag", L"a<!-- b >c", L"a c"},
        {"an unclosed comment without > stays", L"a<!-- b", L"a<!-- b"},
        {"a < without > stays", L"1 < 2", L"1 < 2"},
        {"entities after collapsing", L"<p>a &amp; b&nbsp;&nbsp;c &lt;d&gt;</p>", L"a & b  c <d>"},
        {"only blanks", L" <br> \r\n ", L""},
        {"wide and ideographic text", L"<p>\x4E2D\x6587</p>", L"\x4E2D\x6587"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Page(c.html).Text(), c.text) << c.what;
}

struct ScriptCase {
    const char* what;
    std::wstring html;
    std::vector<std::pair<std::wstring, std::wstring>> steps;
};

TEST(StandInPage, ScriptStepsComeFromMarkedComments)
{
    // The marker must follow the comment opener with optional blanks, then one verb and at most
    // one argument; an end marker followed directly by more text stays inside the argument, and
    // reading restarts at the next comment opener after a malformed one.
    const ScriptCase cases[] = {
        {"verb and argument", L"<!-- standin: click link1 -->", {{L"click", L"link1"}}},
        {"verb alone", L"<!--standin:wait-->", {{L"wait", L""}}},
        {"argument against the end", L"<!-- standin: go http://127.0.0.1/a-->", {{L"go", L"http://127.0.0.1/a"}}},
        {"argument with an end inside", L"<!-- standin: go a-->b -->", {{L"go", L"a-->b"}}},
        {"several, in order", L"<!-- standin: a 1 --><p>x</p><!-- standin: b 2 -->", {{L"a", L"1"}, {L"b", L"2"}}},
        {"two arguments are no step", L"<!-- standin: a b c -->", {}},
        {"the marker is case-sensitive", L"<!-- Standin: go x -->", {}},
        {"an ordinary comment", L"<!-- go x -->", {}},
        {"a failed comment does not hide the next", L"<!-- standin: a b c <!-- standin: d e -->", {{L"d", L"e"}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::wstring, std::wstring>> steps;
        for (const auto& step : Page(c.html).Script())
            steps.emplace_back(step.verb, step.argument);
        EXPECT_EQ(steps, c.steps) << c.what;
    }
}

// A chain written as "A=href,SPAN,DIV": tags innermost first, with their href.
std::wstring Describe(const std::vector<standin::ElementInfo>& chain)
{
    // An empty chain gives empty text, which is what ChainOf's miss case is compared with.
    std::wstring out;
    for (const auto& element : chain)
        out += (out.empty() ? L"" : L",") + element.tag + (element.href ? L"=" + *element.href : L"");
    return out;
}

struct LinkCase {
    const char* what;
    std::wstring html;
    std::vector<std::wstring> links; // "href|text|chain"
};

TEST(StandInPage, LinksWithTheirTextAndChain)
{
    // Only double-quoted href values are read and their entities decoded; each chain starts with
    // the link itself, and a closer pops every element opened after its own opener, while one with
    // no matching opener changes nothing.
    const LinkCase cases[] = {
        {"a plain link", L"<a href=\"/x\">Go</a>", {L"/x|Go|A=/x"}},
        {"attribute names in any case, blanks around =", L"<A HREF = \"y&amp;z\">t</A>", {L"y&z|t|A=y&z"}},
        {"single quotes are not read", L"<a href='q'>t</a>", {}},
        {"an attribute inside another's name is not read", L"<a data-href=\"q\">t</a>", {}},
        {"text collapsed, tags inside", L"<div><a href=\"h\"> <b>big</b>\n deal </a></div>", {L"h|big deal|A=h,DIV"}},
        {"an unclosed link has no text", L"<p><a href=\"h\">t", {L"h||A=h,P"}},
        {"links in a comment are hidden", L"<!-- <a href=\"h\">t</a> -->", {}},
        {"void and self-closing elements enclose nothing", L"<br><img src=\"i\"/><a href=\"h\">t</a>", {L"h|t|A=h"}},
        {"a closer closes what opened inside it", L"<div><span><i></div><a href=\"h\">t</a>", {L"h|t|A=h"}},
        {"a closer of nothing open closes nothing", L"<div></span><a href=\"h\">t</a>", {L"h|t|A=h,DIV"}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> links;
        for (const auto& link : Page(c.html).Links())
            links.push_back(link.href + L"|" + link.text + L"|" + Describe(link.chain));
        EXPECT_EQ(links, c.links) << c.what;
    }
}

TEST(StandInPage, ChainOfAnId)
{
    // Id attributes match in any case and with blanks around =; the DOCTYPE is not an element, and
    // "after" comes once the div is closed, so only BODY encloses it.
    const Page page(L"<!DOCTYPE html><body><div id=\"outer\"><p ID = \"para\"><span id=\"in\">x</span></p>"
                    L"<a href=\"h\"><b id=\"bold\">y</b></a></div><i id=\"after\"></i></body>");
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"in", L"SPAN,P,DIV,BODY"},
        {L"para", L"P,DIV,BODY"},
        {L"bold", L"B,A=h,DIV,BODY"},
        {L"after", L"I,BODY"},
        {L"missing", L""},
    };
    for (const auto& [id, chain] : cases)
        EXPECT_EQ(Describe(page.ChainOf(id)), chain) << std::string(id.begin(), id.end());
}

TEST(StandInPage, CharacterReferences)
{
    // Named references are only the five listed plus nbsp, in lower case with a semicolon; numeric
    // ones accept either x and leading zeros, a value above the BMP becomes a surrogate pair, and
    // zero, surrogates, out-of-range or empty numbers stay as written; decoding runs once, so
    // "&amp;amp;" gives "&amp;".
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"&amp;&lt;&gt;&quot;&apos;&#39;&nbsp;", L"&<>\"'' "},
        {L"&#65;&#x42;&#X43;&#0000068;", L"ABCD"},
        {L"&#x1F600;", L"\xD83D\xDE00"},
        {L"&#12345678; &#x1234567; &#; &#x;", L"&#12345678; &#x1234567; &#; &#x;"},
        {L"&#0; &#xD800; &#x110000;", L"&#0; &#xD800; &#x110000;"},
        {L"&amp &AMP; &copy; &&amp;;", L"&amp &AMP; &copy; &&;"},
        {L"&amp;amp;", L"&amp;"},
    };
    for (const auto& [written, decoded] : cases)
        EXPECT_EQ(standin::DecodeEntities(written), decoded) << std::string(written.begin(), written.end());
}

// CPU time of this process in seconds, user and kernel.
double CpuSeconds()
{
    // FILETIME counts 100-nanosecond units, so dividing the 64-bit value by 1e7 gives seconds.
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](FILETIME t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

struct LongCase {
    const char* what;
    std::wstring html;
    std::wstring text;
    std::vector<std::wstring> hrefs;
};

// Pages a game server could send with a link or tag of many thousand
// characters; each reads to a defined result. The CPU time of reading each is
// printed for comparison, not asserted.
TEST(StandInPage, LongTagsAndLinksReadToTheEnd)
{
    const std::wstring backslashes(11000, L'\\');
    const std::wstring letters(11000, L'a');
    const std::wstring gameUrl = L"http://127.0.0.1/game?u=" + backslashes;
    // An unclosed quote never ends, so that link's address is unread yet its tag still closes at
    // >; an unclosed script keeps its text with its inner tags turned into blanks; a < with no
    // later > is kept as text.
    const LongCase cases[] = {
        {"a link of 11,000 backslashes", L"<p>Play <a href=\"" + gameUrl + L"\">now</a></p>", L"Play now", {gameUrl}},
        {"an unclosed tag of 11,000 characters", L"<p>x</p><div class=\"" + letters, L"x <div class=\"" + letters, {}},
        {"an unclosed link of 11,000 characters", L"<p>x</p><a href=\"" + backslashes, L"x <a href=\"" + backslashes, {}},
        {"a tag with an unclosed quote", L"<a href=\"" + backslashes + L">t</a>", L"t", {}},
        {"an unclosed comment", L"a<!--" + letters, L"a<!--" + letters, {}},
        {"an unclosed script", L"<script>" + backslashes + L"<p>t</p>", backslashes + L" t", {}},
        {"11,000 unclosed elements", [] {
             std::wstring html;
             for (int i = 0; i < 11000; ++i)
                 html += L"<b>";
             return html + L"<a href=\"h\">t</a>" + std::wstring(11000, L'<');
         }(),
         L"t " + std::wstring(11000, L'<'), {L"h"}},
    };
    for (const auto& c : cases) {
        const Page page(c.html);
        // The clock starts after the Page is built, so only the four reads are timed.
        const double start = CpuSeconds();
        const std::wstring text = page.Text();
        const auto links = page.Links();
        // No case has this id or any marked comment, so the chain and the steps are empty every
        // time.
        const auto chain = page.ChainOf(L"none");
        const auto steps = page.Script();
        std::printf("%-40s %7zu characters read in %.3f s CPU\n", c.what, c.html.size(), CpuSeconds() - start);
        EXPECT_EQ(text, c.text) << c.what;
        std::vector<std::wstring> hrefs;
        for (const auto& link : links)
            hrefs.push_back(link.href);
        EXPECT_EQ(hrefs, c.hrefs) << c.what;
        EXPECT_TRUE(chain.empty()) << c.what;
        EXPECT_TRUE(steps.empty()) << c.what;
    }
}

} // namespace
