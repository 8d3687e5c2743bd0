#include "Page.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <locale>
#include <map>
#include <string_view>

namespace standin {

namespace {

// Every scanner below reads the page once from left to right, so a tag, link
// or comment of any length costs time in proportion to its length and no
// stack. Character classes come from the global locale's ctype facet, as the
// page's blanks and word characters always have.
const std::ctype<wchar_t>& Ctype()
{
    return std::use_facet<std::ctype<wchar_t>>(std::locale());
}

bool IsBlank(wchar_t c)
{
    return Ctype().is(std::ctype_base::space, c);
}

bool IsWord(wchar_t c)
{
    return Ctype().is(std::ctype_base::alnum, c) || c == L'_';
}

std::wstring Upper(std::wstring s)
{
    for (auto& c : s)
        c = static_cast<wchar_t>(std::towupper(c));
    return s;
}

std::wstring Trim(const std::wstring& s)
{
    const auto first = s.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return {};
    return s.substr(first, s.find_last_not_of(L" \t\r\n") - first + 1);
}

// Whether `word` is written at `at` in `text`, letters in either case.
bool StartsWithNoCase(const std::wstring& text, size_t at, std::wstring_view word)
{
    if (at > text.size() || text.size() - at < word.size())
        return false;
    const auto& ctype = Ctype();
    for (size_t i = 0; i < word.size(); ++i)
        if (ctype.tolower(text[at + i]) != ctype.tolower(word[i]))
            return false;
    return true;
}

// The first `</word>` at or after `from`, letters in either case; npos when there is none.
size_t FindCloserNoCase(const std::wstring& text, size_t from, std::wstring_view word)
{
    for (size_t at = text.find(L"</", from); at != std::wstring::npos; at = text.find(L"</", at + 1))
        if (StartsWithNoCase(text, at + 2, word) && at + 2 + word.size() < text.size() && text[at + 2 + word.size()] == L'>')
            return at;
    return std::wstring::npos;
}

size_t SkipBlanks(const std::wstring& text, size_t at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

// The value of the double-quoted attribute `name` (either case) that starts
// the attributes or follows a blank: `name = "value"`, entities decoded.
std::optional<std::wstring> Attribute(const std::wstring& attributes, std::wstring_view name)
{
    for (size_t at = 0; at < attributes.size(); ++at) {
        if ((at > 0 && !IsBlank(attributes[at - 1])) || !StartsWithNoCase(attributes, at, name))
            continue;
        size_t next = SkipBlanks(attributes, at + name.size());
        if (next >= attributes.size() || attributes[next] != L'=')
            continue;
        next = SkipBlanks(attributes, next + 1);
        if (next >= attributes.size() || attributes[next] != L'"')
            continue;
        const size_t close = attributes.find(L'"', next + 1);
        if (close == std::wstring::npos)
            return std::nullopt; // no later candidate can find a closing quote either
        return DecodeEntities(attributes.substr(next + 1, close - next - 1));
    }
    return std::nullopt;
}

bool IsVoid(const std::wstring& tag)
{
    for (const wchar_t* v : {L"BR", L"IMG", L"META", L"INPUT", L"HR", L"LINK", L"!DOCTYPE"})
        if (tag == v)
            return true;
    return false;
}

// The end of the comment opening at `at` (after its "-->"); npos when it is
// never closed. `unclosedFrom` remembers a failed search: a comment opening
// after it cannot be closed either.
size_t CommentEnd(const std::wstring& html, size_t at, size_t& unclosedFrom)
{
    if (html.compare(at, 4, L"<!--") != 0 || at >= unclosedFrom)
        return std::wstring::npos;
    const size_t close = html.find(L"-->", at + 4);
    if (close == std::wstring::npos) {
        unclosedFrom = at;
        return std::wstring::npos;
    }
    return close + 3;
}

// Comments, and script, style and title elements with their content, each
// replaced by a blank. An element is hidden up to its first `</name>`; one
// never closed, like a comment never closed, stays.
std::wstring WithoutHidden(const std::wstring& html)
{
    static constexpr std::wstring_view hiddenTags[] = {L"script", L"style", L"title"};
    size_t commentUnclosedFrom = std::wstring::npos;
    size_t tagUnclosedFrom[std::size(hiddenTags)];
    std::fill(std::begin(tagUnclosedFrom), std::end(tagUnclosedFrom), std::wstring::npos);
    std::wstring out;
    out.reserve(html.size());
    size_t copied = 0;
    for (size_t at = html.find(L'<'); at != std::wstring::npos; at = html.find(L'<', at)) {
        size_t end = CommentEnd(html, at, commentUnclosedFrom);
        for (size_t t = 0; end == std::wstring::npos && t < std::size(hiddenTags); ++t) {
            if (!StartsWithNoCase(html, at + 1, hiddenTags[t]) || at >= tagUnclosedFrom[t])
                continue;
            const size_t close = FindCloserNoCase(html, at + 1 + hiddenTags[t].size(), hiddenTags[t]);
            if (close == std::wstring::npos)
                tagUnclosedFrom[t] = at;
            else
                end = close + 3 + hiddenTags[t].size();
        }
        if (end == std::wstring::npos) {
            ++at;
            continue;
        }
        out.append(html, copied, at - copied);
        out += L' ';
        copied = at = end;
    }
    out.append(html, copied, std::wstring::npos);
    return out;
}

// Every `<...>` replaced by a blank; a `<` with no `>` after it stays as text.
std::wstring WithoutTags(const std::wstring& html)
{
    std::wstring out;
    out.reserve(html.size());
    size_t copied = 0;
    for (size_t at = html.find(L'<'); at != std::wstring::npos; at = html.find(L'<', copied)) {
        const size_t close = html.find(L'>', at + 1);
        if (close == std::wstring::npos)
            break;
        out.append(html, copied, at - copied);
        out += L' ';
        copied = close + 1;
    }
    out.append(html, copied, std::wstring::npos);
    return out;
}

// Each run of blanks replaced by one space.
std::wstring CollapseBlanks(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        if (!IsBlank(text[at])) {
            out += text[at++];
            continue;
        }
        out += L' ';
        at = SkipBlanks(text, at);
    }
    return out;
}

// The text between tags, blanks collapsed, character references decoded.
std::wstring VisibleText(const std::wstring& html)
{
    return Trim(DecodeEntities(CollapseBlanks(WithoutTags(WithoutHidden(html)))));
}

struct OpenElement {
    ElementInfo info;
    std::optional<std::wstring> id;
};

// One tag as the walk reads it: `<name attributes>` or `</name attributes>`.
struct Tag {
    bool closing = false;
    std::wstring name; // upper case
    std::wstring attributes; // everything between the name and the `>`
    size_t start = 0; // position of the `<`
    size_t end = 0; // position after the `>`
};

// Reads the tags of a page in order, skipping comments. A tag's name is a run
// of word characters and `!`; a `<` that starts no such name, or has no `>`
// after it, is text.
class TagReader {
public:
    explicit TagReader(const std::wstring& html) : m_html(html) {}

    std::optional<Tag> Next()
    {
        for (size_t at = m_html.find(L'<', m_at); at != std::wstring::npos; at = m_html.find(L'<', at + 1)) {
            const size_t commentEnd = CommentEnd(m_html, at, m_commentUnclosedFrom);
            if (commentEnd != std::wstring::npos) {
                at = commentEnd - 1;
                continue;
            }
            if (auto tag = TagAt(at)) {
                m_at = tag->end;
                return tag;
            }
        }
        m_at = m_html.size();
        return std::nullopt;
    }

private:
    std::optional<Tag> TagAt(size_t at)
    {
        if (m_noCloseAfter <= at)
            return std::nullopt;
        const size_t close = m_html.find(L'>', at + 1);
        if (close == std::wstring::npos) {
            m_noCloseAfter = at; // no later `<` can be closed either
            return std::nullopt;
        }
        Tag tag;
        tag.start = at;
        size_t nameStart = at + 1;
        if (m_html[nameStart] == L'/') {
            tag.closing = true;
            ++nameStart;
        }
        size_t nameEnd = nameStart;
        while (nameEnd < close && (IsWord(m_html[nameEnd]) || m_html[nameEnd] == L'!'))
            ++nameEnd;
        if (nameEnd == nameStart)
            return std::nullopt;
        tag.name = Upper(m_html.substr(nameStart, nameEnd - nameStart));
        tag.attributes = m_html.substr(nameEnd, close - nameEnd);
        tag.end = close + 1;
        return tag;
    }

    const std::wstring& m_html;
    size_t m_at = 0;
    size_t m_commentUnclosedFrom = std::wstring::npos;
    size_t m_noCloseAfter = std::wstring::npos;
};

// The element and its enclosing ones, innermost first.
std::vector<ElementInfo> ChainFrom(const OpenElement& element, const std::vector<OpenElement>& open)
{
    std::vector<ElementInfo> chain{element.info};
    for (auto o = open.rbegin(); o != open.rend(); ++o)
        chain.push_back(o->info);
    return chain;
}

// Walks the opening and closing tags in order, keeping the stack of open
// elements. `onOpen`(element, enclosing, end) gets each opening tag: the
// element, the elements open around it (outermost first) and the position
// after the tag; it returns true to stop. `onClose`(tag, position of the
// closing tag) gets each closing tag. A closing tag closes the innermost open
// element of its name and every element opened inside it; the count of open
// elements by name spares a search of the stack for a name that is not open.
template <class OnOpen, class OnClose>
void WalkTags(const std::wstring& html, OnOpen onOpen, OnClose onClose)
{
    std::vector<OpenElement> open;
    std::map<std::wstring, size_t> openByName;
    TagReader reader(html);
    while (auto tag = reader.Next()) {
        if (tag->closing) {
            if (openByName[tag->name] > 0) {
                while (open.back().info.tag != tag->name) {
                    --openByName[open.back().info.tag];
                    open.pop_back();
                }
                --openByName[tag->name];
                open.pop_back();
            }
            onClose(tag->name, tag->start);
            continue;
        }
        OpenElement element{{tag->name, Attribute(tag->attributes, L"href")}, Attribute(tag->attributes, L"id")};
        const bool selfClosing = IsVoid(tag->name) || (!tag->attributes.empty() && tag->attributes.back() == L'/');
        if (onOpen(element, open, tag->end))
            return;
        if (!selfClosing) {
            ++openByName[tag->name];
            open.push_back(std::move(element));
        }
    }
}

// One script step at the comment opening at `at`:
// "<!--" blanks "standin:" blanks VERB blanks ARGUMENT blanks "-->", where
// VERB is a run of word characters and ARGUMENT a run of other than blanks.
// An argument running into the comment's end ("go x-->") stops at its last
// "-->". Returns the step and the position after the comment. `failedUpTo`
// is the end of the last argument run that ended no step: a later comment
// whose argument starts inside that run cannot end one either, so the run is
// not read again.
std::optional<std::pair<ScriptStep, size_t>> StepAt(const std::wstring& html, size_t at, size_t& failedUpTo)
{
    static constexpr std::wstring_view marker = L"standin:";
    size_t next = SkipBlanks(html, at + 4);
    if (html.compare(next, marker.size(), marker) != 0)
        return std::nullopt;
    const size_t verbStart = SkipBlanks(html, next + marker.size());
    size_t verbEnd = verbStart;
    while (verbEnd < html.size() && IsWord(html[verbEnd]))
        ++verbEnd;
    if (verbEnd == verbStart)
        return std::nullopt;
    const size_t argStart = SkipBlanks(html, verbEnd);
    if (argStart < failedUpTo)
        return std::nullopt;
    size_t argEnd = argStart;
    while (argEnd < html.size() && !IsBlank(html[argEnd]))
        ++argEnd;
    const std::wstring verb = html.substr(verbStart, verbEnd - verbStart);
    const size_t after = SkipBlanks(html, argEnd);
    if (html.compare(after, 3, L"-->") == 0)
        return std::pair{ScriptStep{verb, html.substr(argStart, argEnd - argStart)}, after + 3};
    if (argEnd - argStart >= 3) {
        const size_t last = html.rfind(L"-->", argEnd - 3);
        if (last != std::wstring::npos && last >= argStart)
            return std::pair{ScriptStep{verb, html.substr(argStart, last - argStart)}, last + 3};
    }
    failedUpTo = argEnd;
    return std::nullopt;
}

} // namespace

std::wstring Page::Text() const
{
    return VisibleText(m_html);
}

std::vector<ScriptStep> Page::Script() const
{
    std::vector<ScriptStep> steps;
    size_t failedUpTo = 0;
    for (size_t at = m_html.find(L"<!--"); at != std::wstring::npos;) {
        auto step = StepAt(m_html, at, failedUpTo);
        if (!step) {
            at = m_html.find(L"<!--", at + 1);
            continue;
        }
        steps.push_back(std::move(step->first));
        at = m_html.find(L"<!--", step->second);
    }
    return steps;
}

std::vector<ElementInfo> Page::ChainOf(const std::wstring& id) const
{
    std::vector<ElementInfo> found;
    WalkTags(
        m_html,
        [&](const OpenElement& element, const std::vector<OpenElement>& enclosing, size_t) {
            if (element.id && *element.id == id)
                found = ChainFrom(element, enclosing);
            return !found.empty();
        },
        [](const std::wstring&, size_t) {});
    return found;
}

std::vector<Link> Page::Links() const
{
    std::vector<Link> links;
    std::optional<size_t> textStart; // inside a link whose text is still being read
    WalkTags(
        m_html,
        [&](const OpenElement& element, const std::vector<OpenElement>& enclosing, size_t end) {
            if (element.info.tag == L"A" && element.info.href) {
                links.push_back({*element.info.href, {}, ChainFrom(element, enclosing)});
                textStart = end;
            }
            return false;
        },
        [&](const std::wstring& tag, size_t position) {
            if (tag == L"A" && textStart) {
                links.back().text = VisibleText(m_html.substr(*textStart, position - *textStart));
                textStart.reset();
            }
        });
    return links;
}

namespace {

// The length of the name of the character reference after the `&` at `at`
// (up to the `;`), or 0 when none is written there: `#` and 1 to 7 decimal
// digits, `#x` and 1 to 6 hexadecimal digits, or one of the names below.
size_t ReferenceLength(const std::wstring& text, size_t at)
{
    const size_t start = at + 1;
    const auto digitsThenSemicolon = [&](size_t from, size_t most, auto isDigit) -> size_t {
        size_t end = from;
        while (end < text.size() && end - from <= most && isDigit(text[end]))
            ++end;
        if (end == from || end - from > most || end >= text.size() || text[end] != L';')
            return 0;
        return end - start;
    };
    if (start < text.size() && text[start] == L'#') {
        if (start + 1 < text.size() && (text[start + 1] == L'x' || text[start + 1] == L'X'))
            return digitsThenSemicolon(start + 2, 6, [](wchar_t c) {
                return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
            });
        return digitsThenSemicolon(start + 1, 7, [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    }
    for (std::wstring_view name : {L"amp", L"lt", L"gt", L"quot", L"apos", L"nbsp"})
        if (text.compare(start, name.size(), name) == 0 && start + name.size() < text.size() && text[start + name.size()] == L';')
            return name.size();
    return 0;
}

} // namespace

std::wstring DecodeEntities(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    size_t copied = 0;
    for (size_t at = text.find(L'&'); at != std::wstring::npos; at = text.find(L'&', at + 1)) {
        const size_t length = ReferenceLength(text, at);
        if (length == 0)
            continue;
        out.append(text, copied, at - copied);
        const std::wstring name = text.substr(at + 1, length);
        const size_t end = at + length + 2; // after the `;`
        unsigned long code = 0;
        if (name == L"amp") code = L'&';
        else if (name == L"lt") code = L'<';
        else if (name == L"gt") code = L'>';
        else if (name == L"quot") code = L'"';
        else if (name == L"apos") code = L'\'';
        else if (name == L"nbsp") code = L' ';
        else if (name[1] == L'x' || name[1] == L'X') code = std::wcstoul(name.c_str() + 2, nullptr, 16);
        else code = std::wcstoul(name.c_str() + 1, nullptr, 10);
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.append(text, at, end - at); // no character: kept as written
        } else if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (code >> 10));
            out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<wchar_t>(code);
        }
        at = end - 1;
        copied = end;
    }
    out.append(text, copied, std::wstring::npos);
    return out;
}

std::wstring ResolveUrl(const std::wstring& base, const std::wstring& href)
{
    if (href.find(L"://") != std::wstring::npos)
        return href;
    const size_t hostStart = base.find(L"://");
    const size_t pathStart = hostStart == std::wstring::npos ? std::wstring::npos : base.find(L'/', hostStart + 3);
    const std::wstring origin = pathStart == std::wstring::npos ? base : base.substr(0, pathStart);
    if (!href.empty() && href[0] == L'/')
        return origin + href;
    const size_t lastSlash = base.rfind(L'/');
    if (pathStart == std::wstring::npos || lastSlash < pathStart)
        return origin + L"/" + href;
    return base.substr(0, lastSlash + 1) + href;
}

} // namespace standin
