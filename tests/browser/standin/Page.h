// What the stand-in browser reads from a loaded page: its visible text, the
// script of player actions carried in comments, and elements by id.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace standin {

// One script step: "<!-- standin: VERB ARGUMENT -->".
struct ScriptStep {
    std::wstring verb;
    std::wstring argument;
};

// An element as the document's event object shows it.
struct ElementInfo {
    std::wstring tag; // upper case, as the document reports it ("A", "SPAN")
    std::optional<std::wstring> href;
};

class Page {
public:
    explicit Page(std::wstring html) : m_html(std::move(html)) {}

    // The text between the tags, blanks collapsed, without comments, scripts or styles.
    std::wstring Text() const;
    std::vector<ScriptStep> Script() const;
    // The element with this id and its enclosing elements, innermost first; empty when there is none.
    std::vector<ElementInfo> ChainOf(const std::wstring& id) const;

private:
    std::wstring m_html;
};

// `href` resolved against the page address `base` (absolute, root-relative or relative).
std::wstring ResolveUrl(const std::wstring& base, const std::wstring& href);

} // namespace standin
