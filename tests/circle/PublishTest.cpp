/*
 * Follows a post from typed text to the feed: the UTF-16 length limit, the topic tags and their
 * layout, the compose view, the topic screen and finally the publish screen. Publishing uploads
 * the pictures first, joins the addresses of those that succeeded, sends them with text and topics
 * in one request, and then posts a notification, after which the feed asks for its list again.
 * Each fixture puts its view or screen into the window before use, because focus, alerts and hints
 * depend on it. Replies arrive through the run loop and animations through ui::drive, so tests
 * must advance both before looking at results. Queued replies are used up in order, and alerts and
 * hints are shared between tests, which is why they are reset.
 */
#include "CircleFixture.h"


#include "base/screen/ColorAdditions.h"
#include "base/screen/IMTextField.h"
#include "circle/publish/JobCircleImageChooseView.h"
#include "circle/publish/JobPublishStateMainView.h"
#include "circle/publish/JobPublishStateViewController.h"
#include "circle/screens/JobCircleListVC.h"
#include "circle/support/CircleSeams.h"
#include "circle/support/CircleTextLimit.h"
#include "circle/topic/JobTopicCells.h"
#include "circle/topic/JobTopicMainViewController.h"
#include "circle/topic/JobTopicTagView.h"
#include "foundation/Value.h"
#include "pictures/IMDragGridItem.h"
#include "render/Renderer.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "widgets/IMAlertView.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The count is in units, not bytes: "字" takes three bytes in UTF-8 but one UTF-16 unit, so 195
// repeats measure 195 against the limit.
std::string repeat(const std::string& unit, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += unit;
    return text;
}

// Topics made here carry the number "0". The publishing test later finds that value in the
// history, which tells a new row from an older one.
std::shared_ptr<JobTopicModel> topicNamed(const std::string& name) {
    auto topic = std::make_shared<JobTopicModel>();
    topic->topicname = name;
    topic->topicnum = "0";
    return topic;
}

// A topic without a name shows as "(null)", so a comparison fails with readable output instead of
// reading an empty optional.
std::vector<std::string> names(const JobTopicList& topics) {
    std::vector<std::string> out;
    for (const auto& topic : topics) out.push_back(topic->topicname.value_or("(null)"));
    return out;
}

}  // namespace

TEST(CircleTextLimitTest, CutsInUtf16UnitsAndNeverSplitsACharacter) {
    const std::string smile = "\xF0\x9F\x98\x80";  // two units
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";  // man ZWJ woman: five units
    struct Case {
        std::string text;
        size_t max;
        std::string kept;
    };
    // With the limit at 5, "a" takes one unit and leaves four, too few for the joined pair of
    // five, so all of it goes. At 6 it fits exactly and only "b" is cut.
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"招聘经验", 2, "招聘"},
        {"ab" + smile, 3, "ab"},             // the emoji does not fit whole: dropped
        {"ab" + smile, 4, "ab" + smile},
        {"a" + family + "b", 5, "a"},        // the joined pair is one character
        {"a" + family + "b", 6, "a" + family},
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CircleTextLimit::prefix(c.text, c.max), c.kept) << c.text << " " << c.max;
    // 1 + 2 + 1: the emoji lies outside the basic plane and counts as a surrogate pair.
    EXPECT_EQ(CircleTextLimit::length("a" + smile + "招"), 4u);
    // Replacing inside a text keeps what is around the range.
    EXPECT_EQ(CircleTextLimit::fitReplacement("abcd", 2, 1, "XYZ", 5), "abXYd");
    // The arguments are text, start, length replaced, insertion and limit. In the check above,
    // three units remain around the range, so a limit of 5 admits "XY". Here 7 - 4 = 3 free units
    // hold one emoji of two units but not a second. In the next line one free unit holds none, and
    // the text stays as it was.
    EXPECT_EQ(CircleTextLimit::fitReplacement("abcd", 4, 0, smile + smile, 7), "abcd" + smile);
    EXPECT_EQ(CircleTextLimit::fitReplacement("abcd", 4, 0, smile, 5), "abcd");
}

using TopicTagTest = CircleScreenTest;

TEST_F(TopicTagTest, TagsTakeTheColourOfTheirPinyinInitial) {
    struct Case {
        const char* name;
        const char* colour;
    };
    // The first letter of the reading picks the colour: B and C share one, K and N another, Z has
    // its own. A, a digit and a sign all end up with #f4a213, so Latin names, digits and signs
    // need no reading to get a colour.
    const Case cases[] = {
        {"Android", "#f4a213"},  // A is not in the first group
        {"张江", "#fc8a8a"},
        {"7天速招", "#f4a213"},
        {"北京", "#43a8fd"},
        {"餐饮", "#43a8fd"},     // can
        {"年终奖", "#2ecc71"},   // nian
        {"Kotlin", "#2ecc71"},
        {"#热门", "#f4a213"},
    };
    for (const auto& c : cases) {
        JobTopicTagView tag({}, false);
        tag.setModel(topicNamed(c.name));
        EXPECT_EQ(tag.topicBtn().titleColor(ui::StateNormal), ColorAdditions::colorWithStringColorAlpha(c.colour, 1)) << c.name;
    }
    EXPECT_EQ(JobTopicTagView::firstCharactor("张江"), "Z");
    // An empty name has no first character to look up; it must give a colour all the same.
    EXPECT_EQ(JobTopicTagView::colorForName(std::string()), ColorAdditions::imQvOrangeColor());
}

TEST_F(TopicTagTest, FlowWrapsRowsAndShrinkingHidesTheRest) {
    JobTopicContainerView container({0, 30, 320, 99});
    container.isShowDeleteBtn = true;
    // Besides returning the height, this call lays out the tags and resizes the container. An
    // empty list is the exception: it returns 0 and touches nothing, so a caller must hide or
    // resize the container itself.
    EXPECT_EQ(container.getViewHeightWithArray(JobTopicList{}), 0);
    EXPECT_EQ(container.frame(), (ui::Rect{0, 30, 320, 99})) << "an empty list leaves the frame";

    const JobTopicList short3 = {topicNamed("北京"), topicNamed("餐饮"), topicNamed("7天")};
    EXPECT_EQ(container.getViewHeightWithArray(short3), 45);
    EXPECT_EQ(container.frame().height(), 45);
    // A reference, not a copy: the container keeps its tag views and reuses them, so the same
    // entries can be checked after each new layout below.
    const auto& tags = container.viewsArray();
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0]->frame().origin, (ui::Point{7.5, 2.5}));
    // The visible gap between two buttons is the horizontal space.
    const double button0Right = tags[0]->frame().origin.x + 7.5 + tags[0]->frame().width() - 15;
    // A button sits 7.5 inside either edge of its tag's frame. The visible 20 is therefore 5
    // between the frames plus 7.5 from each of the two tags.
    EXPECT_NEAR(tags[1]->frame().origin.x + 7.5 - button0Right, 20, 1e-9);

    // A name too wide for the first row starts on the second, leaving the first empty.
    const JobTopicList wide = {topicNamed(repeat("招", 30))};
    // The sum is 80: one row needs 45, and the second row adds 35. The blank first row is counted,
    // so the height agrees with the tag's position of 2.5 + 35 = 37.5.
    EXPECT_EQ(container.getViewHeightWithArray(wide), 45 + 40 + 10 - 15);
    EXPECT_EQ(tags[0]->frame().origin.y, 2.5 + 35);

    // Shrinking from three to one: the others are hidden and take no space.
    container.getViewHeightWithArray(short3);
    // Three tags are laid out first so that there are two to retire. They stay in the array for
    // reuse, which is why their hidden state and empty frame matter: a stale frame would still
    // take up room.
    container.getViewHeightWithArray(JobTopicList{short3[0]});
    EXPECT_TRUE(tags[1]->isHidden());
    EXPECT_EQ(tags[2]->frame(), ui::Rect{});

    // The topic button does nothing; the badge raises the block with its topic.
    std::vector<std::string> tapped;
    container.containerBtnClickBlock = [&](std::shared_ptr<JobTopicModel> topic) { tapped.push_back(*topic->topicname); };
    // Both buttons are pressed, yet only one name is expected; a second entry would mean that
    // touching the topic itself also deletes it.
    tags[0]->topicBtn().sendActionsForControlEvents(ui::TouchUpInside);
    tags[0]->deleteBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(tapped, std::vector<std::string>{"北京"});
}

class ComposeTest : public CircleScreenTest {
protected:
    // The base set-up comes first because it provides the window. The view must be in that window
    // before its text can take the focus, and the edit block is installed earlier so that the very
    // first focus is recorded.
    void SetUp() override {
        CircleScreenTest::SetUp();
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        compose = std::make_shared<JobPublishStateMainView>(ui::Rect{0, 88, 320, 416});
        compose->initMainView();
        compose->textViewEdit([this](int state) { states.push_back(state); });
        root->view()->addSubview(compose);
        ui::drive::settle();
        ASSERT_TRUE(compose->textView->becomeFirstResponder());
    }
    ui::TextView& text() { return *compose->textView; }
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<JobPublishStateMainView> compose;
    // Edit states in the order the compose view reported them, starting with the focus taken in
    // SetUp.
    std::vector<int> states;
};

TEST_F(ComposeTest, TheLimitCutsPastesKeepsEmojiWholeAndReturnOnlyCloses) {
    EXPECT_EQ(compose->countLabel().text(), "200");
    EXPECT_FALSE(compose->placeholderLabel().isHidden());
    ASSERT_TRUE(text().insertText(repeat("字", 195)));
    EXPECT_TRUE(compose->placeholderLabel().isHidden());
    EXPECT_EQ(compose->countLabel().text(), "5");

    // Ten pasted at 195 keep five; the counter shows a red 0.
    EXPECT_FALSE(text().insertText("0123456789"));
    // insertText returned false although the text grew. The result tells only that the paste did
    // not go in as given; the view has put in the part that fits, 200 - 195 = 5 characters.
    EXPECT_EQ(text().text(), repeat("字", 195) + "01234");
    EXPECT_EQ(compose->countLabel().text(), "0");
    EXPECT_EQ(compose->countLabel().textColor(), ColorAdditions::imQvRedColor());

    // At 200 Return neither inserts nor closes the keyboard.
    EXPECT_FALSE(text().insertText("\n"));
    EXPECT_TRUE(text().isEditing());
    EXPECT_EQ(CircleTextLimit::length(text().text()), 200u);

    // One deleted shows 1 in light grey; an emoji at 199 does not fit and is dropped whole.
    ASSERT_TRUE(text().deleteBackward());
    EXPECT_EQ(compose->countLabel().text(), "1");
    EXPECT_EQ(compose->countLabel().textColor(), ColorAdditions::imLightGrayColor());
    EXPECT_FALSE(text().insertText("\xF0\x9F\x98\x80"));
    EXPECT_EQ(CircleTextLimit::length(text().text()), 199u);
    EXPECT_EQ(text().text(), repeat("字", 195) + "0123");

    // Text an input method commits past the limit is cut after the change, never inside an emoji.
    text().setText(repeat("字", 199) + "\xF0\x9F\x98\x80" + "x");
    // Setting the text from code does not run the limit, so the change is reported by hand, as
    // after an input method's commit. The text measures 199 + 2 + 1 = 202 units; a cut at 200
    // would split the emoji, so it falls back to 199, and the "x" behind it goes too.
    compose->textViewDidChange(text());
    EXPECT_EQ(text().text(), repeat("字", 199));

    // Below the limit Return only closes the keyboard; pasted line breaks are kept.
    text().setText("");
    compose->textViewDidChange(text());
    EXPECT_TRUE(text().insertText("第一行\n第二行"));
    EXPECT_EQ(text().text(), "第一行\n第二行");
    // A line break arriving alone is taken as the Return key and refused, while the same character
    // inside a longer insertion is text. Filtering out line breaks in general would damage pasted
    // paragraphs.
    EXPECT_FALSE(text().insertText("\n"));
    EXPECT_FALSE(text().isEditing());
    EXPECT_EQ(text().text(), "第一行\n第二行");
    // The list begins with the focus from SetUp and ends with the keyboard closed by Return, hence
    // 0 first and 2 last.
    EXPECT_EQ(states.front(), 0);
    EXPECT_EQ(states.back(), 2);
}

TEST_F(ComposeTest, ChosenTopicsShowAsTagsAndMoveTheFootDown) {
    const double buttonY = compose->pubButton->frame().origin.y;
    EXPECT_EQ(compose->topicRow().frame().height(), 55);
    compose->refreshViewWithTopicArray({topicNamed("北京"), topicNamed("餐饮")});
    EXPECT_TRUE(compose->topicHintLabel().isHidden());
    EXPECT_FALSE(compose->topicContainerView->isHidden());
    // The tags need 45 and the row adds 17 around them, 62 in all. That is 7 more than the plain
    // row of 55, and the publish button has to move down by the same 7.
    EXPECT_EQ(compose->topicRow().frame().height(), 45 + 17);
    EXPECT_EQ(compose->pubButton->frame().origin.y, buttonY + 7);
    // The view's own height is taken from the moved button, so it grows along with the row; a
    // fixed height would leave the button too close to the edge or outside.
    EXPECT_EQ(compose->frame().height(), compose->pubButton->frame().maxY() + 10);
    EXPECT_EQ(names(*compose->topicArray), (std::vector<std::string>{"北京", "餐饮"}));
    // An empty list has to undo all of it: row height, hint and button return to where they began,
    // without drift from repeated changes.
    compose->refreshViewWithTopicArray({});
    EXPECT_EQ(compose->topicRow().frame().height(), 55);
    EXPECT_FALSE(compose->topicHintLabel().isHidden());
    EXPECT_EQ(compose->pubButton->frame().origin.y, buttonY);
}

class TopicScreenTest : public CircleScreenTest {
protected:
    // Everything the screen needs is set before view() loads it, since loading starts the request
    // for hot topics. A test that wants a special reply or a recent topic must therefore prepare
    // it before calling this. The wait covers the request, and the idle loop after it lets the
    // answer reach the table.
    void open(std::shared_ptr<JobTopicList> chosen) {
        auto root = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        screen = std::make_shared<JobTopicMainViewController>();
        screen->setSelectArray(std::move(chosen));
        screen->confirmBlock = [this](std::shared_ptr<JobTopicList> topics) { confirmed = topics; };
        navigation->pushViewController(screen, false);
        screen->view();
        ASSERT_TRUE(runUntil([&] { return peer.requestsTo("/tqjob/topic/gettopiclist").size() == 1; }));
        fd::RunLoop::main().runUntilIdle();
        ui::drive::settle();
    }
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<JobTopicMainViewController> screen;
    std::shared_ptr<JobTopicList> confirmed;
};

TEST_F(TopicScreenTest, ChoosingTypingDeletingAndTheLimitOfThree) {
    auto history = JobPrivateDBManager::create()->jobTopicProxy();
    // Stored before the screen opens, so that it is there to be listed as a recent topic.
    ASSERT_TRUE(history->insert_Data(topicNamed("北京").get()));
    auto chosen = std::make_shared<JobTopicList>();
    open(chosen);
    ASSERT_TRUE(runUntil([&] { return screen->hotArray().size() == 8; }));
    EXPECT_EQ(names(screen->historyArray()), std::vector<std::string>{"北京"});
    // The tint is set on the text field's class-wide appearance, not on this one field, so opening
    // the screen reaches beyond it.
    EXPECT_EQ(ui::TextField::appearanceTintColor(), ui::Color::white(150.0 / 255));
    auto& table = *screen->topicTableView;
    EXPECT_EQ(screen->heightForRowAtIndexPath(table, {0, 0}), 45) << "the hint row";

    // A hot row twice adds it once; the same name typed adds nothing and empties the field.
    screen->chooseRow(2, 0);
    // Section 2 holds the hot topics, section 1 the recent ones and section 0 those chosen. The
    // second tap on the same row must find the name already there.
    screen->chooseRow(2, 0);
    EXPECT_EQ(names(*chosen), std::vector<std::string>{"招聘经验"});
    ASSERT_TRUE(screen->topTextField->becomeFirstResponder());
    ASSERT_TRUE(screen->topTextField->insertText("招聘经验"));
    screen->topTextField->pressReturn();
    EXPECT_EQ(chosen->size(), 1u);
    EXPECT_EQ(screen->topTextField->text(), "");
    EXPECT_FALSE(screen->topTextField->isEditing());

    // Twelve pasted characters are refused; twelve committed at once are cut to ten.
    ASSERT_TRUE(screen->topTextField->becomeFirstResponder());
    // An oversized paste is refused as a whole here and the field stays empty, unlike the compose
    // text, which keeps the part that fits.
    EXPECT_FALSE(screen->topTextField->insertText("一二三四五六七八九十壹贰"));
    EXPECT_TRUE(ui::drive::findByText(*window, "不能超过十个字哦"));
    EXPECT_EQ(screen->topTextField->text(), "");
    screen->topTextField->setText("一二三四五六七八九十壹贰");
    // Posted by hand because setText alone does not announce a change. This notification is the
    // way committed text reaches the limit without passing the check for insertions, so both
    // places have to enforce it.
    fd::NotificationCenter::defaultCenter().post(ui::TextField::kTextDidChangeNotification, screen->topTextField.get());
    EXPECT_EQ(screen->topTextField->text(), "一二三四五六七八九十");
    screen->topTextField->pressReturn();
    // The third choice, from the recent list. Hot, typed and recent topics go into one list in the
    // order they were added and share the limit of three.
    screen->chooseRow(1, 0);
    EXPECT_EQ(names(*chosen), (std::vector<std::string>{"招聘经验", "一二三四五六七八九十", "北京"}));
    EXPECT_GT(*screen->heightForRowAtIndexPath(table, {0, 0}), 45);
    table.reloadData();
    ui::drive::settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "circle-topics");

    // A fourth topic is refused with the hint.
    IMUIUtility::resetForTesting();
    // Hints were cleared just before, so the one found below comes from this tap and not from the
    // refused paste.
    screen->chooseRow(2, 1);
    EXPECT_EQ(chosen->size(), 3u);
    EXPECT_TRUE(ui::drive::findByText(*window, "已达3个话题上限噢～"));

    // The badge removes its topic; leaving hands the list back.
    screen->deleteTopicActionWithModel((*chosen)[1]);
    EXPECT_EQ(names(*chosen), (std::vector<std::string>{"招聘经验", "北京"}));
    screen->backAction();
    ASSERT_TRUE(confirmed);
    // The same object comes back, not a copy: the screen edits the caller's list in place, so
    // changes are visible to the caller even before the screen is left.
    EXPECT_EQ(confirmed.get(), chosen.get());
}

TEST_F(TopicScreenTest, ComposingTextIsLeftWholeUntilTheInputMethodCommitsIt) {
    open(std::make_shared<JobTopicList>());
    auto& field = *screen->topTextField;
    ASSERT_TRUE(field.becomeFirstResponder());
    ASSERT_TRUE(field.insertText("招聘"));
    // Two characters plus eleven letters make thirteen. Text still being composed belongs to the
    // input method, and cutting it would break the composition, so the limit of ten has to wait.
    ASSERT_TRUE(field.setMarkedText("yiersansiwu"));
    EXPECT_TRUE(field.hasMarkedText());
    EXPECT_EQ(field.text(), "招聘yiersansiwu") << "thirteen characters while composing stay";
    field.unmarkText();
    // Two characters and the first eight letters remain. Committing is the moment when the limit
    // is applied.
    EXPECT_EQ(field.text(), "招聘yiersans") << "the committed text is cut to ten";
}

TEST_F(TopicScreenTest, NoRecentAndAFailedHotListLeaveOnlyTheChosenSection) {
    // Queued before open(), because the request leaves while the screen loads.
    peer.enqueue("GET", "/tqjob/topic/gettopiclist", peer::HttpReply::text("down", "text/plain", 500));
    // With a null list the screen has to make its own; leaving it must still hand back a list,
    // merely an empty one, so the confirm block need not test for null.
    open(nullptr);
    auto& table = *screen->topicTableView;
    EXPECT_EQ(screen->heightForHeaderInSection(table, 0), 30);
    // Sections without rows give up their header as well, otherwise a title would stand above
    // nothing.
    EXPECT_EQ(screen->heightForHeaderInSection(table, 1), 0);
    EXPECT_EQ(screen->heightForHeaderInSection(table, 2), 0);
    EXPECT_TRUE(screen->hotArray().empty());
    screen->backAction();
    ASSERT_TRUE(confirmed);
    EXPECT_TRUE(confirmed->empty());
}

class PublishTest : public CircleScreenTest {
protected:
    void SetUp() override {
        CircleScreenTest::SetUp();
        IMUIUtility::resetForTesting();
        auto root = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        screen = JobPublishStateViewController::init();
        navigation->pushViewController(screen, false);
        screen->view();
        ui::drive::settle();
    }
    // Each picture gets its own shade, red rising by 0.1 per item, so no two have the same bytes.
    // The final half second lets the grid settle and the screen take over the new height.
    void addPictures(int count) {
        for (int i = 0; i < count; ++i) {
            auto item = std::make_shared<IMImageDragGridItem>();
            item->imageSource = 4;
            const auto png = ui::Image::filled({20, 20}, 1, ui::Color::rgba(0.1 * i, 0.5, 0.2))->pngData();
            item->imageData.assign(png.begin(), png.end());
            screen->imageChooseView->imageListView()->addItem(item);
        }
        ui::drive::advance(0.5);
    }
    // For text that fits the limit only: a longer one makes insertText return false and the
    // assertion fail. The focus is given up at the end, as when a user closes the keyboard.
    void type(const std::string& text) {
        auto& view = *screen->jobPublishStateMainView->textView;
        ASSERT_TRUE(view.becomeFirstResponder());
        ASSERT_TRUE(view.insertText(text));
        view.resignFirstResponder();
    }
    std::string alertMessage() {
        auto* alert = IMUIUtility::currentAlert();
        // A message without a title shows as the title.
        return alert ? alert->title() + alert->message() : "<none>";
    }
    std::vector<peer::HttpExchange> posts() { return peer.requestsTo("/tqjob/dynamic/publishstates"); }
    // The count covers all uploads since the test began, not just the latest attempt. A second
    // attempt with two pictures therefore waits for four.
    void waitForUploads(size_t count) {
        ASSERT_TRUE(runUntil([&] { return peer.requestsTo("/").size() == count; }));
        fd::RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<JobPublishStateViewController> screen;
};

TEST_F(PublishTest, TheThirdOfFourPicturesFailingAsksThenThreeAddressesGoInOrder) {
    addPictures(4);
    EXPECT_EQ(screen->pictureCount(), 4u);
    EXPECT_TRUE(screen->publishEnabled());
    EXPECT_GT(screen->imageChooseHeight, 88);
    EXPECT_EQ(screen->jobPublishStateMainView->frame().origin.y, screen->imageChooseHeight);
    // The replies are served in the order queued, so the third upload is the one that fails.
    peer.enqueue("POST", "/", peer::HttpReply::text("p1.jpg"));
    peer.enqueue("POST", "/", peer::HttpReply::text("p2.jpg"));
    peer.enqueue("POST", "/", peer::HttpReply::text("broken", "text/plain", 500));
    peer.enqueue("POST", "/", peer::HttpReply::text("p4.jpg"));
    screen->publishState();
    EXPECT_TRUE(IMUIUtility::loadingView());
    waitForUploads(4);
    ASSERT_TRUE(runUntil([&] { return IMUIUtility::currentAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), JobPublishStateViewController::kPartlyFailed);
    // Nothing may be published until the user has answered the question; posting earlier would
    // make the choice meaningless.
    EXPECT_TRUE(posts().empty());
    // The items were given PNG data, so the JPEG signature proves that the pictures are encoded
    // anew before they are sent.
    for (const auto& upload : peer.requestsTo("/"))
        EXPECT_EQ(upload.body.substr(0, 2), std::string("\xFF\xD8")) << "JPEG";

    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    ASSERT_TRUE(runUntil([&] { return posts().size() == 1; }));
    const auto post = posts().front();
    // Each name returned by an upload gets the directory put in front. The failed picture leaves
    // no gap or empty entry between the commas, and the others keep their order.
    EXPECT_EQ(queryValue(post, "images"), "/userauth/pp/p1.jpg,/userauth/pp/p2.jpg,/userauth/pp/p4.jpg");
    EXPECT_EQ(queryValue(post, "content"), "");
    // Without topics the key is missing altogether, whereas empty content and longitude are still
    // sent as empty values. The two cases are not interchangeable in the query.
    EXPECT_EQ(queryValue(post, "topic"), "<absent>");
    EXPECT_EQ(queryValue(post, "imei"), "device-1");
    EXPECT_EQ(queryValue(post, "cv"), "1.0");
    EXPECT_EQ(queryValue(post, "longitude"), "");
}

TEST_F(PublishTest, AllPicturesFailingOffersTextOnlyOrRefuses) {
    // Blanks count as text here: the text-only post is offered and sent as typed.
    addPictures(2);
    type("   ");
    for (int i = 0; i < 2; ++i) peer.enqueue("POST", "/", peer::HttpReply::text("no", "text/plain", 500));
    screen->publishState();
    waitForUploads(2);
    ASSERT_TRUE(runUntil([&] { return IMUIUtility::currentAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), JobPublishStateViewController::kAllFailed);
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    ASSERT_TRUE(runUntil([&] { return posts().size() == 1; }));
    // Once the user agrees, the post goes out with an empty picture list, though the pictures are
    // still on the screen.
    EXPECT_EQ(queryValue(posts().front(), "images"), "");
    EXPECT_EQ(queryValue(posts().front(), "content"), "   ");

    // With no text at all the one-button alert ends it.
    screen->jobPublishStateMainView->textView->setText("");
    // Clears what the first attempt left behind, so the wait below ends with the new alert and not
    // with an old one.
    IMUIUtility::resetForTesting();
    for (int i = 0; i < 2; ++i) peer.enqueue("POST", "/", peer::HttpReply::text("no", "text/plain", 500));
    screen->publishState();
    waitForUploads(4);
    ASSERT_TRUE(runUntil([&] { return IMUIUtility::currentAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), JobPublishStateViewController::kFailed);
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    fd::RunLoop::main().runUntilIdle();
    // The one post is from the first half; confirming this alert must not send a second. The
    // pictures also stay in place, so the user can try again.
    EXPECT_EQ(posts().size(), 1u);
    EXPECT_EQ(screen->pictureCount(), 2u);
}

TEST_F(PublishTest, TopicsAreJoinedStoredAndTheFeedIsTold) {
    std::vector<fd::Value> told;
    auto token = fd::NotificationCenter::defaultCenter().observe(
        JobPublishStateViewController::kChangedNotification, nullptr,
        [&](const fd::Notification& n) { told.push_back(n.userInfo); });
    auto history = JobPrivateDBManager::create()->jobTopicProxy();
    // An earlier row for the same name with number 9. After publishing, the history must show it
    // once and with 0, which proves the row was replaced and not joined by a duplicate.
    auto older = topicNamed("北京");
    older->topicnum = "9";
    ASSERT_TRUE(history->insert_Data(older.get()));
    IMMemMgr::sharedInstance().curCoordinate = {39.9, -74.0};  // west of Greenwich
    type("招人啦");
    screen->jobPublishStateMainView->refreshViewWithTopicArray({topicNamed("北京"), topicNamed("年终奖")});
    addPictures(2);
    ui::Renderer::saveScreenshotIfRequested(*window, "circle-compose");
    screen->publishState();
    ASSERT_TRUE(runUntil([&] { return !told.empty(); }));
    const auto post = posts().front();
    EXPECT_EQ(queryValue(post, "topic"), "北京,年终奖");
    EXPECT_EQ(queryValue(post, "content"), "招人啦");
    EXPECT_EQ(queryValue(post, "longitude"), "");
    // The coordinates are handled one by one: the negative longitude is sent empty, while the
    // latitude still goes out, written with six decimals.
    EXPECT_EQ(queryValue(post, "latitude"), "39.900000");
    EXPECT_EQ(told.front()["type"], "2");
    EXPECT_FALSE(told.front()["stateid"].get<std::string>().empty());
    // The notification carries sortid as a string, although the publish reply delivers it as a
    // number. Observers have to read it in that form.
    EXPECT_FALSE(told.front()["sortid"].get<std::string>().empty());
    std::vector<std::string> stored;
    for (const auto& topic : history->get_TopicData()) stored.push_back(*topic->topicname + ":" + *topic->topicnum);
    // Sorted because the order in which the history returns its rows is not under test.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"北京:0", "年终奖:0"})) << "the same name replaces the older row";
    EXPECT_TRUE(ui::drive::findByText(*window, "发布成功"));
    // After a success the screen closes by itself, but only after a delay that leaves the message
    // readable. The clock passes that delay first and then the transition, until the root alone is
    // left.
    clock->advance(2.1);
    ui::drive::settle();
    clock->advance(1);
    ui::drive::settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(PublishTest, BlankTextCannotBePublishedAndLeavingWithTextAsks) {
    type(" \n ");
    EXPECT_FALSE(screen->publishEnabled());
    // Called directly, past the disabled button: publishState checks the text itself, so nothing
    // is sent even then.
    screen->publishState();
    fd::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(posts().empty());

    auto& view = *screen->jobPublishStateMainView->textView;
    view.setText("");
    type("今天招两个服务员");
    EXPECT_TRUE(screen->publishEnabled());
    screen->backAction();
    EXPECT_EQ(alertMessage(), "退出本次发布");
    // It only goes back: its key reads "退出", not the logout wording.
    if (auto* alert = IMUIUtility::currentAlert()) {
        std::vector<std::string> titles;
        for (int i = 0; i < alert->numberOfButtons(); ++i) titles.push_back(alert->buttonTitleAtIndex(i));
        // Sorting makes the check independent of button order; by bytes "取消" comes before "退出".
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, (std::vector<std::string>{"取消", "退出"}));
    }
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    ui::drive::settle();
    EXPECT_EQ(navigation->topViewController(), screen.get());
    EXPECT_EQ(view.text(), "今天招两个服务员");

    // A failed request keeps everything and says so.
    peer.enqueue("GET", "/tqjob/dynamic/publishstates", peer::HttpReply::text("down", "text/plain", 500));
    screen->publishState();
    ASSERT_TRUE(runUntil([&] { return ui::drive::findByText(*window, JobPublishStateViewController::kFailed); }));
    EXPECT_EQ(view.text(), "今天招两个服务员");

    view.setText("");
    screen->jobPublishStateMainView->textViewDidChange(view);
    EXPECT_FALSE(screen->publishEnabled());
    // A paste cut to the limit still enables publishing.
    ASSERT_TRUE(view.becomeFirstResponder());
    // insertText returns false for the cut paste, but the text has changed. The publish button
    // must follow the resulting text, not the success of the insertion, or it would stay disabled
    // with 200 characters on show.
    EXPECT_FALSE(view.insertText(repeat("长", 250)));
    EXPECT_EQ(CircleTextLimit::length(view.text()), 200u);
    EXPECT_TRUE(screen->publishEnabled());
    view.resignFirstResponder();
    view.setText("");
    // The cleared text is reported by hand, since setText does not do it; after that there is
    // neither text nor picture to lose.
    screen->jobPublishStateMainView->textViewDidChange(view);
    screen->backAction();
    ui::drive::settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "nothing to lose: no question";
}

using PublishFromFeedTest = CircleScreenTest;

TEST_F(PublishFromFeedTest, ThePostWithItsPictureAndTopicShowsUnderTheCard) {
    // The feed opens its publish screen through this hook. It is shared by the whole process, so
    // the test sets it back to null at the end.
    CircleSeams::shared().publishScreen = [] { return JobPublishStateViewController::init(); };
    auto feed = JobCircleListVC::init();
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window->setRootViewController(navigation);
    navigation->pushViewController(feed, false);
    feed->view();
    ASSERT_TRUE(runUntil([&] { return feed->listAnswers >= 1; }));
    ui::drive::settle();
    ASSERT_FALSE(feed->items.empty());
    EXPECT_FALSE(feed->items.front().post) << "the card leads";

    feed->toPublishAction();
    ui::drive::advance(1);
    auto screen = std::dynamic_pointer_cast<JobPublishStateViewController>(
        std::shared_ptr<ui::ViewController>(navigation->topViewController(), [](ui::ViewController*) {}));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "发动态");
    auto item = std::make_shared<IMImageDragGridItem>();
    item->imageSource = 4;
    const auto png = ui::Image::filled({40, 30}, 1, ui::Color::rgba(0.9, 0.5, 0.1))->pngData();
    item->imageData.assign(png.begin(), png.end());
    screen->imageChooseView->imageListView()->addItem(item);
    auto& text = *screen->jobPublishStateMainView->textView;
    ASSERT_TRUE(text.becomeFirstResponder());
    ASSERT_TRUE(text.insertText("新店开业，招聘厨师两名"));
    text.resignFirstResponder();
    screen->jobPublishStateMainView->refreshViewWithTopicArray({topicNamed("北京"), topicNamed("招聘经验")});
    ui::drive::advance(0.5);

    // Taken before publishing, so the wait below ends only with a list answer that came
    // afterwards. The feed had answered once already, and a fixed number would pass too early.
    const size_t answers = feed->listAnswers;
    screen->publishState();
    ASSERT_TRUE(runUntil([&] { return feed->listAnswers > answers; }));
    // Leaves enough time for the success message and the way back to the feed.
    ui::drive::advance(3.5);
    EXPECT_EQ(navigation->topViewController(), feed.get());
    // The card holds index 0, so the newest post is at 1, and two items are the least that can be
    // there.
    ASSERT_GE(feed->items.size(), 2u);
    const auto& post = feed->items[1].post;
    ASSERT_TRUE(post);
    EXPECT_EQ(post->content.value_or(""), "新店开业，招聘厨师两名");
    ASSERT_EQ(post->images.size(), 1u);
    // rfind with position 0 tests only whether the text starts with the prefix. The name after it
    // is chosen by the peer and cannot be foretold.
    EXPECT_EQ(post->images.front().rfind("/userauth/pp/", 0), 0u) << post->images.front();
    ASSERT_TRUE(post->topic);
    EXPECT_EQ(names(*post->topic), (std::vector<std::string>{"北京", "招聘经验"}));
    CircleSeams::shared().publishScreen = nullptr;
}
