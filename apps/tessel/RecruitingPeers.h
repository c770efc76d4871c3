#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "peers/http/publishing/PostingReplies.h"

class CContactInfo;

namespace peer {
class AdvertService;
class BatchPublishService;
class BusinessPosts;
class BusinessStateService;
class ChatFileService;
class CompanyRecords;
class CouponService;
class DictionaryService;
class FastHireService;
class HostPeers;
class InterviewCandidateService;
class HttpPeer;
class JobEditService;
class MessagingPeer;
class OptimizeService;
class PhoneLookService;
class PictureChatService;
class PreferSeekerService;
class PublishInviteService;
class PublishService;
class PositionResumeService;
class PositionListService;
class PostInfoService;
class ResumeDetailService;
class ResumeDownloadService;
class ResumePackageService;
class ResumePages;
class SeekerListService;
class SeekerChatService;
class TemplateService;
class TopPlacementService;
class BalanceService;
class PeerStore;
}

namespace tessel {

// The recruiting side of the local peers: the job-posting dictionaries, conversations with job
// seekers (resumes, positions, invitations, post cards, chat uploads, the server time) and resume downloads, each on
// the local peer of its host, and the demo account's conversation with a job seeker among the messaging peer's
// last contacts.
class RecruitingPeers {
public:
    // `word` is the request key's word the app sends with; `resumeSite` the resume site's base
    // (its package page, which a used-up download quota names); `shareInfo` the share-information
    // service's base (the micro-recruiting page and the positions' share addresses).
    // `webApi` the web API's base (the positions' pages).
    RecruitingPeers(peer::MessagingPeer* messaging, const std::string& word, const std::string& resumeSite = "",
                    const std::string& shareInfo = "", const std::string& webApi = "");
    ~RecruitingPeers();
    // The ticket the passport issued last to an account; the post information and the
    // invitations' company profile are served only for it. Set before install.
    void setTicketOf(std::function<std::string(uint64_t uid)> ticketOf);
    // What a person gives the services is kept in `store` from now on, and what it kept in
    // earlier starts read back (no store: kept in memory only).
    void keepIn(const std::shared_ptr<peer::PeerStore>& store);
    // Whether some user's positions hold this one.
    bool holdsPosition(int64_t jobid) const;
    // Whether the user has some position (on show or not).
    bool holdsPositionsFor(uint64_t uid) const;
    // The accounts' own posts the my-posts list offers: their positions on show.
    peer::OwnPosts ownPosts() const;
    // Before setSampled: when the home was first started (ms since 1970), which the samples are
    // dated from (the demo conversation's last message, the phone looks, the job seekers' lists,
    // the fast-hire positions and candidates).
    void setFirstStart(int64_t firstStart);
    // Before the first request: the accounts that start with the sample history (the conversation
    // with 李娜, resume messages, phone looks, job-seeker lists) and those that start with sample
    // vacancies (positions, fast-hire positions and their candidates); any other starts with none.
    void setSampled(std::function<bool(uint64_t uid)> history, std::function<bool(uint64_t uid)> vacancies);
    // Before install: the accounts, the only users with a micro-recruiting page.
    void setKnownUsers(std::function<bool(uint64_t uid)> known);
    // Each service on the peers of its hosts.
    void install(const peer::HostPeers& hosts);
    // The resume site's pages of every resume the local peers hand out.
    const std::shared_ptr<peer::ResumePages>& resumePages() const { return resumePages_; }
    // The chat's pictures and voices the picture host keeps.
    const peer::ChatFileService& chatFiles() const { return *chatFiles_; }
    // Each account's company record, which the company profile and batch publishing share.
    const std::shared_ptr<peer::CompanyRecords>& companyRecords() const { return companies_; }

    // The pay centre's word that an account paid an order (the seller's order id, the amount in
    // cents): a resume package's downloads are delivered. Valid while this lives.
    std::function<void(uint64_t uid, const std::string& orderId, int64_t cents)> orderPaid() const;
    // The resume downloads a user has left; valid while this lives.
    std::function<int64_t(uint64_t user)> downloadsLeft() const;
    // Whether a user pushed a job to a resume (by its id), as the resume detail's requests
    // recorded it; valid while this lives.
    std::function<bool(uint64_t user, const std::string& resumeid)> pushedResumes() const;
    // The free invitations each user has left, as an invitation from a resume's page spends them.
    std::function<int64_t(uint64_t user)> freeInvitesLeft() const;

    // The demo conversation's last message: a text with a job card (of demo's 服务员, updated on
    // the day that starts at `jobDayMs`) and two pictures, which the app stores as three messages.
    static std::string demoMessage(int64_t jobDayMs);
    // The conversation reaches the accounts with the sample history (its last contacts); the
    // picture host serves its pictures to each account added here, as sent to it.
    void addDemoConversationReceiver(uint64_t uid);
    // The MD5 names of its two pictures, which the picture host serves.
    static constexpr const char* kDemoPictures[] = {"0123456789abcdef0123456789abcdef",
                                                    "fedcba9876543210fedcba9876543210"};
    static constexpr uint64_t kDemoMessageId = 5001;

private:
    peer::MessagingPeer* messaging_;
    std::unique_ptr<CContactInfo> demoContact_;
    // The accounts the demo conversation reaches.
    std::function<bool(uint64_t uid)> history_;
    std::unique_ptr<peer::BatchPublishService> batchPublish_;
    std::unique_ptr<peer::DictionaryService> dictionaries_;
    std::unique_ptr<peer::SeekerChatService> chats_;
    std::unique_ptr<peer::ChatFileService> chatFiles_;
    std::unique_ptr<peer::JobEditService> jobEdits_;
    std::unique_ptr<peer::ResumeDownloadService> downloads_;
    std::unique_ptr<peer::ResumeDetailService> details_;
    std::unique_ptr<peer::PositionResumeService> positionResumes_;
    std::unique_ptr<peer::PhoneLookService> phoneLooks_;
    std::unique_ptr<peer::SeekerListService> seekerLists_;
    std::unique_ptr<peer::PictureChatService> pictureChat_;
    std::unique_ptr<peer::PreferSeekerService> preferSeekers_;
    std::unique_ptr<peer::PublishInviteService> publishInvites_;
    std::unique_ptr<peer::PublishService> publish_;
    std::unique_ptr<peer::FastHireService> fastHire_;
    std::unique_ptr<peer::InterviewCandidateService> interviewCandidates_;
    std::unique_ptr<peer::ResumePackageService> packages_;
    std::unique_ptr<peer::TemplateService> templates_;
    std::unique_ptr<peer::TopPlacementService> topPlacement_;
    std::unique_ptr<peer::BalanceService> balance_;
    std::unique_ptr<peer::PositionListService> positionLists_;
    std::unique_ptr<peer::PostInfoService> postInfo_;
    std::shared_ptr<peer::ResumePages> resumePages_;
    std::shared_ptr<peer::CompanyRecords> companies_;
    // The paid-service state of the posts, one record per post that the positions, the state
    // reads, top placement and intelligent promotion share.
    std::shared_ptr<peer::BusinessPosts> businessPosts_;
    std::unique_ptr<peer::BusinessStateService> businessStates_;
    std::unique_ptr<peer::CouponService> coupons_;
    // The account optimisation's check, course and yesterday counts.
    std::unique_ptr<peer::OptimizeService> optimize_;
    std::shared_ptr<peer::PeerStore> store_;
    // Intelligent promotion's campaigns and the promotion balance it reads.
    std::unique_ptr<peer::AdvertService> adverts_;
};

}  // namespace tessel
