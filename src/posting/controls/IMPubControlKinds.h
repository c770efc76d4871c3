#pragma once

#include "foundation/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IMPubControlProtocol;
class IMPublishItemModel;
namespace ui {
class TextFieldDelegate;
}
class IMTextViewDelegate;
class IMImagesSelectBarDelegate;

// What a control may ask of the form that creates it: the delegates its kind takes.
class IMPubFormHost {
public:
    virtual ~IMPubFormHost() = default;
    virtual std::weak_ptr<ui::TextFieldDelegate> formTextFieldDelegate() { return {}; }
    virtual std::weak_ptr<IMTextViewDelegate> formTextViewDelegate() { return {}; }
    virtual std::weak_ptr<IMImagesSelectBarDelegate> formImagesSelectBarDelegate() { return {}; }
};

// One settable property of a kind, by its template name.
struct IMPubControlProperty {
    bool holdsNumber = false;  // the form turns the template's text into a number first
    std::function<void(IMPubControlProtocol&, const fd::Value&)> set;
};

// A one-argument method of a kind, by its template name ("settitle:"); the argument is text.
using IMPubControlMethod = std::function<void(IMPubControlProtocol&, const std::string&)>;

// A control kind the form can build: its class name, how it is made, and the closed lists
// of properties and methods a template may use on it.
struct IMPubControlKind {
    std::string name;
    std::function<std::shared_ptr<IMPubControlProtocol>(const IMPublishItemModel&, IMPubFormHost&)> create;
    std::map<std::string, IMPubControlProperty> properties;
    std::map<std::string, IMPubControlMethod> methods;

    const IMPubControlProperty* property(const std::string& name) const;
    const IMPubControlMethod* method(const std::string& name) const;
};

// The closed registry of control kinds. Nothing outside it can be built from a template.
class IMPubControlKinds {
public:
    // Null for a name that is no kind.
    static const IMPubControlKind* kindNamed(const std::string& name);
    static std::vector<std::string> kindNames();

    // The entries every kind answers: the layout kit's properties ("x" to "includeInLayout"),
    // "allowEmpty", the view's own properties and the helpers "setwidth:", "setheight:" and
    // "setbgcolor:".
    static void addCommonEntries(IMPubControlKind& kind);
};
