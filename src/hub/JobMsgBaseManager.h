#pragma once

#include "hub/JobMsgItemModel.h"

#include "foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fd {
class XmlElement;
}
namespace ui {
class ViewController;
}

// Base of the message tab's kind managers. A kind loads its rows in initData and answers
// the hub (replaceDataWithClass) once for every reloadData.
class JobMsgBaseManager : public std::enable_shared_from_this<JobMsgBaseManager> {
public:
    JobMsgBaseManager() = default;
    virtual ~JobMsgBaseManager();

    bool isChange = false;   // this kind answers the current reload itself
    bool isLoading = false;

    // The class name under which the hub registered this kind.
    virtual std::string className() const = 0;

    virtual void initData() {}
    // Counts an unchanged answer unless the kind answers itself, then loads again.
    virtual void reloadData();
    virtual void viewWillAppear() {}
    virtual void reloadUnread() {}
    virtual void deleteData(const JobMsgRow& row) {}
    virtual void analyzeNotification(const fd::XmlElement& root) {}
    virtual void clickHandler(const JobMsgRow& row) {}
    virtual void longPressActionWithItemData(const JobMsgRow& row) {}

    static std::string getXmlElementStringValue(const fd::XmlElement& element, const std::string& name);

    // Makes ROW this kind's only row in the hub; none takes the kind's rows away.
    void replaceData(const JobMsgRow& row);

protected:
    // Observers end with the manager.
    void observe(const std::string& name, fd::NotificationCenter::Callback callback);
    // Loads again (initData) whenever NAME is posted; observes it once however often it is called.
    void initDataOn(const std::string& name);
    // Pushes the screen MAKE builds over the message tab, the tab bar hidden; nothing is built when
    // the tab has no navigation controller.
    static void pushOverHub(const std::function<std::shared_ptr<ui::ViewController>()>& make);
    // A tapped row loses its red point (a count of -1) and is drawn again; a real count stays.
    static void clearRedPoint(const JobMsgRow& row);

private:
    std::vector<fd::ObserverToken> observers_;
    std::vector<std::string> initDataOn_;
};
