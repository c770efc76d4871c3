/*
 * Turns a chat message into the XML body that is sent or stored, and back again, and maps it to
 * and from its database row. Writing starts in createMsgXml, where contentType picks the content
 * element, and ends in createMsgXmlWithElementsElements, which wraps it with the sender name, a
 * font element and a closing newline. Reading is one pass of parseXmlContent over the children,
 * which builds the display text and sets contentType as it goes. createFromDBMsgObj and toDBMsgObj
 * sit on top of these two paths. More is read than written: types 9 and 10 come out of a body, but
 * writing them gives an empty string.
 */
#include "chat/model/IMUIMessageModel.h"

#include "base/DateAdditions.h"
#include "chat/model/IMChatBaseStaticModel.h"
#include "chat/model/IMChatResumeModel.h"
#include "chat/model/IMUIMessageBellModel.h"
#include "connection/chat/ChatSendOutcome.h"
#include "foundation/Log.h"
#include "foundation/XmlDocument.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/chat/IMDBMsgLogObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

// Keys come from the array position, "face0" for 可怜 up to "face32" for 晕, so inserting or
// reordering names relabels faces in messages already stored. The loop bound 33 must stay equal to
// the number of names.
const std::map<std::string, std::string>& faceLabels() {
    static const std::map<std::string, std::string> labels = [] {
        const char* names[] = {"可怜", "汗",   "亲亲",   "无视", "不会吧", "哈哈", "顶",   "火箭", "阿弥托福",
                               "生气", "蛋糕", "啦啦啦", "嗯？", "吓死你", "发工资了", "囧", "干杯", "跑",
                               "不高兴", "啥", "黑",   "额",     "挨打", "哭",     "嘻嘻", "惊讶", "大哭",
                               "蝙蝠侠", "睡觉", "害怕", "色", "不知道", "晕"};
        std::map<std::string, std::string> m;
        for (int i = 0; i < 33; ++i) m["face" + std::to_string(i)] = names[i];
        return m;
    }();
    return labels;
}

fd::XmlElement element(const char* name, std::initializer_list<std::pair<const char*, std::string>> attrs) {
    fd::XmlElement e(name);
    for (const auto& [k, v] : attrs) e.setAttribute(k, v);
    return e;
}

}  // namespace

std::string IMUIMessageModel::currentUserName() { return IMMemMgr::sharedInstance().username.value_or(""); }

// The order is fixed: font, the given elements, then a text holding a single newline, which
// parseXmlContent drops again on reading. If the document can't be serialised the result is an
// empty string, not an error.
std::string IMUIMessageModel::createMsgXmlWithElementsElements(const std::string& name,
                                                               const std::vector<fd::XmlElement>& elements) {
    fd::XmlElement msg("msg");
    msg.setAttribute("n", name);
    msg.appendChild(element("font", {{"n", "宋体"}, {"s", "12"}, {"b", "0"}, {"i", "0"}, {"ul", "0"}, {"c", "#000000"}}));
    for (const auto& e : elements) msg.appendChild(e);
    msg.appendChild(element("text", {{"c", "\n"}}));
    std::string body = fd::XmlDocument(std::move(msg)).toString().value_or(std::string());
    FD_LOG("%s", body.c_str());
    return body;
}

std::string IMUIMessageModel::createMsgXmlWithElements(const std::vector<fd::XmlElement>& elements) {
    return createMsgXmlWithElementsElements(currentUserName(), elements);
}

std::string IMUIMessageModel::createTextMsgXmlAccount(const std::string& text, const std::string& name) {
    return createMsgXmlWithElementsElements(name, {element("text", {{"c", text}})});
}

std::string IMUIMessageModel::createTextMsgXml(const std::string& text) {
    return createTextMsgXmlAccount(text, currentUserName());
}

std::string IMUIMessageModel::createStatusMsgXml(const std::string& text) {
    return createMsgXmlWithElements({element("status", {{"c", text}})});
}

// Sets just what createMsgXml needs to write the status element again; the other fields keep their
// defaults.
std::shared_ptr<IMUIMessageModel> IMUIMessageModel::statusMsgModel(const std::string& text) {
    auto model = std::make_shared<IMUIMessageModel>();
    model->contentType = 7;
    model->content = text;
    return model;
}

std::string IMUIMessageModel::createMsgXml() const {
    switch (contentType) {
    case 1:
        return createTextMsgXml(content);
    case 3:
        return createMsgXmlWithElements({element("capimg", {{"s", fileName}, {"w", "287"}, {"h", "480"}})});
    case 4: {
        // Fractions of a second are cut before scaling, so 3.9 becomes "3000" and reads back as 3
        // seconds.
        long long ms = static_cast<long long>(std::trunc(voiceTimeLen)) * 1000;
        return createMsgXmlWithElements({element("voice", {{"s", fileName}, {"t", std::to_string(ms)}})});
    }
    case 7:
        return createStatusMsgXml(content);
    case 8:
        // With exContent null or holding another model type, the cast fails and the message goes
        // out with the wrapper but no card.
        if (auto bell = std::dynamic_pointer_cast<IMUIMessageBellModel>(exContent))
            return createMsgXmlWithElements(bell->createBellMsgElementXml());
        return createMsgXmlWithElements({});
    default:
        return std::string();
    }
}

// Display text adds up over the children, while contentType is whatever the last child that sets
// it chose. fileName, voiceTimeLen, exContent and expressType change only when their element
// occurs, so parse into a fresh model, as createFromDBMsgObj does.
void IMUIMessageModel::parseXmlContent(const std::string& body) {
    std::string text;
    // Set before parsing, so a body that can't be parsed ends up as a text message with no name
    // and no content.
    contentType = 1;
    fd::XmlParseOptions options;
    options.removeBlankText = true;
    auto doc = fd::XmlDocument::parse(body, options);
    if (!doc) {
        showName.clear();
        content.clear();
        return;
    }
    const fd::XmlElement& root = doc->root();
    showName = root.attributeOr("n");
    for (const fd::XmlElement* child : root.children()) {
        const std::string& name = child->name();
        if (name == "capimg") {
            contentType = 3;
            text += "[图片消息]";
            if (auto s = child->attribute("s")) fileName = *s;
        } else if (name == "url") {
            contentType = 1;
            text += child->attributeOr("href");
        } else if (name == "text") {
            // Text after a picture, voice, status or bell is ignored, but text before it stays:
            // "a" followed by a capimg gives "a[图片消息]". A later url or face sets the type back to
            // 1, and text counts again.
            if (contentType != 1) continue;
            auto c = child->attribute("c");
            // Skips the newline element the writer appends. Only an exact "\n" is dropped; "a\n"
            // is kept whole.
            if (c && *c != "\n") text += *c;
        } else if (name == "voice") {
            contentType = 4;
            if (auto s = child->attribute("s")) fileName = *s;
            // A value that isn't a number reads as 0, and infinity or NaN is replaced by 0,
            // because the cast to long long below needs a finite value in range. "3500" gives 3
            // seconds and the text 3".
            double ms = std::strtod(child->attributeOr("t", "0").c_str(), nullptr);
            if (!std::isfinite(ms)) ms = 0;
            double seconds = std::clamp(std::trunc(ms / 1000.0), 0.0, kMaxVoiceSeconds);
            voiceTimeLen = seconds;
            text += std::to_string(static_cast<long long>(seconds)) + "\"";
        } else if (name == "status") {
            contentType = 7;
            text += child->attributeOr("c");
        } else if (name == "face") {
            contentType = 1;
            std::string n = child->attributeOr("n");
            // Three outcomes in order: a name in faceLabels shows its label in brackets, a known
            // expression name is kept bare and flagged through expressType, and anything else is
            // shown in brackets as it came.
            auto found = faceLabels().find(n);
            if (found != faceLabels().end()) {
                text += "[" + found->second + "]";
            } else if (IMChatBaseStaticModel::shareInstance().isExpressName(n)) {
                text += n;
                expressType = 1;
            } else {
                text += "[" + n + "]";
            }
        } else if (name == "bell" || name == "doduzor") {
            auto bell = std::make_shared<IMUIMessageBellModel>();
            bell->parseXmlBellContent(*child);
            exContent = bell;
            // A bell is always type 8. A doduzor changes the type only for st "4" or "1007"; with
            // other values the type left by the earlier children stands.
            if (name == "bell") {
                contentType = 8;
            } else if (bell->st.value_or("") == "4") {
                contentType = 10;
            } else if (bell->st.value_or("") == "1007") {
                contentType = 1;
            }
            // The card's own text is a fallback, used only while no earlier child has produced
            // text.
            if (text.empty() && bell->c && !bell->c->empty()) text += *bell->c;
        } else if (name == "custom") {
            contentType = 9;
            // Adds no display text, so a body with just this element leaves content empty.
            auto job = std::make_shared<IMChatResumeModel>();
            job->parseXmlCustomContent(*child);
            exContent = job;
        }
    }
    content = text;
}

std::shared_ptr<IMUIMessageModel> IMUIMessageModel::createFromDBMsgObj(const IMDBMsgLogObject& row) {
    auto model = std::make_shared<IMUIMessageModel>();
    model->userId = row.uid.value_or("");
    model->msgId = row.msgid.value_or("");
    model->postStatus.set(row.post_status);
    // msgId has to be set by now, since the status shown depends on the id as well as on the
    // stored value.
    model->sendStatus.set(ChatSendOutcome::shownStatus(model->msgId, row.send_status));
    model->type = row.isrecrived ? 1 : 0;
    model->time = DateAdditions::dateFormatMsgString(static_cast<double>(row.msg_timestamp));
    model->msg_timestamp = row.msg_timestamp;
    model->islocalmsg = row.islocalmsg;
    model->parseXmlContent(row.content.value_or(""));
    return model;
}

// The body is rebuilt from the fields rather than kept from an earlier parse, so a type without a
// writer is stored with an empty body. msgId and msg_timestamp are overwritten from the new row;
// the formatted time string is not refreshed.
IMDBMsgLogObject IMUIMessageModel::toDBMsgObj() {
    IMDBMsgLogObject row;
    row.uid = userId;
    row.isrecrived = false;
    row.content = createMsgXml();
    row.post_status = postStatus.get();
    row.islocalmsg = islocalmsg;
    msgId = row.msgid.value_or("");
    msg_timestamp = row.msg_timestamp;
    return row;
}
