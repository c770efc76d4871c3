/*
 * Holds the table of control kinds a form template may name, together with the properties and
 * methods it may set on each. The table is built on first use from every kind's own description,
 * to which the common entries are added, and it doesn't change afterwards. A form looks up a kind
 * by name, then a property or method within it, and calls the stored function with the control. A
 * name that isn't listed gives null, so a template can reach only what is registered here.
 */
#include "posting/controls/IMPubControlKinds.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "posting/controls/IMPubControlProtocol.h"
#include "posting/controls/IMPubCtrImagesChooseView.h"
#include "posting/controls/IMPubCtrImagesSelectBar.h"
#include "posting/controls/IMPubCtrlBoxes.h"
#include "posting/controls/IMPubCtrlLabel.h"
#include "posting/controls/IMPubCtrlLine.h"
#include "posting/controls/IMPubCtrlPubButton.h"
#include "posting/controls/IMPubCtrlRIcoButton.h"
#include "posting/controls/IMPubCtrlRadioButton.h"
#include "posting/controls/IMPubCtrlTextField.h"
#include "posting/controls/IMPubCtrlTextView.h"
#include "posting/controls/IMPubCtrlUISwitch.h"
#include "ui/View.h"
#include "widgets/layout/LayoutElement.h"

#include <mutex>

namespace {

// Changes one part of the control's frame through the layout kit. The field numbers follow the
// order of frameNames in addCommonEntries: 0 is x, 1 is y, 2 is width and 3, the default branch,
// is height.
void setFrameField(IMPubControlProtocol& control, double number, int field) {
    ui::View& view = control.controlView();
    switch (field) {
    case 0: LayoutElement::setX(view, number); break;
    case 1: LayoutElement::setY(view, number); break;
    case 2: LayoutElement::setWidth(view, number); break;
    default: LayoutElement::setHeight(view, number); break;
    }
}

std::map<std::string, IMPubControlKind> buildKinds() {
    std::map<std::string, IMPubControlKind> kinds;
    // The loop variable is a copy on purpose: the elements of an initializer list are const, while
    // the common entries have to be added and the result moved into the map.
    for (IMPubControlKind kind : {IMPubCtrlTextField::kind(), IMPubCtrlUISwitch::kind(), IMPubCtrlPubButton::kind(),
                                  IMPubCtrlLabel::kind(), IMPubCtrlLine::kind(),
                                  IMPubCtrlVBox::kind(), IMPubCtrlHBox::kind(), IMPubCtrlGroup::kind(),
                                  IMPubCtrlRadioButton::kind(), IMPubCtrImagesChooseView::kind(),
                                  IMPubCtrlTextView::kind(), IMPubCtrlRIcoButton::kind(),
                                  IMPubCtrImagesSelectBar::kind()}) {
        IMPubControlKinds::addCommonEntries(kind);
        // The map's pair builds its key before its value, so the name is copied before the kind is
        // moved from.
        kinds.emplace(kind.name, std::move(kind));
    }
    return kinds;
}

const std::map<std::string, IMPubControlKind>& kinds() {
    // The static local is built once, on the first call, even when several threads arrive
    // together. The map is const from then on, so pointers into it hold for the rest of the
    // program.
    static const std::map<std::string, IMPubControlKind> all = buildKinds();
    return all;
}

}  // namespace

// The pointer leads into this kind's own map and is valid only as long as the kind is; for a
// registered kind that is until the program ends.
const IMPubControlProperty* IMPubControlKind::property(const std::string& propertyName) const {
    auto it = properties.find(propertyName);
    return it == properties.end() ? nullptr : &it->second;
}

const IMPubControlMethod* IMPubControlKind::method(const std::string& methodName) const {
    auto it = methods.find(methodName);
    return it == methods.end() ? nullptr : &it->second;
}

const IMPubControlKind* IMPubControlKinds::kindNamed(const std::string& name) {
    auto it = kinds().find(name);
    return it == kinds().end() ? nullptr : &it->second;
}

std::vector<std::string> IMPubControlKinds::kindNames() {
    std::vector<std::string> names;
    // The names come out in the map's sorted order, not in the order the kinds are listed in
    // buildKinds.
    for (const auto& [name, kind] : kinds()) names.push_back(name);
    return names;
}

// Entries are added with emplace, which leaves an existing key alone. A kind that has already
// registered its own "width" or "hidden" therefore keeps it, provided its own entries are in place
// before this runs.
void IMPubControlKinds::addCommonEntries(IMPubControlKind& kind) {
    const char* frameNames[] = {"x", "y", "width", "height"};
    for (int field = 0; field < 4; ++field) {
        // The setter runs long after the loop has ended, so it holds its field number by value.
        kind.properties.emplace(frameNames[field],
                                IMPubControlProperty{true, [field](IMPubControlProtocol& c, const fd::Value& v) {
                                                         setFrameField(c, ValueReading::doubleValue(v), field);
                                                     }});
    }
    // These names share one setter body that hands the name itself to the layout kit, so each has
    // to be spelt as the kit expects it.
    for (const char* name : {"left", "right", "top", "bottom", "verticalCenter", "horizontalCenter", "percentWidth",
                             "percentHeight"}) {
        // Each setter keeps its own copy of the name as a string, which it passes on when it is
        // called.
        std::string key = name;
        kind.properties.emplace(key, IMPubControlProperty{true, [key](IMPubControlProtocol& c, const fd::Value& v) {
                                                              LayoutElement::setLayoutWithPropertyNameAndValue(
                                                                  c.controlView(), key, ValueReading::doubleValue(v));
                                                          }});
    }
    // The on and off properties are marked as numbers too, so the form converts the template's
    // text first and the setter reads the result as a yes or no.
    kind.properties.emplace("includeInLayout",
                            IMPubControlProperty{true, [](IMPubControlProtocol& c, const fd::Value& v) {
                                                     LayoutElement::setIncludeInLayout(c.controlView(),
                                                                                       ValueReading::boolValue(v));
                                                 }});
    kind.properties.emplace("allowEmpty", IMPubControlProperty{true, [](IMPubControlProtocol& c, const fd::Value& v) {
                                                                    c.setAllowEmpty(ValueReading::boolValue(v));
                                                                }});
    kind.properties.emplace("hidden", IMPubControlProperty{true, [](IMPubControlProtocol& c, const fd::Value& v) {
                                                                c.controlView().setHidden(ValueReading::boolValue(v));
                                                            }});
    kind.properties.emplace("alpha", IMPubControlProperty{true, [](IMPubControlProtocol& c, const fd::Value& v) {
                                                               c.controlView().setAlpha(ValueReading::doubleValue(v));
                                                           }});
    kind.properties.emplace("tag", IMPubControlProperty{true, [](IMPubControlProtocol& c, const fd::Value& v) {
                                                             c.controlView().setTag(ValueReading::intValue(v));
                                                         }});
    // Methods get the template's raw text, unlike the properties above, so the number is parsed
    // here: "120" sets the width to 120. The 2 is the width's field number, and the 3 below is the
    // height's.
    kind.methods.emplace("setwidth:", [](IMPubControlProtocol& c, const std::string& text) {
        setFrameField(c, ValueReading::textDoubleValue(text), 2);
    });
    kind.methods.emplace("setheight:", [](IMPubControlProtocol& c, const std::string& text) {
        setFrameField(c, ValueReading::textDoubleValue(text), 3);
    });
    // The colour is read from the text with an alpha of 1; transparency is set through the "alpha"
    // property.
    kind.methods.emplace("setbgcolor:", [](IMPubControlProtocol& c, const std::string& text) {
        c.controlView().setBackgroundColor(ColorAdditions::colorWithStringColorAlpha(text, 1.0f));
    });
}
