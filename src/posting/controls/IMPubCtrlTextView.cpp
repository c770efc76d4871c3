/*
 * Gives the form's multi-line text its limits, error border, font size and value, and builds its
 * kind. As with the single-line field, a text-change notification leads to limitedText, a
 * write-back if needed, and then the change signals. The limit entries come from the template
 * shared with that field, which needs limitLen, limitChar and setTextColor on this class under the
 * same names. The error is shown by a border on the layer, set while drawing, rather than by a
 * painted frame.
 */
#include "posting/controls/IMPubCtrlTextView.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/NotificationCenter.h"
#include "posting/controls/IMPubCtrlTextField.h"
#include "ui/DrawnState.h"

std::shared_ptr<IMPubCtrlTextView> IMPubCtrlTextView::initWithItemData(IMPubFormHost& host) {
    auto view = ui::make<IMPubCtrlTextView>(ui::Rect(0, 0, 0, 0));
    view->textViewDelegate = host.formTextViewDelegate();
    // A weak pointer, so that the registered callback does not keep the view alive; a callback
    // that finds the view gone does nothing.
    std::weak_ptr<IMPubCtrlTextView> weak = view;
    auto& center = fd::NotificationCenter::defaultCenter();
    view->textObserver_ = fd::ObserverToken(
        center, center.addObserver(kTextDidChangeNotification, view.get(), [weak](const fd::Notification&) {
            if (auto self = weak.lock()) self->textViewEditChanged();
        }));
    return view;
}

void IMPubCtrlTextView::textViewEditChanged() {
    // Reuses the text field's static rule: cut to the limit first, then filter.
    std::string limited = IMPubCtrlTextField::limitedText(text(), limitLen, limitChar);
    if (limited != text() || !limitChar.empty()) setText(limited);
    // Signals come after the write-back, and also when the limits changed nothing, since the
    // user's edit itself is a new value.
    markValueChanged();
    didChangeValueForKey("text");
}

// Only switching the error on takes focus; the border itself appears when drawContent next runs.
void IMPubCtrlTextView::setError(bool on) {
    showError = on;
    if (on) becomeFirstResponder();
}

void IMPubCtrlTextView::setDefaultValue(const fd::Value& value) { setText(ValueReading::description(value)); }

// Keeps the font family and changes only the size. The placeholder gets the same size, so it
// matches the text that will replace it.
void IMPubCtrlTextView::setFontSizeValue(double size) {
    fontSize = size;
    setFont(ui::Font::named(font().family, size));
    setPlaceholderFontSize(size);
}

void IMPubCtrlTextView::drawContent(cairo_t* cr) const {
    // The mark lives on the layer: cleared at every drawing, set while in error.
    layer().setBorderWidth(0);
    // Colour, width and radius are set again at each drawing in error, so a border changed
    // elsewhere on the layer does not survive it.
    if (showError) {
        layer().setBorderColor(ui::Color::red());
        layer().setBorderWidth(1);
        layer().setCornerRadius(2);
    }
    IMTextView::drawContent(cr);
}

IMPubControlKind IMPubCtrlTextView::kind() {
    IMPubControlKind kind;
    kind.name = "IMPubCtrlTextView";
    kind.create = [](const IMPublishItemModel&, IMPubFormHost& host) -> std::shared_ptr<IMPubControlProtocol> {
        return initWithItemData(host);
    };
    auto view = [](IMPubControlProtocol& c) -> IMPubCtrlTextView& { return static_cast<IMPubCtrlTextView&>(c); };
    // Must name this class: the shared entries cast the control to the type given here.
    addPubTextLimitEntries<IMPubCtrlTextView>(kind);
    kind.methods["setKeyboardTypeEx:"] = [view](IMPubControlProtocol& c, const std::string& t) {
        int type = ValueReading::textIntValue(t);
        // Numbers outside 0 to 8 are stored as 0. The number is just kept in the field; no setter
        // is called.
        view(c).keyboardType = type >= 0 && type <= 8 ? type : 0;
    };
    kind.methods["settextsize:"] = [view](IMPubControlProtocol& c, const std::string& t) {
        // Changes the text's font alone. After the "fontSize" property has set 14, "settextsize:"
        // with 20 gives a text of 20 while fontSize and the placeholder stay at 14.
        view(c).setFont(ui::Font::named(view(c).font().family, ValueReading::textDoubleValue(t)));
    };
    kind.properties["fontSize"] = {true, [view](IMPubControlProtocol& c, const fd::Value& v) {
                                       view(c).setFontSizeValue(ValueReading::doubleValue(v));
                                   }};
    kind.properties["placeholder"] = {false, [view](IMPubControlProtocol& c, const fd::Value& v) {
                                          view(c).setPlaceholder(ValueReading::description(v));
                                      }};
    return kind;
}

// showError decides whether drawContent sets the border, so it is reported next to the base's
// state.
void IMPubCtrlTextView::addDrawnState(ui::DrawnState& s) const {
    IMTextView::addDrawnState(s);
    s.add(showError);
}
