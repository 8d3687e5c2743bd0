#include "Page.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <regex>

namespace standin {

namespace {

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

std::optional<std::wstring> Attribute(const std::wstring& attributes, const wchar_t* name)
{
    const std::wregex pattern(std::wstring(L"(?:^|\\s)") + name + L"\\s*=\\s*\"([^\"]*)\"", std::regex::icase);
    std::wsmatch m;
    if (std::regex_search(attributes, m, pattern))
        return DecodeEntities(m[1].str());
    return std::nullopt;
}

bool IsVoid(const std::wstring& tag)
{
    for (const wchar_t* v : {L"BR", L"IMG", L"META", L"INPUT", L"HR", L"LINK", L"!DOCTYPE"})
        if (tag == v)
            return true;
    return false;
}

// The text between tags, blanks collapsed, character references decoded.
std::wstring VisibleText(const std::wstring& html)
{
    static const std::wregex hidden(L"<!--[\\s\\S]*?-->|<(script|style|title)[\\s\\S]*?</\\1>", std::regex::icase);
    static const std::wregex tags(L"<[^>]*>");
    static const std::wregex blanks(L"\\s+");
    std::wstring text = std::regex_replace(html, hidden, L" ");
    text = std::regex_replace(text, tags, L" ");
    return Trim(DecodeEntities(std::regex_replace(text, blanks, L" ")));
}

struct OpenElement {
    ElementInfo info;
    std::optional<std::wstring> id;
};

// Walks the opening and closing tags in order, keeping the stack of open
// elements. `onOpen`(element, chain, end) gets each opening tag: the element, it
// and its enclosing ones innermost first, and the position after the tag; it
// returns true to stop. `onClose`(tag, position of the closing tag) gets each
// closing tag.
template <class OnOpen, class OnClose>
void WalkTags(const std::wstring& html, OnOpen onOpen, OnClose onClose)
{
    static const std::wregex tag(L"<!--[\\s\\S]*?-->|<(/?)([!\\w]+)([^>]*)>");
    std::vector<OpenElement> open;
    for (std::wsregex_iterator it(html.begin(), html.end(), tag), end; it != end; ++it) {
        if (!(*it)[2].matched)
            continue;
        const std::wstring name = Upper((*it)[2].str());
        const std::wstring attributes = (*it)[3].str();
        if ((*it)[1].length() > 0) {
            auto match = std::find_if(open.rbegin(), open.rend(), [&](const OpenElement& o) { return o.info.tag == name; });
            if (match != open.rend())
                open.erase(std::next(match).base(), open.end());
            onClose(name, static_cast<size_t>(it->position()));
            continue;
        }
        OpenElement element{{name, Attribute(attributes, L"href")}, Attribute(attributes, L"id")};
        std::vector<ElementInfo> chain{element.info};
        for (auto o = open.rbegin(); o != open.rend(); ++o)
            chain.push_back(o->info);
        if (!IsVoid(name) && !(!attributes.empty() && attributes.back() == L'/'))
            open.push_back(element);
        if (onOpen(element, std::move(chain), static_cast<size_t>(it->position() + it->length())))
            return;
    }
}

} // namespace

std::wstring Page::Text() const
{
    return VisibleText(m_html);
}

std::vector<ScriptStep> Page::Script() const
{
    static const std::wregex step(L"<!--\\s*standin:\\s*(\\w+)\\s*([^\\s]*)\\s*-->");
    std::vector<ScriptStep> steps;
    for (std::wsregex_iterator it(m_html.begin(), m_html.end(), step), end; it != end; ++it)
        steps.push_back({(*it)[1].str(), (*it)[2].str()});
    return steps;
}

std::vector<ElementInfo> Page::ChainOf(const std::wstring& id) const
{
    std::vector<ElementInfo> found;
    WalkTags(
        m_html,
        [&](const OpenElement& element, std::vector<ElementInfo> chain, size_t) {
            if (element.id && *element.id == id)
                found = std::move(chain);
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
        [&](const OpenElement& element, std::vector<ElementInfo> chain, size_t end) {
            if (element.info.tag == L"A" && element.info.href) {
                links.push_back({*element.info.href, {}, std::move(chain)});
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

std::wstring DecodeEntities(const std::wstring& text)
{
    static const std::wregex reference(L"&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|amp|lt|gt|quot|apos|nbsp|#39);");
    std::wstring out;
    auto last = text.cbegin();
    for (std::wsregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it) {
        out.append(last, (*it)[0].first);
        last = (*it)[0].second;
        const std::wstring name = (*it)[1].str();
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
            out += (*it)[0].str(); // no character: kept as written
        } else if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (code >> 10));
            out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<wchar_t>(code);
        }
    }
    out.append(last, text.cend());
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
