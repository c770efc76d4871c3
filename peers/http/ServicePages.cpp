/*
 * Serves fixed help, rules and promotion pages, plus a page for each paid service under one path
 * prefix. The fixed pages are built once at installation; those under the prefix are made per
 * request by a fallback handler, as their paths carry a kind and a job number. That handler passes
 * other requests on to the fallback in place before it, so any such fallback has to be set first.
 */
#include "peers/http/ServicePages.h"

#include "peers/common/MarkupEscape.h"

#include <string>

namespace peer {

namespace {

// Escapes the title but inserts `body` as markup, so a caller has to escape whatever it puts there
// from a request.
HttpReply page(const std::string& title, const std::string& body) {
    return HttpReply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + htmlEscaped(title) +
                               "</title><script>var loaded = true;</script></head><body>" + body + "</body></html>",
                           "text/html; charset=utf-8", 200);
}

constexpr const char* kPaidServicePrefix = "/cube/m/pm/";

const char* paidServiceName(const std::string& kind) {
    if (kind == "1") return "精准推广";
    if (kind == "2") return "智能推广";
    if (kind == "3") return "置顶推广";
    return "付费推广";
}

// The path must start with the prefix, which the fallback checks. "/cube/m/pm/2/345" leaves
// "2/345": kind "2", position "345".
HttpReply paidServicePage(const std::string& path) {
    const std::string rest = path.substr(std::string(kPaidServicePrefix).size());
    if (rest == "rules")
        return page("推广规则", "<h2>推广规则</h2><p>推广按天计费，从推广开始的时刻算起。</p>"
                                "<p>职位下线或删除时，推广随之结束，未用完的天数退回推广余额。</p>");
    const std::string kind = rest.substr(0, rest.find('/'));
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole rest serves as the
    // position as well as the kind.
    const std::string position = rest.substr(rest.rfind('/') + 1);
    const std::string name = paidServiceName(kind);
    // The position comes straight from the request's path, so it is escaped before it enters the
    // page.
    return page(name, "<h2>" + htmlEscaped(name) + "</h2><p>职位编号：" + htmlEscaped(position) +
                          "</p><p>推广期间职位排在列表前面，更多求职者看到它。</p>"
                          "<ul><li>3天 30元</li><li>7天 60元</li></ul><p><a href=\"" +
                          kPaidServicePrefix + "rules\">推广规则</a></p>");
}

}  // namespace

void installServicePages(HttpPeer& peer) {
    peer.on("GET", "/mobile/static/cjwtxq.html",
            page("常见问题", "<h2>常见问题</h2>"
                             "<h3>如何发布职位？</h3><p>在“管理”中点“发布职位”，填好职位信息后提交，审核通过即可展示。</p>"
                             "<h3>如何刷新职位？</h3><p>在职位列表中点“刷新”，职位排到同类职位的前面。</p>"
                             "<h3>如何联系客服？</h3><p>工作日 9:00 至 18:00 拨打客服电话 "
                             "<a href=\"tel:4000000000\">400-000-0000</a>。</p>"));
    // The feature introduction pages of the workbench's function list.
    peer.on("GET", "/static/mogi/tessel1.html",
            page("智能推荐", "<h2>智能推荐</h2><p>设置好招聘条件，系统每天为您推荐合适的求职者。</p>"));
    peer.on("GET", "/static/mogi/tessel2.html",
            page("签到", "<h2>签到</h2><p>每天签到一次，连续签到可得推广余额。</p>"));
    peer.on("GET", "/static/mogi/tessel3.html",
            page("优选访客", "<h2>优选访客</h2><p>看看哪些求职者浏览过您的职位，主动联系他们。</p>"));
    // Top placement's rules.
    peer.on("GET", "/337.html",
            page("置顶规则", "<h2 id=\"h\">置顶规则</h2><p>置顶按小时计费，从置顶开始的时刻算起。</p>"
                             "<p>职位下线或删除时，置顶随之结束，未用完的时长退回推广余额。</p>"));
    peer.on("GET", "/operation/lottery.html",
            page("天天抽奖", "<h2>天天抽奖</h2><p>每天登录即可抽奖一次，奖品为推广余额。</p>"));
    // The portal's home is its share page.
    for (const char* path : {"/", "/share"})
        peer.on("GET", path, page("分享有礼", "<h2>分享有礼</h2><p>邀请好友一起招聘，好友注册后双方各得推广余额。</p>"));
    // Fetched before it is replaced, and captured by value, so the chain of fallbacks stays whole.
    auto previous = peer.fallback();
    peer.setFallback([previous](const HttpExchange& request) {
        // rfind with position 0 tests the start of the path only, so the prefix further along does
        // not match.
        if (request.method == "GET" && request.path.rfind(kPaidServicePrefix, 0) == 0)
            return paidServicePage(request.path);
        // Empty when no fallback was set earlier; the 404 below then answers.
        if (previous) return previous(request);
        return HttpReply::text("no reply scripted for " + request.path, "text/plain", 404);
    });
}

}  // namespace peer
