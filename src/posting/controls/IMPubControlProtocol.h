#pragma once

#include "foundation/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {
class View;
}

// What every form control answers. A control is a view of some kind that also takes this
// role; the form reaches its properties and one-argument methods only by the names its
// kind lists (IMPubControlKinds), never by free lookup.
class IMPubControlProtocol {
public:
    virtual ~IMPubControlProtocol() = default;

    virtual ui::View& controlView() = 0;

    std::string currentEventValue;
    std::string currentKVOValue;
    fd::Value defaultKey;  // null when absent
    std::string defaultID;

    bool valueChanged() const { return valueChanged_; }
    bool allowEmpty() const { return allowEmpty_; }
    void setAllowEmpty(bool allow) { allowEmpty_ = allow; }

    // Optional operations: a kind that lacks one answers false to its respondsTo.
    virtual bool respondsToSetError() const { return false; }
    virtual void setError(bool on) { (void)on; }
    virtual bool respondsToDefaultValue() const { return false; }
    // Null when the control has no value.
    virtual fd::Value defaultValue() const { return nullptr; }
    virtual void setDefaultValue(const fd::Value& value) { (void)value; }

    // Key paths that the form may observe; a change calls the observer with the control.
    using KVOObserver = std::function<void(IMPubControlProtocol&)>;
    void observeKeyPath(const std::string& keyPath, KVOObserver observer);
    void removeAllObservers() { observers_.clear(); }
    size_t observerCount() const { return observers_.size(); }

protected:
    void markValueChanged() { valueChanged_ = true; }
    // Kinds call this when an observable key path changed.
    void didChangeValueForKey(const std::string& keyPath);

private:
    bool valueChanged_ = false;
    bool allowEmpty_ = false;
    std::multimap<std::string, KVOObserver> observers_;
};
