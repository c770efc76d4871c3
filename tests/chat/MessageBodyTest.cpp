/*
 * Checks how chat messages and cards are written as XML and read back. Writers are held to exact
 * bytes or to fragments of the body, readers to tables of bodies that include missing attributes,
 * extreme numbers and text that is not XML. The remaining tests cover the titles and detail lines
 * derived from card fields, the partner id given on opening, and the emoticon names with their
 * labels.
 */
#include "ChatFixture.h"

#include "chat/model/IMChatBaseStaticModel.h"
#include "chat/model/IMChatInputParamModel.h"
#include "chat/model/IMChatResumeModel.h"
#include "chat/model/IMUIMessageBellModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "foundation/XmlDocument.h"

class MessageBodyTest : public ChatTest {};

TEST_F(MessageBodyTest, TextBodyIsWrittenByteForByte) {
    auto body = IMUIMessageModel::createTextMsgXml("面试<&\">\n");
    // The name 老板 and the text are written as hexadecimal references, markup characters as named
    // ones and the line break as &#10;. The last text element is the writer's own line break,
    // separate from the one typed here.
    EXPECT_EQ(body,
              "<?xml version=\"1.0\"?>\n"
              "<msg n=\"&#x8001;&#x677F;\"><font n=\"&#x5B8B;&#x4F53;\" s=\"12\" b=\"0\" i=\"0\" ul=\"0\" "
              "c=\"#000000\"/><text c=\"&#x9762;&#x8BD5;&lt;&amp;&quot;&gt;&#10;\"/><text c=\"&#10;\"/></msg>\n");
    IMUIMessageModel read;
    read.parseXmlContent(body);
    EXPECT_EQ(read.contentType, 1);
    // The typed line break survives while the one added by the writer is dropped, so reading gives
    // back exactly what was passed in.
    EXPECT_EQ(read.content, "面试<&\">\n");
    EXPECT_EQ(read.showName, "老板");

    // An empty text keeps an empty attribute; plain UTF-8 reads like the references.
    std::string empty = IMUIMessageModel::createTextMsgXml("");
    EXPECT_NE(empty.find("<text c=\"\"/><text c=\"&#10;\"/></msg>\n"), std::string::npos) << empty;
    IMUIMessageModel back;
    back.parseXmlContent(empty);
    EXPECT_EQ(back.contentType, 1);
    EXPECT_EQ(back.content, "");
    IMUIMessageModel plain;
    // A body without the closing line-break element must read just as well.
    plain.parseXmlContent("<?xml version=\"1.0\"?>\n<msg n=\"老板\"><text c=\"面试\"/></msg>\n");
    EXPECT_EQ(plain.content, "面试");
    EXPECT_EQ(plain.showName, "老板");
}

TEST_F(MessageBodyTest, PictureVoiceAndStatusBodiesReadBack) {
    IMUIMessageModel picture;
    picture.contentType = 3;
    picture.fileName = "0123456789ABCDEF0123456789ABCDEF";
    // No size was set on the message; the body carries 287 by 480 all the same.
    EXPECT_NE(picture.createMsgXml().find("<capimg s=\"0123456789ABCDEF0123456789ABCDEF\" w=\"287\" h=\"480\"/>"),
              std::string::npos);

    IMUIMessageModel voice;
    voice.contentType = 4;
    voice.fileName = "F";
    // Cut to whole seconds before the change to milliseconds: 12.9 becomes 12 and then 12000, not
    // 12900.
    voice.voiceTimeLen = 12.9;
    EXPECT_NE(voice.createMsgXml().find("<voice s=\"F\" t=\"12000\"/>"), std::string::npos);

    // The columns are the body, then the expected type, content and emoticon flag. A voice length
    // is in milliseconds and is cut to seconds, so 12999 reads as 12. Values above 2147483647 are
    // held there and show 2147483; negative, missing and non-finite ones show 0.
    const struct {
        const char* body;
        int type;
        const char* content;
        int express;
    } cases[] = {
        {R"(<msg n="a"><voice s="V" t="12999"/></msg>)", 4, "12\"", 0},
        {R"(<msg n="a"><voice s="V"/></msg>)", 4, "0\"", 0},
        {R"(<msg n="a"><voice s="V" t="60000"/></msg>)", 4, "60\"", 0},
        {R"(<msg n="a"><voice s="V" t="1e300"/></msg>)", 4, "2147483\"", 0},
        {R"(<msg n="a"><voice s="V" t="-1e300"/></msg>)", 4, "0\"", 0},
        {R"(<msg n="a"><voice s="V" t="-5000"/></msg>)", 4, "0\"", 0},
        {R"(<msg n="a"><voice s="V" t="9223372036854775808000"/></msg>)", 4, "2147483\"", 0},
        {R"(<msg n="a"><voice s="V" t="2147483647"/></msg>)", 4, "2147483\"", 0},
        {R"(<msg n="a"><voice s="V" t="inf"/></msg>)", 4, "0\"", 0},
        {R"(<msg n="a"><voice s="V" t="nan"/></msg>)", 4, "0\"", 0},
        {R"(<msg n="a"><face n="face12"/></msg>)", 1, "[嗯？]", 0},
        {R"(<msg n="a"><face n="face1003"/></msg>)", 1, "face1003", 1},
        {R"(<msg n="a"><face n="face99"/></msg>)", 1, "[face99]", 0},
        {R"(<msg n="a"><text c="&#10;"/></msg>)", 1, "", 0},
        {R"(<msg n="a"><text c="hi"/><capimg s="P"/></msg>)", 3, "hi[图片消息]", 0},
        {R"(<msg n="a"><status c="邀请对方来面试"/></msg>)", 7, "邀请对方来面试", 0},
        {R"(<msg n="a"><text c="x"/><bell type="2"><content c="card"/></bell></msg>)", 8, "x", 0},
        {R"(<msg n="a"><bell type="2"><content c="card"/></bell></msg>)", 8, "card", 0},
        {R"(<msg n="a"><doduzor type="1"><content c="i" st="4"/></doduzor></msg>)", 10, "i", 0},
        {R"(<msg n="a"><doduzor type="1"><content c="i" st="1007"/></doduzor></msg>)", 1, "i", 0},
        {"not xml", 1, "", 0},
    };
    for (const auto& c : cases) {
        // A new model for each body, so nothing read from one case can make the next one pass.
        IMUIMessageModel m;
        m.parseXmlContent(c.body);
        // Other elements outrank plain text: a text with a bell gives type 8 and a text with a
        // picture type 3. For doduzor the st value decides, 4 giving type 10 and 1007 an ordinary
        // text. Input that cannot be parsed ends as an empty text of type 1.
        EXPECT_EQ(m.contentType, c.type) << c.body;
        // A bell's own content is used only when there is no text element: x wins over card, but
        // card is shown when it stands alone.
        EXPECT_EQ(m.content, c.content) << c.body;
        EXPECT_EQ(m.expressType, c.express) << c.body;
    }
}

TEST_F(MessageBodyTest, BellTitlesDetailsAndWriters) {
    // The title depends on k and type together: with k 2, type 3 speaks of a vehicle and type 7 of
    // a job. Without k, type alone has to be enough.
    const struct {
        const char* k;  // "" for none
        const char* type;
        const char* title;
    } titles[] = {{"2", "3", "谢谢您关注我的车源："}, {"2", "7", "谢谢您关注我的职位："}, {"4", "1", "我看了您的："},
                  {"", "1", "谢谢您关注我的职位："}, {"1", "2", "我为您推荐："}};
    for (const auto& t : titles) {
        auto bell = std::make_shared<IMUIMessageBellModel>();
        // An empty string in the table leaves k without a value, which differs from setting it to
        // empty text.
        if (*t.k) bell->k = std::string(t.k);
        bell->type = std::string(t.type);
        EXPECT_EQ(bell->typeTitle(), t.title);
    }
    IMUIMessageBellModel house;
    house.type = "1";
    house.n = "两室";
    house.p = "3000元";
    // Type 1 joins n and p with a space, while type 2 below joins j and d directly and adds 更新.
    EXPECT_EQ(house.subDetail(), "两室 3000元");
    IMUIMessageBellModel job;
    job.type = "2";
    job.j = "司机";
    job.d = "今天";
    EXPECT_EQ(job.subDetail(), "司机今天更新");

    IMUIMessageBellModel invite;
    invite.type = "1";
    invite.c = "面试邀请";
    std::string body = invite.createDoduZorMsgXmlString(std::string("null"));
    EXPECT_NE(body.find("<text c=\"&#x9762;&#x8BD5;&#x9080;&#x8BF7;\"/><doduzor type=\"1\">"), std::string::npos);
    // In this writer, fields that were never set go out as the literal text (null), not as empty
    // attributes.
    EXPECT_NE(body.find(" p=\"(null)\""), std::string::npos);
    EXPECT_NE(body.find(" city=\"(null)\""), std::string::npos);

    auto doc = fd::XmlDocument::parse(R"(<bell type="20"><content c="看了" tid="9" type="22"/></bell>)");
    IMUIMessageBellModel read;
    read.parseXmlBellContent(doc->root());
    // Both elements carry a type; the outer one, 20, is kept and the 22 on the content is not.
    EXPECT_EQ(read.type, "20");
    EXPECT_EQ(read.c, "看了");
    EXPECT_EQ(read.tid, "9");
    EXPECT_FALSE(read.r.has_value());
}

TEST_F(MessageBodyTest, JobCardElementWithoutChildFillsOnlyType) {
    auto doc = fd::XmlDocument::parse(R"(<custom type="1"/>)");
    IMChatResumeModel job;
    job.jobName = "old";
    job.parseXmlCustomContent(doc->root());
    EXPECT_EQ(job.type, "1");
    // Parsing does not clear the model first: with no content child, the earlier job name stays.
    EXPECT_EQ(job.jobName, "old");
    auto full = fd::XmlDocument::parse(R"(<custom type="1"><content jobName="司机" jobUpDate="1700000000000"/></custom>)");
    job.parseXmlCustomContent(full->root());
    EXPECT_EQ(job.jobName, "司机");
    EXPECT_EQ(job.jobUpDate, "1700000000000");
    // An attribute missing from the content leaves its field without a value, not with an empty
    // string.
    EXPECT_FALSE(job.company.has_value());
}

TEST_F(MessageBodyTest, OpeningParametersReadThePartnerId) {
    // The last id is larger than 4294967295, so it would not survive being read as a 32-bit
    // number. A missing, empty or zero id reads as 0.
    const std::pair<std::optional<std::string>, int64_t> cases[] = {
        {std::nullopt, 0}, {std::string(""), 0}, {std::string("0"), 0}, {std::string("123456789012"), 123456789012}};
    for (const auto& [uid, value] : cases) {
        IMChatInputParamModel p;
        p.uid = uid;
        EXPECT_EQ(p.uid_int64(), value);
    }
}

TEST_F(MessageBodyTest, EmoticonNamesAndLabels) {
    auto& faces = IMChatBaseStaticModel::shareInstance();
    auto names = faces.getExpressImageArr();
    // The names run from 1001 to 1016 inclusive, which makes 16, or two pages of eight.
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names.front(), "face1001");
    EXPECT_EQ(names.back(), "face1016");
    EXPECT_EQ(faces.getOnePageExpressCount(), 8);
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"你好", "face1001"}, {"晕", "face1015"}, {"晚安", "face1016"}, {"再见", std::nullopt}, {"", std::nullopt}};
    // A label that is not in the list, or an empty one, gives no name instead of a default.
    for (const auto& [label, name] : cases) EXPECT_EQ(faces.getKeyWithValue(label), name) << label;
}
