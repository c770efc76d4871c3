#pragma once

#include "foundation/Value.h"
#include "posting/controls/IMPubControlKinds.h"
#include "posting/templates/IMPublishTempletModel.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMPubControlProtocol;
namespace ui {
class View;
}

// A validation entry: one data key of one control and the item's rules.
struct IMPublishItemRegModel {
    std::string key;
    std::shared_ptr<IMPubControlProtocol> item;
    IMPublishKVList reg;
};

// The form of the template posting screen: the controls built from a template, their
// control map, data dictionary and validation list. A second build replaces the first.
class IMPublishForm {
public:
    using EventAction = std::function<void(IMPubControlProtocol&)>;
    using TapAction = std::function<void(IMPubControlProtocol&)>;

    std::map<std::string, std::shared_ptr<IMPubControlProtocol>> pubItemDic;
    fd::Value pubDataDictionary = fd::Value::object();
    std::vector<IMPublishItemRegModel> pubPostDataArr;
    std::map<std::string, std::shared_ptr<IMPubControlProtocol>> defaultValuesDict;

    // Builds the items into `parent`; a kind outside the registry, a property or a method
    // the kind does not list is skipped and logged.
    void analysisTempletFlow(const std::vector<std::shared_ptr<IMPublishItemModel>>& items, ui::View& parent,
                             IMPubFormHost& host, const fd::Value& defaultValues, const EventAction& action,
                             const EventAction& kvoAction, const TapAction& tapAction);

    // Removes every control from its parent and forgets controls, observers and entries;
    // collected data stays.
    void tearDown();

    struct Failure {
        IMPublishItemRegModel entry;
        std::shared_ptr<IMPublishKVModel> rule;
    };
    // Matches each control's value against its rules (whole text, work-limited) and collects
    // values until the first failure.
    std::optional<Failure> validateAndCollect();

    // Sets the values into the controls registered under their keys; the data dictionary
    // becomes a copy of them.
    void setDefaultValues(const fd::Value& values);

    const std::vector<std::shared_ptr<IMPubControlProtocol>>& controls() const { return controls_; }
    // The form's own reference to a control it built, with or without a data key; null otherwise.
    std::shared_ptr<IMPubControlProtocol> controlOf(const IMPubControlProtocol& control) const;

private:
    std::shared_ptr<IMPubControlProtocol> buildItem(const IMPublishItemModel& item, IMPubFormHost& host,
                                                    const fd::Value& defaultValues, const EventAction& action,
                                                    const EventAction& kvoAction, const TapAction& tapAction);
    std::vector<std::shared_ptr<IMPubControlProtocol>> controls_;
};

// Whole-text match of a rule's pattern; an invalid pattern never matches, a runaway one is cut.
bool publishRuleMatches(const std::string& pattern, const std::string& value);
