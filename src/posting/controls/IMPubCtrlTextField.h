#pragma once

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/IMTextField.h"
#include "foundation/ObserverToken.h"
#include "posting/controls/IMPubControlKinds.h"
#include "posting/controls/IMPubControlProtocol.h"

// The form's text field: a length limit, a character filter, a keyboard type and an error frame.
class IMPubCtrlTextField : public IMTextField, public IMPubControlProtocol {
public:
    static IMPubControlKind kind();
    static std::shared_ptr<IMPubCtrlTextField> initWithItemData(IMPubFormHost& host);

    IMPubCtrlTextField();
    std::string typeName() const override { return "IMPubCtrlTextField"; }
    ui::View& controlView() override { return *this; }

    bool showError = false;
    int32_t limitLen = 0;   // 0 or less: no limit
    std::string limitChar;  // empty: no filter

    bool respondsToSetError() const override { return true; }
    void setError(bool on) override;
    void setErrorSetCursor(bool on, bool focus);
    bool respondsToDefaultValue() const override { return true; }
    fd::Value defaultValue() const override { return text(); }
    void setDefaultValue(const fd::Value& value) override;

    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;

    // Cuts to the length limit, then drops characters outside the filter.
    static std::string limitedText(const std::string& text, int32_t limitLen, const std::string& limitChar);

private:
    void textFiledEditChanged();
    fd::ObserverToken textObserver_;
};

// Shared by the text kinds: an error frame 1 point inside the bounds.
void drawPubErrorFrame(cairo_t* cr, const ui::Rect& bounds);

// The template entries both text kinds answer: "limitTextLength:", "limitTextChars:",
// "settextcolor:" and the properties "limitLen" and "limitChar".
template <class Kind>
void addPubTextLimitEntries(IMPubControlKind& kind) {
    auto of = [](IMPubControlProtocol& c) -> Kind& { return static_cast<Kind&>(c); };
    kind.methods["limitTextLength:"] = [of](IMPubControlProtocol& c, const std::string& text) {
        of(c).limitLen = ValueReading::textIntValue(text);
    };
    kind.methods["limitTextChars:"] = [of](IMPubControlProtocol& c, const std::string& text) { of(c).limitChar = text; };
    kind.methods["settextcolor:"] = [of](IMPubControlProtocol& c, const std::string& text) {
        of(c).setTextColor(ColorAdditions::colorWithStringColorAlpha(text, 1.0f));
    };
    kind.properties["limitLen"] = {true, [of](IMPubControlProtocol& c, const fd::Value& v) {
                                       of(c).limitLen = ValueReading::intValue(v);
                                   }};
    kind.properties["limitChar"] = {false, [of](IMPubControlProtocol& c, const fd::Value& v) {
                                        of(c).limitChar = ValueReading::description(v);
                                    }};
}
