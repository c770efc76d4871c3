/*
 * Turns candidate dictionaries from the server into records, sends invitations for chosen
 * candidates, and decides whether a tapped candidate opens a resume, a chat or a failure hint. The
 * list request stores the remaining quota in the shared IMMemMgr, and the selection state is later
 * worked out from that quota, so the list has to arrive first. Screens are reached through a
 * weakly held host controller, and navigation is skipped when it is gone. The two animations
 * remember their view weakly, then clean up through one stop handler that tells them apart by
 * marker.
 */
#include "invitations/manage/JobInviteTalentManage.h"

#include "account/IMLoginProxy.h"
#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"
#include "foundation/Log.h"
#include "foundation/Text.h"
#include "foundation/Value.h"
#include "invitations/InviteTexts.h"
#include "invitations/result/JobInvitiedResultViewController.h"
#include "hub/chat/JobChatMgr.h"
#include "resumes/JobResumeDetailViewController.h"
#include "invitations/requests/JobInviteProxy.h"
#include "invitations/tab/JobInviteTalentViewController.h"
#include "hub/support/JobInviteTabBadge.h"
#include "hub/support/JobLoginGate.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobResumeModel.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/View.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr size_t kInviteTab = 1;
constexpr size_t kShortNameUnits = 6;
// One more than kShortNameUnits: a name of exactly seven units comes through the cut unchanged,
// yet still gets the card text meant for long names.
constexpr size_t kCutNameUnits = 7;
constexpr const char* kClosing = "2分钟内只有您能联系Ta，抓住这个机会说点什么吧，提高Ta的求职意向，免得被其他招聘方抢走哦";

std::string localizedText(const char* key) { return fd::Bundle::main().localizedString(key); }

bool present(const std::optional<std::string>& text) { return JobResumeModel::isUsableText(text); }
bool present(const fd::Value& dictionary, const char* key) {
    return dictionary.contains(key) && JobResumeModel::isUsableText(dictionary.at(key));
}
// Ids may arrive as numbers or as text; a value that is not a string is turned into its
// description, so both end up as text.
std::string textOf(const fd::Value& v) { return v.is_string() ? v.get<std::string>() : ValueReading::description(v); }

int64_t integerOf(const fd::Value& dictionary, const char* key) {
    return dictionary.contains(key) ? ValueReading::longLongValue(dictionary.at(key)) : 0;
}

// Returns a raw pointer that is valid only while the caller's hold lives, so hold must stay in
// scope for as long as the pointer is used. Null when no tab controller is available.
ui::TabBarController* mainTabs(std::shared_ptr<ui::TabBarController>& hold) {
    auto& login = IMLoginProxy::shareInstance();
    hold = login.mainTabVC ? login.mainTabVC() : nullptr;
    return hold.get();
}
}  // namespace

// The object must be owned by a shared_ptr, because later methods call shared_from_this and
// weak_from_this to hand out delegates and guard callbacks.
std::shared_ptr<JobInviteTalentManage> JobInviteTalentManage::init() {
    std::shared_ptr<JobInviteTalentManage> manager(new JobInviteTalentManage());
    manager->jobInviteProxy = JobInviteProxy::init();
    return manager;
}

JobInviteTalentManage::~JobInviteTalentManage() {
    FD_LOG("dealloc JobInviteTalentManage");
    // A result push may still be waiting under this object as its key. Its closure does not check
    // the manager, so without this cancel it could run after the manager is gone.
    fd::cancelPreviousPerformRequests(this);
}

// Starts from the model's own parsing, then overrides single fields where the dictionary has
// usable values. Anything that is not an object returns early, with no distance text or mark set
// here.
std::shared_ptr<JobResumeModel> JobInviteTalentManage::talentFromDictionary(const fd::Value& dictionary, size_t index,
                                                                            int64_t markBelow) {
    auto talent = JobResumeModel::initWithDictionary(dictionary);
    if (!dictionary.is_object()) return talent;
    // A positive "ruserid" wins over "id"; when neither is positive, uid keeps what the model's
    // parsing gave it.
    if (integerOf(dictionary, "ruserid") >= 1)
        talent->uid = textOf(dictionary.at("ruserid"));
    else if (integerOf(dictionary, "id") > 0)
        talent->uid = textOf(dictionary.at("id"));
    if (integerOf(dictionary, "rid") > 0) talent->resumeid = integerOf(dictionary, "rid");
    if (present(dictionary, "cname")) talent->applyposition = textOf(dictionary.at("cname"));
    if (present(dictionary, "exp")) talent->experience = textOf(dictionary.at("exp"));
    // Unlike its neighbours, "edu" is tested only for being there and not null, without the
    // usable-text check.
    if (dictionary.contains("edu") && !dictionary.at("edu").is_null()) talent->educational = textOf(dictionary.at("edu"));
    if (present(dictionary, "bus")) {
        talent->business = textOf(dictionary.at("bus"));
    } else if (present(dictionary, "pos")) {
        // The fallback from "pos" also fills bus, which getDistanceStr reads, so this has to come
        // before the distance text is built.
        talent->business = textOf(dictionary.at("pos"));
        talent->bus = talent->business;
    }
    if (present(dictionary, "isdate")) talent->status = textOf(dictionary.at("isdate")) == "true" ? 3 : 0;
    talent->grab_distance = getDistanceStr(*talent);
    // With markBelow 3, the entries at index 0, 1 and 2 start out selected and index 3 does not.
    talent->isSelected = static_cast<int64_t>(index) < markBelow;
    return talent;
}

void JobInviteTalentManage::reqJobInviteListWithParamReqBack(const fd::Value& parameters, ListBack block) {
    jobInviteProxy->reqJobInviteListWithParamReqBlock(parameters, [block](const fd::Value& result, bool success) {
        if (!block) return;
        if (!success || !result.is_object()) {
            // A failure hands over an empty list with the message; success passes an empty
            // message, so callers go by the flag.
            block({}, kLoadFailure, false);
            return;
        }
        JobReport::jobPUReportWithDictionary("tjob_jobseekerdata_success", fd::Value());
        auto& mem = IMMemMgr::sharedInstance();
        mem.jobGrabTotal = integerOf(result, "totalnum");
        mem.jobGrabLeft = integerOf(result, "leftnum");
        // With bFreeLogin set, a count that is zero or absent is replaced by kGuestQuota. This
        // must precede markBelow, which is derived from the adjusted count.
        if (mem.bFreeLogin) {
            if (mem.jobGrabLeft == 0) mem.jobGrabLeft = kGuestQuota;
            if (mem.jobGrabTotal == 0) mem.jobGrabTotal = kGuestQuota;
        }
        const int64_t markBelow = std::min<int64_t>(mem.jobGrabLeft, kMarkLimit);
        Talents talents;
        // A reply without a "data" array still counts as success and yields an empty list.
        if (result.contains("data") && result.at("data").is_array()) {
            const auto& data = result.at("data");
            // Only dictionaries make talents; the marks follow the entries' places in "data".
            for (size_t index = 0; index < data.size(); ++index)
                if (data.at(index).is_object()) talents.push_back(talentFromDictionary(data.at(index), index, markBelow));
        }
        block(talents, "", true);
    });
}

void JobInviteTalentManage::reqInviteTalentWithDataReqBack(const Talents& talents, InviteBack block) {
    // When login is needed, the loading indicator is hidden here and block is not called, so a
    // caller must not rely on block to end its waiting state.
    if (JobLoginGate::needLogin(true)) {
        IMUIUtility::hideLoading();
        return;
    }
    jobInviteProxy->reqJobInviteTalentWithParamReqBlock(talents, [block](const fd::Value& result, bool success) {
        if (!block) return;
        // A successful reply with a null result is reported as a failure. The value is then the
        // failure text and not a result, so check the flag before reading it.
        if (success && !result.is_null())
            block(result, true);
        else
            block(fd::Value(kLoadFailure), false);
    });
}

// Answers 0 for nothing selected, 1 while more can be selected, and 2 once the count reaches the
// smaller of quota and shown candidates. With 5 left and 8 shown, a count of 3 gives 1 and a count
// of 5 gives 2.
int JobInviteTalentManage::updateSelectedAllButtonWithCountArray(int32_t count, const Talents& shown) {
    auto& mem = IMMemMgr::sharedInstance();
    int answer = 0;
    if (count > 0) answer = count < std::min<int64_t>(mem.jobGrabLeft, static_cast<int64_t>(shown.size())) ? 1 : 2;
    // A negative quota is written back to the shared state as 0 and overrides the answer computed
    // above.
    if (mem.jobGrabLeft < 0) {
        mem.jobGrabLeft = 0;
        answer = 0;
    }
    return answer;
}

void JobInviteTalentManage::resumeItemClick(const std::shared_ptr<JobResumeModel>& talent) {
    if (!talent) return;
    auto host = currentViewController.lock();
    // A non-zero resume id takes precedence over isdate, so a candidate who has both opens the
    // resume. Chat is reached only without a resume, and the hint is the last resort.
    if (talent->resumeid && *talent->resumeid != 0) {
        if (!host || !host->navigationController()) return;
        auto detail = JobResumeDetailViewController::initViewControllerWithType(talent, 3);
        detail->delegate = std::static_pointer_cast<JobResumeDetailDelegate>(shared_from_this());
        detail->hidesBottomBarWhenPushed = true;
        host->navigationController()->pushViewController(detail, true);
    } else if (talent->isdate && *talent->isdate != "false" && ValueReading::boolValue(fd::Value(*talent->isdate))) {
        showChatView(talent);
    } else {
        IMUIUtility::showFailedHintCompletionBlock(localizedText("job_show_resume_fail"), nullptr);
    }
}

// Builds one of two openings. A candidate with a resume id or a short name gets the full name and
// personal details; otherwise the name is cut and the distance text stands in for the details.
// Position and closing line follow in both.
IMChatInputDataObjGrab JobInviteTalentManage::grabCard(const JobResumeModel& talent) {
    const std::string name = talent.name.value_or("");
    std::string displayName, info;
    if (talent.resumeid.value_or(0) != 0 || fd::utf16Length(name) <= kShortNameUnits) {
        displayName = name;
        std::string collected;
        // Unusable parts are skipped along with their slash: with no sex text, "本科" and "3年"
        // collect as "本科/3年/" and end as "本科/3年".
        for (const auto* part : {&talent.sexStr, &talent.educational, &talent.experience})
            if (present(*part)) collected += **part + "/";
        // The last "/" goes; one character, as the collected text ends with it.
        if (!collected.empty()) collected.pop_back();
        if (present(talent.business)) info += "Ta在" + *talent.business + "，";
        if (present(collected)) info += collected + "，";
    } else {
        // Seven UTF-16 units at most, never half a character.
        displayName = fd::utf16PrefixOfWholeCharacters(name, kCutNameUnits);
        info = "Ta";
        if (present(talent.grab_distance)) info += "（" + *talent.grab_distance + "）。";
    }
    if (present(talent.applyposition)) info += "正在找" + *talent.applyposition + "工作。";
    info += kClosing;
    IMChatInputDataObjGrab card;
    card.grabNameMsg = fillFormat(localizedText("job_grab_chat_name"), displayName);
    card.grabInfoMsg = info;
    card.applyposition = talent.applyposition;
    return card;
}

// Chooses the chat's opening by whether messages with this candidate are already stored. The count
// is looked up by ruserid, while the chat itself is opened with uid.
void JobInviteTalentManage::showChatView(const std::shared_ptr<JobResumeModel>& talent) {
    auto host = currentViewController.lock();
    if (!talent || !host) return;
    // Stays 0 when the database or its message table is unavailable, which leads to the same
    // opening as a first contact.
    int stored = 0;
    if (auto db = IMPrivateDatabaseManageObject::create(); db && db->msgLogProxy)
        stored = db->msgLogProxy->msgCount(std::to_string(talent->ruserid.value_or(0)));
    IMChatInputParamModel params;
    params.uid = talent->uid;
    params.account = talent->name;
    // The type held in dataObj depends on source: a plain position string with 4, a grab card with
    // 7. Whoever reads it must match the two.
    if (stored > 0) {
        params.source = 4;
        params.dataObj = talent->applyposition.value_or("");
    } else {
        params.source = 7;
        params.dataObj = grabCard(*talent);
    }
    host->hidesBottomBarWhenPushed = true;
    // Kept in a member so that the chat manager outlives this call.
    jobChat = JobChatMgr::create();
    jobChat->showChatViewWithDataWithResume(*host, params, talent);
}

std::string JobInviteTalentManage::getDistanceStr(const JobResumeModel& talent) {
    const fd::Value dis = talent.dis ? fd::Value(*talent.dis) : fd::Value();
    // An absent distance reads as below 1 and returns here, which is what makes the later
    // dereferences of talent.dis valid.
    if (ValueReading::longLongValue(dis) < 1) return "";
    // Only source type 2 is worded as metres: "500" becomes "500米" and "1500" becomes "1.5千米".
    // Other types prefer bus, then pos, then the bare dis text without a unit.
    if (talent.sourcetype && ValueReading::longLongValue(fd::Value(*talent.sourcetype)) == 2) {
        const double metres = ValueReading::doubleValue(dis);
        if (metres >= 1000) {
            char text[64];
            std::snprintf(text, sizeof text, "%.1f千米", metres / 1000);
            return text;
        }
        return *talent.dis + "米";
    }
    if (present(talent.bus)) return *talent.bus;
    if (present(talent.pos)) return *talent.pos;
    return *talent.dis;
}

void JobInviteTalentManage::searchMoreTalent() {
    std::shared_ptr<ui::TabBarController> hold;
    ui::TabBarController* tabs = mainTabs(hold);
    if (tabs && tabs->viewControllers().size() > kInviteTab) {
        JobInviteTalentViewController::chooseSegmentOfInviteTab(tabs, JobInviteTalentViewController::kResumeSearchSegment);
        tabs->setSelectedIndex(kInviteTab);
    }
    auto host = currentViewController.lock();
    // Pops only when something lies above the root screen; the tab switch above does not depend on
    // the host being alive.
    if (host && host->navigationController() && host->navigationController()->viewControllers().size() > 1)
        host->navigationController()->popToRootViewController(true);
}

void JobInviteTalentManage::pushToResultWithArray(const Talents& grabbed) {
    auto host = currentViewController.lock();
    if (!host) return;
    auto result = JobInvitiedResultViewController::initWithData(grabbed);
    result->setDelegate(std::static_pointer_cast<JobInvitiedResultDelegate>(shared_from_this()));
    result->setTitle(localizedText("job_invite_talent_title"));
    host->hidesBottomBarWhenPushed = true;
    std::weak_ptr<IMBaseViewController> weakHost = host;
    // The closure owns the result screen but holds the host weakly, so if the host goes away
    // during the delay nothing is pushed and the result screen is released.
    fd::performAfterDelay(this, kResultPushDelay, [weakHost, result] {
        auto screen = weakHost.lock();
        if (screen && screen->navigationController()) screen->navigationController()->pushViewController(result, true);
    });
}

void JobInviteTalentManage::completeInvite() {
    if (auto d = delegate.lock()) d->completeInviteTalent();
}

void JobInviteTalentManage::completeInviteToRefresh() {
    if (auto d = delegate.lock()) d->completeInviteTalentToRefresh();
}

void JobInviteTalentManage::refreshBadge() { JobInviteTabBadge::refresh(); }

void JobInviteTalentManage::parabolaAnimationWithView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    view->setAlpha(1);
    const ui::Rect frame = view->frame();
    const double w = frame.width();
    // Both offsets use the width, the vertical one too. For a view at (10, 200), 40 wide, on a
    // 320-wide screen: start is (40, 257.5), end (280, 40) and control (90, 78.75).
    const ui::Point start(frame.x() + w / 2 + 10, frame.y() + (w + 75) / 2);
    const ui::Point end(ui::Screen::main().bounds().width() - w, 40);
    const ui::Point control((end.x - start.x) / 2 - 30, (start.y - 40) / 2 - 30);
    // The quadratic curve, sampled as key frames.
    constexpr int kSteps = 24;
    std::vector<ui::AnimValue> values;
    std::vector<double> times;
    // The loop includes both ends, giving 25 samples, so the first frame is exactly start and the
    // last exactly end. Halfway, the weights are 0.25, 0.5 and 0.25.
    for (int i = 0; i <= kSteps; ++i) {
        const double t = double(i) / kSteps, u = 1 - t;
        values.push_back({u * u * start.x + 2 * u * t * control.x + t * t * end.x,
                          u * u * start.y + 2 * u * t * control.y + t * t * end.y});
        times.push_back(t);
    }
    auto flight = ui::Animation::keyframes("position", values, times, 1.0);
    std::weak_ptr<JobInviteTalentManage> weak = weak_from_this();
    // The parent is captured now because the view may have left it by the time the flight stops.
    std::weak_ptr<ui::View> disabled = view->superview() ? view->superview()->sharedSelf() : nullptr;
    flight->onStop = [weak, disabled](bool finished) {
        if (auto self = weak.lock()) self->animationDidStop(kFlightMarker, finished);
        // Whatever ends the flight (its end, or its view torn down with the page, this manager
        // maybe gone first), what was disabled for it takes touches again.
        if (auto parent = disabled.lock()) parent->setUserInteractionEnabled(true);
    };
    tmpView = view;
    view->layer().addAnimation(flight, kFlightKey);
    // Equals the last key frame, so the layer's own position agrees with where the path ends.
    view->layer().setPosition(end);
}

void JobInviteTalentManage::transformScaleWithView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    view->layer().removeAllAnimations();
    // Two rounds of the three steps (a repeat count of 2), each kept after it ends.
    constexpr double kRound = 0.6;
    std::vector<std::shared_ptr<ui::Animation>> steps;
    for (int round = 0; round < 2; ++round) {
        struct Step {
            double from, to, begin, duration;
        };
        // Each step starts at the scale where the previous one ended, and the durations add up to
        // kRound. The second round's steps begin at 0.6, 0.75 and 1.05 and finish at 1.2, the
        // group's length.
        for (const Step& s : {Step{1.0, 1.5, 0, 0.15}, Step{1.5, 0.5, 0.15, 0.3}, Step{0.5, 1.0, 0.45, 0.15}}) {
            auto step = ui::Animation::basic("transform.scale", {s.from}, {s.to}, s.duration,
                                             ui::AnimationCurve::EaseInOut);
            step->beginTime = round * kRound + s.begin;
            // Finished steps stay on the layer holding their last value, so animationDidStop has
            // to remove them once the group ends.
            step->removedOnCompletion = false;
            step->fillForwards = true;
            steps.push_back(step);
        }
    }
    auto group = ui::Animation::group(steps, 2 * kRound);
    std::weak_ptr<JobInviteTalentManage> weak = weak_from_this();
    group->onStop = [weak](bool finished) {
        if (auto self = weak.lock()) self->animationDidStop(kScaleKey, finished);
    };
    tmpView2 = view;
    view->layer().addAnimation(group, kScaleKey);
}

// The finished flag is ignored: an interrupted animation gets the same cleanup as a completed one.
// A view that is already gone is skipped.
void JobInviteTalentManage::animationDidStop(const std::string& marker, bool) {
    if (marker == kFlightMarker) {
        if (auto view = tmpView.lock()) {
            view->layer().removeAllAnimations();
            // Hides the view after its flight; parabolaAnimationWithView sets alpha back to 1, so
            // the same view can fly again.
            view->setAlpha(0);
            if (auto* parent = view->superview()) parent->setUserInteractionEnabled(true);
        }
    } else if (marker == kScaleKey) {
        if (auto view = tmpView2.lock()) view->layer().removeAllAnimations();
    }
}
