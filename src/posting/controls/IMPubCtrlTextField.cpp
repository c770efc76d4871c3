/*
 * Gives the form's text field its limits, error frame and value, and builds its kind.
 * initWithItemData subscribes the field to its own text-change notification; on a change the text
 * goes through limitedText, is written back if needed, and the change is then announced to the
 * form. limitedText is static and holds no state, so the multi-line text control can use the same
 * rules. The error flag is only stored by the setters and is painted by drawContent.
 */
#include "posting/controls/IMPubCtrlTextField.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "ui/Keyboard.h"
#include "ui/DrawnState.h"
#include "ui/Path.h"

#include <cairo.h>

// The rectangle is placed from the bounds' size, not their origin: a 100 by 40 control gets a
// frame at (1, 1) measuring 98 by 38. Save and restore keep the red colour and line width from
// leaking into later drawing.
void drawPubErrorFrame(cairo_t* cr, const ui::Rect& bounds) {
    cairo_save(cr);
    ui::Path::roundedRect(ui::Rect(1, 1, bounds.width() - 2, bounds.height() - 2), 2).apply(cr);
    cairo_set_source_rgba(cr, 1, 0, 0, 1);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

IMPubCtrlTextField::IMPubCtrlTextField() { setBackgroundColor(ui::Color::clear()); }

std::shared_ptr<IMPubCtrlTextField> IMPubCtrlTextField::initWithItemData(IMPubFormHost& host) {
    auto field = ui::make<IMPubCtrlTextField>();
    field->delegate = host.formTextFieldDelegate();
    // The notification centre holds the callback, so capturing a strong pointer there would keep
    // the field alive as long as it is registered. The token stored in the field ties the
    // registration to the field instead.
    std::weak_ptr<IMPubCtrlTextField> weak = field;
    auto& center = fd::NotificationCenter::defaultCenter();
    field->textObserver_ = fd::ObserverToken(
        center, center.addObserver(kTextDidChangeNotification, field.get(), [weak](const fd::Notification&) {
            if (auto self = weak.lock()) self->textFiledEditChanged();
        }));
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    return field;
}

std::string IMPubCtrlTextField::limitedText(const std::string& text, int32_t limit, const std::string& chars) {
    std::string result = text;
    // The limit counts UTF-16 units, so a character outside the basic plane counts as two. Testing
    // for a positive limit first matters because 0 means no limit and would otherwise cut
    // everything.
    if (limit > 0 && fd::utf16Length(result) > static_cast<size_t>(limit))
        result = fd::utf16Substring(result, 0, static_cast<size_t>(limit));
    // The filter sees only what the cut has left. With "a1b2c3", a limit of 4 and "0123456789"
    // allowed, the cut gives "a1b2" and the filter "12", not "123".
    if (!chars.empty()) {
        std::u16string allowed = fd::toUtf16(chars);
        std::u16string kept;
        for (char16_t unit : fd::toUtf16(result))
            if (allowed.find(unit) != std::u16string::npos) kept.push_back(unit);
        result = fd::fromUtf16(kept);
    }
    return result;
}

void IMPubCtrlTextField::textFiledEditChanged() {
    // A composition on a simplified Chinese keyboard is not cut until it is committed.
    const bool composing = ui::Keyboard::shared().inputLanguage() == "zh-Hans" && hasMarkedText();
    // Passing 0 switches off the length cut only; the character filter still runs.
    std::string limited = limitedText(text(), composing ? 0 : limitLen, limitChar);
    // With a filter set, the text is written back even if nothing was dropped. Without one, an
    // unchanged text is left untouched.
    if (limited != text() || !limitChar.empty()) setText(limited);
    // Runs after the write-back, so whoever reads the value on this signal gets the limited text.
    markValueChanged();
    didChangeValueForKey("text");
}

void IMPubCtrlTextField::setError(bool on) { setErrorSetCursor(on, on); }

// Separates the mark from the focus: a caller can mark several fields and put the cursor in just
// one of them.
void IMPubCtrlTextField::setErrorSetCursor(bool on, bool focus) {
    showError = on;  // drawn at the next render
    if (focus) becomeFirstResponder();
}

void IMPubCtrlTextField::setDefaultValue(const fd::Value& value) {
    // A string is taken as it is; other values go through the description conversion. limitedText
    // is not called here.
    setText(value.is_string() ? value.get<std::string>() : ValueReading::description(value));
}

void IMPubCtrlTextField::drawContent(cairo_t* cr) const {
    IMTextField::drawContent(cr);
    if (showError) drawPubErrorFrame(cr, bounds());
}

IMPubControlKind IMPubCtrlTextField::kind() {
    IMPubControlKind kind;
    kind.name = "IMPubCtrlTextField";
    kind.create = [](const IMPublishItemModel&, IMPubFormHost& host) -> std::shared_ptr<IMPubControlProtocol> {
        return initWithItemData(host);
    };
    auto field = [](IMPubControlProtocol& control) -> IMPubCtrlTextField& {
        return static_cast<IMPubCtrlTextField&>(control);
    };
    addPubTextLimitEntries<IMPubCtrlTextField>(kind);
    kind.methods["setKeyboardTypeEx:"] = [field](IMPubControlProtocol& c, const std::string& text) {
        // The range is checked before the cast because the number comes from a template: 8 is
        // still accepted, while 9 or -1 gives the default keyboard.
        int type = ValueReading::textIntValue(text);
        field(c).setKeyboardType(type >= 0 && type <= 8 ? static_cast<ui::KeyboardType>(type) : ui::KeyboardType::Default);
    };
    kind.methods["setAllowEmpty:"] = [](IMPubControlProtocol& c, const std::string& text) {
        // Belongs to the protocol, so no cast to the text field is needed.
        c.setAllowEmpty(ValueReading::textBoolValue(text));
    };
    kind.properties["text"] = {false, [field](IMPubControlProtocol& c, const fd::Value& v) {
                                   field(c).setText(ValueReading::description(v));
                               }};
    kind.properties["placeholder"] = {false, [field](IMPubControlProtocol& c, const fd::Value& v) {
                                          field(c).setPlaceholder(ValueReading::description(v));
                                      }};
    return kind;
}

// Includes the error flag because drawContent paints differently with it.
void IMPubCtrlTextField::addDrawnState(ui::DrawnState& s) const {
    IMTextField::addDrawnState(s);
    s.add(showError);
}
