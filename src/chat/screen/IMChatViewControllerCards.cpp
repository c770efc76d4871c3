/*
 * Turns posts, footprints, interview invitations and job cards into message rows, and handles taps
 * on messages. What goes to the partner is shown, numbered by addToSendMsgQueue and passed to
 * sendRow under that number. Footprints, tips and job cards are only written to the local log. Two
 * paths finish later: a post card waits for its HTTP reply, and a job card waits in a
 * PendingCardRow for the server's time. The postStatus of a message, kept in step with the log,
 * stops a footprint from being answered twice.
 */
#include "chat/screen/IMChatViewController.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "net/report/IMReport.h"
#include "chat/layout/ChatFileName.h"
#include "chat/layout/IMRichTextLabel.h"
#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMChatResumeModel.h"
#include "chat/model/IMUIMessageBellModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/screen/ChatBusinessData.h"
#include "connection/chat/ChatSendOutcome.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/TextFormat.h"
#include "foundation/Url.h"
#include "foundation/UrlOpener.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMMsgXMLModel.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"
#include "storage/tables/notices/IMDataRemindMsgProxy.h"
#include "widgets/IMUIUtility.h"
#include "chat/support/ChatBasics.h"

#include <cstdlib>

namespace {

// A local card row waiting for the server's clock.
class PendingCardRow : public ChatUploadItem {
public:
    // Starts empty because getDataSourseWityTypeAndModel assigns the whole row before the time is
    // requested.
    IMDBMsgLogObject row{IMDBMsgLogObject::Empty{}};
};

// Gives null when the message has no extra content or content of another kind, so callers test the
// result before reading it.
std::shared_ptr<IMUIMessageBellModel> bellOf(const IMUIMessageModel& m) {
    return std::dynamic_pointer_cast<IMUIMessageBellModel>(m.exContent);
}

// One footprint's card text; what the visitor supplied is escaped for the card's markup.
std::string footprintText(const IMMsgXMLModel& mark) {
    auto part = [](const std::optional<std::string>& v) { return IMRichTextLabel::escapeForMarkup(v.value_or("")); };
    std::string out = "Ta来自：" + part(mark.postFrom) + "\n";
    std::string search = part(mark.postSearch), filter = part(mark.postFilter);
    if (!search.empty()) out += "Ta搜索了：" + search + "\n";
    // With neither a search nor a filter, a blank line stands between the origin and the visited
    // page. With a search alone, its own line fills that place and no blank one is added.
    if (!filter.empty()) out += "Ta筛选了：" + filter + "\n";
    else if (search.empty()) out += "\n";
    // The values are escaped one by one and not the finished text, since this font tag has to keep
    // working as markup.
    out += "<font color='#808080' size=13>Ta访问了：" + part(mark.postPath) + "</font>";
    return out;
}

// A string-table format with its "%@" places filled in order (never used as a printf format).
std::string filled(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    size_t at = 0, next;
    // Spare arguments are dropped and spare places stay as they are: "%@, %@" with the single
    // argument "A" gives "A, %@". The search runs over the format alone, so a "%@" inside an
    // argument is copied and not filled.
    for (const auto& arg : args) {
        if ((next = format.find("%@", at)) == std::string::npos) break;
        out += format.substr(at, next - at) + arg;
        at = next + 2;
    }
    return out + format.substr(at);
}

// A post-information reply carries a post only as a dictionary whose "id" is a non-empty text or
// a number; the HTTP client takes an empty body, a list or an error envelope as a success too.
bool carriesPost(const IMHTTPReply& reply) {
    if (!reply.isDictionary()) return false;
    auto id = reply.json.find("id");
    if (id == reply.json.end()) return false;
    // The number 0 passes as an id, while an empty text, null or a list does not.
    return id->is_number() || (id->is_string() && !id->get<std::string>().empty());
}

// Cutting at n separators gives n + 1 parts, empty ones included: "a&,&b" becomes "a" and "b", and
// an empty text gives one empty part. The separator must not be empty, or the search would never
// move on.
std::vector<std::string> splitAt(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t next; (next = s.find(sep, at)) != std::string::npos; at = next + sep.size())
        out.push_back(s.substr(at, next - at));
    out.push_back(s.substr(at));
    return out;
}

}  // namespace

// ---- post cards

void IMChatViewController::getPostInfoFromDiscount(const std::string& postid, const std::string& origin,
                                                   const std::optional<std::string>& discount) {
    // Returns before the post is known; the card is built in the success handler. There the card
    // goes first, then the discount text and then the extras of origin "3", so the conversation
    // lists them in that order. A failed request is logged and adds nothing.
    fd::Value query = fd::Value::object();
    query["postid"] = postid;
    query["uid"] = std::to_string(IMMemMgr::sharedInstance().uid_64());
    auto client = IMHTTPClient::initWithURLParameters(ServiceHosts::shared().webApiHost() + "/misc/getpostinfo", query);
    auto self = this->self();  // the request holds the screen until it completes
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [self, origin, discount](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            if (!carriesPost(reply)) {  // as a failed request: no card, no discount text, no tip
                FD_LOG("error = the post information carries no post");
                return;
            }
            auto bell = std::make_shared<IMUIMessageBellModel>();
            bell->parseBellWithJsonPostInfo(reply.json);
            // Set after the parsing, so nothing in the reply can replace the origin and discount
            // the caller gave.
            bell->k = origin;
            bell->co = discount;
            IMDBMsgLogObject row;
            row.uid = std::to_string(self->contactObj->uid_int64());
            row.isreaded = true;
            row.content = bell->createBellMsgXmlString();
            row.postid = bell->tid.value_or("");
            // A footprint's answer, origin "2", is sent as message type 3; other origins, such as
            // "5" from a job card, go as type 1.
            self->postInfoSucMsgType(row, origin == "2" ? 3 : 1);
            // No discount or "-1" adds no text and "0" sends the no-discount sentence. Another
            // value, say "85", is put into the place of the discount sentence.
            if (discount && *discount != "-1") {
                if (*discount == "0")
                    self->addMsgWithContentPostid(chat::text("chat_usermessage_nodiscount"), "");
                else
                    self->addMsgWithContentPostid(filled(chat::text("chat_usermessage_discount"), {*discount}), "");
            }
            if (origin == "3") {
                // The pointer form of any_cast gives null for other data instead of throwing, so
                // the tip below is added even when no text was supplied.
                if (auto* rec = std::any_cast<IMChatInputDataObjAutoRec>(&self->contactObj->dataObj))
                    if (rec->sendMsg && !rec->sendMsg->empty()) self->sendMsgWithContent(*rec->sendMsg);
                self->addTipMsg(IMUIMessageModel::createStatusMsgXml(chat::text("chat_tip_auto_rec")));
            }
        },
        [](const KdHTTPClient::Operation&, const HttpError& error, const std::any&) {
            FD_LOG("error = %s", error.description.c_str());
        });
}

// The number is taken before the card is shown, and sendRow uses the same one so that the reply
// can be matched to the row. The card is already in the list when addInterTipMsg counts it, and
// one reload covers both the card and a tip.
void IMChatViewController::postInfoSucMsgType(const IMDBMsgLogObject& row, int32_t msgType) {
    int32_t seq = addToSendMsgQueue(row);
    addMsgToMsgFrame(row);
    addInterTipMsg(&row);
    reloadAndScroll(true);
    sendRow(row, seq, msgType);
}

// The answer to the time request made in getDataSourseWityTypeAndModel. Items of another kind are
// ignored.
void IMChatViewController::returnCurSystemTimeWithModel(const std::shared_ptr<ChatUploadItem>& item) {
    auto pending = std::dynamic_pointer_cast<PendingCardRow>(item);
    if (!pending) return;
    // The time arrives on the item itself and has to be copied into the row before it is stored. A
    // row that cannot be stored is not shown either.
    pending->row.msg_timestamp = item->msg_timestamp;
    auto db = chat::userDb();
    if (!db->msgLogProxy || !db->msgLogProxy->addMsg(pending->row)) return;
    addMsgToMsgFrame(pending->row);
    addInterTipMsg(&pending->row);
    reloadAndScroll(true);
}

// ---- footprints

void IMChatViewController::parseFootMark() {
    const std::string uid = std::to_string(contactObj->uid_int64());
    std::vector<std::string> texts;
    auto db = chat::userDb();
    if (contactObj->source == 3) {
        // With source 3 the opener brings the footprints along as a list of texts; any other data
        // ends the method. Other sources take them from the partner's unread reminder.
        auto* given = std::any_cast<std::vector<std::string>>(&contactObj->dataObj);
        if (!given) return;
        texts = *given;
    } else {
        if (!db->remindMsgProxy) return;
        auto remind = db->remindMsgProxy->userNoReadRemindInfoWithUid(uid);
        if (!remind || remind->state) return;
        // The texts are taken only after the reminder's state was updated. Otherwise a reminder
        // still marked unread would yield its footprints now and again at the next opening. One
        // record can hold several, joined by "&,&".
        if (db->remindMsgProxy->updateRemindMsgsStateWith(*remind) && remind->remindTmpData &&
            !remind->remindTmpData->empty())
            texts = splitAt(*remind->remindTmpData, "&,&");
        db->remindMsgProxy->deleteRemindReadMsgWithFromUid(remind.get());
    }
    for (const auto& footprint : texts) {
        IMMsgXMLModel mark;
        // A text that does not parse is skipped and the rest still become rows.
        if (!mark.parseRemindXMLWithStr(footprint)) continue;
        IMDBMsgLogObject row;
        row.uid = uid;
        row.isrecrived = true;
        row.isreaded = true;
        row.islocalmsg = true;
        row.content = IMUIMessageBellModel::createBellFootMarkMsgXmlString(footprintText(mark), std::string(),
                                                                          mark.postID.value_or(""));
        row.postid = mark.postID.value_or("");
        // The post time is divided down to seconds: "1700000000500" is stored as 1700000000. A
        // missing or non-numeric time gives 0.
        row.msg_timestamp = static_cast<int32_t>(std::strtoll(mark.postTimeXML.value_or("0").c_str(), nullptr, 10) / 1000);
        if (db->msgLogProxy) db->msgLogProxy->addMsgLog(row);
    }
}

// Searches from the newest message back for a footprint not yet answered, answers it with the post
// it names and returns it. Null means that none was open and nothing was sent.
std::shared_ptr<IMUIMessageModel> IMChatViewController::checkLastFootMark() {
    for (auto it = allMessagesFrame.rbegin(); it != allMessagesFrame.rend(); ++it) {
        const auto& m = (*it)->message();
        auto bell = bellOf(*m);
        if (m->contentType != 8 || m->type != 1 || m->postStatus.get() != 0 || !bell || bell->type.value_or("") != "20")
            continue;
        // Marked before the post is requested, because the reply comes later and a second call in
        // the meantime would otherwise find the same footprint open.
        postInfoWithFootMark(m->userId);
        getPostInfoFrom(bell->tid.value_or(""), "2");
        return m;
    }
    return nullptr;
}

// Closes all of the partner's footprints at once, not just the tapped one. The log is updated
// first; if that fails, the shown messages keep their status and still agree with it.
void IMChatViewController::postInfoWithFootMark(const std::string& uid) {
    auto db = chat::userDb();
    if (!db->msgLogProxy || !db->msgLogProxy->updateMsgPostStatus(1, uid)) return;
    for (const auto& entry : allMessagesFrame) {
        const auto& m = entry->message();
        if (m->contentType == 8 || m->contentType == 9) m->postStatus.set(1);
    }
}

// ---- interview invitations and the interview tip

void IMChatViewController::sendInterviewMessage(const fd::Value& info) {
    // The notification must bring a non-empty dictionary; anything else sends nothing.
    if (!info.is_object() || info.empty()) return;
    auto field = [&info](const char* key) -> std::optional<std::string> {
        auto it = info.find(key);
        if (it == info.end()) return std::nullopt;
        if (it->is_string()) return it->get<std::string>();
        // The form posts the place's coordinates as numbers: their decimal text, as the query writes them.
        if (it->is_number()) return ValueReading::description(*it);
        return std::nullopt;
    };
    // Only the sentence gets "(null)" for a missing field. Without "phone" its last place reads
    // "(null)", while the card's own fields stay unset.
    auto arg = [&field](const char* key) { return field(key).value_or("(null)"); };
    std::string invitation = filled(chat::text("job_chat_inter_info"), {arg("company"), arg("jobname"), arg("time"),
                                                                  arg("address"), arg("contact"), arg("phone")});
    IMUIMessageBellModel card;
    card.subDetail_ = card.dis = field("address");
    card.gz = card.c = field("jobname");
    card.gznx = card.date = field("time");
    card.gs = card.company = field("contact");
    card.city = card.p = field("phone");
    card.st = std::string("4");
    card.x = field("sal");
    card.longitude = field("longitude");
    card.latitude = field("latitude");
    card.l = field("joburl");
    card.m = field("murl");
    card.type = field("jobtype");
    IMDBMsgLogObject row;
    row.uid = std::to_string(contactObj->uid_int64());
    row.isreaded = true;
    row.islocalmsg = true;
    row.content = card.createDoduZorMsgXmlString(invitation);
    row.postid = std::string();
    row.msg_timestamp = static_cast<int32_t>(fd::clock().now() + 1);
    row.send_status = 1;  // until the server acknowledges it
    auto db = chat::userDb();
    // Storing comes first: a row the log refuses is neither shown nor sent. The id is read
    // unchecked in the next line, so a stored row must carry one. begin is called before sendRow
    // and thus ahead of any reply to this send.
    if (db->msgLogProxy && db->msgLogProxy->addMsgLog(row)) {
        ChatSendOutcome::begin(*row.msgid);
        addMsgToMsgFrame(row);
        int32_t seq = addToSendMsgQueue(row);
        sendRow(row, seq, 1);
    }
    reloadAndScroll(true);
}

// Adds the tip offering an interview, at most once per contact, when the row mentions one or the
// list has grown long enough. A null row counts as no mention. Reloading the table is left to the
// caller.
void IMChatViewController::addInterTipMsg(const IMDBMsgLogObject* row) {
    bool mentions = false;
    if (row && row->content) {
        const std::string& c = *row->content;
        // The same word is looked for twice, as numeric character references and as plain
        // characters, because card content may hold either form.
        mentions = c.find("&#x9762;&#x8BD5;") != std::string::npos || c.find("面试") != std::string::npos;
    }
    if (contactModel && contactModel->inter.value_or("") == "1") return;
    // Without a mention the tip waits for the tenth entry: with 9 nothing happens, with 10 it is
    // added.
    if (!mentions && allMessagesFrame.size() < 10) return;
    chat::report("tjob_ltck_yaoq_trigger");
    IMDBMsgLogObject tip;
    tip.uid = std::to_string(contactObj->uid_int64());
    tip.content = IMUIMessageModel::createStatusMsgXml(chat::text("chat_tip_user_inter"));
    tip.islocalmsg = true;
    tip.msg_timestamp = static_cast<int32_t>(fd::clock().now());
    auto db = chat::userDb();
    if (!db->msgLogProxy || !db->msgLogProxy->addMsgLog(tip)) return;
    addMsgToMsgFrame(tip);
    // Marked only after the tip was stored, so a failed attempt is repeated on a later call. The
    // object in memory stops a second tip on this screen, and the contacts table keeps the mark
    // for later ones.
    if (contactModel) contactModel->inter = std::string("1");
    if (db->contactsProxy) db->contactsProxy->updateContactInterStatusWith(*tip.uid);
}

// ---- job cards

void IMChatViewController::getDataSourseWityTypeAndModel(int32_t type, const std::shared_ptr<IMChatResumeModel>& model) {
    if (type != 8 || !model) return;
    // The row builder receives only contactObj, so the model has to be placed there first.
    contactObj->dataObj = model;
    auto pending = std::make_shared<PendingCardRow>();
    pending->row = ChatBusinessData::dealBussinessDataAndType(*contactObj, 8);
    // Kept for msgContentClickModel, which hands both to the delegate when a job card is tapped.
    chatModel = model;
    modelType = 8;
    auto d = imChatViewControllerDelegate.lock();
    if (d && d->respondsToCustomCard()) {
        auto db = chat::userDb();
        // Without a message log the delegate is told false.
        bool state = db->msgLogProxy && db->msgLogProxy->selctPostStateWithPostId(model->tid.value_or(""));
        d->customCardShowWithTypeAndModelAndSelect(8, model, state);
    }
    // Nothing is stored yet. The row travels with the request and is saved and shown in
    // returnCurSystemTimeWithModel, once the time is known.
    msgProxy->getSystemTimeWithModel(pending);
}

void IMChatViewController::openCardLink(const std::string& link) {
    // Only web pages, and only after the person saw where the link goes.
    auto url = fd::Url::parse(link);
    // A link that does not parse or names no host ends here, so the question below can show the
    // host.
    if (!url || !url->host() || url->host()->empty()) return;
    std::string scheme = fd::UrlOpener::schemeOf(link);
    if (scheme != "http" && scheme != "https") return;
    // The link is captured by value because the answer comes after this method may have returned.
    // Only button 1 opens it.
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "打开", "取消", "打开链接", *url->host(), [link](int button, std::optional<std::string>) {
            if (button == 1) fd::UrlOpener::shared().openURL(link);
        });
}

void IMChatViewController::msgContentClickModel(IMChatViewCell& cell,
                                                const std::shared_ptr<IMUIMessageModel>& message) {
    if (!message) return;
    switch (message->contentType) {
    case 3: {
        ui::Rect content = cell.contentRect(), row = cell.frame();
        // Turns the bubble's place in its row into a place on the screen: the row's offset is
        // added, the scrolled distance taken off and the bars added. With a bubble at y 10, a row
        // at 500, a scroll of 300 and bars of 64, the result is 279, including the inset of 5.
        frame_first = ui::Rect(content.origin.x + row.origin.x + 5,
                               content.origin.y + row.origin.y - mTableView->contentOffset().y + barHeight() + 5,
                               content.size.width - 19, content.size.height - 10);
        auto path = IMLocalFileManager::imFilePathWithName(message->fileName + ".jpg");
        // A name that is no content digest names no file (the cell shows its placeholder).
        showFullImage(ChatFileName::isChatFileName(message->fileName) && path ? ui::Image::fromFile(*path) : nullptr);
        if (fullImageView) fullImageView->setAccessibilityLabel(message->content);
        break;
    }
    case 4:
        // The notification carries a plain pointer without ownership, so an observer must not keep
        // it.
        fd::NotificationCenter::defaultCenter().post(IMChatViewCell::kVoiceWillPlay, message.get());
        break;
    case 7:
        // The tap is recognised by this phrase alone, so a tip that should open the interview form
        // has to contain it.
        if (message->content.find("邀请对方来面试") != std::string::npos) {
            hideKeyBoardNoScroll();
            showInterViewController();
        }
        break;
    case 8: {
        auto bell = bellOf(*message);
        if (!bell) break;
        if (bell->type.value_or("") == "20") {
            // An answered footprint ignores further taps. An open one is marked before its post is
            // requested, as in checkLastFootMark.
            if (message->postStatus.get() > 0) break;
            postInfoWithFootMark(message->userId);
            getPostInfoFrom(bell->tid.value_or(""), "2");
            chat::report("tjob_quick_answer_button");
            break;
        }
        chat::report("tjob_chat_post_link_click");
        openCardLink(bell->m.value_or(""));
        break;
    }
    case 9: {
        auto job = std::dynamic_pointer_cast<IMChatResumeModel>(message->exContent);
        if (!job) break;
        auto d = imChatViewControllerDelegate.lock();
        if (d && d->respondsToCustomCard()) d->customCardClickWithTypeAndModel(modelType, chatModel);
        // Type "1" is answered like a footprint, once and with the post's card, but under origin
        // "5". Other types open their link after the question.
        if (job->type.value_or("") == "1") {
            if (message->postStatus.get() > 0) break;
            postInfoWithFootMark(message->userId);
            getPostInfoFrom(job->tid.value_or(""), "5");
        } else {
            openCardLink(job->url.value_or(""));
        }
        break;
    }
    default:
        break;
    }
}
