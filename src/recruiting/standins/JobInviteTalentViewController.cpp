#include "recruiting/standins/JobInviteTalentViewController.h"

#include "recruiting/assistant/JobAssistantListViewController.h"

#include "base/DateAdditions.h"
#include "base/ValueReading.h"
#include "foundation/Clock.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"

void JobInviteTalentViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("人才");
}

void JobInviteTalentViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    saveShowTime();
}

void JobInviteTalentViewController::chooseSegment(int index) { chosenSegments.push_back(index); }

void JobInviteTalentViewController::takeSegmentChoices() {
    JobAssistantListViewController::chooseSegment() = [](ui::ViewController& root, int segment) {
        if (auto* invite = dynamic_cast<JobInviteTalentViewController*>(&root)) invite->chooseSegment(segment);
    };
}

void JobInviteTalentViewController::saveShowTime() {
    auto db = IMPrivateDatabaseManageObject::create();
    if (!db || !db->keyValueProxy) return;
    const std::string today = DateAdditions::dateFormatString(fd::clock().now(), "yyyyMMdd");
    int64_t count = 1;
    if (auto stored = db->keyValueProxy->stringForKey(std::string(kShowTimeKey))) {
        const auto comma = stored->find(',');
        if (comma != std::string::npos && stored->substr(0, comma) == today)
            count = ValueReading::textLongLongValue(stored->substr(comma + 1)) + 1;
    }
    db->keyValueProxy->setValueForKey(today + "," + std::to_string(count), std::string(kShowTimeKey));
}
