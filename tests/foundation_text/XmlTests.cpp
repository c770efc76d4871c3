#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/XmlDocument.h"
#include "foundation/XmlSaxParser.h"
#include "tests/support/TestFolder.h"

namespace {

using fd::XmlDocument;
using fd::XmlError;
using fd::XmlParseOptions;
using fd::XmlSaxParser;

// A chat-like message body: CJK in attributes as references and as plain UTF-8, an escaped
// ampersand and quote, a line feed as a reference, nested elements.
constexpr const char* kChatBody =
    "<?xml version=\"1.0\"?>\n"
    "<msg n=\"&#x5F20;&#x4E09;\"><font n=\"宋体\" s=\"12\" b=\"0\" i=\"0\" ul=\"0\" c=\"#000000\"/>"
    "<text c=\"&#x9762;&#x8BD5; A&amp;B &lt;ok&gt; &quot;q&quot;&#10;end\"/>"
    "<bell type=\"2\"><content st=\"4\" title=\"面试邀请\"/></bell>"
    "<text c=\"&#10;\"/></msg>\n";

// Records SAX events as one readable line each.
class Recorder : public fd::XmlSaxDelegate {
 public:
  std::vector<std::string> events;
  std::string pendingText;
  XmlError error;
  bool ended = false;
  std::string abortAt;

  void flush() {
    if (!pendingText.empty()) events.push_back("text:" + pendingText);
    pendingText.clear();
  }
  void parserDidStartElement(XmlSaxParser& p, const std::string& name,
                             const std::vector<fd::XmlAttribute>& attributes) override {
    flush();
    std::string e = "start:" + name;
    for (const auto& a : attributes) e += " " + a.name + "=" + a.value;
    events.push_back(e);
    if (name == abortAt) p.abortParsing();
  }
  void parserFoundCharacters(XmlSaxParser&, std::string_view chars) override { pendingText += chars; }
  void parserDidEndElement(XmlSaxParser&, const std::string& name) override {
    flush();
    events.push_back("end:" + name);
  }
  void parserDidEndDocument(XmlSaxParser&) override { ended = true; }
  void parserErrorOccurred(XmlSaxParser&, const XmlError& e) override { error = e; }
};

TEST(XmlDocumentTest, ReadsChatBodyTree) {
  XmlError error;
  auto doc = XmlDocument::parse(kChatBody, {}, &error);
  ASSERT_TRUE(doc) << error.message;
  const auto& root = doc->root();
  EXPECT_EQ(root.name(), "msg");
  EXPECT_EQ(root.attribute("n"), "张三");
  ASSERT_EQ(root.children().size(), 4u);
  const auto* font = root.firstChild("font");
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->attributes().size(), 6u);
  EXPECT_EQ(font->attributes()[0].name, "n");
  EXPECT_EQ(font->attributes()[0].value, "宋体");
  EXPECT_EQ(font->attributes()[5].name, "c");
  auto texts = root.childrenNamed("text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->attribute("c"), "面试 A&B <ok> \"q\"\nend");
  EXPECT_EQ(texts[1]->attribute("c"), "\n");
  const auto* content = root.firstChild("bell")->firstChild("content");
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->attributeOr("title"), "面试邀请");
  EXPECT_EQ(content->attributeOr("missing", "x"), "x");
  EXPECT_EQ(root.firstChild("nothing"), nullptr);
}

TEST(XmlDocumentTest, TextContentCdataAndBlanks) {
  const char* xml =
      "<notice>\n  <title>标题 &amp; more</title>\n  <body><![CDATA[<b>粗</b>]]> tail<i>x</i></body>\n"
      "  <!-- note --><?pi data?>\n</notice>";
  auto kept = XmlDocument::parse(xml);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->root().nodes().size(), 5u);  // blank text, title, blank, body, blank
  XmlParseOptions noBlanks;
  noBlanks.removeBlankText = true;
  auto doc = XmlDocument::parse(xml, noBlanks);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->root().nodes().size(), 2u);
  EXPECT_EQ(doc->root().childText("title"), "标题 & more");
  EXPECT_EQ(doc->root().childText("body"), "<b>粗</b> tailx");
  EXPECT_EQ(doc->root().childText("url"), std::nullopt);
}

TEST(XmlDocumentTest, WritesBodyTheWayLibxmlDumpsIt) {
  fd::XmlElement msg("msg");
  msg.setAttribute("n", "李四");
  auto& font = msg.appendChild("font");
  font.setAttribute("n", "宋体").setAttribute("s", "12").setAttribute("b", "0").setAttribute("i", "0");
  font.setAttribute("ul", "0").setAttribute("c", "#000000");
  msg.appendChild("text").setAttribute("c", "面试 a&b <c> \"d\"\r\n\tx");
  msg.appendChild("text").setAttribute("c", "\n");
  auto out = XmlDocument(msg).toString();
  ASSERT_TRUE(out);
  EXPECT_EQ(*out,
            "<?xml version=\"1.0\"?>\n"
            "<msg n=\"&#x674E;&#x56DB;\"><font n=\"&#x5B8B;&#x4F53;\" s=\"12\" b=\"0\" i=\"0\" ul=\"0\" "
            "c=\"#000000\"/><text c=\"&#x9762;&#x8BD5; a&amp;b &lt;c&gt; &quot;d&quot;&#13;&#10;&#9;x\"/>"
            "<text c=\"&#10;\"/></msg>\n");
  // And it reads back to the same tree.
  auto back = XmlDocument::parse(*out);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->root(), msg);
}

TEST(XmlDocumentTest, WritingKeepsOutputWellFormed) {
  fd::XmlElement root("r");
  root.setAttribute("bad", std::string("a\x01" "b\xff" "c", 5));
  root.appendText("x < y & \xF0\x9F\x98\x80");
  auto out = XmlDocument(root).toString();
  ASSERT_TRUE(out);
  auto back = XmlDocument::parse(*out);
  ASSERT_TRUE(back) << *out;
  EXPECT_EQ(back->root().attribute("bad"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c");
  EXPECT_EQ(back->root().text(), "x < y & \xF0\x9F\x98\x80");

  for (const char* bad : {"", "1abc", "a b", "a<"}) {
    XmlError error;
    EXPECT_FALSE(XmlDocument(fd::XmlElement(bad)).toString(&error)) << bad;
    EXPECT_EQ(error.kind, XmlError::Kind::InvalidName);
  }
  fd::XmlElement withBadAttr("ok");
  withBadAttr.setAttribute("=", "v");
  EXPECT_FALSE(XmlDocument(withBadAttr).toString());
}

struct RefusedCase {
  const char* name;
  std::string xml;
  XmlError::Kind kind;
};

TEST(XmlDocumentTest, RefusesUnsafeAndBrokenInput) {
  std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
      "<lolz a=\"&lol3;\">&lol3;</lolz>";
  std::vector<RefusedCase> cases = {
      {"billion laughs", laughs, XmlError::Kind::EntityDeclaration},
      {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
       XmlError::Kind::EntityDeclaration},
      {"network entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]><r>&x;</r>",
       XmlError::Kind::EntityDeclaration},
      {"parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/p.dtd\"> %p;]><r/>",
       XmlError::Kind::EntityDeclaration},
      {"unparsed entity", "<!DOCTYPE r [<!NOTATION n SYSTEM \"n\"><!ENTITY u SYSTEM \"u\" NDATA n>]><r/>",
       XmlError::Kind::EntityDeclaration},
      {"undeclared entity", "<r>&nope;</r>", XmlError::Kind::Malformed},
      {"unclosed", "<msg><text c=\"a\"></msg>", XmlError::Kind::Malformed},
      {"empty", "", XmlError::Kind::Malformed},
      {"not xml", "hello", XmlError::Kind::Malformed},
      {"two roots", "<a/><b/>", XmlError::Kind::Malformed},
  };
  for (const auto& c : cases) {
    XmlError error;
    EXPECT_FALSE(XmlDocument::parse(c.xml, {}, &error)) << c.name;
    EXPECT_EQ(error.kind, c.kind) << c.name << ": " << error.message;
    EXPECT_FALSE(error.message.empty()) << c.name;

    Recorder r;
    EXPECT_FALSE(XmlSaxParser(c.xml).parse(r)) << c.name;
    EXPECT_EQ(r.error.kind, c.kind) << c.name << ": " << r.error.message;
    EXPECT_FALSE(r.ended) << c.name;
  }
}

TEST(XmlDocumentTest, ExternalDtdIsNeverLoaded) {
  // A DOCTYPE alone is fine; its external subset is not fetched, so the document reads as is.
  auto doc = XmlDocument::parse(
      "<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/r.dtd\"><r a=\"1\">t</r>");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->root().attribute("a"), "1");
  EXPECT_EQ(doc->root().text(), "t");
}

// Local files that an entity or DTD could pull in: nothing of them may reach the tree.
class XmlLocalFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = folder_.path();
    write("secret.txt", "TOP-SECRET");
    write("defs.dtd", "<!ENTITY secret SYSTEM \"" + (dir_ / "secret.txt").string() + "\">\n<!ENTITY hi \"HELLO\">\n");
  }

  void write(const std::string& name, const std::string& content) { std::ofstream(dir_ / name) << content; }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  TestFolder folder_{"fd_xml"};
  std::filesystem::path dir_;
};

TEST_F(XmlLocalFileTest, ExternalDtdOnDiskIsNotRead) {
  // The entities live in the external subset, which is never loaded: the references stay
  // unexpanded and the file's text never shows up.
  std::string xml = "<!DOCTYPE r SYSTEM \"" + path("defs.dtd") + "\"><r a=\"x\">[&hi;][&secret;]</r>";
  XmlError error;
  auto doc = XmlDocument::parse(xml, {}, &error);
  ASSERT_TRUE(doc) << int(error.kind) << " " << error.code << " " << error.message;
  EXPECT_EQ(doc->root().text(), "[][]");

  Recorder r;
  XmlSaxParser(xml).parse(r);
  for (const auto& e : r.events) {
    EXPECT_EQ(e.find("SECRET"), std::string::npos) << e;
    EXPECT_EQ(e.find("HELLO"), std::string::npos) << e;
  }
}

TEST_F(XmlLocalFileTest, FileEntityIsRefused) {
  std::string xml = "<!DOCTYPE r [<!ENTITY s SYSTEM \"file://" + path("secret.txt") + "\">]><r>&s;</r>";
  XmlError error;
  EXPECT_FALSE(XmlDocument::parse(xml, {}, &error));
  EXPECT_EQ(error.kind, XmlError::Kind::EntityDeclaration);
  EXPECT_EQ(error.message.find("SECRET"), std::string::npos);
}

TEST(XmlDocumentTest, DeclaredEncodingIsHonoured) {
  // "招聘" in GB18030, as an older server might send it.
  std::string xml = "<?xml version=\"1.0\" encoding=\"GB18030\"?><r t=\"\xD5\xD0\xC6\xB8\">\xD5\xD0\xC6\xB8</r>";
  auto doc = XmlDocument::parse(xml);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->root().attribute("t"), "招聘");
  EXPECT_EQ(doc->root().text(), "招聘");
  // Undeclared input is UTF-8; bytes that are not UTF-8 make it malformed.
  XmlError error;
  EXPECT_FALSE(XmlDocument::parse("<r>\xD5\xD0</r>", {}, &error));
  EXPECT_EQ(error.kind, XmlError::Kind::Malformed);
}

TEST(XmlDocumentTest, UnboundPrefixStillReads) {
  auto doc = XmlDocument::parse("<p:a x:k=\"v\"><p:b/></p:a>");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->root().name(), "p:a");
  EXPECT_EQ(doc->root().attribute("x:k"), "v");
  ASSERT_NE(doc->root().firstChild("p:b"), nullptr);
  Recorder r;
  EXPECT_TRUE(XmlSaxParser("<p:a x:k=\"v\"><p:b/></p:a>").parse(r));
  EXPECT_EQ(r.events, (std::vector<std::string>{"start:p:a x:k=v", "start:p:b", "end:p:b", "end:p:a"}));
}

TEST(XmlDocumentTest, DeepNestingIsRefused) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  for (int i = 0; i < 5000; ++i) deep += "</a>";
  XmlError error;
  EXPECT_FALSE(XmlDocument::parse(deep, {}, &error));
  EXPECT_EQ(error.kind, XmlError::Kind::Malformed);
  Recorder r;
  EXPECT_FALSE(XmlSaxParser(deep).parse(r));
  std::string fine;
  for (int i = 0; i < 100; ++i) fine += "<a>";
  for (int i = 0; i < 100; ++i) fine += "</a>";
  EXPECT_TRUE(XmlDocument::parse(fine));
}

TEST(XmlDocumentTest, SizeLimit) {
  std::string big = "<r>" + std::string(1000, 'x') + "</r>";
  XmlParseOptions small;
  small.maxBytes = 100;
  XmlError error;
  EXPECT_FALSE(XmlDocument::parse(big, small, &error));
  EXPECT_EQ(error.kind, XmlError::Kind::TooLarge);
  small.maxBytes = big.size();
  EXPECT_TRUE(XmlDocument::parse(big, small));

  XmlParseOptions defaults;
  EXPECT_EQ(defaults.maxBytes, 4u * 1024 * 1024);
  std::string huge = "<r>" + std::string(defaults.maxBytes, 'x') + "</r>";
  EXPECT_FALSE(XmlDocument::parse(huge, defaults, &error));
  EXPECT_EQ(error.kind, XmlError::Kind::TooLarge);
}

TEST(XmlSaxParserTest, EventsOfChatBody) {
  Recorder r;
  XmlSaxParser parser(kChatBody);
  ASSERT_TRUE(parser.parse(r)) << r.error.message;
  EXPECT_TRUE(r.ended);
  std::vector<std::string> expected = {
      "start:msg n=张三",
      "start:font n=宋体 s=12 b=0 i=0 ul=0 c=#000000",
      "end:font",
      "start:text c=面试 A&B <ok> \"q\"\nend",
      "end:text",
      "start:bell type=2",
      "start:content st=4 title=面试邀请",
      "end:content",
      "end:bell",
      "start:text c=\n",
      "end:text",
      "end:msg",
  };
  EXPECT_EQ(r.events, expected);
  // A parser can run again with another delegate.
  Recorder again;
  EXPECT_TRUE(parser.parse(again));
  EXPECT_EQ(again.events, expected);
}

TEST(XmlSaxParserTest, CharactersEntitiesCdataAndNamespaces) {
  Recorder r;
  ASSERT_TRUE(XmlSaxParser("<a xmlns:p=\"urn:p\" p:x=\"&#38;&amp;#38;\">1 &lt; 2 &#x4E2D;<![CDATA[<&>]]><p:b/></a>")
                  .parse(r));
  std::vector<std::string> expected = {
      "start:a xmlns:p=urn:p p:x=&&#38;", "text:1 < 2 中<&>", "start:p:b", "end:p:b", "end:a"};
  EXPECT_EQ(r.events, expected);
}

TEST(XmlSaxParserTest, AbortAndErrorAfterEvents) {
  Recorder aborting;
  aborting.abortAt = "b";
  XmlSaxParser parser("<a><b/><c/></a>");
  EXPECT_FALSE(parser.parse(aborting));
  EXPECT_EQ(parser.error().kind, XmlError::Kind::Aborted);
  EXPECT_EQ(aborting.error.kind, XmlError::Kind::Aborted);
  EXPECT_EQ(aborting.events, (std::vector<std::string>{"start:a", "start:b"}));

  Recorder broken;
  EXPECT_FALSE(XmlSaxParser("<a><b></a>").parse(broken));
  EXPECT_EQ(broken.error.kind, XmlError::Kind::Malformed);
  EXPECT_GT(broken.error.line, 0);
  ASSERT_GE(broken.events.size(), 2u);
  EXPECT_EQ(broken.events[0], "start:a");
}

}  // namespace
