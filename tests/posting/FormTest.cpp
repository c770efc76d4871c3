/*
 * Builds publishing forms from template XML and checks the controls, their events, their input
 * limits and the values collected from them. A template is parsed by IMCategoryProxy, then
 * analysisTempletFlow makes the views under `root`, files the keyed controls in `pubItemDic` and
 * takes the defaults and three callbacks. After that a test types or taps, and validateAndCollect
 * either returns the first failed rule or fills `pubDataDictionary`. The last tests cover
 * containers, the closed set of control kinds, and the text view with the host that listens to it.
 */
#include "PostingTestSupport.h"

#include "foundation/Log.h"
#include "peers/http/publishing/PostingReplies.h"
#include "posting/controls/IMPubControlProtocol.h"
#include "posting/controls/IMPubCtrlLabel.h"
#include "posting/controls/IMPubCtrlTextField.h"
#include "posting/controls/IMPubCtrlUISwitch.h"
#include "posting/controls/IMPubCtrlRIcoButton.h"
#include "posting/controls/IMPubCtrlTextView.h"
#include "render/Renderer.h"
#include "posting/templates/IMCategoryProxy.h"
#include "posting/templates/IMPublishForm.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/Keyboard.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <mutex>

namespace {

// Overrides nothing, so the form runs on the base host's default answers.
struct Host : IMPubFormHost {};

// One template for most tests: three text fields, a switch, a label, a line and a button, plus
// things the form must skip, namely an unknown kind with a nested label, an unknown method and an
// unknown property. Each `data` key names a collected value, `reg` pairs a pattern with its
// message, and `event` and `kvo` carry the value that is reported.
const char* kForm = R"(<templet version="1">
  <item type="IMPubCtrlTextField"><data key="title" value="t"/><reg key="^.{2,5}$" value="标题需要2到5个字"/>
    <fun key="limitTextLength:" value="5"/><fun key="fly:" value="x"/><pro key="wings" value="2"/>
    <fun key="setwidth:" value="200"/><fun key="setheight:" value="40"/><kvo key="text" value="3001"/></item>
  <item type="IMPubCtrlTextField"><data key="code" value="c"/><reg key="^[13579]+$" value="只能是奇数"/>
    <fun key="limitTextChars:" value="13579"/><pro key="y" value="50"/><fun key="setwidth:" value="200"/>
    <fun key="setheight:" value="40"/></item>
  <item type="IMPubCtrlTextField"><data key="note" value="n"/><reg key="^.+$" value="必填"/>
    <fun key="setAllowEmpty:" value="yes"/></item>
  <item type="IMPubCtrlUISwitch"><data key="open" value="o"/><value key="open"/><event key="4096" value="2001"/></item>
  <item type="IMPubCtrlLabel"><value key="cate"/><data key="cate" value="l"/><pro key="fontSize" value="13"/></item>
  <item type="IMPubCtrlNope"><item type="IMPubCtrlLabel"/></item>
  <item type="IMPubCtrlLine"><fun key="setbgcolor:" value="#E5E5E5"/><fun key="setheight:" value="1"/>
    <event key="64" value="9"/></item>
  <item type="IMPubCtrlPubButton"><fun key="settitle:" value="提交"/><event key="64" value="1000"/>
    <pro key="y" value="120"/><fun key="setwidth:" value="100"/><fun key="setheight:" value="44"/></item>
</templet>)";

class FormTest : public PostingTest {
protected:
    // Can be called again after tearDown: each call makes a new root, while the form and the
    // recorded events are the fixture's own and carry over.
    void build(const fd::Value& defaults = fd::Value::object()) {
        auto templet = IMCategoryProxy().parseTempletXml(kForm);
        ASSERT_TRUE(templet);
        root = ui::make<ui::View>(ui::Rect(0, 0, 320, 400));
        // The form has to be in the key window for taps, typing and focus to reach its controls.
        ui::Application::shared().keyWindow()->addSubview(root);
        // The callbacks are kept apart: plain events go to `events`, value observations to
        // `kvoEvents`, and the last one marks its entries with "tap " so that a test can tell
        // which of them was called.
        form.analysisTempletFlow(
            templet->item, *root, host, defaults, [this](IMPubControlProtocol& c) { events.push_back(c.currentEventValue); },
            [this](IMPubControlProtocol& c) { kvoEvents.push_back(c.currentKVOValue); },
            [this](IMPubControlProtocol& c) { events.push_back("tap " + c.currentEventValue); });
    }
    template <class T>
    T& control(const std::string& key) {
        // A wrong key throws from at() and a wrong type from the reference cast, so a mistake here
        // ends the test instead of giving a null control.
        return dynamic_cast<T&>(*form.pubItemDic.at(key));
    }

    Host host;
    IMPublishForm form;
    std::shared_ptr<ui::View> root;
    std::vector<std::string> events, kvoEvents;
};

}  // namespace

TEST_F(FormTest, BuildsKnownKindsAndLogsWhatItSkips) {
    // The capture has to exist before the build, because the skipped items are logged while the
    // form is being made.
    auto log = std::make_unique<LogCapture>();
    build(fd::Value{{"open", "1"}, {"cate", "普工"}});

    EXPECT_EQ(form.controls().size(), 7u);  // the unknown kind and its nested label are not built
    EXPECT_EQ(root->subviews().size(), 7u);
    auto logged = [&](const std::string& text) { return log->contains(text); };
    EXPECT_TRUE(logged("unknown control kind skipped: IMPubCtrlNope"));
    EXPECT_TRUE(logged("unknown method of IMPubCtrlTextField skipped: fly:"));
    EXPECT_TRUE(logged("unknown property of IMPubCtrlTextField skipped: wings"));
    // Only controls with a `data` key are collected: title, code, note, open and cate. The line
    // and the button are built but have no entry.
    EXPECT_EQ(form.pubPostDataArr.size(), 5u);
    EXPECT_EQ(control<IMPubCtrlUISwitch>("open").defaultValue(), "1");  // the opener's default
    EXPECT_EQ(control<IMPubCtrlLabel>("cate").text(), "普工");
    EXPECT_EQ(control<IMPubCtrlLabel>("cate").fontSize, 13);
    EXPECT_EQ(control<IMPubCtrlTextField>("title").frame().size.width, 200);
    EXPECT_EQ(control<IMPubCtrlTextField>("code").frame().origin.y, 50);
}

TEST_F(FormTest, ValidatesWholeValuesAndCollects) {
    build();
    // Title and code are both empty and both break their rules; the failure returned is that of
    // the earlier one in the template.
    auto failure = form.validateAndCollect();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->entry.key, "title");
    EXPECT_EQ(failure->rule->value, "标题需要2到5个字");

    // Seven characters are typed and the limit keeps five, which also satisfies the rule of two to
    // five.
    ui::drive::type(control<IMPubCtrlTextField>("title"), "abcdefg");
    EXPECT_EQ(control<IMPubCtrlTextField>("title").text(), "abcde");
    EXPECT_TRUE(control<IMPubCtrlTextField>("title").valueChanged());
    EXPECT_FALSE(kvoEvents.empty());
    EXPECT_EQ(kvoEvents.back(), "3001");
    ui::drive::type(control<IMPubCtrlTextField>("code"), "1a3b5");
    EXPECT_EQ(control<IMPubCtrlTextField>("code").text(), "135");

    // A label collects its `defaultKey`, not the text it shows, so "13" is what ends up under
    // "cate".
    control<IMPubCtrlLabel>("cate").defaultKey = "13";
    EXPECT_FALSE(form.validateAndCollect());
    // "note" passes while empty although its pattern wants at least one character, because the
    // template calls setAllowEmpty: on it. The untouched switch collects as "0".
    EXPECT_EQ(form.pubDataDictionary,
              (fd::Value{{"title", "abcde"}, {"code", "135"}, {"note", ""}, {"open", "0"}, {"cate", "13"}}));

    // "a1" is no whole match of the odd-digit rule even though it contains one.
    control<IMPubCtrlTextField>("code").setDefaultValue("a1");
    // setDefaultValue does not go through the character limit: filtered to odd digits, "a1" would
    // have become "1" and passed.
    failure = form.validateAndCollect();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->rule->value, "只能是奇数");
}

TEST_F(FormTest, ControlsReportTheirEvents) {
    build();
    auto buttons = ui::drive::findAll<ui::Button>(*root);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->currentTitle(), "提交");
    ui::drive::tap(*buttons[0]);
    auto& toggle = control<IMPubCtrlUISwitch>("open");
    // The template gives the switch no size or place. This frame puts it at y 200, below the
    // button, which ends at 120 + 44 = 164, so that the tap lands on the switch alone.
    toggle.setFrame(ui::Rect(10, 200, 51, 31));
    ui::drive::tap(toggle);
    // Both arrive through the plain event callback, in the order of the taps; an entry from the
    // third callback would start with "tap ".
    EXPECT_EQ(events, (std::vector<std::string>{"1000", "2001"}));
    EXPECT_EQ(toggle.defaultValue(), "1");
    // "YES" does not count as on, so it turns off the switch that the tap had just turned on.
    toggle.setDefaultValue("YES");
    EXPECT_EQ(toggle.defaultValue(), "0");
}

// The "title" field keeps 5 characters: pinyin being composed on a simplified Chinese keyboard
// runs past it until the candidate is chosen; another keyboard cuts at once.
TEST_F(FormTest, ALimitedFieldWaitsForTheChosenCandidate) {
    // The steps below run as numbers against the limit of five: 2 characters plus 7 marked ones
    // make 9 and are left alone, the chosen candidate replaces the marked part and gives 4, and
    // two more would give 6, so the last one is dropped.
    build();
    auto& title = control<IMPubCtrlTextField>("title");
    ui::Keyboard::shared().setInputLanguage("zh-Hans");
    ASSERT_TRUE(title.becomeFirstResponder());
    title.setText("普工");
    ASSERT_TRUE(title.setMarkedText("zhaopin"));
    EXPECT_EQ(title.text(), "普工zhaopin");
    title.insertText("招聘");
    EXPECT_EQ(title.text(), "普工招聘");
    title.insertText("急招");
    EXPECT_EQ(title.text(), "普工招聘急") << "a committed text is cut";

    ui::Keyboard::shared().setInputLanguage("en-US");
    // Three characters plus three marked ones make six; on this keyboard the marked text is cut to
    // five as well.
    title.setText("abc");
    title.setMarkedText("def");
    EXPECT_EQ(title.text(), "abcde");
    title.resignFirstResponder();
}

TEST_F(FormTest, TearDownLeavesNoControlsObserversOrEntries) {
    build();
    // A weak pointer shows whether anything still owns the control after the teardown, be it the
    // form, the view tree or an observer.
    std::weak_ptr<IMPubControlProtocol> field = form.pubItemDic.at("title");
    form.tearDown();
    EXPECT_TRUE(root->subviews().empty());
    EXPECT_TRUE(form.pubItemDic.empty());
    EXPECT_TRUE(form.pubPostDataArr.empty());
    EXPECT_TRUE(field.expired());
    // The same form object has to take a second build, with the same counts as the first and
    // nothing left over from it.
    build();
    EXPECT_EQ(form.controls().size(), 7u);
    EXPECT_EQ(form.pubPostDataArr.size(), 5u);
}

TEST(FormRules, PatternsAreCheckedAndBounded) {
    EXPECT_TRUE(publishRuleMatches("^\\d{3}$", "123"));
    // The rule has to cover the whole value even without anchors: "1234" contains three digits but
    // is four long.
    EXPECT_FALSE(publishRuleMatches("\\d{3}", "1234"));
    // A pattern that does not compile counts as no match instead of throwing.
    EXPECT_FALSE(publishRuleMatches("([a-", "anything"));
    EXPECT_TRUE(publishRuleMatches("[\\u4e00-\\u9fa5]+", "普工"));
    // Catastrophic backtracking is cut off, not waited for.
    EXPECT_FALSE(publishRuleMatches("^(a+)+$", std::string(40, 'a') + "!"));
}

TEST(FormControls, TextLimits) {
    EXPECT_EQ(IMPubCtrlTextField::limitedText("abcdefg", 5, ""), "abcde");
    // A limit of 0 means no limit on length, and an empty character list means that every
    // character is allowed.
    EXPECT_EQ(IMPubCtrlTextField::limitedText("abcdefg", 0, ""), "abcdefg");
    EXPECT_EQ(IMPubCtrlTextField::limitedText("1a3b5", 0, "13579"), "135");
    // The limit counts characters, not bytes: these three take nine bytes in UTF-8.
    EXPECT_EQ(IMPubCtrlTextField::limitedText("普工普工", 3, ""), "普工普");
}

TEST_F(FormTest, ContainersAndPictureKinds) {
    auto templet = IMCategoryProxy().parseTempletXml(R"(<templet>
      <item type="IMPubCtrlVBox"><pro key="gap" value="5"/><pro key="paddingTop" value="8"/>
        <item type="IMPubCtrlHBox"><pro key="gap" value="4"/>
          <item type="IMPubCtrlRadioButton"><pro key="labelText" value="全职"/><pro key="selected" value="1"/></item>
          <item type="IMPubCtrlRadioButton"><pro key="labelText" value="兼职"/></item>
        </item>
        <item type="IMPubCtrlGroup"><data key="group" value="g"/><fun key="setheight:" value="20"/>
          <item type="IMPubCtrlLabel"><pro key="left" value="10"/><pro key="top" value="2"/><pro key="text" value="内嵌"/></item>
        </item>
        <item type="IMPubCtrImagesChooseView"><data key="pics" value="p"/><pro key="maxImageCount" value="4"/></item>
      </item></templet>)");
    ASSERT_TRUE(templet);
    root = ui::make<ui::View>(ui::Rect(0, 0, 320, 400));
    // Nothing is tapped or typed in this test, so the callbacks stay empty and the root is not put
    // in the window.
    form.analysisTempletFlow(templet->item, *root, host, fd::Value::object(), [](IMPubControlProtocol&) {},
                             [](IMPubControlProtocol&) {}, [](IMPubControlProtocol&) {});
    // Nested controls count too: the vertical box, the horizontal box with its two radio buttons,
    // the group with its label, and the picture chooser.
    EXPECT_EQ(form.controls().size(), 7u);
    EXPECT_EQ(root->subviews().at(0)->typeName(), "IMPubCtrlVBox");
    // Only direct children are counted here: the horizontal box, the group and the picture
    // chooser.
    EXPECT_EQ(root->subviews().at(0)->subviews().size(), 3u);
    EXPECT_FALSE(form.validateAndCollect());
    // A keyed control without a value still gets an entry, and its kind decides the empty form: a
    // string for the group, an array for the pictures.
    EXPECT_EQ(form.pubDataDictionary["group"], "");
    EXPECT_EQ(form.pubDataDictionary["pics"], fd::Value::array());
    // The radio buttons' texts are not IMPubCtrlLabel controls, so the label inside the group is
    // the only one found.
    EXPECT_EQ(ui::drive::findAll<IMPubCtrlLabel>(*root).size(), 1u);
}

TEST(FormKinds, TheRegistryIsClosed) {
    for (const char* name : {"IMPubCtrlUISwitch", "IMPubCtrlPubButton", "IMPubCtrlTextField", "IMPubCtrImagesChooseView",
                             "IMPubCtrlVBox", "IMPubCtrlLabel", "IMPubCtrlHBox", "IMPubCtrlRadioButton", "IMPubCtrlGroup",
                             "IMPubCtrlLine", "IMPubCtrlTextView", "IMPubCtrlRIcoButton", "IMPubCtrImagesSelectBar"})
        EXPECT_NE(IMPubControlKinds::kindNamed(name), nullptr) << name;
    // Together with the thirteen names found above, this count proves that there are no other
    // kinds. A new kind has to be added to both.
    EXPECT_EQ(IMPubControlKinds::kindNames().size(), 13u);
    // A template can name only registered kinds; the name of some other class, or an empty one,
    // gives null.
    for (const char* name : {"", "UIView", "NSObject", "IMPubCtrlFake"}) EXPECT_EQ(IMPubControlKinds::kindNamed(name), nullptr);
    const auto* field = IMPubControlKinds::kindNamed("IMPubCtrlTextField");
    for (const char* property : {"x", "y", "width", "height", "left", "right", "top", "bottom", "verticalCenter",
                                 "horizontalCenter", "percentWidth", "percentHeight", "includeInLayout", "allowEmpty"})
        EXPECT_NE(field->property(property), nullptr) << property;
    for (const char* method : {"setwidth:", "setheight:", "setbgcolor:", "limitTextLength:", "limitTextChars:",
                               "setKeyboardTypeEx:", "settextcolor:", "setAllowEmpty:"})
        EXPECT_NE(field->method(method), nullptr) << method;
    // Methods and properties are closed lists as well, so a template cannot reach a member just by
    // naming it.
    EXPECT_EQ(field->method("performSelector:"), nullptr);
    EXPECT_EQ(field->property("delegate"), nullptr);
}

TEST_F(FormTest, TextViewArrowButtonAndPictureBar) {
    auto templet = IMCategoryProxy().parseTempletXml(R"(<templet>
      <item type="IMPubCtrlTextView"><data key="desc" value="d"/><fun key="limitTextLength:" value="4"/>
        <pro key="fontSize" value="15"/><fun key="setwidth:" value="200"/><fun key="setheight:" value="80"/>
        <reg key="^.{2,}$" value="描述太短"/></item>
      <item type="IMPubCtrlRIcoButton"><data key="area" value="a"/><value key="area"/>
        <fun key="settextalignment:" value="2"/><fun key="setrarrowimage:" value="no_such_picture"/></item>
      <item type="IMPubCtrImagesSelectBar"><data key="pics" value="p"/><value key="pics"/></item>
    </templet>)");
    ASSERT_TRUE(templet);
    root = ui::make<ui::View>(ui::Rect(0, 0, 320, 400));
    ui::Application::shared().keyWindow()->addSubview(root);
    // The pictures default is an array with one object, which has to come back from the collecting
    // with its fields unchanged.
    fd::Value defaults = {{"area", "朝阳"}, {"pics", fd::Value::array({{{"imageUrl", "/p/1.jpg"}, {"imgName", "1.jpg"}}})}};
    form.analysisTempletFlow(templet->item, *root, host, defaults, [](IMPubControlProtocol&) {},
                             [](IMPubControlProtocol&) {}, [](IMPubControlProtocol&) {});
    ASSERT_EQ(form.controls().size(), 3u);
    auto& text = dynamic_cast<IMPubCtrlTextView&>(*form.pubItemDic.at("desc"));
    EXPECT_EQ(text.fontSize, 15);
    // The description is still empty and has no setAllowEmpty:, so its rule of at least two
    // characters fails.
    auto failure = form.validateAndCollect();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->rule->value, "描述太短");
    text.setError(true);
    // Each check renders first, so the border is read as it is drawn: width 1 with the error set,
    // 0 once it is cleared.
    ui::Renderer::render(text);
    EXPECT_EQ(text.layer().borderWidth(), 1);
    text.setError(false);
    ui::Renderer::render(text);
    EXPECT_EQ(text.layer().borderWidth(), 0);
    // Six characters are typed and four are kept, enough for the rule, so the collecting below
    // succeeds.
    ui::drive::type(text, "一二三四五六");
    EXPECT_EQ(text.text(), "一二三四");
    EXPECT_FALSE(form.validateAndCollect());
    EXPECT_EQ(form.pubDataDictionary["desc"], "一二三四");
    EXPECT_EQ(form.pubDataDictionary["area"], "朝阳");
    EXPECT_EQ(form.pubDataDictionary["pics"].size(), 1u);
    EXPECT_EQ(form.pubDataDictionary["pics"][0]["imageUrl"], "/p/1.jpg");
    auto& arrow = dynamic_cast<IMPubCtrlRIcoButton&>(*form.pubItemDic.at("area"));
    EXPECT_EQ(arrow.labAlignment, ui::TextAlignment::Right);
    // A picture name that cannot be found leaves the button without an image and does not stop it
    // from being built.
    EXPECT_EQ(arrow.image(ui::StateNormal), nullptr);
}

namespace {
// A form host whose screen hears the form's text view.
struct EditingLog : IMTextViewDelegate {
    std::vector<std::string> heard;
    // The comma notes the question and then answers true, without which the editing would not go
    // on.
    bool textViewShouldBeginEditing(ui::TextView&) override { return heard.push_back("begin?"), true; }
    void textViewDidBeginEditing(ui::TextView&) override { heard.push_back("began"); }
    void textViewDidChange(ui::TextView& v) override { heard.push_back("changed " + v.text()); }
};
struct ListeningHost : IMPubFormHost {
    // The host owns the log and hands the form only a weak pointer, so it has to live as long as
    // the editing is to be heard.
    std::shared_ptr<EditingLog> log = std::make_shared<EditingLog>();
    std::weak_ptr<IMTextViewDelegate> formTextViewDelegate() override { return log; }
};
}  // namespace

// The description control hides its hint as soon as editing starts, keeps it hidden over the
// typed text, and its screen hears the editing.
TEST_F(FormTest, TheDescriptionHidesItsHintOnceTypingStarts) {
    auto templet = IMCategoryProxy().parseTempletXml(R"(<templet>
      <item type="IMPubCtrlTextView"><data key="desc" value="d"/><pro key="placeholder" value="请输入职位描述"/>
        <fun key="setwidth:" value="200"/><fun key="setheight:" value="80"/></item>
    </templet>)");
    ASSERT_TRUE(templet);
    root = ui::make<ui::View>(ui::Rect(0, 0, 320, 400));
    ui::Application::shared().keyWindow()->addSubview(root);
    ListeningHost listening;
    form.analysisTempletFlow(templet->item, *root, listening, fd::Value::object(), [](IMPubControlProtocol&) {},
                             [](IMPubControlProtocol&) {}, [](IMPubControlProtocol&) {});
    auto& text = dynamic_cast<IMPubCtrlTextView&>(*form.pubItemDic.at("desc"));
    EXPECT_EQ(text.placeholder(), "请输入职位描述");
    EXPECT_FALSE(text.placeholderLabel->isHidden());
    EXPECT_EQ(ui::drive::type(text, "负责"), 2u);
    EXPECT_TRUE(text.placeholderLabel->isHidden());
    // The question and the start come once, before any text, and then there is one change for each
    // character typed.
    EXPECT_EQ(listening.log->heard, (std::vector<std::string>{"begin?", "began", "changed 负", "changed 负责"}));
    EXPECT_FALSE(ui::drive::isVisible(*text.placeholderLabel));
    text.resignFirstResponder();
    // Leaving the field does not bring the hint back while there is text; only emptying it does,
    // as the next step shows.
    EXPECT_TRUE(text.placeholderLabel->isHidden());
    text.setText("");
    EXPECT_FALSE(text.placeholderLabel->isHidden());
}
