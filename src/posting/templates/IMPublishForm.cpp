/*
 * Builds a tree of controls from template items, wires their events to the caller's actions, and
 * later checks and collects their values. analysisTempletFlow creates the controls and fills the
 * lookup maps and the validation list, which validateAndCollect and setDefaultValues then work on.
 * tearDown undoes the wiring and empties these structures, but keeps the collected data. The form
 * shares ownership of its controls, while its event and tap callbacks hold them weakly.
 */
#include "posting/templates/IMPublishForm.h"

#include "base/IMUtility.h"
#include "base/ValueReading.h"
#include "foundation/Log.h"
#include "foundation/Regex.h"
#include "posting/controls/IMPubControlProtocol.h"
#include "ui/Control.h"
#include "ui/GestureRecognizer.h"
#include "ui/TextField.h"
#include "widgets/layout/LayoutElement.h"

bool publishRuleMatches(const std::string& pattern, const std::string& value) {
    auto regex = fd::Regex::compile(pattern);
    if (!regex) {
        FD_LOG("invalid rule pattern: %s", pattern.c_str());
        return false;
    }
    // The whole value has to match: "[0-9]+" accepts "12" but not "12a".
    return regex->matchesWhole(value);
}

// Creates one control and applies the item's sections in a fixed order: properties, methods,
// events, observers, taps, data keys, defaults. Methods therefore run on a control whose
// properties are set, and a default value arrives last. Returns null for an unknown kind.
std::shared_ptr<IMPubControlProtocol> IMPublishForm::buildItem(const IMPublishItemModel& item, IMPubFormHost& host,
                                                               const fd::Value& defaultValues,
                                                               const EventAction& action, const EventAction& kvoAction,
                                                               const TapAction& tapAction) {
    const IMPubControlKind* kind = IMPubControlKinds::kindNamed(item.type);
    if (!kind) {
        if (!item.type.empty()) FD_LOG("unknown control kind skipped: %s", item.type.c_str());
        return nullptr;
    }
    auto control = kind->create(item, host);
    LayoutElement::setIncludeInLayout(control->controlView(), true);
    // The control's view holds the callbacks below, so a strong pointer in them would keep the
    // control alive through itself.
    std::weak_ptr<IMPubControlProtocol> weak = control;
    for (const auto& entry : item.pro) {
        const IMPubControlProperty* property = kind->property(entry->key);
        if (!property) {
            FD_LOG("unknown property of %s skipped: %s", kind->name.c_str(), entry->key.c_str());
            continue;
        }
        // Template values are texts; a property that holds a number gets the parsed number
        // instead.
        property->set(*control, property->holdsNumber ? IMUtility::parseStringToNumber(entry->value)
                                                      : fd::Value(entry->value));
    }
    for (const auto& entry : item.fun) {
        const IMPubControlMethod* method = kind->method(entry->key);
        if (!method) {
            FD_LOG("unknown method of %s skipped: %s", kind->name.c_str(), entry->key.c_str());
            continue;
        }
        (*method)(*control, entry->value);
    }
    auto* asControl = dynamic_cast<ui::Control*>(&control->controlView());
    for (const auto& entry : item.event) {
        // One field serves all events, so the last entry's value remains. It is set even if the
        // view reports no control events, and a tap entry below overwrites it.
        control->currentEventValue = entry->value;
        if (!asControl) {
            FD_LOG("%s reports no control events; event %s skipped", kind->name.c_str(), entry->key.c_str());
            continue;
        }
        // The key is a number written as text and is used as the event mask. The form registers
        // itself as the target, which lets tearDown remove these handlers with removeTarget(this).
        auto mask = static_cast<unsigned>(ValueReading::textLongLongValue(entry->key));
        asControl->addTarget(this, [weak, action](ui::Control&) {
            if (auto self = weak.lock()) action(*self);
        }, mask);
    }
    for (const auto& entry : item.kvo) {
        control->currentKVOValue = entry->value;
        control->observeKeyPath(entry->key, [kvoAction](IMPubControlProtocol& changed) { kvoAction(changed); });
    }
    for (const auto& entry : item.tapGesture) {
        control->controlView().addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            [weak, tapAction](ui::GestureRecognizer&) {
                if (auto self = weak.lock()) tapAction(*self);
            }));
        control->currentEventValue = entry->value;
    }
    for (const auto& entry : item.data) {
        control->defaultID = entry->value;
        // Each data key gets its own validation entry with all of the item's rules. If two
        // controls share a key, both are validated, but pubItemDic keeps the one built last.
        pubPostDataArr.push_back({entry->key, control, item.reg});
        pubItemDic[entry->key] = control;
    }
    for (const auto& entry : item.value) {
        // The control is recorded under the key even when no default was supplied for it.
        defaultValuesDict[entry->key] = control;
        if (defaultValues.is_object() && defaultValues.contains(entry->key) && control->respondsToDefaultValue())
            control->setDefaultValue(defaultValues.at(entry->key));
    }
    return control;
}

// Adds to the existing controls and clears nothing, since it calls itself for nested items. A
// caller that wants a fresh form must run tearDown first.
void IMPublishForm::analysisTempletFlow(const std::vector<std::shared_ptr<IMPublishItemModel>>& items,
                                        ui::View& parent, IMPubFormHost& host, const fd::Value& defaultValues,
                                        const EventAction& action, const EventAction& kvoAction,
                                        const TapAction& tapAction) {
    for (const auto& item : items) {
        auto control = buildItem(*item, host, defaultValues, action, kvoAction, tapAction);
        // Skipping an item also skips everything nested in it, because there is no view to hold
        // the children.
        if (!control) continue;
        controls_.push_back(control);
        // The control is a view; share its ownership for the view tree.
        std::shared_ptr<ui::View> view(control, &control->controlView());
        parent.addSubview(view);
        // Nested items go into the view of the control just built, so controls_ lists a parent
        // before its children.
        analysisTempletFlow(item->item, *view, host, defaultValues, action, kvoAction, tapAction);
    }
}

void IMPublishForm::tearDown() {
    for (auto& control : controls_) {
        // Observers and targets are detached while the controls are still listed; other owners may
        // keep a control alive after the form lets go of it.
        control->removeAllObservers();
        if (auto* asControl = dynamic_cast<ui::Control*>(&control->controlView())) asControl->removeTarget(this);
        control->controlView().removeFromSuperview();
    }
    controls_.clear();
    pubItemDic.clear();
    pubPostDataArr.clear();
    defaultValuesDict.clear();
}

// Goes through the entries in build order and stops at the first failure. Values collected before
// that point stay in pubDataDictionary, so the dictionary is complete only when nullopt is
// returned.
std::optional<IMPublishForm::Failure> IMPublishForm::validateAndCollect() {
    for (const auto& entry : pubPostDataArr) {
        auto& control = *entry.item;
        fd::Value value = control.respondsToDefaultValue() ? control.defaultValue() : fd::Value();
        for (const auto& rule : entry.reg) {
            // An absent value or a list is never a match.
            bool matches = value.is_string() && publishRuleMatches(rule->key, value.get<std::string>());
            if (!matches && !control.allowEmpty()) return Failure{entry, rule};
            if (control.respondsToSetError()) control.setError(false);
        }
        // A control may report a separate key for what it shows: with the value "Red" and a
        // defaultKey of "3", "3" is stored. A null value writes nothing.
        if (!value.is_null()) pubDataDictionary[entry.key] = control.defaultKey.is_null() ? value : control.defaultKey;
    }
    return std::nullopt;
}

// Looks controls up by data key in pubItemDic, whereas the defaults applied during the build use
// the keys of the item's value section. Anything but an object leaves the form unchanged.
void IMPublishForm::setDefaultValues(const fd::Value& values) {
    if (!values.is_object()) return;
    for (const auto& [key, value] : values.items()) {
        auto it = pubItemDic.find(key);
        if (it != pubItemDic.end() && it->second->respondsToDefaultValue()) it->second->setDefaultValue(value);
    }
    // Replaces the whole dictionary, including values collected earlier; keys without a control
    // are kept here as well.
    pubDataDictionary = values;
}

std::shared_ptr<IMPubControlProtocol> IMPublishForm::controlOf(const IMPubControlProtocol& control) const {
    for (const auto& built : controls_)
        if (built.get() == &control) return built;
    return nullptr;
}
