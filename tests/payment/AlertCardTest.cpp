/*
 * Puts the payment alert in a driven window and checks its two faces, agent and gift, along with
 * the delegate operations its buttons call. The fixture gives each test a new window, an alert
 * with the window's bounds and a recording delegate. Most tests fill a face first and then attach,
 * show and settle the alert, because buttons are looked up through the window. Card layouts are
 * compared with tables of frame, colour, text and line count, so the order in which a card adds
 * its labels is part of what is checked.
 */
#include "foundation/Value.h"
#include "payment/alert/PayQvAlertView.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

#include "foundation/Clock.h"

#include <gtest/gtest.h>

using payqv::PayQvAlertView;
using payqv::PayQvAlertViewDelegate;

namespace {

// Records the answers; answers only the operations it is told to.
class AlertCardReceiver : public PayQvAlertViewDelegate {
public:
    // Empty at first, so a new receiver declines every operation until a test fills this.
    std::vector<Operation> answered;
    std::vector<std::string> calls;
    bool respondsTo(Operation op) const override {
        return std::find(answered.begin(), answered.end(), op) != answered.end();
    }
    void closePaymentView() override { calls.push_back("close"); }
    void continuePaymentAndRecharge() override { calls.push_back("continue"); }
    void cancelPayQvAlertView() override { calls.push_back("cancel"); }
};

// Takes 0xRRGGBB and scales each channel to the range 0 to 1: 0xBD2626 gives 189/255, 38/255 and
// 38/255.
ui::Color alertCardHex(unsigned rgb) {
    return ui::Color::rgba(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

struct AlertCardRow {
    // Position within the card, since the labels are its direct subviews.
    ui::Rect frame;
    unsigned colour;
    std::string text;
    int lines;
};

// The labels of a card, in the order they were added (the title first).
std::vector<ui::Label*> alertCardLabels(ui::View& card) {
    // The pointers are borrowed from the card and are good only while it keeps these subviews.
    // Labels nested deeper, such as inside a button, are not collected.
    std::vector<ui::Label*> out;
    for (auto& v : card.subviews())
        if (auto* l = dynamic_cast<ui::Label*>(v.get())) out.push_back(l);
    return out;
}

// The rows leave out the title, so row i is compared with label i + 1. Title text differs between
// tests and is not checked here, only its frame, font, colour and alignment.
void alertCardExpectRows(ui::View& card, const std::vector<AlertCardRow>& rows) {
    auto labels = alertCardLabels(card);
    // Must stay fatal, as the loop below indexes labels by row. It ends only this helper; the
    // calling test carries on.
    ASSERT_EQ(labels.size(), rows.size() + 1);
    EXPECT_EQ(labels[0]->frame(), ui::Rect(0, 10, 280, 15));
    EXPECT_EQ(labels[0]->font().pointSize, 15);
    EXPECT_EQ(labels[0]->textColor(), alertCardHex(0x333333));
    EXPECT_EQ(labels[0]->textAlignment(), ui::TextAlignment::Center);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].text);
        ui::Label& l = *labels[i + 1];
        EXPECT_EQ(l.frame(), rows[i].frame);
        EXPECT_EQ(l.textColor(), alertCardHex(rows[i].colour));
        EXPECT_EQ(l.text(), rows[i].text);
        EXPECT_EQ(l.numberOfLines(), rows[i].lines);
        EXPECT_EQ(l.font().pointSize, 12);
        // Matters where frames overlap: the agent card's caption at y 129 spans x 15 to 265 while
        // its value starts at x 60, so an opaque value label would cover most of the caption's
        // frame.
        EXPECT_EQ(l.backgroundColor(), ui::Color::clear());
    }
}

class AlertCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui::drive::resetForTesting();
        alert = ui::make<PayQvAlertView>(window->bounds());
        receiver = std::make_shared<AlertCardReceiver>();
        alert->setDelegate(receiver);
    }
    // The clock is set through a free function and is not part of the fixture, so it is cleared
    // here to keep one test's clock out of the next.
    void TearDown() override { fd::setClock(nullptr); }
    // Shows without a fade, so tests can read frames and tap at once. Call it after filling a
    // face.
    void put() {
        window->addSubview(alert);
        alert->show(false);
        ui::drive::settle();
    }
    // Searches the whole window, so it finds a card's button only once the alert is attached.
    // Gives null when the match is not a Button.
    ui::Button* button(const std::string& label) {
        return dynamic_cast<ui::Button*>(ui::drive::findByAccessibilityLabel(*window, label));
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PayQvAlertView> alert;
    std::shared_ptr<AlertCardReceiver> receiver;
};

TEST_F(AlertCardTest, AgentFaceLaysOutTheAgentsFields) {
    fd::Value info = {{"proxyname", "成都代理"}, {"linkman", "王先生"}, {"tel", "028-1234567"}, {"mobile", "13800000000"}};
    alert->showProxyInfoViewMessageProxyInfo("支付提示信息", "请联系代理商", info);
    put();

    EXPECT_EQ(alert->backgroundColor(), ui::Color::white(0, 0.5));
    EXPECT_TRUE(alert->isUserInteractionEnabled());
    ui::ImageView* card = alert->proxyCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->tag(), PayQvAlertView::kProxyCardTag);
    EXPECT_EQ(card->bounds().size, ui::Size(280, 233));
    // The card is centred, so this expects a 320 by 568 window: 320 / 2 = 160 and 568 / 2 = 284.
    EXPECT_EQ(card->center(), ui::Point(160, 284));
    ASSERT_TRUE(card->image());
    // A card picture that failed to load could still be non-null, so the placeholder is ruled out
    // as well.
    EXPECT_FALSE(card->image()->isPlaceholder());
    EXPECT_EQ(alertCardLabels(*card)[0]->text(), "支付提示信息");
    // After the message come pairs of caption and value. The name may take two lines, so its
    // taller label is centred on its caption: 75 + 32 / 2 and 85 + 12 / 2 are both 91.
    alertCardExpectRows(*card, {{{15, 45, 250, 30}, 0x333333, "请联系代理商", 2},
                                {{15, 85, 80, 12}, 0x777777, "代理商名称：", 1},
                                {{90, 75, 175, 32}, 0x333333, "成都代理", 2},
                                {{15, 107, 50, 12}, 0x777777, "联系人：", 1},
                                {{60, 107, 175, 12}, 0x333333, "王先生", 1},
                                {{15, 129, 250, 12}, 0x777777, "座   机：", 1},
                                {{60, 129, 175, 12}, 0x333333, "028-1234567", 1},
                                {{15, 151, 250, 12}, 0x777777, "手   机：", 1},
                                {{60, 151, 175, 12}, 0x333333, "13800000000", 1}});
    ui::Button* close = button(PayQvAlertView::kCloseLabel);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->frame(), ui::Rect(15, 172, 249, 45));
    ASSERT_TRUE(close->backgroundImage(ui::StateNormal));
    EXPECT_EQ(alert->giftCard(), nullptr);
    ui::Renderer::saveScreenshotIfRequested(*window, "payment-agent-card");
}

// Covers three ways for a value to be missing: the key is absent (linkman, mobile), the entry is
// null (tel), or the whole argument is not a dictionary.
TEST_F(AlertCardTest, MissingAgentEntriesShowEmptyAndALongNameIsCutOnTheSecondLine) {
    std::string longName = "四川省成都市高新区某某某某某某某某某某某某某某某某某某某某某某某某网络科技有限公司第一分公司代理部";
    alert->showProxyInfoViewMessageProxyInfo("充值提示信息", "m", fd::Value{{"proxyname", longName}, {"tel", nullptr}});
    put();
    auto labels = alertCardLabels(*alert->proxyCard());
    // The label keeps the full name; the cut happens only when it is drawn, so text() alone would
    // not reveal it.
    EXPECT_EQ(labels[3]->text(), longName);
    EXPECT_EQ(labels[3]->lineBreakMode(), ui::LineBreakMode::TruncatingTail);
    EXPECT_TRUE(labels[3]->isTruncated());
    // Label 0 is the title and 1 the message, then captions and values alternate, which puts the
    // values at 3, 5, 7 and 9. Index 3 holds the long name here.
    for (int i : {5, 7, 9}) EXPECT_EQ(labels[i]->text(), "") << i;
    // Not a dictionary at all: every value empty.
    auto other = ui::make<PayQvAlertView>(window->bounds());
    // This alert is never attached or shown: filling the face is enough to create the labels.
    other->showProxyInfoViewMessageProxyInfo("t", "m", fd::Value("text"));
    for (int i : {3, 5, 7, 9}) EXPECT_EQ(alertCardLabels(*other->proxyCard())[i]->text(), "") << i;
}

// Amounts are passed as strings and must appear unchanged: "100.00" keeps its decimals and "20"
// gains none.
TEST_F(AlertCardTest, GiftFaceShowsTheAmountsAsGiven) {
    alert->showGiftAlertViewOrderMoneyGiftMoney("优惠赠送信息", "100.00", "20");
    put();
    ui::ImageView* card = alert->giftCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->tag(), PayQvAlertView::kGiftCardTag);
    alertCardExpectRows(*card, {{{15, 45, 250, 30}, 0x333333, "您好，现在直销城市VIP用户有推广余额充值返优惠活动", 2},
                                {{15, 85, 100, 12}, 0xBD2626, "您的充值金额为：", 1},
                                {{115, 85, 160, 12}, 0xBD2626, "100.00", 1},
                                {{15, 107, 140, 12}, 0xBD2626, "您将获得系统赠送优惠：", 1},
                                {{150, 107, 150, 12}, 0xBD2626, "20", 1},
                                {{15, 129, 250, 32}, 0x333333, "赠送优惠将在您完成充值后加入您的账号，请耐心等候！", 2}});
    // The two buttons share the row with a gap of 10: 15 + 120 = 135, and the next starts at 145.
    EXPECT_EQ(button(PayQvAlertView::kCancelLabel)->frame(), ui::Rect(15, 175, 120, 42));
    EXPECT_EQ(button(PayQvAlertView::kContinueLabel)->frame(), ui::Rect(145, 175, 120, 42));
    ui::Renderer::saveScreenshotIfRequested(*window, "payment-gift-card");
}

TEST_F(AlertCardTest, ButtonsAskOnlyTheOperationsTheDelegateAnswers) {
    alert->showGiftAlertViewOrderMoneyGiftMoney("t", "1", "2");
    put();
    // Set after the delegate was registered, so the alert has to ask respondsTo at tap time rather
    // than remember an earlier answer.
    receiver->answered = {PayQvAlertViewDelegate::Operation::CancelPayQvAlertView};
    // The tap itself succeeds; it is the operation that is withheld, because the receiver does not
    // answer it.
    ASSERT_TRUE(ui::drive::tap(*button(PayQvAlertView::kContinueLabel)));
    EXPECT_TRUE(receiver->calls.empty());
    EXPECT_TRUE(alert->superview());  // the card stays
    ASSERT_TRUE(ui::drive::tap(*button(PayQvAlertView::kCancelLabel)));
    EXPECT_EQ(receiver->calls, std::vector<std::string>{"cancel"});

    receiver->answered.push_back(PayQvAlertViewDelegate::Operation::ContinuePaymentAndRecharge);
    ASSERT_TRUE(ui::drive::tap(*button(PayQvAlertView::kContinueLabel)));
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"cancel", "continue"}));

    // No delegate at all: nothing happens.
    receiver.reset();
    // The recorder is gone by now, so all that can be checked is that the tap is still accepted.
    EXPECT_TRUE(ui::drive::tap(*button(PayQvAlertView::kCancelLabel)));
}

TEST_F(AlertCardTest, ShowAndHideWithAndWithoutAnimation) {
    alert->showProxyInfoViewMessageProxyInfo("t", "m", fd::Value::object());
    window->addSubview(alert);
    alert->show(false);
    EXPECT_EQ(alert->alpha(), 1);

    // An animated show starts again from transparent even though the alert is already fully
    // visible.
    alert->show(true);
    EXPECT_NEAR(alert->layer().presentationOpacity(), 0, 0.01);
    // About half opaque after 0.15 s and done by 0.15 + 0.2 = 0.35 s, which fits a fade of roughly
    // 0.3 s.
    ui::drive::advance(0.15);
    EXPECT_NEAR(alert->layer().presentationOpacity(), 0.5, 0.1);
    ui::drive::advance(0.2);
    EXPECT_EQ(alert->alpha(), 1);

    // The alert must stay attached while it fades: still there after 0.2 s, gone after 0.35 s.
    alert->hiden(true);
    ui::drive::advance(0.2);
    EXPECT_TRUE(alert->superview());
    ui::drive::advance(0.15);
    EXPECT_FALSE(alert->superview());

    auto second = ui::make<PayQvAlertView>(window->bounds());
    window->addSubview(second);
    // Without animation the removal is immediate, so no time is advanced before the checks.
    second->hiden(false);
    EXPECT_FALSE(second->superview());
    EXPECT_TRUE(second->isHidden());
}

TEST_F(AlertCardTest, TheLayerTakesEveryTouchAndTheCardFollowsTheCentre) {
    bool reached = false;
    auto under = ui::make<ui::Button>();
    under->setFrame({0, 0, 100, 100});
    under->addTarget(this, [&](ui::Control&) { reached = true; }, ui::TouchUpInside);
    // Added before the alert, so the alert lies on top of it.
    window->addSubview(under);
    alert->showProxyInfoViewMessageProxyInfo("t", "m", fd::Value::object());
    put();
    // Inside the button below but outside the card, which covers x 20 to 300 and starts at y
    // 167.5. The touch therefore lands on the alert's own backdrop.
    ui::drive::tapAt({50, 50});
    EXPECT_FALSE(reached);

    // Nothing to centre without a card; the card moves to the superview's centre.
    auto empty = ui::make<PayQvAlertView>(ui::Rect(0, 0, 100, 100));
    // Passes by simply returning, as there is no card whose position could be checked.
    empty->updateImageCenter();
    auto host = ui::make<ui::View>(ui::Rect(0, 0, 400, 600));
    alert->removeFromSuperview();
    host->addSubview(alert);
    alert->updateImageCenter();
    // Half of the 400 by 600 host. The alert was created with the window's bounds, whose centre is
    // (160, 284), so this tells the superview's centre from the alert's own.
    EXPECT_EQ(alert->proxyCard()->center(), ui::Point(200, 300));
}

}  // namespace
