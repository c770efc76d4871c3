#include "ui/WebPageText.h"

#include <gtest/gtest.h>

namespace ui {
// Readable items in failure messages.
void PrintTo(const WebPageItem& item, std::ostream* out) {
    *out << "{" << int(item.kind) << ", \"" << item.text << "\", \"" << item.href << "\"}";
}
}  // namespace ui

using ui::WebPageItem;
using ui::WebPageText;
using K = WebPageItem::Kind;

TEST(WebPageTextTest, LinksAreMadeAbsoluteAgainstThePage) {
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
    EXPECT_EQ(WebPageText::resolve("a", "http://h"), "http://h/a");
    EXPECT_EQ(WebPageText::resolve("a", "about:blank"), "") << "nothing to resolve against";
}

TEST(WebPageTextTest, ReadsTextAndLinksWithoutScriptsStylesOrPictures) {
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
                                        {K::Text, "看", ""},
                                        {K::Link, "链接", "http://h/a"},
                                        {K::Text, "之后", ""},
                                        {K::Text, "• 甲", ""},
                                        {K::Text, "• 假链接", ""},
                                        {K::Text, "格1 格2", ""},
                                        {K::Text, "按钮", ""}}));
    EXPECT_TRUE(WebPageText::read("", "http://h/").empty());
    EXPECT_EQ(WebPageText::read("plain words", "http://h/"), (std::vector<WebPageItem>{{K::Text, "plain words", ""}}));
}
