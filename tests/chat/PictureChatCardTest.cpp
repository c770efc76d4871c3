/*
 * Checks the texts, the icon and the first-use guide of the picture chat card. Each test hands a
 * résumé to setData() and reads the labels back. The outcome also depends on shared state: the
 * login flag and city name in IMMemMgr, and the guide flag in the user defaults.
 */
#include "ChatFixture.h"

#include "chat/picturechat/IMSeePictureChatView.h"
#include "render/Renderer.h"
#include "storage/models/JobModels.h"
#include "ui/Application.h"

class PictureChatCardTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        IMSeePictureChatView::resetGuideForTesting();
        // With the guide marked as shown, the text test gets a bare card; the guide test sets the
        // flag back to false itself.
        fd::UserDefaults::standard().setBool(IMSeePictureChatView::kGuideShownKey, true);
        card = IMSeePictureChatView::create(ui::Rect(30, 20, 260, 460));
        window->addSubview(card);
    }
    std::shared_ptr<JobResumeModel> resume() {
        auto r = std::make_shared<JobResumeModel>();
        r->name = "张小明";
        r->sexStr = "男";
        r->age = 25;
        r->bus = "望京";
        r->cname = "司机";
        r->validposition = 1;
        // "-1" means no picture here, so the card falls back to an icon, the male one for this
        // résumé.
        r->imageUrl = "-1";
        return r;
    }
    std::shared_ptr<IMSeePictureChatView> card;
};

TEST_F(PictureChatCardTest, DistanceNameAgeAndDistrictTexts) {
    // Under 1 km and over 50 km only the limit is named, "-1" gives an empty text, and text
    // without a known unit passes through.
    const std::pair<std::optional<std::string>, std::string> distances[] = {
        {"3.2km", "3.2公里"}, {"120km", "大于50公里"}, {"800m", "小于1公里"}, {"-1", ""}, {"附近", "附近"}};
    for (const auto& [dis, text] : distances) EXPECT_EQ(IMSeePictureChatView::distanceText(dis), text);

    auto r = resume();
    card->setData(r);
    EXPECT_EQ(card->topLabel->text(), " 张小明  男  25岁 ");
    EXPECT_TRUE(card->locationImageView->isHidden());  // no distance
    EXPECT_EQ(card->statusLabel->text(), "根据职位推荐");
    EXPECT_EQ(card->bottomLabel->attributedText()->string(), "期望职位：司机 ");
    EXPECT_EQ(card->pictureImageView->image()->name(), "im_male_icon");

    // A four-character name is cut to three plus dots, while the three-character one above stays
    // whole. Sex and age drop out but their separators remain, which leaves five blanks at the
    // end.
    r->name = "欧阳小明";
    r->sexStr = "(null)";
    r->age = -1;
    r->dis = "-1";
    r->bus = "-1";
    r->cname.reset();
    IMMemMgr::sharedInstance().cityName = std::string("北京");
    card->setData(r);
    EXPECT_EQ(card->topLabel->text(), " 欧阳小...     ");
    // setData() writes to the model it is given: the literal "(null)" is replaced by an empty
    // string.
    EXPECT_EQ(r->sexStr, "");
    // A distance of "-1" still shows the icon, beside an empty label; only an unset distance hides
    // it.
    EXPECT_FALSE(card->locationImageView->isHidden());
    EXPECT_EQ(card->locationLabel->text(), "");
    EXPECT_EQ(card->midLabel->text(), "北京");
    EXPECT_EQ(card->bottomLabel->attributedText()->string(), "期望职位：未填写 ");
}

TEST_F(PictureChatCardTest, GuestsSeeNearbyAndNoGuideWhileUsersSeeItOnce) {
    IMMemMgr::sharedInstance().bFreeLogin = true;
    fd::UserDefaults::standard().setBool(IMSeePictureChatView::kGuideShownKey, false);
    card->setData(resume());
    EXPECT_EQ(card->statusLabel->text(), "附近求职者");
    EXPECT_EQ(card->launchView, nullptr);

    IMMemMgr::sharedInstance().bFreeLogin = false;
    card->setData(resume());
    ASSERT_TRUE(card->launchView);
    // The guide lies on the application window, not inside the card, so a tap left of the card's
    // edge at x = 30 closes it.
    EXPECT_EQ(card->launchView->superview(), ui::Application::shared().window().get());
    EXPECT_TRUE(fd::UserDefaults::standard().boolForKey(IMSeePictureChatView::kGuideShownKey));
    ui::drive::settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "chat_picture_card_guide");
    ASSERT_TRUE(ui::drive::tapAt(ui::Point{20, 20}));
    EXPECT_EQ(card->launchView->superview(), nullptr);
    auto other = IMSeePictureChatView::create(ui::Rect(30, 20, 260, 460));
    window->addSubview(other);
    other->setData(resume());
    EXPECT_EQ(other->launchView, nullptr);  // once per run
    ui::drive::settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "chat_picture_card");
    EXPECT_EQ(card->scale, 320.0 / 375);
}
