// The page model of the browser stand-in: a forgiving HTML parser that turns any text into a
// tree of elements and text nodes, and the small queries the page code needs. It knows the
// handful of tags the stand-in renders and treats every other tag as a plain container; it
// never rejects input, it never runs scripts, and it does not follow the full HTML parsing rules
// (no implied table or list structure, no foster parenting).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HtmlNode {
    enum class Kind { Element, Text };

    Kind kind = Kind::Element;
    std::wstring tag;   // lower case, elements only
    std::wstring text;  // text nodes only, entities already decoded
    std::vector<std::pair<std::wstring, std::wstring>> attributes;  // names lower case
    std::vector<std::shared_ptr<HtmlNode>> children;
    HtmlNode* parent = nullptr;

    bool IsElement(const wchar_t* name) const { return kind == Kind::Element && tag == name; }
    // Null when the attribute is absent.
    const std::wstring* Attribute(const std::wstring& name) const;
    std::wstring AttributeOr(const std::wstring& name, const std::wstring& fallback = std::wstring()) const;
    void SetAttribute(const std::wstring& name, const std::wstring& value);
    void RemoveAttribute(const std::wstring& name);
    void AppendChild(std::shared_ptr<HtmlNode> child);
    void RemoveChildren();
};

struct HtmlDocument {
    std::shared_ptr<HtmlNode> root;  // an element with the tag "#document"
    std::wstring title;              // text of the first <title>, blanks collapsed
    std::vector<std::wstring> scripts;  // inline <script> texts in document order
};

// Parses a whole page. Unclosed and stray tags, broken attributes and unterminated comments are
// accepted; nesting deeper than an internal limit is flattened.
HtmlDocument ParseHtml(const std::wstring& html);

// Parses markup meant to become the children of an element (innerHTML); scripts in it are
// dropped, as browsers do for inserted markup.
std::vector<std::shared_ptr<HtmlNode>> ParseHtmlFragment(const std::wstring& html);

// Replaces the character references (&amp; &#20013; &#x4E2D; ...) of text; unknown or broken
// references stay as they are.
std::wstring DecodeHtmlEntities(const std::wstring& text);

// Escapes text for markup (& < > ").
std::wstring EscapeHtml(const std::wstring& text);

// The text of a subtree as innerText would give it: blanks collapsed, <br> and block ends as
// line breaks, scripts and styles left out.
std::wstring NodeInnerText(const HtmlNode& node);

// The markup of a node's children (innerHTML).
std::wstring NodeInnerHtml(const HtmlNode& node);

// First element in document order whose id equals id exactly; null when none.
HtmlNode* FindElementById(HtmlNode& root, const std::wstring& id);

// Nearest ancestor with the given tag, or null.
HtmlNode* FindAncestor(HtmlNode& node, const wchar_t* tag);

// Calls visit(node) for every node below root in document order.
template <typename Visit>
void ForEachNode(HtmlNode& root, Visit&& visit) {
    for (size_t i = 0; i < root.children.size(); ++i) {
        std::shared_ptr<HtmlNode> keep = root.children[i];
        visit(*keep);
        ForEachNode(*keep, visit);
    }
}

bool IsVoidHtmlElement(const std::wstring& tag);
