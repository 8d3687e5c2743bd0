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

// A link of the page, as a person sees and clicks it.
struct Link {
    std::wstring href; // as written in the page (entities decoded), not yet resolved
    std::wstring text; // its visible text, blanks collapsed
    std::vector<ElementInfo> chain; // the link and its enclosing elements, innermost first
};

class Page {
public:
    explicit Page(std::wstring html) : m_html(std::move(html)) {}

    // The text between the tags, blanks collapsed, without comments, scripts or styles.
    std::wstring Text() const;
    std::vector<ScriptStep> Script() const;
    // The element with this id and its enclosing elements, innermost first; empty when there is none.
    std::vector<ElementInfo> ChainOf(const std::wstring& id) const;
    // Every <a> with an href, in page order.
    std::vector<Link> Links() const;

private:
    std::wstring m_html;
};

// Character references (&amp; &lt; &gt; &quot; &#39; &nbsp; &#N; &#xN;) replaced by their characters.
std::wstring DecodeEntities(const std::wstring& text);

// `href` resolved against the page address `base` (absolute, root-relative or relative).
std::wstring ResolveUrl(const std::wstring& base, const std::wstring& href);

} // namespace standin
