/*
 * Turns HTML text into a tree of HtmlNode objects and answers queries on that tree. Parser makes
 * one forward pass over the text, hanging each new node under the innermost open element on its
 * stack; entities are decoded on the way in and escaped again when markup is written out. Parents
 * own their children through shared_ptr, while parent links and the parser's stack are raw
 * pointers, so code that detaches nodes has to clear their parent. Tag and attribute names are
 * lowered while parsing, and later lookups compare them exactly.
 */
#include "HtmlDocument.h"

#include <algorithm>
#include <cwctype>

namespace {

// Deeper markup is attached flat: recursion over the tree stays bounded whatever the page.
constexpr size_t kMaxDepth = 200;

// Changes ASCII letters only, so the result does not depend on the locale.
std::wstring Lower(std::wstring s) {
    for (auto& c : s) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return s;
}

// The no-break space (0x00A0) is not a blank here, so text collapsing preserves it.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f'; }

bool IsNameStart(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool IsRawTextElement(const std::wstring& tag) {
    return tag == L"script" || tag == L"style" || tag == L"textarea" || tag == L"title";
}

// Tags that end an open <p>, as browsers close a paragraph before a block.
bool ClosesParagraph(const std::wstring& tag) {
    static const wchar_t* const kBlocks[] = {L"p", L"div", L"h1", L"h2", L"h3", L"h4", L"h5", L"h6",
                                             L"table", L"form", L"ul", L"ol", L"li"};
    for (const wchar_t* b : kBlocks) {
        if (tag == b) return true;
    }
    return false;
}

struct EntityName {
    const wchar_t* name;
    wchar_t value;
};
const EntityName kEntities[] = {{L"amp", L'&'},   {L"lt", L'<'},     {L"gt", L'>'},      {L"quot", L'"'},
                                {L"apos", L'\''}, {L"nbsp", 0x00A0}, {L"copy", 0x00A9}, {L"middot", 0x00B7},
                                {L"laquo", 0x00AB}, {L"raquo", 0x00BB}, {L"times", 0x00D7}, {L"hellip", 0x2026},
                                {L"mdash", 0x2014}, {L"ndash", 0x2013}};

// Works through m_s by moving m_pos forward. m_stack holds the open elements, with the root at
// index 0, where it stays for the whole run. Its raw pointers remain valid because each element is
// already owned by its parent's children when it is pushed. The string given to the constructor is
// held by reference and must outlive the parser.
class Parser {
public:
    explicit Parser(const std::wstring& s) : m_s(s) {}

    void Run(HtmlNode& root, HtmlDocument* doc) {
        m_doc = doc;
        m_stack.assign(1, &root);
        size_t n = m_s.size();
        while (m_pos < n) {
            // Each branch moves m_pos forward, which is what ends this loop. A '<' that opens
            // nothing known, as in "a < b" or "</3", falls through to Text.
            if (m_s[m_pos] == L'<' && m_pos + 1 < n) {
                wchar_t next = m_s[m_pos + 1];
                if (next == L'!') { SkipMarkupDeclaration(); continue; }
                if (next == L'?') { SkipUntil(L">"); continue; }
                if (next == L'/' && m_pos + 2 < n && IsNameStart(m_s[m_pos + 2])) { EndTag(); continue; }
                if (IsNameStart(next)) { StartTag(); continue; }
            }
            Text();
        }
    }

private:
    HtmlNode& Current() { return *m_stack.back(); }

    void AddText(const std::wstring& raw) {
        if (raw.empty()) return;
        HtmlNode& parent = Current();
        // Text split by a stray '<' is joined again: "a < b" is read as "a " and "< b" but ends up
        // in one text node.
        if (!parent.children.empty() && parent.children.back()->kind == HtmlNode::Kind::Text) {
            parent.children.back()->text += DecodeHtmlEntities(raw);
            return;
        }
        auto node = std::make_shared<HtmlNode>();
        node->kind = HtmlNode::Kind::Text;
        node->text = DecodeHtmlEntities(raw);
        parent.AppendChild(node);
    }

    void Text() {
        size_t start = m_pos;
        ++m_pos;  // a '<' that starts no tag is text
        while (m_pos < m_s.size() && m_s[m_pos] != L'<') ++m_pos;
        AddText(m_s.substr(start, m_pos - start));
    }

    void SkipUntil(const wchar_t* end) {
        size_t found = m_s.find(end, m_pos);
        m_pos = found == std::wstring::npos ? m_s.size() : found + wcslen(end);
    }

    void SkipMarkupDeclaration() {
        // A comment may contain '>', so it runs to "-->", while a doctype ends at the first '>'.
        // With no end found, the rest of the input is skipped.
        if (m_s.compare(m_pos, 4, L"<!--") == 0) {
            m_pos += 4;
            SkipUntil(L"-->");
        } else {
            SkipUntil(L">");
        }
    }

    std::wstring ReadName() {
        size_t start = m_pos;
        while (m_pos < m_s.size() && !IsBlank(m_s[m_pos]) && m_s[m_pos] != L'>' && m_s[m_pos] != L'/' &&
               m_s[m_pos] != L'=' && m_s[m_pos] != L'<')
            ++m_pos;
        return Lower(m_s.substr(start, m_pos - start));
    }

    void SkipBlanks() {
        while (m_pos < m_s.size() && IsBlank(m_s[m_pos])) ++m_pos;
    }

    // Reads one tag with its attributes, closes what it implicitly ends, attaches the node and
    // then decides whether it stays open for children. Raw text elements are consumed here up to
    // and including their end tag, so they are never put on the stack.
    void StartTag() {
        ++m_pos;  // '<'
        auto node = std::make_shared<HtmlNode>();
        node->tag = ReadName();
        bool selfClosing = false;
        while (m_pos < m_s.size()) {
            SkipBlanks();
            if (m_pos >= m_s.size()) break;
            wchar_t c = m_s[m_pos];
            if (c == L'>') { ++m_pos; break; }
            if (c == L'<') break;  // a tag cut short: the next tag starts here
            if (c == L'/') {
                ++m_pos;
                if (m_pos < m_s.size() && m_s[m_pos] == L'>') { selfClosing = true; ++m_pos; break; }
                continue;
            }
            std::wstring name = ReadName();
            // Only a stray '=' can give an empty name at this point. Stepping over it keeps the
            // loop moving.
            if (name.empty()) { ++m_pos; continue; }
            SkipBlanks();
            std::wstring value;
            if (m_pos < m_s.size() && m_s[m_pos] == L'=') {
                ++m_pos;
                SkipBlanks();
                if (m_pos < m_s.size() && (m_s[m_pos] == L'"' || m_s[m_pos] == L'\'')) {
                    wchar_t quote = m_s[m_pos++];
                    size_t end = m_s.find(quote, m_pos);
                    if (end == std::wstring::npos) end = m_s.size();
                    value = m_s.substr(m_pos, end - m_pos);
                    // An unclosed quote takes the rest of the input as the value; the min keeps
                    // m_pos from passing the end of the string.
                    m_pos = std::min(end + 1, m_s.size());
                } else {
                    // An unquoted value may contain slashes: <a href=/x/> gives "/x/", and the tag
                    // does not count as self-closing.
                    size_t start = m_pos;
                    while (m_pos < m_s.size() && !IsBlank(m_s[m_pos]) && m_s[m_pos] != L'>') ++m_pos;
                    value = m_s.substr(start, m_pos - start);
                }
            }
            // The first of several attributes with the same name wins. An attribute without '='
            // gets an empty value.
            if (!node->Attribute(name)) node->attributes.emplace_back(name, DecodeHtmlEntities(value));
        }
        const std::wstring tag = node->tag;
        // The paragraph must be closed before the list item below. For <li><p>x<li> the stack ends
        // in li, p: the new li first pops the p, which exposes the old li, and then pops that too,
        // so the two items become siblings.
        if (tag == L"p" || ClosesParagraph(tag)) {
            if (m_stack.size() > 1 && Current().tag == L"p") m_stack.pop_back();
        }
        if (tag == L"li" && m_stack.size() > 1 && Current().tag == L"li") m_stack.pop_back();
        // The raw pointer stays valid after node goes out of scope, since the parent's children
        // hold a reference.
        HtmlNode* added = node.get();
        Current().AppendChild(node);
        if (IsRawTextElement(tag) && !selfClosing) {
            // Markup inside these elements is plain text, so only their own end tag, in upper or
            // lower case, stops the search. A "</b>" in a script is stepped over, and a missing
            // end tag takes in the rest of the input.
            std::wstring closing = L"</" + tag;
            size_t end = m_pos;
            for (;;) {
                end = m_s.find(L"</", end);
                if (end == std::wstring::npos) break;
                if (Lower(m_s.substr(end, closing.size())) == closing) break;
                end += 2;
            }
            if (end == std::wstring::npos) end = m_s.size();
            std::wstring raw = m_s.substr(m_pos, end - m_pos);
            m_pos = end;
            SkipUntil(L">");
            // Script and style text is kept undecoded, and OuterHtml writes it back unescaped to
            // match. Fragments are parsed with a null m_doc, so their scripts stay in the tree but
            // are not collected for running.
            if (tag == L"script" || tag == L"style") {
                auto text = std::make_shared<HtmlNode>();
                text->kind = HtmlNode::Kind::Text;
                text->text = raw;
                added->AppendChild(text);
                if (tag == L"script" && m_doc && !added->Attribute(L"src")) m_doc->scripts.push_back(raw);
            } else {
                auto text = std::make_shared<HtmlNode>();
                text->kind = HtmlNode::Kind::Text;
                text->text = DecodeHtmlEntities(raw);
                added->AppendChild(text);
                if (tag == L"title" && m_doc && m_doc->title.empty()) {
                    std::wstring t = NodeInnerText(*added);
                    m_doc->title = t;
                }
            }
            return;
        }
        // At the depth limit the element is attached but not opened, so what follows becomes its
        // sibling. The root counts as one of the 200 entries, which leaves 199 open elements below
        // it.
        if (!selfClosing && !IsVoidHtmlElement(tag) && m_stack.size() < kMaxDepth) m_stack.push_back(added);
    }

    void EndTag() {
        m_pos += 2;
        std::wstring tag = ReadName();
        SkipUntil(L">");
        // Searches from the innermost element outwards and stops before the root. In <b><i>x</b>
        // the match is at index 1, and cutting the stack to size 1 closes both i and b. An end tag
        // that matches nothing is ignored.
        for (size_t i = m_stack.size(); i-- > 1;) {
            if (m_stack[i]->tag == tag) {
                m_stack.resize(i);
                return;
            }
        }
    }

    const std::wstring& m_s;
    size_t m_pos = 0;
    std::vector<HtmlNode*> m_stack;
    HtmlDocument* m_doc = nullptr;
};

// lastBlank is carried from one text node to the next, so "a " followed by " b" in another element
// gives "a b" with one space.
void CollapseInto(std::wstring& out, const std::wstring& text, bool& lastBlank) {
    for (wchar_t c : text) {
        if (IsBlank(c)) {
            if (!lastBlank) out += L' ';
            lastBlank = true;
        } else {
            out += c;
            lastBlank = false;
        }
    }
}

bool IsBlockTag(const std::wstring& tag) {
    return tag == L"p" || tag == L"div" || tag == L"h1" || tag == L"h2" || tag == L"h3" || tag == L"h4" ||
           tag == L"tr" || tag == L"li" || tag == L"form" || tag == L"table";
}

// Adds a line break before and after a block, but only if there is output that doesn't already end
// in one. Nested blocks thus share a break: <div><p>a</p></div><p>b</p> gives "a\nb\n", and
// NodeInnerText trims the end. Each <br> adds its own break. Setting lastBlank after a break drops
// blanks at the start of the next line.
void InnerText(const HtmlNode& node, std::wstring& out, bool& lastBlank) {
    for (const auto& child : node.children) {
        if (child->kind == HtmlNode::Kind::Text) {
            CollapseInto(out, child->text, lastBlank);
            continue;
        }
        const std::wstring& tag = child->tag;
        if (tag == L"script" || tag == L"style" || tag == L"head") continue;
        if (tag == L"br") {
            while (!out.empty() && out.back() == L' ') out.pop_back();
            out += L'\n';
            lastBlank = true;
            continue;
        }
        bool block = IsBlockTag(tag);
        if (block && !out.empty() && out.back() != L'\n') {
            while (!out.empty() && out.back() == L' ') out.pop_back();
            out += L'\n';
            lastBlank = true;
        }
        InnerText(*child, out, lastBlank);
        if (block && !out.empty() && out.back() != L'\n') {
            while (!out.empty() && out.back() == L' ') out.pop_back();
            out += L'\n';
            lastBlank = true;
        }
    }
}

// Attribute values are written in double quotes, which EscapeHtml escapes; it leaves apostrophes
// alone. Void elements get no end tag.
void OuterHtml(const HtmlNode& node, std::wstring& out) {
    if (node.kind == HtmlNode::Kind::Text) {
        if (node.parent && (node.parent->tag == L"script" || node.parent->tag == L"style"))
            out += node.text;
        else
            out += EscapeHtml(node.text);
        return;
    }
    out += L"<" + node.tag;
    for (const auto& a : node.attributes) out += L" " + a.first + L"=\"" + EscapeHtml(a.second) + L"\"";
    out += L">";
    if (IsVoidHtmlElement(node.tag)) return;
    for (const auto& c : node.children) OuterHtml(*c, out);
    out += L"</" + node.tag + L">";
}

}  // namespace

// The pointer leads into the attributes vector, so adding or removing attributes can invalidate
// it. Names are compared as given: pass them in lower case.
const std::wstring* HtmlNode::Attribute(const std::wstring& name) const {
    for (const auto& a : attributes) {
        if (a.first == name) return &a.second;
    }
    return nullptr;
}

std::wstring HtmlNode::AttributeOr(const std::wstring& name, const std::wstring& fallback) const {
    const std::wstring* v = Attribute(name);
    return v ? *v : fallback;
}

void HtmlNode::SetAttribute(const std::wstring& name, const std::wstring& value) {
    for (auto& a : attributes) {
        if (a.first == name) { a.second = value; return; }
    }
    attributes.emplace_back(name, value);
}

void HtmlNode::RemoveAttribute(const std::wstring& name) {
    attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                                    [&](const auto& a) { return a.first == name; }),
                     attributes.end());
}

// Doesn't remove the child from an earlier parent's list; the caller has to do that first. The
// child must not be null.
void HtmlNode::AppendChild(std::shared_ptr<HtmlNode> child) {
    child->parent = this;
    children.push_back(std::move(child));
}

void HtmlNode::RemoveChildren() {
    // A removed child can live on through another shared_ptr, and its parent link would dangle
    // once this node is gone.
    for (auto& c : children) c->parent = nullptr;
    children.clear();
}

// These elements have no content. If the parser opened a <br>, the rest of the page would become
// its children.
bool IsVoidHtmlElement(const std::wstring& tag) {
    return tag == L"br" || tag == L"img" || tag == L"input" || tag == L"meta" || tag == L"link" ||
           tag == L"hr" || tag == L"area" || tag == L"base" || tag == L"col" || tag == L"embed" ||
           tag == L"param" || tag == L"source" || tag == L"wbr";
}

HtmlDocument ParseHtml(const std::wstring& html) {
    HtmlDocument doc;
    doc.root = std::make_shared<HtmlNode>();
    doc.root->tag = L"#document";
    // The root lives on the heap, so the parent links to it stay valid when doc is returned.
    Parser(html).Run(*doc.root, &doc);
    return doc;
}

std::vector<std::shared_ptr<HtmlNode>> ParseHtmlFragment(const std::wstring& html) {
    HtmlNode holder;
    holder.tag = L"#fragment";
    Parser(html).Run(holder, nullptr);
    // The holder is a local that dies on return, so the links to it are cleared before the nodes
    // are handed out.
    for (auto& c : holder.children) c->parent = nullptr;
    return std::move(holder.children);
}

// Makes a single pass, so decoded output is not decoded again: "&amp;lt;" becomes "&lt;". Named
// references are case-sensitive.
std::wstring DecodeHtmlEntities(const std::wstring& text) {
    if (text.find(L'&') == std::wstring::npos) return text;
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'&') { out += text[i]; continue; }
        size_t semi = text.find(L';', i + 1);
        // Allows up to nine characters between '&' and ';', enough for "#x10FFFF". A plain '&' in
        // running text is thus kept without treating a distant semicolon as its end.
        if (semi == std::wstring::npos || semi - i > 10) { out += L'&'; continue; }
        std::wstring name = text.substr(i + 1, semi - i - 1);
        bool done = false;
        if (name.size() >= 2 && name[0] == L'#') {
            unsigned long code = 0;
            bool hex = name[1] == L'x' || name[1] == L'X';
            size_t k = hex ? 2 : 1;
            bool ok = k < name.size();
            for (; k < name.size() && ok; ++k) {
                wchar_t c = name[k];
                int d = -1;
                if (c >= L'0' && c <= L'9') d = c - L'0';
                else if (hex && c >= L'a' && c <= L'f') d = c - L'a' + 10;
                else if (hex && c >= L'A' && c <= L'F') d = c - L'A' + 10;
                if (d < 0) ok = false;
                else code = code * (hex ? 16 : 10) + d;
                // Checked after each digit, which also keeps code from overflowing on long
                // numbers.
                if (code > 0x10FFFF) ok = false;
            }
            if (ok && code != 0) {
                if (code >= 0x10000) {
                    // Code points above 0xFFFF need two UTF-16 units: 0x1F600 less 0x10000 is
                    // 0xF600, which gives 0xD83D and 0xDE00.
                    code -= 0x10000;
                    out += static_cast<wchar_t>(0xD800 + (code >> 10));
                    out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
                } else {
                    out += static_cast<wchar_t>(code);
                }
                done = true;
            }
        } else {
            for (const auto& e : kEntities) {
                if (name == e.name) { out += e.value; done = true; break; }
            }
        }
        // Jumps to the semicolon, which the loop's ++i then passes. Otherwise only the '&' is
        // written and the characters after it are copied as ordinary text.
        if (done) i = semi;
        else out += L'&';
    }
    return out;
}

std::wstring EscapeHtml(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::wstring NodeInnerText(const HtmlNode& node) {
    std::wstring out;
    // Starting as if after a blank drops leading blanks.
    bool lastBlank = true;
    if (node.kind == HtmlNode::Kind::Text) {
        CollapseInto(out, node.text, lastBlank);
    } else {
        InnerText(node, out, lastBlank);
    }
    while (!out.empty() && (out.back() == L' ' || out.back() == L'\n')) out.pop_back();
    size_t start = 0;
    while (start < out.size() && (out[start] == L' ' || out[start] == L'\n')) ++start;
    return out.substr(start);
}

std::wstring NodeInnerHtml(const HtmlNode& node) {
    std::wstring out;
    for (const auto& c : node.children) OuterHtml(*c, out);
    return out;
}

HtmlNode* FindElementById(HtmlNode& root, const std::wstring& id) {
    HtmlNode* found = nullptr;
    // ForEachNode can't be stopped early, so the found test preserves the first match while the
    // walk runs on. The root itself is not examined.
    ForEachNode(root, [&](HtmlNode& n) {
        if (!found && n.kind == HtmlNode::Kind::Element) {
            const std::wstring* v = n.Attribute(L"id");
            if (v && *v == id) found = &n;
        }
    });
    return found;
}

HtmlNode* FindAncestor(HtmlNode& node, const wchar_t* tag) {
    // Starts at the parent, so the node itself is never returned, even if its tag matches.
    for (HtmlNode* p = node.parent; p; p = p->parent) {
        if (p->kind == HtmlNode::Kind::Element && p->tag == tag) return p;
    }
    return nullptr;
}
