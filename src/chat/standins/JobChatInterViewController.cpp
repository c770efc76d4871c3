/*
 * Lets the user fill in an interview invitation and posts it as a notification. viewDidLoad builds
 * one text field per shown key and keeps it in fields; submit reads them back in the order of
 * keys().
 */
#include "chat/standins/JobChatInterViewController.h"

#include "foundation/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/Screen.h"

const std::vector<std::string>& JobChatInterViewController::keys() {
    static const std::vector<std::string> k{"company", "jobname", "time",     "address", "contact", "phone",
                                            "sal",     "longitude", "latitude", "joburl", "murl",   "jobtype"};
    return k;
}

void JobChatInterViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("邀请面试");
    double W = ui::Screen::main().bounds().size.width;
    // A key added here must also be in keys(), because submit walks that list and would leave the
    // new field out.
    const std::pair<const char*, const char*> shown[] = {{"company", "公司"}, {"jobname", "职位"}, {"time", "时间"},
                                                         {"address", "地点"}, {"contact", "联系人"}, {"phone", "电话"}};
    double y = 10;
    for (const auto& [key, caption] : shown) {
        auto label = ui::make<ui::Label>(ui::Rect(10, y, 60, 30));
        label->setText(caption);
        view()->addSubview(label);
        // With a width of 320 the field is 235 wide and ends at 310, leaving 10 at the right edge.
        auto field = ui::make<IMTextField>(ui::Rect(75, y, W - 85, 30));
        view()->addSubview(field);
        fields[key] = field;
        y += 40;
    }
    // The button's action holds the screen weakly, so it does not keep the screen alive.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    initNavigationRightTextButtonAction("发送", [weak] {
        if (auto s = std::dynamic_pointer_cast<JobChatInterViewController>(weak.lock())) s->submit();
    });
}

void JobChatInterViewController::submit() {
    fd::Value info = fd::Value::object();
    for (const auto& key : keys()) {
        // Six of the twelve keys have a field; the others are posted as empty text.
        auto it = fields.find(key);
        info[key] = it != fields.end() ? it->second->text() : std::string();
    }
    fd::NotificationCenter::defaultCenter().post(kSendNotification, this, info);
    dismissViewController(true);
}
