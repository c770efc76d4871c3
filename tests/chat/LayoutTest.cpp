/*
 * Checks the positions and sizes worked out for chat rows 320 points wide. A helper turns a
 * message into a frame model, and the tests compare its time line, icon, bubble and cell height
 * with fixed numbers or with sums built from the text measuring functions. In many of these sums
 * the bubble is its content plus 28 points in width and 20 in height. The last test checks that
 * measuring one text never changes the answer for another.
 */
#include "ChatFixture.h"

#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "chat/layout/IMRichTextLabel.h"
#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMUIMessageBellModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "render/Renderer.h"

class LayoutTest : public ChatTest {
protected:
    // The time flag is set before the message, so the frame already knows it when the message
    // arrives.
    std::shared_ptr<IMUIMessageFrameModel> layout(std::shared_ptr<IMUIMessageModel> m, bool showTime) {
        auto f = std::make_shared<IMUIMessageFrameModel>();
        f->setShowTime(showTime);
        f->setMessage(std::move(m));
        return f;
    }
    // A picture of w x h points in the cache under a chat file name.
    std::string cachedPicture(double w, double h) {
        // The counter is static and goes on across tests, so two pictures in one run never share a
        // name and a size found for one cannot stand for the other.
        static int n = 0;
        // Room for 32 hexadecimal digits and the closing zero; the first name is 31 zeros followed
        // by 1.
        char name[33];
        std::snprintf(name, sizeof name, "%032X", ++n);
        auto view = ui::make<ui::View>(ui::Rect(0, 0, w, h));
        view->setBackgroundColor(ui::Color::gray());
        EXPECT_TRUE(ui::Renderer::writePNG(*view, IMLocalFileManager::imFilePathWithName(std::string(name) + ".jpg").value(), 1));
        // Returned without the .jpg ending, since that is the form a message's fileName takes.
        return name;
    }
};

TEST_F(LayoutTest, TimeRowAnchorAndBubbleOfATextRow) {
    auto text = message(1, 0, "你好");
    auto with = layout(text, true);
    // The caption expected for the fixture's message, measured in the font of the time line so
    // that the checks below hold for whatever font is installed.
    ui::Size t = StringSizeAdditions::imSizeWithFont("今天 10:30", FontAdditions::imSmallFont());
    // The origin centres the bare text, and the 15 extra points all go to the right. For a text 70
    // wide, x is 125, the width 85 and the right edge 210.
    EXPECT_EQ(with->timeF().origin.x, (320 - t.width) / 2);
    EXPECT_EQ(with->timeF().size.width, t.width + 15);
    // A second argument of 0 to message puts the row on the right and 1 puts it on the left. The
    // icon takes no width here, but its origin still anchors the row.
    EXPECT_EQ(with->iconF().origin.x, 310);
    // The time line pushes the row down by its own height plus 20; without it the icon starts at
    // 10, as checked below.
    EXPECT_EQ(with->iconF().origin.y, 10 + t.height + 10 + 10);
    EXPECT_EQ(with->iconF().size.width, 0);
    // The bubble ends 20 points from the right edge.
    ui::Rect c = with->contentF();
    EXPECT_EQ(c.origin.x + c.size.width, 300);

    auto without = layout(message(1, 1, "你好"), false);
    EXPECT_EQ(without->timeF().size.width, 0);
    EXPECT_EQ(without->iconF().origin.y, 10);
    EXPECT_EQ(without->contentF().origin.y, 10);
    EXPECT_EQ(without->contentF().origin.x, 20);
    EXPECT_EQ(without->cellHeight(), without->contentF().origin.y + without->contentF().size.height + 10);
}

TEST_F(LayoutTest, StatusLineVoiceEmoticonAndJobCard) {
    auto status = layout(message(7, 0, "邀请对方来面试"), true);
    // A status line shows no time even though it was asked for.
    EXPECT_EQ(status->timeF().size.width, 0);
    EXPECT_EQ(status->contentF().origin.x, 10);
    EXPECT_EQ(status->contentF().size.width, 300);
    // The cell is 30 points higher than the content frame, so a frame of 40 gives a cell of 70.
    EXPECT_EQ(status->cellHeight(), status->contentF().size.height - 20 + 50);

    // Both bubbles are the label's width plus 43: the width follows the text of the duration, not
    // the number of seconds.
    for (const char* duration : {"1\"", "59\""}) {
        auto voice = layout(message(4, 1, duration), false);
        double w = StringSizeAdditions::imSizeWithFontConstrainedToSize(duration, FontAdditions::imNormalFont(),
                                                                        ui::Size{200, ui::kUnbounded})
                       .width;
        EXPECT_EQ(voice->contentF().size.width, w + 43);
        EXPECT_EQ(voice->contentF().size.height, 35);
    }

    auto face = message(1, 1, "face1003");
    // With this flag the name is laid out as a 63 x 63 picture, giving a bubble of 91 x 83.
    face->expressType = 1;
    EXPECT_EQ(layout(face, false)->contentF().size, (ui::Size{63 + 28, 63 + 20}));
    auto unknown = message(1, 1, "face99");
    unknown->expressType = 1;
    // face99 is not a known emoticon, so it must not get the picture's width even with the flag
    // set.
    EXPECT_NE(layout(unknown, false)->contentF().size.width, 63 + 28);

    EXPECT_EQ(layout(message(9, 0), true)->cellHeight(), 151);
    // The time line adds a fixed 40 points to this row, and the card uses no bubble.
    EXPECT_EQ(layout(message(9, 0), false)->cellHeight(), 111);
    EXPECT_EQ(layout(message(9, 0), false)->contentF().size.width, 0);
}

TEST_F(LayoutTest, PictureDisplaySizes) {
    // The longer side is limited to 160 and the other keeps the proportion: 640 x 480 is divided
    // by 4, and 160 x 200 by 1.25 to give 128 x 160. Pictures within the limit, including a side
    // of exactly 160, are not enlarged or reduced.
    const struct {
        double w, h, dw, dh;
    } cases[] = {{640, 480, 160, 120}, {100, 50, 100, 50}, {160, 200, 128, 160}, {160, 100, 160, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(IMUIMessageFrameModel::returnBackSizeImg({c.w, c.h}), (ui::Size{c.dw, c.dh})) << c.w << "x" << c.h;
        auto m = message(3, 1);
        m->fileName = cachedPicture(c.w, c.h);
        EXPECT_EQ(layout(m, false)->contentF().size, (ui::Size{c.dw + 28, c.dh + 20}));
    }
    // Not in the cache yet, or a name that is not a chat file name: 80 x 80.
    for (const char* name : {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "../../secret"}) {
        auto m = message(3, 1);
        m->fileName = name;
        // The fallback size plus the bubble's margins: 80 + 28 and 80 + 20.
        EXPECT_EQ(layout(m, false)->contentF().size, (ui::Size{108, 100})) << name;
    }
}

TEST_F(LayoutTest, CardRows) {
    auto card = [&](const std::string& type, std::function<void(IMUIMessageBellModel&)> fill = {}) {
        auto m = message(8, 1);
        auto b = std::make_shared<IMUIMessageBellModel>();
        b->type = type;
        // The fields are filled before the card is attached, so the message is complete when it is
        // laid out.
        if (fill) fill(*b);
        m->exContent = b;
        return m;
    };
    auto visitor = card("20", [](IMUIMessageBellModel& b) { b.c = "一行"; });
    EXPECT_EQ(layout(visitor, true)->cellHeight(), 206);
    EXPECT_EQ(layout(visitor, false)->cellHeight(), 166);
    EXPECT_EQ(layout(visitor, false)->contentF().size.width, 0);

    auto follow = layout(card("22", [](IMUIMessageBellModel& b) { b.c = "两室"; }), false);
    EXPECT_EQ(follow->contentF().size.width, 200 + 28);
    double h = StringSizeAdditions::imSizeWithFontConstrainedToSize("两室", FontAdditions::imNormalFont(),
                                                                    ui::Size{200, ui::kUnbounded})
                   .height;
    // The measured text, 90 points for the rest of the card and 20 for the bubble's margins.
    EXPECT_EQ(follow->contentF().size.height, h + 90 + 20);

    // A post card's long line gives a bubble wider than W - 120.
    auto post = layout(card("2", [](IMUIMessageBellModel& b) {
                           b.gs = "某某公司";
                           b.city = "北京市朝阳区";
                           b.j = "高级货车驾驶员";
                           b.gznx = "三年以上经验";
                           b.gz = "月薪八千到一万";
                       }),
                       false);
    EXPECT_GT(post->contentF().size.width, 200 + 28);

    // A job post card read back from the body it was sent in (every field there, absent ones
    // empty) shows its detail line, not the invitation's line of empty parts.
    IMUIMessageBellModel sent;
    sent.type = "2";
    sent.c = "写字楼保洁 双休";
    sent.j = "2026-12-14";
    sent.d = "";
    const auto elements = sent.createBellMsgElementXml();
    ASSERT_EQ(elements.size(), 2u);
    IMUIMessageBellModel shown;
    shown.parseXmlBellContent(elements[1]);
    // After the round trip the field is present but empty, so choosing the line by presence alone
    // would pick the invitation's form.
    EXPECT_EQ(shown.gs, std::optional<std::string>(""));
    // The line is j, then d, then 更新; with d empty, the date is followed directly by the suffix.
    EXPECT_EQ(IMUIMessageFrameModel::postCardLine(shown), "2026-12-14更新");

    // A picture card: Wt wide, its title's height + 57 high.
    auto picture = layout(card("4", [](IMUIMessageBellModel& b) { b.k = "4"; }), false);
    double titleHeight = StringSizeAdditions::imSizeWithFontConstrainedToSize(
                             "我看了您的：", FontAdditions::imNormalFont(), ui::Size{200, ui::kUnbounded})
                             .height;
    EXPECT_EQ(picture->contentF().size, (ui::Size{200 + 28, titleHeight + 57 + 20}));

    auto interview = message(10, 1);
    auto iv = std::make_shared<IMUIMessageBellModel>();
    iv->dis = "北京";
    interview->exContent = iv;
    auto f = layout(interview, false);
    EXPECT_EQ(f->contentF().size.width, 320 - 62 + 28);
    // 3 x (hr + 2) + 43 + (hd - 8), with the caption "联系人：" and the address measured in 14 points.
    ui::Font font = FontAdditions::im28pxFont();
    ui::Size caption = StringSizeAdditions::imSizeWithFont("联系人：", font);
    // The address wraps in what the caption leaves over: with a caption 56 wide, 320 - 20 - 56 -
    // 25 = 219 points.
    double hd = StringSizeAdditions::imSizeWithFontConstrainedToSize(
                    "北京", font, ui::Size{320 - 20 - caption.width - 25, ui::kUnbounded})
                    .height;
    // With a caption and an address both 17 high this is 3 x 19 + 43 + 9 + 20 = 129.
    EXPECT_EQ(f->contentF().size.height, 3 * (caption.height + 2) + 43 + (hd - 8) + 20);
}

TEST_F(LayoutTest, ATextsSizeIsItsOwnWhateverWasMeasuredBefore) {
    const std::string longText = "您好，请问这个职位还在招人吗？我有三年的经验，可以下周一来面试。";
    const std::string card = "<font color='#ff6600' size=13>面试邀请</font>已发送";
    const std::string latin = "Interview at 10:30";
    struct Case {
        std::string text;
        ui::Font font;
        double width;
    };
    // Neighbouring cases differ in one thing, such as width, size, weight or font name. A size
    // remembered under a key that leaves one of these out would come back for the wrong case.
    const std::vector<Case> cases = {
        {longText, FontAdditions::imNormalFont(), 200},
        {longText, FontAdditions::imNormalFont(), 120},
        {latin, FontAdditions::imNormalFont(), 200},
        {latin, ui::Font::systemFont(12), 200},
        {latin, ui::Font::boldSystemFont(12), 200},
        {latin, ui::Font::named("DejaVu Sans", 12), 200},
        {"好的", FontAdditions::imNormalFont(), 200},
        {card, FontAdditions::imNormalFont(), 200},
        {card, FontAdditions::imNormalFont(), 60},
    };
    // A new label for each call carries nothing over from earlier measurements, so its answer can
    // serve as the reference.
    auto fresh = [](const Case& c) {
        IMRichTextLabel label;
        label.setFont(c.font);
        label.setRichText(c.text);
        label.setFrame(ui::Rect(0, 0, c.width, ui::kUnbounded));
        return label.optimumSize(c.width);
    };
    // In order, then backwards: each answer is the text's own, not one measured before it.
    for (int round = 0; round < 2; ++round)
        for (size_t k = 0; k < cases.size(); ++k) {
            // The second round runs from index 8 down to 0, so each pair of cases is measured in
            // both orders.
            const Case& c = cases[round == 0 ? k : cases.size() - 1 - k];
            ui::Size expected = fresh(c);
            ui::Size got = IMUIMessageFrameModel::optimumSizeRectFont(c.text, ui::Rect(0, 0, c.width, ui::kUnbounded), c.font);
            EXPECT_EQ(got.width, expected.width) << c.text << " at " << c.width << ", round " << round;
            EXPECT_EQ(got.height, expected.height) << c.text << " at " << c.width << ", round " << round;
        }
    // The cases differ from each other where their measures should.
    EXPECT_NE(fresh(cases[0]).height, fresh(cases[1]).height);
    EXPECT_NE(fresh(cases[3]).width, fresh(cases[2]).width);
    EXPECT_NE(fresh(cases[4]).width, fresh(cases[3]).width);
}
