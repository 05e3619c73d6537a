#include <gtest/gtest.h>

#include "HtmlDocument.h"
#include "PageText.h"

namespace {

struct ResolveCase {
    const wchar_t* base;
    const wchar_t* href;
    const wchar_t* expected;
};

TEST(ResolveUrl, FollowsBrowserRulesForRelativeLinks) {
    // The last path segment of the base is dropped before joining: from /a/b/page, "../up" leaves
    // /a/b/, climbs to /a/ and gives /a/up. Climbing past the root stops there, as
    // "../../../../top" shows. A bare query replaces the old one, while a bare fragment keeps it.
    const ResolveCase cases[] = {
        {L"http://h:1/a/b/page?x=1", L"other", L"http://h:1/a/b/other"},
        {L"http://h:1/a/b/page?x=1", L"/root?y=2", L"http://h:1/root?y=2"},
        {L"http://h:1/a/b/page?x=1", L"../up", L"http://h:1/a/up"},
        {L"http://h:1/a/b/page?x=1", L"../../../../top", L"http://h:1/top"},
        {L"http://h:1/a/b/page?x=1", L"./here/", L"http://h:1/a/b/here/"},
        {L"http://h:1/a/b/page?x=1", L"?q=3", L"http://h:1/a/b/page?q=3"},
        {L"http://h:1/a/b/page?x=1", L"#frag", L"http://h:1/a/b/page?x=1#frag"},
        {L"http://h:1/a/b/page?x=1", L"//other.host/p", L"http://other.host/p"},
        {L"http://h:1/a/b/page?x=1", L"https://x.y/z", L"https://x.y/z"},
        {L"http://h:1/a/b/page?x=1", L"  spaced  ", L"http://h:1/a/b/spaced"},
        {L"http://h:1", L"rel", L"http://h:1/rel"},
        {L"http://h:1/dir/", L"..", L"http://h:1/"},
        {L"about:blank", L"javascript:void(0)", L"javascript:void(0)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveUrl(c.base, c.href), c.expected) << c.base << L" + " << c.href;
}

TEST(SplitUrl, GivesTheLocationPieces) {
    UrlPieces p = SplitUrl(L"http://user@example.com:8080/a/b?x=1&y=2#top");
    EXPECT_EQ(p.protocol, L"http:");
    EXPECT_EQ(p.host, L"example.com:8080");
    // The user part before the @ appears in neither host nor hostname; only host carries the port.
    EXPECT_EQ(p.hostname, L"example.com");
    EXPECT_EQ(p.port, L"8080");
    EXPECT_EQ(p.pathname, L"/a/b");
    EXPECT_EQ(p.search, L"?x=1&y=2");
    EXPECT_EQ(p.hash, L"#top");
    // An address without a path still reports the root path.
    EXPECT_EQ(SplitUrl(L"http://h").pathname, L"/");
}

TEST(FormUrlEncode, EncodesUtf8WithPlusForSpaces) {
    EXPECT_EQ(FormUrlEncode(L"a b&c=d"), "a+b%26c%3Dd");
    // One character becomes three escapes because the UTF-8 bytes are encoded, not the UTF-16
    // unit.
    EXPECT_EQ(FormUrlEncode(L"中"), "%E4%B8%AD");
    EXPECT_EQ(FormUrlEncode(L"A-z_0.9*"), "A-z_0.9*");
}

TEST(DecodePageBytes, UsesDeclaredCharsetThenMetaThenUtf8ThenSystemCodePage) {
    // These two bytes are not valid UTF-8: D6 opens a two-byte sequence, but D0 is no continuation
    // byte. The case without a content type relies on that to get past the UTF-8 step.
    const std::string gbk = "\xD6\xD0";        // 中 in GBK
    const std::string utf8 = "\xE4\xB8\xAD";   // 中 in UTF-8
    EXPECT_EQ(DecodePageBytes(gbk, "text/html; charset=GBK"), L"中");
    EXPECT_EQ(DecodePageBytes(utf8, "text/html; charset=\"utf-8\""), L"中");
    std::wstring meta = DecodePageBytes("<meta charset=gb2312>" + gbk, "text/html");
    // The decoded text still begins with the meta tag, so only its last character is compared.
    EXPECT_EQ(meta.substr(meta.size() - 1), L"中");
    EXPECT_EQ(DecodePageBytes(utf8, "text/html"), L"中");
    EXPECT_EQ(DecodePageBytes(gbk, ""), L"中");  // not UTF-8: the system code page (936 here)
    EXPECT_EQ(DecodePageBytes("\xEF\xBB\xBF" + utf8, "text/html; charset=gbk"), L"中");  // a BOM wins
    EXPECT_EQ(CharsetFromContentType("text/html;Charset=UTF-8"), "utf-8");
}

// A code point above FFFF must become a surrogate pair: 1F600 less 10000 is F600, whose upper bits
// give D83D and lower ten bits DE00. Unknown names, bad digits, numbers beyond Unicode and
// references without a semicolon stay as written.
TEST(DecodeHtmlEntities, DecodesKnownReferencesAndKeepsBrokenOnes) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"a &amp; b", L"a & b"},
        {L"&lt;&gt;&quot;&apos;", L"<>\"'"},
        {L"&#20013;&#x6587;", L"中文"},
        {L"&#x1F600;", L"\xD83D\xDE00"},
        {L"&bogus; &#xZZ; & alone &#;", L"&bogus; &#xZZ; & alone &#;"},
        {L"&#99999999999;", L"&#99999999999;"},
        {L"no semicolon &amp", L"no semicolon &amp"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeHtmlEntities(c.in), c.out) << c.in;
}

TEST(ParseHtml, ReadsTitleScriptsElementsAndText) {
    HtmlDocument doc = ParseHtml(
        L"<!DOCTYPE html><html><head><title> 登录  页 </title><script>var a = '<p>';</script></head>"
        L"<body><h1 id=t>标题</h1><p>one<br>two</p><input id='u' value=\"x&amp;y\" disabled>"
        L"<a href=/x target=_blank>链接</a><script src='ext.js'></script></body></html>");
    EXPECT_EQ(doc.title, L"登录 页");
    // Only the inline script is collected; the one with a src attribute adds no entry.
    ASSERT_EQ(doc.scripts.size(), 1u);
    EXPECT_EQ(doc.scripts[0], L"var a = '<p>';");
    HtmlNode* input = FindElementById(*doc.root, L"u");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->tag, L"input");
    EXPECT_EQ(input->AttributeOr(L"value"), L"x&y");
    // An attribute without a value must still be found, so presence is tested by pointer and not
    // by text.
    EXPECT_NE(input->Attribute(L"disabled"), nullptr);
    // Title and script text stay out of the inner text, and both br and block boundaries become
    // single line breaks.
    EXPECT_EQ(NodeInnerText(*doc.root), L"标题\none\ntwo\n链接");
}

TEST(ParseHtml, SurvivesMalformedMarkup) {
    const wchar_t* const inputs[] = {
        L"",
        L"<",
        L"<<<>>>",
        L"<div",
        L"<div id=\"open",
        L"</p></div></nothing>",
        L"<!-- never closed",
        L"<script>unterminated",
        L"<a href=x><b><i>deep",
        L"<p>a<p>b<div>c</p>",
        L"<input id=i value=ok <table><tr><td>cell",
        L"<textarea>a<b>c</textarea>x",
        L"&#x110000; &#0;",
    };
    for (const wchar_t* in : inputs) {
        HtmlDocument doc = ParseHtml(in);
        ASSERT_TRUE(doc.root) << in;
        // The results are dropped on purpose: these calls only have to return on whatever tree the
        // broken markup produced.
        NodeInnerText(*doc.root);
        NodeInnerHtml(*doc.root);
    }
    HtmlDocument broken = ParseHtml(L"<input id=i value=ok <table><tr><td>cell");
    HtmlNode* i = FindElementById(*broken.root, L"i");
    ASSERT_NE(i, nullptr);
    // The unquoted value ends at the space, so the unclosed tag running into the table markup does
    // not spoil it.
    EXPECT_EQ(i->AttributeOr(L"value"), L"ok");
}

TEST(ParseHtml, FlattensNestingBeyondTheDepthLimit) {
    std::wstring deep;
    for (int i = 0; i < 100000; ++i) deep += L"<div>";
    deep += L"<span id=bottom>end</span>";
    HtmlDocument doc = ParseHtml(deep);
    HtmlNode* bottom = FindElementById(*doc.root, L"bottom");
    ASSERT_NE(bottom, nullptr);
    int depth = 0;
    // Counts the node itself and all its ancestors; without flattening this would exceed 100000.
    for (HtmlNode* p = bottom; p; p = p->parent) ++depth;
    EXPECT_LT(depth, 300);
}

TEST(ParseHtmlFragment, GivesChildrenForInnerHtml) {
    auto nodes = ParseHtmlFragment(L"<b>粗</b> text <i>it");
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->tag, L"b");
    HtmlNode holder;
    for (auto& n : nodes) holder.AppendChild(n);
    // The holder's own tag is not written, and the i element left open in the input comes back
    // closed.
    EXPECT_EQ(NodeInnerHtml(holder), L"<b>粗</b> text <i>it</i>");
}

}  // namespace
