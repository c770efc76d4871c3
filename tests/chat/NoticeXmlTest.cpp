/*
 * Feeds notice XML to the two parse methods of IMMsgXMLModel and checks which fields they fill,
 * and tests the static helpers that turn hexadecimal character references into text. The two
 * readers answer absent input differently, so each has its own test. The models are local to their
 * tests, so no fixture is needed.
 */
#include "storage/models/IMMsgXMLModel.h"

#include <gtest/gtest.h>

TEST(NoticeXmlTest, ReminderFieldsAndTitleDecoding) {
    IMMsgXMLModel empty;
    // Absent and empty input both give nullptr, while a successful parse returns the model itself.
    EXPECT_EQ(empty.parseRemindXMLWithStr(std::nullopt), nullptr);
    EXPECT_EQ(empty.parseRemindXMLWithStr(std::string()), nullptr);

    IMMsgXMLModel m;
    // The bare "&" is not well-formed XML, yet it has to survive in the title. The nested title
    // must not replace the outer one.
    std::string xml = "<r><postTime>12:00</postTime><title>A&B</title><path>p</path><source>2</source>"
                      "<views>3</views><x><title>deep</title></x></r>";
    EXPECT_EQ(m.parseRemindXMLWithStr(xml), &m);
    EXPECT_EQ(m.postTimeXML, "12:00");
    EXPECT_EQ(m.titleXML, "A&B");
    EXPECT_EQ(m.postPath, "p");
    EXPECT_EQ(m.userSource, "2");
    EXPECT_EQ(m.postviews, "3");

    const std::pair<const char*, const char*> titles[] = {
        {"&#x4E2D;&#x6587;", "中文"},
        {"Ab&#x4E2D;", "Ab中"},
        {"&#x41;", "A"},
        {"&#x4E00;", "一"},
        {"&#x4e2d;", "中"},                 // small letters decode too
        {"&#x4E2D;xy", "中xy"},             // text after the last reference stays
        {"ab&#x4E2D", "ab&#x4E2D"},         // no ";": kept as written
        {"&#x4E2D; &#x6587;", "中文"},      // blanks removed
        {"&#x1F600;", "\xF0\x9F\x98\x80"},  // beyond U+FFFF
        {"a&amp;b", "a&amp;b"},             // no reference: unchanged
    };
    for (const auto& [in, out] : titles) EXPECT_EQ(IMMsgXMLModel::changeISO88591StringToUnicodeString(in), out) << in;
    // Through the reader, where "&" is taken literally.
    IMMsgXMLModel t;
    t.parseRemindXMLWithStr(std::string("<r><title>&#x4E2D;&#x6587;</title></r>"));
    EXPECT_EQ(t.titleXML, "中文");

    EXPECT_EQ(IMMsgXMLModel::changeHexStringToDec("4E2D"), 0x4E2D);
    EXPECT_EQ(IMMsgXMLModel::changeHexStringToDec("4e2d"), 0x4E2D);
    EXPECT_EQ(IMMsgXMLModel::changeHexStringToDec(""), 0);
}

TEST(NoticeXmlTest, SystemNoticeKeepsTheLaterPictureAndReadsEntities) {
    IMMsgXMLModel m;
    // Unlike the reminder reader, this one returns the model even without input, and leaves the
    // title unset.
    EXPECT_EQ(m.parseSystmeXMLWithStr(std::nullopt), &m);
    EXPECT_FALSE(m.titleXML.has_value());
    m.parseSystmeXMLWithStr(std::string(
        R"(<m tid="201"><title>&#x4E2D;&amp;</title><body>b</body><pic>p1</pic><thumbpic>p2</thumbpic>)"
        R"(<type>3</type><hasshare>1</hasshare></m>)"));
    EXPECT_EQ(m.titleXML, "中&");
    EXPECT_EQ(m.body, "b");
    // Both picture elements end up in picUrl; thumbpic comes second, so p2 replaces p1.
    EXPECT_EQ(m.picUrl, "p2");
    EXPECT_EQ(m.sysType, "3");
    EXPECT_EQ(m.hasShare, "1");
}
