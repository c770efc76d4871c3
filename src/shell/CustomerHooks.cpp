/*
 * Registers two screen makers: one builds a customer card from a database record and a style, the
 * other a new function list under its string name.
 */
#include "shell/CustomerHooks.h"

#include "chat/screen/IMChatViewController.h"
#include "customers/card/IMCRMAddPeopleViewController.h"
#include "messages/seams/MessageSeams.h"
#include "workbench/funcpages/IMFuncListViewController.h"

void installCustomerHooks() {
    IMChatViewController::customerCardMaker() = [](std::shared_ptr<IMDataBaseCustomerModelObject> record, unsigned style) {
        return std::static_pointer_cast<ui::ViewController>(IMCRMAddPeopleViewController::cardForRecord(record, style));
    };
    MessageSeams::shared().registerScreen("IMFuncListViewController", [] {
        auto list = IMFuncListViewController::init();
        list->hidesBottomBarWhenPushed = true;
        // The lambda declares no return type, so this cast is what makes it return the base
        // pointer.
        return std::static_pointer_cast<ui::ViewController>(list);
    });
}
