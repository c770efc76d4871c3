#include "RecruitingPeers.h"

#include "peers/http/payment/AdvertService.h"
#include "peers/http/payment/BalanceService.h"
#include "peers/http/publishing/BatchPublishService.h"
#include "peers/http/messages/ChatFileService.h"
#include "peers/http/publishing/CompanyRecords.h"
#include "peers/http/payment/CouponService.h"
#include "peers/http/publishing/DictionaryService.h"
#include "peers/http/publishing/FastHireService.h"
#include "peers/http/messages/FeedbackService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/publishing/JobEditService.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/publishing/OptimizeService.h"
#include "peers/http/resumes/PhoneLookService.h"
#include "peers/http/messages/PictureChatService.h"
#include "peers/http/resumes/PreferSeekerService.h"
#include "peers/http/resumes/PublishInviteService.h"
#include "peers/http/publishing/InterviewCandidateService.h"
#include "peers/http/resumes/InviteGuestService.h"
#include "peers/http/publishing/PublishService.h"
#include "peers/http/resumes/PositionResumeService.h"
#include "peers/http/publishing/PositionListService.h"
#include "peers/http/publishing/PostInfoService.h"
#include "peers/http/publishing/PostingReplies.h"
#include "peers/http/payment/BusinessPosts.h"
#include "peers/http/payment/BusinessStateService.h"
#include "peers/http/resumes/ResumeDetailService.h"
#include "peers/http/resumes/ResumeDownloadService.h"
#include "peers/http/resumes/ResumePackageService.h"
#include "peers/http/resumes/ResumePages.h"
#include "peers/http/messages/SeekerChatService.h"
#include "peers/http/resumes/SeekerListService.h"
#include "peers/http/publishing/TemplateService.h"
#include "peers/http/payment/TopPlacementService.h"
#include "peers/http/server/WallClock.h"
#include "peers/messaging/MessagingPeer.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "wire/user.pb.h"

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace tessel {

namespace {

constexpr uint64_t kCrowdUid = 19000004;

// The crowd account's latest interview candidate, updated at `updated` (ms since 1970).
nlohmann::ordered_json crowdCandidate(int64_t updated)
{
    return {{"name", "张伟"}, {"age", 25},       {"sex", 1},
            {"jname", "厨师"}, {"exp", "3-5年"}, {"update", std::to_string(updated)}};
}

// A photo of the job seeker as a chat picture: sky, ground and a figure, in a colour of its own.
std::string seekerPhoto(double hue)
{
    ui::ImageContext context({287, 480}, 1, true);
    cairo_t* cr = context.context();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 480);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.55 + hue / 3, 0.75, 0.95 - hue / 3);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.95, 0.9, 0.8);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_set_source_rgb(cr, 0.35, 0.55 - hue / 4, 0.3);
    cairo_rectangle(cr, 0, 360, 287, 120);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2 + hue, 0.25, 0.45);
    cairo_arc(cr, 143.5, 200, 48, 0, 2 * 3.14159265358979);
    cairo_fill(cr);
    cairo_rectangle(cr, 88, 260, 111, 150);
    cairo_fill(cr);
    const auto jpeg = context.image()->jpegData(0.85).value_or(std::vector<uint8_t>());
    return std::string(jpeg.begin(), jpeg.end());
}

// Every account's demo conversation sends the same two photos: they are made once.
const std::string& demoPhoto(size_t which)
{
    static const std::string photos[] = {seekerPhoto(0), seekerPhoto(0.3)};
    return photos[which];
}

// What a position's row takes of a vacancy: its place and welfare, and its experience ("years");
// a vacancy published without a place is at its company's, as its editor shows it.
nlohmann::ordered_json listedFields(const peer::PublishService::Vacancy& vacancy, const nlohmann::ordered_json& company)
{
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const auto& [key, value] : vacancy.place) fields[key] = value;
    const auto placed = [&fields](const char* key) {
        return fields.contains(key) && fields[key].is_string() && !fields[key].get<std::string>().empty();
    };
    if (!placed("cityid") && !placed("localid") && !placed("localname") && company.is_object())
        for (const auto& [key, from] : {std::pair{"cityid", "cityid"}, {"cityname", "cityname"}, {"localid", "plocalid"},
                                        {"localname", "plocalname"}})
            if (company.contains(from) && company[from].is_string()) fields[key] = company[from];
    std::string years, yearsId;
    for (const auto& [key, value] : vacancy.details) {
        if (key == "experience") years = value;
        if (key == "experienceid") yearsId = value;
    }
    if (years.empty() && !yearsId.empty())
        if (const auto named = peer::postingChoiceName(peer::PostingChoice::WorkYears, yearsId); named.is_string())
            years = named.get<std::string>();
    if (!years.empty())
        fields["years"] = years;
    return fields;
}

}  // namespace

RecruitingPeers::RecruitingPeers(peer::MessagingPeer* messaging, const std::string& word, const std::string& resumeSite,
                                 const std::string& shareInfo, const std::string& webApi)
    : messaging_(messaging)
    , dictionaries_(std::make_unique<peer::DictionaryService>())
    , chats_(std::make_unique<peer::SeekerChatService>())
    , chatFiles_(std::make_unique<peer::ChatFileService>())
    , jobEdits_(std::make_unique<peer::JobEditService>())
    , details_(std::make_unique<peer::ResumeDetailService>())
    , positionResumes_(std::make_unique<peer::PositionResumeService>())
    , phoneLooks_(std::make_unique<peer::PhoneLookService>())
    , seekerLists_(std::make_unique<peer::SeekerListService>())
    , packages_(std::make_unique<peer::ResumePackageService>(resumeSite))
    , templates_(std::make_unique<peer::TemplateService>())
    , topPlacement_(std::make_unique<peer::TopPlacementService>())
    , resumePages_(std::make_shared<peer::ResumePages>(resumeSite))
    , companies_(std::make_shared<peer::CompanyRecords>())
{
    positionResumes_->setResumePages(resumePages_);
    seekerLists_->setResumePages(resumePages_);
    phoneLooks_->setResumePages(resumePages_);
    peer::ResumeDownloadService::Options options;
    options.keyWord = word;
    if (!resumeSite.empty())
        options.buyUrl = resumeSite + peer::ResumePackageService::kPagePath;
    // The "crowd" account has no resume downloads left: a download offers the package page.
    options.quotaOf[19000004] = 0;
    // A download keeps the resume the list handed out, for the list of downloaded resumes.
    options.recordOf = [pages = resumePages_](const std::string& rid) { return pages->recordOf(rid); };
    downloads_ = std::make_unique<peer::ResumeDownloadService>(options);
    seekerLists_->setDownloaded([downloads = downloads_.get()](uint64_t uid,
                                                               const peer::ResumeDownloadService::Narrowing& narrowing,
                                                               int64_t first, int64_t count) {
        return downloads->downloadedResumes(uid, narrowing, first, count);
    });
    // A package paid for adds its downloads to the account's quota.
    packages_->setOnBought([downloads = downloads_.get()](uint64_t uid, int count) { downloads->addDownloads(uid, count); });
    auto seeker = peer::SeekerChatService::demoSeeker();
    // The app fetches these pages: they are the local peers' own.
    if (!resumeSite.empty())
        seeker.resumeurl = resumePages_->pageOf(peer::SeekerChatService::resumeOf(seeker));
    if (!webApi.empty())
        seeker.joburl = webApi + peer::PositionListService::kPagePath + "?infoid=" + std::to_string(seeker.infoid);
    chats_->addSeeker(seeker);
    // The picture chat's job seekers, whose conversations show their resumes.
    pictureChat_ = std::make_unique<peer::PictureChatService>();
    pictureChat_->setResumePages(resumePages_);
    preferSeekers_ = std::make_unique<peer::PreferSeekerService>();
    publishInvites_ = std::make_unique<peer::PublishInviteService>(shareInfo, [] {
        const auto png = ui::Image::filled({120, 120}, 1, ui::Color::rgba(0.98, 0.6, 0.1))->pngData();
        return std::string(png.begin(), png.end());
    });
    publishInvites_->setResumePages(resumePages_);
    // The "crowd" account (19000004) has nearby talents without resume among its own.
    publishInvites_->setTalents(19000004, peer::PublishInviteService::mixedTalents());
    publish_ = std::make_unique<peer::PublishService>();
    // A publication answers the completeness of the publisher's company.
    publish_->setCompletenessOf([companies = companies_](uint64_t user) { return companies->completeness(user); });
    // demo has bought fast-hire: three interviews to publish with.
    publish_->setOrders(10000001, 3);
    // So has the "store" account (19000002), which starts without vacancy or company.
    publish_->setOrders(19000002, 3);
    fastHire_ = std::make_unique<peer::FastHireService>(*publish_);
    // Its latest interview candidate makes the message tab's interview row.
    fastHire_->setInterviewCandidate(kCrowdUid, crowdCandidate(peer::systemNowMs()));
    interviewCandidates_ = std::make_unique<peer::InterviewCandidateService>();
    interviewCandidates_->setCompanyRecords(companies_);
    // A fast-hire position's row counts the candidates its list shows.
    fastHire_->setCandidateCounts([candidates = interviewCandidates_.get()](uint64_t user, const std::string& jobid,
                                                                          const std::string& pageBase) {
        return candidates->jobCounts(user, jobid, pageBase);
    });
    batchPublish_ = std::make_unique<peer::BatchPublishService>(*publish_, companies_);
    // The employer's positions, ordinary and fast-hire, with their pages.
    positionLists_ = std::make_unique<peer::PositionListService>(webApi);
    // A position named elsewhere (the chat's job card, a fast-hire publication) is read from the
    // account's list: one title, date and salary on every route.
    const auto ownPosition = [positions = positionLists_.get()](uint64_t user, const std::string& jobid) {
        return nlohmann::ordered_json::parse(positions->position(user, jobid), nullptr, false);
    };
    chats_->setPositionOf([ownPosition, companies = companies_](uint64_t user, const std::string& jobid) {
        auto position = ownPosition(user, jobid);
        if (!position.is_object())
            return nlohmann::ordered_json();
        // The card names the account's company.
        if (const auto name = companies->profile(user).value("companyname", ""); !name.empty())
            position["companyname"] = name;
        return position;
    });
    fastHire_->setPositionOf([ownPosition](uint64_t user, const std::string& jobid) {
        auto position = ownPosition(user, jobid);
        return position.is_object() ? position : nlohmann::ordered_json();
    });
    fastHire_->setPageBase(webApi);
    // A vacancy published here joins the user's positions, with the place and the experience it
    // was published with, in the transaction that keeps the vacancy: the two keep their rows in
    // one store, from the start.
    const auto together = peer::PeerStore::inMemory();
    publish_->keepIn(together);
    positionLists_->keepIn(together);
    publish_->setOnPublished([positions = positionLists_.get(), companies = companies_](
                                 uint64_t user, const peer::PublishService::Vacancy& vacancy) {
        return positions->publishedChanges(user, vacancy.jobid, vacancy.jobtitle, vacancy.sal,
                                           listedFields(vacancy, companies->profile(user)));
    });
    publish_->setOnModified([positions = positionLists_.get(), companies = companies_](
                                uint64_t user, const peer::PublishService::Vacancy& vacancy) {
        return positions->modifiedChanges(user, vacancy.jobid, vacancy.jobtitle, vacancy.sal,
                                          listedFields(vacancy, companies->profile(user)));
    });
    // The job-data paths answer the vacancies published here and the shop fields last sent.
    jobEdits_->setVacancies([batch = batchPublish_.get()](uint64_t user) { return batch->jobRecords(user); });
    // A position of the list ("修改" in the manager tab) is found by its id.
    auto listed = [positions = positionLists_.get()](uint64_t user) {
        const auto list = nlohmann::ordered_json::parse(positions->positions(user), nullptr, false);
        return list.is_array() ? std::vector<nlohmann::ordered_json>(list.begin(), list.end())
                               : std::vector<nlohmann::ordered_json>();
    };
    jobEdits_->setListedPositions(listed);
    // A vacancy opened to be changed takes what it was not published with from the company.
    jobEdits_->setCompanyOf([companies = companies_](uint64_t user) { return companies->profile(user); });
    // A resume's invitation offers the user's own positions on show, newest first.
    details_->setJobsOf([listed](uint64_t user) {
        nlohmann::ordered_json jobs = nlohmann::ordered_json::array();
        for (const auto& position : listed(user)) {
            const auto state = position.value("jobstate", nlohmann::ordered_json(1));
            if (!state.is_number_integer() || state == 0 || state == 3)
                continue;
            const auto id = position.value("jobid", nlohmann::ordered_json(""));
            const std::string digits = id.is_string() ? id.get<std::string>() : id.dump();
            if (digits.empty() || digits.size() > 17 || digits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            jobs.push_back({{"jobname", position.value("jobtitle", "")},
                            {"jobid", std::stoll(digits)},
                            {"jobtype", position.value("jobtype", 1)}});
        }
        return jobs;
    });
    // The chat's post cards: a post of the user's positions or of the my-posts list.
    postInfo_ = std::make_unique<peer::PostInfoService>(*positionLists_);
    // The last publication: the newest published here, or before any the newest of the user's
    // positions (demo's vacancy), with the place it was published at.
    jobEdits_->setLastPublications([batch = batchPublish_.get(), listed](uint64_t user) {
        auto records = batch->jobRecords(user);
        if (records.empty())
            for (const auto& position : listed(user)) records.push_back(peer::JobEditService::publicationOfPosition(position));
        return records;
    });
    // Paid promotion: one record per post, read and written by every service that sells it.
    businessPosts_ = std::make_shared<peer::BusinessPosts>();
    businessStates_ = std::make_unique<peer::BusinessStateService>(businessPosts_);
    coupons_ = std::make_unique<peer::CouponService>();
    balance_ = std::make_unique<peer::BalanceService>();
    adverts_ = std::make_unique<peer::AdvertService>();
    positionLists_->setBusinessPosts(businessPosts_);
    topPlacement_->setBusinessPosts(businessPosts_);
    topPlacement_->setBalanceService(balance_.get());
    topPlacement_->setCouponService(coupons_.get());
    adverts_->setBusinessPosts(businessPosts_);
    adverts_->setCouponService(coupons_.get());
    // Promotion is bought, read and cancelled only on the account's own positions.
    auto ownPost = [positions = positionLists_.get()](uint64_t user, const std::string& infoId) {
        return positions->holdsFor(user, infoId);
    };
    topPlacement_->setPostOwners(ownPost);
    adverts_->setPostOwners(ownPost);
    // demo's second position is on top for three days and may not buy it again.
    businessPosts_->setState(10000001, "30002", R"({"istop":1,"isadvt":0,"iscpc":0,"cantop":0,"canadvt":1,"cancpc":1})",
                             "收银员");
    {
        const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        topPlacement_->setPlacement(10000001, "30002", 0, nowMs, nowMs + 72 * 3600000LL);
    }
    for (const auto& person : pictureChat_->people()) {
        peer::SeekerChatService::Seeker nearby;
        nearby.uid = person.uid;
        nearby.name = person.name;
        nearby.resumeid = person.resumeid;
        nearby.position = person.position;
        // The page shows what the picture chat's card says of the job seeker.
        if (!resumeSite.empty() && nearby.resumeid != 0)
            nearby.resumeurl = resumePages_->pageOf({{"resumeid", person.resumeid}, {"name", person.name},
                                                     {"sex", person.sex}, {"age", person.age},
                                                     {"educational", person.education},
                                                     {"experience", person.experience},
                                                     {"applyposition", person.position},
                                                     {"business", person.business},
                                                     {"trade", person.trade}});
        chats_->addSeeker(nearby);
    }
    if (!messaging)
        return;
    demoContact_ = std::make_unique<CContactInfo>();
    CContactInfo& contact = *demoContact_;
    contact.set_uid(seeker.uid);
    contact.set_fromuid(seeker.uid);
    contact.set_account(seeker.name);
    contact.set_msgid(kDemoMessageId);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    contact.set_msgtimestamp(static_cast<uint64_t>(now - 600));
    contact.set_msgcontent(demoMessage(peer::localMidnightOf(peer::localDateOf(peer::systemNowMs()))));
    messaging->setLastContacts({contact});
}

RecruitingPeers::~RecruitingPeers() = default;

void RecruitingPeers::setFirstStart(int64_t firstStart)
{
    // Two seconds after the first start's: above the other samples, all made within that second.
    if (demoContact_)
        demoContact_->set_msgtimestamp(static_cast<uint64_t>(firstStart / 1000 + 2));
    phoneLooks_->setFirstStart(firstStart);
    seekerLists_->setFirstStart(firstStart);
    positionResumes_->setFirstStart(firstStart);
    interviewCandidates_->setFirstStart(firstStart);
    fastHire_->setFirstStart(firstStart);
    fastHire_->setInterviewCandidate(kCrowdUid, crowdCandidate(firstStart));
}

void RecruitingPeers::setSampled(std::function<bool(uint64_t)> history, std::function<bool(uint64_t)> vacancies)
{
    history_ = history;
    if (messaging_ && demoContact_)
        messaging_->setLastContacts({*demoContact_}, history);
    phoneLooks_->setSampled(history);
    seekerLists_->setSampled(history);
    positionLists_->setSampled(vacancies);
    fastHire_->setSampled(vacancies);
    interviewCandidates_->setSampled(vacancies);
}

void RecruitingPeers::setTicketOf(std::function<std::string(uint64_t)> ticketOf)
{
    postInfo_->setTicketOf(ticketOf);
    interviewCandidates_->setTicketOf(std::move(ticketOf));
}

void RecruitingPeers::keepIn(const std::shared_ptr<peer::PeerStore>& store)
{
    if (store) {
        // The sample positions are dated the day the home was first started, and so is the job
        // card of demo's conversation, which names one of them.
        const int64_t firstStart = peer::firstStartOf(*store, peer::systemNowMs());
        positionLists_->setFirstStart(firstStart);
        fastHire_->setFirstStart(firstStart);
        if (messaging_ && demoContact_) {
            demoContact_->set_msgcontent(demoMessage(peer::localMidnightOf(peer::localDateOf(firstStart))));
            messaging_->setLastContacts({*demoContact_}, history_);
        }
    }
    publish_->keepIn(store);
    positionLists_->keepIn(store);
    balance_->keepIn(store);
    downloads_->keepIn(store);
    packages_->keepIn(store);
    coupons_->keepIn(store);
    fastHire_->keepIn(store);
    interviewCandidates_->keepIn(store);
    chatFiles_->keepIn(store);
    phoneLooks_->keepIn(store);
    // Invitations and grabs.
    publishInvites_->keepIn(store);
    details_->keepIn(store);
    preferSeekers_->keepIn(store);
    chats_->keepIn(store);
    pictureChat_->keepIn(store);
    // A post's paid-service state, placement and campaign are one record.
    businessPosts_->keepIn(store);
    topPlacement_->keepIn(store);
    adverts_->readKept();
    batchPublish_->keepIn(store);
    // Every resume handed out keeps its page and record for later starts.
    resumePages_->keepIn(store);
    // The optimisation service is made at install.
    store_ = store;
}

bool RecruitingPeers::holdsPosition(int64_t jobid) const
{
    return positionLists_->holds(jobid);
}

bool RecruitingPeers::holdsPositionsFor(uint64_t uid) const
{
    return positionLists_->hasPositions(uid);
}

peer::OwnPosts RecruitingPeers::ownPosts() const
{
    peer::OwnPosts own;
    own.page = [posts = postInfo_.get()](uint64_t user, int64_t first, int64_t size) {
        return posts->ownPosts(user, first, size);
    };
    own.shown = [posts = postInfo_.get()](int64_t id) { return posts->shownPost(id); };
    return own;
}

void RecruitingPeers::setKnownUsers(std::function<bool(uint64_t)> known)
{
    publishInvites_->setKnownUsers(std::move(known));
}

void RecruitingPeers::install(const peer::HostPeers& hosts)
{
    // Services whose requests span hosts install each route on the peer of its host.
    hosts.installingAs("BatchPublishService");
    batchPublish_->install(hosts);
    hosts.installingAs("SeekerChatService");
    chats_->install(hosts);
    hosts.installingAs("ResumeDownloadService");
    downloads_->install(hosts);
    hosts.installingAs("PictureChatService");
    pictureChat_->install(hosts);
    hosts.installingAs("PublishInviteService");
    publishInvites_->install(hosts);
    hosts.installingAs("PublishService");
    publish_->install(hosts);
    hosts.installingAs("FastHireService");
    fastHire_->install(hosts);
    hosts.installingAs("PictureChatService");
    pictureChat_->installPhotos(hosts, [](uint64_t uid) {
        const double shade = static_cast<double>(uid % 7) / 10.0;
        const auto png = ui::Image::filled({240, 240}, 1, ui::Color::rgba(0.9 - shade, 0.6 + shade / 2, 0.4 + shade))->pngData();
        return std::string(png.begin(), png.end());
    });
    // The fast-hire interview candidates and the company profile the interview form reads.
    hosts.installingAs("InterviewCandidateService");
    interviewCandidates_->install(hosts);
    // The others serve one host each.
    if (auto* site = hosts.peerOf("resume_site")) {
        hosts.installingAs("ResumePages");
        resumePages_->install(*site);
        hosts.installingAs("ResumePackageService");
        packages_->install(*site);
    }
    if (auto* upload = hosts.peerOf("picture_upload")) {
        hosts.installingAs("ChatFileService");
        chatFiles_->install(*upload);
    }
    if (auto* templates = hosts.peerOf("template_site")) {
        hosts.installingAs("TemplateService");
        templates_->install(*templates);
    }
    // The feedback form's submissions.
    if (auto* feedback = hosts.peerOf("feedback")) {
        hosts.installingAs("FeedbackService");
        peer::FeedbackService().install(*feedback);
    }
    auto* web = hosts.peerOf("web_api");
    if (!web)
        return;
    hosts.installingAs("DictionaryService");
    dictionaries_->install(*web);
    hosts.installingAs("ResumeDetailService");
    details_->install(*web);
    hosts.installingAs("PositionResumeService");
    positionResumes_->install(*web);
    hosts.installingAs("PhoneLookService");
    phoneLooks_->install(*web);
    hosts.installingAs("SeekerListService");
    seekerLists_->install(*web, *positionResumes_);
    hosts.installingAs("PreferSeekerService");
    preferSeekers_->install(*web);
    hosts.installingAs("JobEditService");
    jobEdits_->install(*web);
    // The guests' nearby talents.
    hosts.installingAs("InviteGuestService");
    peer::InviteGuestService().install(*web);
    // The coupons; the balance is balance_ below.
    hosts.installingAs("CouponService");
    coupons_->install(*web);
    hosts.installingAs("PositionListService");
    positionLists_->install(*web);
    hosts.installingAs("PostInfoService");
    postInfo_->install(*web);
    hosts.installingAs("BusinessStateService");
    businessStates_->install(*web);
    if (!optimize_) {
        optimize_ = std::make_unique<peer::OptimizeService>();
        // The course refreshes the user's positions or makes them premium.
        optimize_->setApply([positions = positionLists_.get()](uint64_t user, const std::string& type,
                                                               const std::vector<std::string>& ids) {
            if (type != "0" && type != "1" && type != "2")
                return;
            std::vector<int64_t> numbers;
            for (const auto& id : ids)
                if (!id.empty() && id.size() < 18 && id.find_first_not_of("0123456789") == std::string::npos)
                    numbers.push_back(std::stoll(id));
            positions->optimize(user, std::stoi(type), numbers);
        });
        // The lists are the user's own positions on show: those not refreshed today to refresh,
        // those not premium to make premium, the premium ones to extend.
        optimize_->setItemsOf([positions = positionLists_.get()](uint64_t user, const std::string& type) {
            std::vector<peer::OptimizeService::Item> items;
            const auto list = nlohmann::ordered_json::parse(positions->positions(user), nullptr, false);
            if (!list.is_array())
                return items;
            const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
            std::tm local{};
            localtime_r(&now, &local);
            char today[16];
            std::strftime(today, sizeof today, "%Y-%m-%d", &local);
            auto number = [](const nlohmann::ordered_json& value) {
                return value.is_number_integer() ? value.get<int64_t>()
                       : value.is_string()       ? std::strtoll(value.get<std::string>().c_str(), nullptr, 10)
                                                 : int64_t(0);
            };
            for (const auto& position : list) {
                const int64_t state = number(position.value("jobstate", nlohmann::ordered_json(1)));
                if (state == 0 || state == 3)
                    continue;
                const bool premium = number(position.value("jobclass", nlohmann::ordered_json(0))) == 11;
                const bool refreshed = position.value("updatetime", nlohmann::ordered_json("")) == today;
                const bool wanted = type == "0" || type == "1" ? !refreshed : type == "2" ? !premium : premium;
                if (!wanted)
                    continue;
                const auto id = position.value("jobid", nlohmann::ordered_json());
                items.push_back({id.is_string() ? id.get<std::string>() : id.dump(), position.value("jobtitle", std::string())});
            }
            return items;
        });
    }
    optimize_->keepIn(store_);
    hosts.installingAs("OptimizeService");
    optimize_->install(*web);
    // Top placement of posts, paid from the promotion balance.
    hosts.installingAs("BalanceService");
    balance_->install(*web);
    hosts.installingAs("TopPlacementService");
    topPlacement_->install(*web);
    hosts.installingAs("AdvertService");
    adverts_->install(*web);
}

std::function<void(uint64_t, const std::string&, int64_t)> RecruitingPeers::orderPaid() const
{
    return [packages = packages_.get()](uint64_t uid, const std::string& orderId, int64_t cents) {
        packages->paid(uid, orderId, cents);
    };
}

std::function<int64_t(uint64_t)> RecruitingPeers::downloadsLeft() const
{
    return [downloads = downloads_.get()](uint64_t uid) { return int64_t(downloads->downloadsLeft(uid)); };
}

std::function<int64_t(uint64_t)> RecruitingPeers::freeInvitesLeft() const
{
    return [details = details_.get()](uint64_t user) { return int64_t(std::max(0, details->leftInvites(user))); };
}

std::function<bool(uint64_t, const std::string&)> RecruitingPeers::pushedResumes() const
{
    return [details = details_.get()](uint64_t user, const std::string& resumeid) {
        return details->pushed(user, resumeid);
    };
}

void RecruitingPeers::addDemoConversationReceiver(uint64_t uid)
{
    chatFiles_->addPicture(uid, kDemoPictures[0], demoPhoto(0));
    chatFiles_->addPicture(uid, kDemoPictures[1], demoPhoto(1));
}

std::string RecruitingPeers::demoMessage(int64_t jobDayMs)
{
    // The position as demo's list holds it: 服务员, 北京, 1-3年, 面议.
    return "<?xml version=\"1.0\"?>\n<msg n=\"李娜\"><text c=\"您好，我想应聘贵公司的服务员，这是我的照片\"/>"
           "<custom type=\"1\"><content jobName=\"服务员\" jobUpDate=\"" + std::to_string(jobDayMs) +
           "\" cityStr=\"北京\" jobType=\"1\" "
           "jobLife=\"1-3年\" jobSalary=\"面议\" company=\"京味餐饮有限公司\" "
           "url=\"http://jobs.example.com/30001\" tid=\"30001\"/></custom>"
           "<capimg s=\"" + std::string(kDemoPictures[0]) + "\"/><capimg s=\"" + kDemoPictures[1] + "\"/></msg>\n";
}

}  // namespace tessel
