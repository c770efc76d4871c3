#pragma once

#include "foundation/ObserverToken.h"
#include "posting/controls/IMPubControlKinds.h"
#include "posting/controls/IMPubControlProtocol.h"
#include "widgets/text/IMTextView.h"

// The form's multi-line text: the text field's limits and filter, a font size, and an error
// border on its layer.
class IMPubCtrlTextView : public IMTextView, public IMPubControlProtocol {
public:
    static IMPubControlKind kind();
    static std::shared_ptr<IMPubCtrlTextView> initWithItemData(IMPubFormHost& host);
    using IMTextView::IMTextView;
    std::string typeName() const override { return "IMPubCtrlTextView"; }
    ui::View& controlView() override { return *this; }

    bool showError = false;
    int32_t limitLen = 0;
    std::string limitChar;
    double fontSize = 0;
    int keyboardType = 0;  // the platform's numbering; the toolkit's text view has no keyboard kinds

    bool respondsToSetError() const override { return true; }
    void setError(bool on) override;
    bool respondsToDefaultValue() const override { return true; }
    fd::Value defaultValue() const override { return text(); }
    void setDefaultValue(const fd::Value& value) override;
    void setFontSizeValue(double size);
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;

private:
    void textViewEditChanged();
    fd::ObserverToken textObserver_;
};
