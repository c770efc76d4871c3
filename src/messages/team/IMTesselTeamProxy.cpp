#include "messages/team/IMTesselTeamProxy.h"

#include "base/DictionaryAdditions.h"
#include "connection/manager/IMSocketManager.h"
#include "messages/html/HtmlSanitizer.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/notices/IMDataBaseTesselTeamModelObject.h"
#include "storage/tables/notices/IMDataBaseTesselTeamTabProxy.h"

namespace {

std::string text(const fd::Value& dict, const std::string& key) {
    auto it = dict.find(key);
    if (it == dict.end() || it->is_null()) return "";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return "";
}

}  // namespace

const std::string& IMTesselTeamProxy::pageStart() {
    static const std::string start =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"
        "<meta name=\"viewport\" content=\"width=device-width,minimum-scale=1.0,maximum-scale=1.0,user-scalable=no\" />"
        "<meta name=\"format-detection\" content=\"telephone=no\" />"
        "<meta name=\"format-detection\" content=\"email=no\" />"
        "<meta name=\"format-detection\" content=\"address=no;\" />"
        "<meta name=\"apple-mobile-web-app-capable\" content=\"yes\" />"
        "<meta name=\"apple-mobile-web-app-status-bar-style\" content=\"default\" />"
        "<style type=\"text/css\">"
        "body{width:100%; margin:0; padding:0; font:normal 100% ;text-align:center; color:#1b1b1b; background:#eeeff1;}"
        "div,p{margin:0; padding:0;}"
        ".f30{line-height:1.4em;font-size:16px; text-align:left;}"
        ".f28{line-height:1.8em; text-align:left; font-size:14px;}"
        ".blue1{color:#ff7700;font-size:20px}"
        ".blue2{color:#ff7700;font-size:20px}"
        ".graybg{background:#f8f9fa;}"
        ".databox{-webkit-border-radius:10px;-moz-border-radius:10px; border-radius:10px;  margin:5px 10px 20px 10px; "
        "padding:10px 10px 10px 10px; background:#ffffff; border:1px solid #e1e2e3;}"
        ".f_1{padding:10px 1px;background:#f8f9fa;}"
        ".f_2{padding:10px 5px;}"
        ".f_3{padding:10px 5px;}"
        ".databox table{width:100%; border-collapse:collapse;margin-top:5px;background:#fff; font-size:14px;}"
        ".databox td{border:1px solid #e1e2e3;}"
        ".yellow{color:#ff7700;}"
        ".date{background:#eeeff1; color:#808080; width:130px; height:30px; line-height:30px; display:block;"
        "-webkit-border-radius:10px;-moz-border-radius:10px; border-radius:10px; font-size:16px;margin:auto; "
        "margin-top:20px;}"
        "</style></head><body>";
    return start;
}

const std::string& IMTesselTeamProxy::pageEnd() {
    static const std::string end =
        "<a id='mypoint'></a><script>function fnc(){var mypoint = document.getElementById('mypoint');var _height = "
        "mypoint.offsetTop;window.scrollTo(0,_height);};</script></body></html>";
    return end;
}

std::shared_ptr<IMTesselTeamProxy> IMTesselTeamProxy::create() {
    std::shared_ptr<IMTesselTeamProxy> proxy(new IMTesselTeamProxy());
    proxy->htmlStart = pageStart();
    proxy->htmlEnd = pageEnd();
    return proxy;
}

void IMTesselTeamProxy::initTesselMsg() {
    IMTesselTeamReqModel model;
    model.messagetype = 1;
    auto& manager = IMSocketManager::sharedInstance();
    manager.tesselTeamDelegate = weak_from_this();
    manager.reqTesselTeamMsg(model);
}

void IMTesselTeamProxy::tesselTeamSuccess(const IMTesselTeamRespModel& resp) {
    fd::Value reply = fd::Value::parse(resp.messageContent, nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) return;
    if (DictionaryAdditions::longLongValueValueForKey(reply, "resultcode") != 0) return;
    IMDataBaseTesselTeamModelObject row;
    row.datetime = DictionaryAdditions::longLongValueValueForKey(reply, "datetime");
    row.type = text(reply, "type");
    row.message = text(reply, "message");
    row.title = text(reply, "resultmsg");
    row.state = 1;
    row.checkdate = DictionaryAdditions::longLongValueValueForKey(reply, "checkdate");
    auto db = IMPrivateDatabaseManageObject::create();
    if (db->teamProxy) db->teamProxy->insertTesselTeamMsg(&row);
}

std::string IMTesselTeamProxy::checkTesselTeamMsgs() {
    auto db = IMPrivateDatabaseManageObject::create();
    if (!db->teamProxy) return "";
    TeamMsgRows rows = db->teamProxy->checkTesselTeamMsgs();
    if (rows.empty()) return "";
    std::string html = htmlStart;
    for (const auto& row : rows) html += HtmlSanitizer::sanitize(row->message.value_or(""));
    return html + htmlEnd;
}
