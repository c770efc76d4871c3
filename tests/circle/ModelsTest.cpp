/*
 * Checks how the circle's models turn server dictionaries into the fields the screens show:
 * picture lists, decoded content, relative times, topic heights and the user's own praise. Each
 * test builds a model from a literal dictionary and compares the derived fields, so the expected
 * times depend on the fixture's fixed clock. The last test covers the topic view, whose height
 * calculation the post model also uses.
 */
#include "CircleFixture.h"

#include "circle/topic/JobCircleTopicView.h"
#include "foundation/Base64.h"
#include "foundation/Value.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobModels.h"

using ModelsTest = CircleTest;

namespace {

// Entries count from 1, so a mineAt of 0 matches none and gives a list without the user's praise.
// The others get the ids 101, 102 and so on.
fd::Value praisers(int count, int64_t mineAt) {
    fd::Value list = fd::Value::array();
    for (int i = 1; i <= count; ++i)
        list.push_back({{"subname", "p" + std::to_string(i)}, {"subuid", i == mineAt ? CircleTest::kUid : 100 + i}});
    return list;
}

}  // namespace

TEST_F(ModelsTest, OwnPraiseIsFoundAmongTheFirstTenOnly) {
    struct Case {
        int count;
        int64_t mineAt;
        bool self;
    } cases[] = {{3, 1, true}, {10, 10, true}, {11, 11, false}, {11, 0, false}};
    for (const auto& c : cases) {
        // The trace packs both inputs into one number: 11 praises with the user's at place 11
        // print as 1111, and 3 with the user's first as 301.
        SCOPED_TRACE(c.count * 100 + c.mineAt);
        auto post = JobCircleModel::initWithDictionary({{"stateid", 7}, {"praise", praisers(c.count, c.mineAt)}});
        EXPECT_EQ(post->isSelfPraise, c.self);
    }
    // Without a logged-in user nobody's praise is the user's, whatever "subuid" says.
    IMMemMgr::sharedInstance().uid.set(std::nullopt);
    // The entry has no "subuid" either, so two missing ids must not compare as equal.
    auto post = JobCircleModel::initWithDictionary({{"praise", {{{"subname", "x"}}}}});
    EXPECT_FALSE(post->isSelfPraise);
}

TEST_F(ModelsTest, PostDerivesPicturesTimeTopicsAndKeepsItsDictionary) {
    const fd::Value source = {{"stateid", 12},
                              {"sortid", 1449000000000LL},
                              {"pic", "a/big/1.jpg,a/big/2.jpg,a/3.jpg"},
                              {"content", fd::base64Encode(std::string("招人啦"))},
                              {"topic", {{{"topicname", "餐饮"}, {"topicnid", "3"}}, {{"topicname", "北京"}}}},
                              {"pnum", 3},
                              {"nested", {{"k", 1}}}};
    auto post = JobCircleModel::initWithDictionary(source);
    EXPECT_EQ(*post->stateid, "12");  // ids are compared as text
    EXPECT_EQ(post->images, (std::vector<std::string>{"a/big/1.jpg", "a/big/2.jpg", "a/3.jpg"}));
    EXPECT_EQ(*post->content, "招人啦");
    ASSERT_TRUE(post->topic);
    ASSERT_EQ(post->topic->size(), 2u);
    EXPECT_EQ(*(*post->topic)[1]->topicname, "北京");
    // A topic without "topicnum" gets the text "0", so readers of the field find a value.
    EXPECT_EQ(*(*post->topic)[1]->topicnum, "0");
    EXPECT_DOUBLE_EQ(post->topicHeight, JobCircleTopicView::getViewHeightWithArrayWithTotalWidth(
                                            *post->topic, JobCircleTopicView::modelTotalWidth()));
    // 10 is the fixed margin around the text, so a greater height means that at least some text
    // was measured.
    EXPECT_GT(post->topicHeight, 10);
    // The same instant, 2015-12-01 20:00 UTC, is the clock's now: "刚刚".
    EXPECT_EQ(*post->timeStr, "刚刚");
    // The kept text is the dictionary as it arrived, unread keys such as "nested" included and
    // "content" still in Base64. That is why a model rebuilt from it can decode the content again.
    auto kept = fd::parseJson(*post->jsonStr);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, source);
    // Rebuilt from what the table keeps, it decodes the same way.
    EXPECT_EQ(*JobCircleModel::initWithDictionary(*kept)->content, "招人啦");
}

// The presence of a list under "topic" decides whether "content" is decoded, even when that list
// is empty. A missing key or a value of another type leaves the encoded text as it is, and text
// that can't be decoded leaves no content at all.
TEST_F(ModelsTest, ContentIsDecodedOnlyWithATopicList) {
    const std::string encoded = fd::base64Encode(std::string("文字"));
    struct Case {
        const char* name;
        fd::Value dictionary;
        std::optional<std::string> content;
        bool hasTopics;
        double height;
    };
    const std::vector<Case> cases = {
        {"no topic key", {{"content", encoded}}, encoded, false, 0},
        {"empty topic list", {{"content", encoded}, {"topic", fd::Value::array()}}, "文字", true, 0},
        {"topic not a list", {{"content", encoded}, {"topic", "x"}}, encoded, false, 0},
        {"not Base64", {{"content", "@@@"}, {"topic", fd::Value::array()}}, std::nullopt, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto post = JobCircleModel::initWithDictionary(c.dictionary);
        EXPECT_EQ(post->content, c.content);
        EXPECT_EQ(post->topic.has_value(), c.hasTopics);
        // An empty list has height 0, without even the margin of 10.
        EXPECT_EQ(post->topicHeight, c.height);
    }
}

TEST_F(ModelsTest, CompanionRecords) {
    // The summary falls back to "typeid".
    EXPECT_EQ(JobMyCircleModel::initWithDictionary({{"typeid", 12}})->typid, 12);
    // "typid" wins when both keys are present; with neither, the field is 0.
    EXPECT_EQ(JobMyCircleModel::initWithDictionary({{"typeid", 12}, {"typid", 5}})->typid, 5);
    EXPECT_EQ(JobMyCircleModel::initWithDictionary(fd::Value::object())->typid, 0);

    // A praise-or-comment record writes every value as "%@" does.
    auto record = jobCirclePraiseOrCommentModel::initWithWFRespDic(
        {{"name", "张三"}, {"type", 0}, {"stateid", 88}, {"sortid", "1448999940000"}});
    EXPECT_EQ(*record->type, "0");
    EXPECT_EQ(*record->stateid, "88");
    // A missing key becomes the text "(null)" and not an unset field, so testing the field for a
    // value doesn't reveal that the comment was absent.
    EXPECT_EQ(*record->comment, "(null)");
    EXPECT_EQ(record->sortid, 1448999940000LL);
    // The sortid is in milliseconds: 1449000000000 - 1448999940000 = 60000, one minute before the
    // clock's now.
    EXPECT_EQ(*record->timeStr, "1分钟前");

    // A praiser mirrors its avatar and shows a short date.
    auto praiser = JobCirclePraiseModel::initWithDictionary({{"headimage", "h.png"}, {"ts", 1448999940000LL}});
    EXPECT_EQ(*praiser->image, "h.png");
    // The stamp is 19:59 UTC, and eight hours on it is 03:59 the next day. The clock's now is
    // 04:00 on that same China day, so only the time is shown.
    EXPECT_EQ(*praiser->timeStr, "03:59");  // China time, today

    // The card's avatar is the last part holding "thumb".
    auto card = JobCircleOpModel::initWithDictionary(
        {{"headimg", "http://x/a.png,http://x/a_thumb.png"}, {"pic", "p1,p2"}});
    EXPECT_EQ(*card->headimg, "http://x/a_thumb.png");
    EXPECT_EQ(card->images.size(), 2u);
    // With no part holding "thumb" the whole text is kept, comma included, so the field may then
    // hold more than one address.
    auto plain = JobCircleOpModel::initWithDictionary({{"headimg", "http://x/a.png,http://x/b.png"}});
    EXPECT_EQ(*plain->headimg, "http://x/a.png,http://x/b.png");

    EXPECT_EQ(*JobTopicModel::initWithDictionary({{"topicname", "A"}, {"topicnum", "7"}})->topicnum, "7");
}

TEST_F(ModelsTest, TopicLineTextHeightAndFlag) {
    auto topic = [](const char* name) { return JobTopicModel::initWithDictionary({{"topicname", name}}); };
    // Each name is wrapped in # signs and parted by one space after three leading spaces; an empty
    // list gives no leading spaces either.
    EXPECT_EQ(JobCircleTopicView::configDataStringWithArray({topic("A"), topic("B")}), "   #A# #B#");
    EXPECT_EQ(JobCircleTopicView::configDataStringWithArray({}), "");

    const double one = JobCircleTopicView::getViewHeightWithArrayWithTotalWidth({topic("A")}, 280);
    JobTopicList many;
    for (int i = 0; i < 12; ++i) many.push_back(topic("很长的一个话题名称"));
    const double wrapped = JobCircleTopicView::getViewHeightWithArrayWithTotalWidth(many, 280);
    EXPECT_GT(wrapped, one);
    // One topic takes a single line plus the margin of 10, so this difference is the line height.
    // The wrapped height less the same margin must be a multiple of it, or a line would be cut.
    const double line = one - 10;
    EXPECT_NEAR(std::fmod(wrapped - 10, line), 0, 0.5);  // whole lines

    JobCircleTopicView view;
    view.setFrame({0, 0, 280, 40});
    view.setTopicArray(JobTopicList{topic("A")});
    // The view is in no window here, so layout is run by hand after each change of topics.
    view.layoutSubviews();
    EXPECT_FALSE(view.logoImage().isHidden());
    EXPECT_EQ(view.contentLabel().text(), "   #A#");
    // Setting an empty list on a view that has shown topics must clear both the logo and the text,
    // or the earlier topics would remain visible.
    view.setTopicArray(JobTopicList{});
    view.layoutSubviews();
    EXPECT_TRUE(view.logoImage().isHidden());
    EXPECT_EQ(view.contentLabel().text(), "");
}
