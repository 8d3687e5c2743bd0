#include "Page.h"

#include <algorithm>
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
        return m[1].str();
    return std::nullopt;
}

bool IsVoid(const std::wstring& tag)
{
    for (const wchar_t* v : {L"BR", L"IMG", L"META", L"INPUT", L"HR", L"LINK", L"!DOCTYPE"})
        if (tag == v)
            return true;
    return false;
}

} // namespace

std::wstring Page::Text() const
{
    static const std::wregex hidden(L"<!--[\\s\\S]*?-->|<(script|style|title)[\\s\\S]*?</\\1>", std::regex::icase);
    static const std::wregex tags(L"<[^>]*>");
    static const std::wregex blanks(L"\\s+");
    std::wstring text = std::regex_replace(m_html, hidden, L" ");
    text = std::regex_replace(text, tags, L" ");
    return Trim(std::regex_replace(text, blanks, L" "));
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
    // Opening and closing tags in order, keeping the stack of open elements.
    static const std::wregex tag(L"<!--[\\s\\S]*?-->|<(/?)([!\\w]+)([^>]*)>");
    struct Open {
        ElementInfo info;
        std::optional<std::wstring> id;
    };
    std::vector<Open> open;
    for (std::wsregex_iterator it(m_html.begin(), m_html.end(), tag), end; it != end; ++it) {
        if (!(*it)[2].matched)
            continue;
        const std::wstring name = Upper((*it)[2].str());
        const std::wstring attributes = (*it)[3].str();
        if ((*it)[1].length() > 0) {
            auto match = std::find_if(open.rbegin(), open.rend(), [&](const Open& o) { return o.info.tag == name; });
            if (match != open.rend())
                open.erase(std::next(match).base(), open.end());
            continue;
        }
        Open element{{name, Attribute(attributes, L"href")}, Attribute(attributes, L"id")};
        const bool found = element.id && *element.id == id;
        if (!IsVoid(name) && !(!attributes.empty() && attributes.back() == L'/'))
            open.push_back(element);
        if (found) {
            std::vector<ElementInfo> chain;
            if (IsVoid(name))
                chain.push_back(element.info);
            for (auto o = open.rbegin(); o != open.rend(); ++o)
                chain.push_back(o->info);
            return chain;
        }
    }
    return {};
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
