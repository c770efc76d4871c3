/*
 * Checks the shared colours, fonts, buttons and text fields by building them and reading back what
 * they hold or paint. The fixture resets the UI before a test, so no button state or window
 * carries over from the one before. Colours come first, because the later tests take the named
 * colours and the hex reader as their expected values: a wrong colour reader shows up there before
 * it confuses the button and border checks. Painted backgrounds are compared through a pixel,
 * other properties directly.
 */
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/IMTextFieldAdditions.h"
#include "ui/Driver.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

using ui::Color;

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override { window = ui::drive::resetForTesting(); }
    std::shared_ptr<ui::Window> window;
};

TEST_F(PaletteTest, ColourCodesReadEitherCaseAndAnythingElseIsClear) {
    // The digits pair up as red, green and blue: ff is 255 and gives 1, 77 is 119 and gives
    // 119/255, 00 gives 0.
    Color orange = ColorAdditions::colorWithStringColorAlpha("#ff7700", 1);
    EXPECT_TRUE(ColorAdditions::isEqualToColor(orange, ColorAdditions::colorWithStringColorAlpha("#FF7700", 1)));
    EXPECT_EQ(orange, (Color{1, 119.0 / 255, 0, 1}));
    // 0.5 has an exact float form, so the widened alpha can be compared with a plain double.
    EXPECT_EQ(ColorAdditions::colorWithStringColorAlpha("#A49C97", 0.5f).a, 0.5);
    // Five digits, no '#', eight digits, nothing at all and three digits: a code needs '#' and six
    // digits, and the short web form is not expanded.
    for (const char* bad : {"#ff770", "ff7700", "#ff770011", "", "#f70"})
        EXPECT_EQ(ColorAdditions::colorWithStringColorAlpha(bad, 1), Color::clear()) << bad;
}

TEST_F(PaletteTest, NamedColoursAndHexIntegersAgree) {
    EXPECT_TRUE(ColorAdditions::isEqualToColor(ColorAdditions::imClickableColor(), ColorAdditions::imGrayBkgColor()));
    EXPECT_TRUE(ColorAdditions::isEqualToColor(ColorAdditions::colorWithHex(0xFF7700), ColorAdditions::imQvOrangeColor()));
    EXPECT_TRUE(ColorAdditions::isEqualToColor(ColorAdditions::colorWithHex(0x2ECC71), ColorAdditions::imQvGreenColor()));
    EXPECT_FALSE(ColorAdditions::isEqualToColor(ColorAdditions::imQvRedColor(), ColorAdditions::imQvOrangeColor()));
    EXPECT_EQ(ColorAdditions::imWhiteColor(), Color::whiteColor());
    // 0.55 has no exact binary form, so the expected value takes the same trip through float; a
    // plain 0.55 would differ in the far digits.
    EXPECT_EQ(ColorAdditions::colorWithHexAlpha(0x000000, 0.55f).a, double(0.55f));
}

// The number in a font's name counts pixels at two to the point, so 22 gives 11 points and 36
// gives 18.
TEST_F(PaletteTest, FontSizesAreHalfTheirPixelNames) {
    EXPECT_EQ(FontAdditions::im22pxFont().pointSize, 11);
    EXPECT_EQ(FontAdditions::im36pxFont().pointSize, 18);
    EXPECT_EQ(FontAdditions::im32pxFont().pointSize, 16);
    EXPECT_TRUE(FontAdditions::imBigBoldFont().bold);
    EXPECT_EQ(FontAdditions::imSmallLevelOneFont().pointSize, 14);
}

namespace {
// The colour a one-colour background image paints.
Color paint(const std::shared_ptr<ui::Image>& image) { return image->pixel(0, 0).value_or(Color::clear()); }
// The colours come back from a painted image, where channels may be rounded to bytes. One step of
// 1/255 is about 0.004, so 0.01 allows two steps of rounding but not three.
bool near(Color a, Color b) { return std::abs(a.r - b.r) < 0.01 && std::abs(a.g - b.g) < 0.01 && std::abs(a.b - b.b) < 0.01 && std::abs(a.a - b.a) < 0.01; }
}  // namespace

TEST_F(PaletteTest, PaintedButtonsShowTheirStateColours) {
    auto yellow = ButtonAdditions::imButtonWithYellowColor();
    EXPECT_TRUE(near(paint(yellow->currentBackgroundImage()), ColorAdditions::imQvOrangeColor()));
    EXPECT_EQ(yellow->layer().cornerRadius(), 5);
    EXPECT_TRUE(yellow->clipsToBounds());
    EXPECT_EQ(yellow->titleLabel().font().pointSize, 16);
    yellow->setHighlighted(true);
    EXPECT_TRUE(near(paint(yellow->currentBackgroundImage()), ColorAdditions::colorWithStringColorAlpha("#c45b00", 1)));
    // Highlighting is taken off first, so the next check sees the disabled state alone and not a
    // mix of both.
    yellow->setHighlighted(false);
    yellow->setEnabled(false);
    EXPECT_TRUE(near(paint(yellow->currentBackgroundImage()), ColorAdditions::colorWithStringColorAlpha("#e2e2e2", 1)));
    EXPECT_EQ(yellow->currentTitleColor(), Color::whiteColor());
    EXPECT_EQ(yellow->currentBackgroundImage()->scale(), 2);  // drawn at the screen's scale

    auto border = ButtonAdditions::imWhiteBorderBtn();
    // This button shows that it is disabled by its grey title; the background stays white and the
    // border orange.
    border->setEnabled(false);
    EXPECT_TRUE(near(paint(border->currentBackgroundImage()), Color::whiteColor()));
    EXPECT_EQ(border->currentTitleColor(), ColorAdditions::colorWithStringColorAlpha("#808080", 1));
    EXPECT_EQ(border->layer().borderColor(), ColorAdditions::imQvOrangeColor());
    // Half a point is a single pixel at a screen scale of 2.
    EXPECT_EQ(border->layer().borderWidth(), 0.5);
}

TEST_F(PaletteTest, EnablingAButtonSetsTitleBorderAndState) {
    auto b = ButtonAdditions::imWhiteBtn();
    b->setTitle("发布");
    // An empty text leaves the titles alone. No title is stored for the disabled state, so
    // currentTitle falls back to the normal one, while the border and the enabled flag still
    // change.
    ButtonAdditions::setImBtnEnableWithText(*b, false, "");
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(b->currentTitle(), "发布");  // titles unchanged
    EXPECT_FALSE(b->hasOwnTitle(ui::StateDisabled));
    EXPECT_EQ(b->layer().borderColor(), ColorAdditions::imMidLightGrayColor());
    EXPECT_EQ(b->layer().borderWidth(), 0.5);
    // A non-empty text becomes the title shown in the state just set, here the disabled one and
    // below the normal one.
    ButtonAdditions::setImBtnEnableWithText(*b, false, "已发布");
    EXPECT_EQ(b->currentTitle(), "已发布");
    ButtonAdditions::setImBtnEnableWithText(*b, true, "再发布");
    EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(b->currentTitle(), "再发布");
    EXPECT_EQ(b->layer().borderColor(), ColorAdditions::imQvOrangeColor());
}

TEST_F(PaletteTest, TextFieldFactoriesGiveTheirBordersAndIcons) {
    auto plain = IMTextFieldAdditions::imRoundBorderTextField();
    EXPECT_EQ(plain->borderStyle(), ui::TextBorderStyle::Line);
    EXPECT_EQ(plain->layer().borderColor(), ColorAdditions::imBorderColor());
    EXPECT_EQ(plain->layer().cornerRadius(), 7);
    // The left view serves as padding: it keeps the text 6 points off the edge, and the Always
    // mode below makes that hold both at rest and while editing.
    EXPECT_EQ(plain->leftView()->frame(), ui::Rect(0, 0, 6, 30));
    EXPECT_EQ(plain->leftViewMode(), ui::TextFieldViewMode::Always);
    EXPECT_EQ(plain->contentVerticalAlignment(), ui::ContentVerticalAlignment::Center);

    // Held here for the whole test, since the field refers to its delegate through a weak pointer,
    // as the lock() below shows.
    auto delegate = std::make_shared<ui::TextFieldDelegate>();
    auto search = IMTextFieldAdditions::imRoundBorderSearchView(delegate);
    EXPECT_EQ(search->delegate.lock(), delegate);
    EXPECT_EQ(search->clearButtonMode(), ui::TextFieldViewMode::WhileEditing);
    auto icon = ui::drive::find<ui::ImageView>(*search->leftView());
    ASSERT_NE(icon, nullptr);
    // The icon's frame is in the coordinates of the left view that holds it; 14 points high from y
    // 8, it has its middle at 15.
    EXPECT_EQ(icon->frame(), ui::Rect(10, 8, 14, 14));
    EXPECT_EQ(icon->image()->name(), "search_brownMiddle");
    EXPECT_FALSE(icon->image()->isPlaceholder());
    auto bare = IMTextFieldAdditions::imNoneBorderSearchView(delegate);
    EXPECT_EQ(bare->borderStyle(), ui::TextBorderStyle::None);
    EXPECT_EQ(ui::drive::find<ui::ImageView>(*bare->leftView())->image()->name(), "search_brown_tf");
}
