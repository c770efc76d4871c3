/*
 * Checks how HTML is turned into a flat list of headings, texts and links, and how link addresses
 * are resolved against the page's own. The two belong together: a link whose address resolves to
 * an empty string keeps its words in the text but is no longer a link. Link ranges count UTF-16
 * units in the finished text, after spaces are collapsed and bullets added.
 */
#include "ui/WebPageText.h"

#include <gtest/gtest.h>

namespace ui {
// Readable items in failure messages.
void PrintTo(const WebPageItem& item, std::ostream* out) {
    *out << "{" << int(item.kind) << ", \"" << item.text << "\", \"" << item.href << "\"";
    // Each link is printed as start+length and its address, so a range of {1, 2} reads as 1+2.
    for (const auto& link : item.links)
        *out << ", [" << link.range.location << "+" << link.range.length << " " << link.href << "]";
    *out << "}";
}
}  // namespace ui

using ui::WebPageItem;
using ui::WebPageText;
using K = WebPageItem::Kind;

TEST(WebPageTextTest, LinksAreMadeAbsoluteAgainstThePage) {
    // The page has a port, two directories, a query and a fragment, so each case shows which parts
    // survive. Four steps up from /help/faq/ stop at the root, and "?y=2" keeps index.html but
    // replaces the query.
    const std::string page = "http://127.0.0.1:8080/help/faq/index.html?x=1#top";
    struct Case {
        const char* href;
        std::string expected;
    } cases[] = {
        {"next.html", "http://127.0.0.1:8080/help/faq/next.html"},
        {"./next.html", "http://127.0.0.1:8080/help/faq/next.html"},
        {"../up.html", "http://127.0.0.1:8080/help/up.html"},
        {"../../../../top.html", "http://127.0.0.1:8080/top.html"},
        {"/root", "http://127.0.0.1:8080/root"},
        {"?y=2", "http://127.0.0.1:8080/help/faq/index.html?y=2"},
        {"//other.example/p", "http://other.example/p"},
        {"https://other.example/p", "https://other.example/p"},
        {"  tjob:resume ", "tjob:resume"},
        {"tel:10086", "tel:10086"},
        {"JavaScript:alert(1)", ""},
        {"#section", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WebPageText::resolve(c.href, page), c.expected) << c.href;
    // An address without a path counts as the root, so a slash is put in between.
    EXPECT_EQ(WebPageText::resolve("a", "http://h"), "http://h/a");
    EXPECT_EQ(WebPageText::resolve("a", "about:blank"), "") << "nothing to resolve against";
}

TEST(WebPageTextTest, ReadsTextAndLinksWithoutScriptsStylesOrPictures) {
    // Each piece tests one rule: br splits a block into two items, cells of a row are joined by a
    // space, a button's words are read but an input's value is not, and an empty list item or link
    // leaves nothing.
    const std::string html =
        "<html><head><title>T</title><style>.a{}</style></head><body>"
        "<script>var hidden = 1;</script><h1> 标题 </h1>"
        "<div>一段   文字<br>第二行 <b>粗体</b><img src=x.png alt=pic></div>"
        "<p>看<a href=\"/a\">链接</a>之后</p>"
        "<ul><li>甲</li><li><a href=\"javascript:void(0)\">假链接</a></li><li></li></ul>"
        "<table><tr><td>格1</td><td>格2</td></tr></table>"
        "<form><input value=\"不显示\"><button>按钮</button></form>"
        "<a href=\"/empty\"> </a>";
    EXPECT_EQ(WebPageText::read(html, "http://h/p"),
              (std::vector<WebPageItem>{{K::Heading, "标题", ""},
                                        {K::Text, "一段 文字", ""},
                                        {K::Text, "第二行 粗体", ""},
                                        {K::Text, "看链接之后", "", {{{1, 2}, "http://h/a"}}},
                                        {K::Text, "• 甲", ""},
                                        {K::Text, "• 假链接", ""},
                                        {K::Text, "格1 格2", ""},
                                        {K::Text, "按钮", ""}}));
    EXPECT_TRUE(WebPageText::read("", "http://h/").empty());
    // Text outside any element still becomes an item.
    EXPECT_EQ(WebPageText::read("plain words", "http://h/"), (std::vector<WebPageItem>{{K::Text, "plain words", ""}}));
}

// A link is part of its sentence: its words stay in the paragraph's text, at their place.
TEST(WebPageTextTest, LinksFlowInTheTextAroundThem) {
    // In the first case 24 units precede the number, the space before it included, and the number
    // has 12. The emoji takes two units, so the link after it starts at 2; in the mixed list item
    // the bullet and its space push the link to 3. A block holding only a link becomes a Link
    // item, without a bullet even in a list.
    const struct {
        const char* html;
        std::vector<WebPageItem> items;
    } cases[] = {
        {"<p>工作日 9:00 至 18:00 拨打客服电话 <a href=\"tel:4000000000\">400-000-0000</a>。</p>",
         {{K::Text, "工作日 9:00 至 18:00 拨打客服电话 400-000-0000。", "", {{{24, 12}, "tel:4000000000"}}}}},
        {"<p>a <a href=/x> b </a> c</p>", {{K::Text, "a b c", "", {{{2, 1}, "http://h/x"}}}}},
        {"<h2>看<a href=/1>一</a>和<a href=/2>二</a></h2>",
         {{K::Heading, "看一和二", "", {{{1, 1}, "http://h/1"}, {{3, 1}, "http://h/2"}}}}},
        {"<p>😀<a href=/e>e</a></p>", {{K::Text, "😀e", "", {{{2, 1}, "http://h/e"}}}}},
        {"<p> <a href=/only>只有链接</a> </p>", {{K::Link, "只有链接", "http://h/only"}}},
        {"<ul><li><a href=/l>项</a></li><li>见<a href=/l>项</a></li></ul>",
         {{K::Link, "项", "http://h/l"}, {K::Text, "• 见项", "", {{{3, 1}, "http://h/l"}}}}},
        {"<p>x<a href=/e> </a>y</p>", {{K::Text, "x y", ""}}},
        {"<p>前<a href=\"#top\">顶</a>后</p>", {{K::Text, "前顶后", ""}}},
    };
    for (const auto& c : cases) EXPECT_EQ(WebPageText::read(c.html, "http://h/p"), c.items) << c.html;
}
