/*
 * Answers the app's plain web pages as small HTML documents. The fixed ones are built once, when
 * installServicePages runs, and bound to their host and path, so a request only hands out a ready
 * reply. A paid service's page depends on the path, so a shape parses it at each request and
 * builds the page from the kind and post number it finds; a path that does not parse yields no
 * reply and passes on.
 */
#include "peers/http/defaults/ServicePages.h"

#include "peers/common/MarkupEscape.h"

#include <optional>
#include <string>

namespace peer {

namespace {

// The title is escaped here but the body goes in as markup, so a caller must escape whatever it
// takes from a request.
HttpReply page(const std::string& title, const std::string& body) {
    return HttpReply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + htmlEscaped(title) +
                               "</title><script>var loaded = true;</script></head><body>" + body + "</body></html>",
                           "text/html; charset=utf-8", 200);
}

constexpr const char* kPaidServicePrefix = "/cube/m/pm/";

// A kind beyond the three gets the general name, so "/cube/m/pm/7/2000/45" still has a page.
const char* paidServiceName(const std::string& kind) {
    if (kind == "1") return "精准推广";
    if (kind == "2") return "智能推广";
    if (kind == "3") return "置顶推广";
    return "付费推广";
}

// At most 18 digits pass, so std::stoll cannot overflow on them: 999999999999999999 is below 2^63.
// Empty text fails.
bool allDigits(const std::string& text) {
    return !text.empty() && text.size() < 19 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The page of a paid service for a post, "<kind>/2000/<post>"; nothing for any other path.
std::optional<HttpReply> paidServicePage(const std::string& path, const std::function<bool(int64_t)>& knownPost) {
    if (path.rfind(kPaidServicePrefix, 0) != 0) return std::nullopt;
    const std::string rest = path.substr(std::string(kPaidServicePrefix).size());
    const size_t first = rest.find('/');
    const std::string kind = rest.substr(0, first);
    // For "3/2000/45" `first` is 1, the kind "3" and the position, from index 7, "45". The npos
    // test must come before compare, which throws when its start lies past the end; "rules",
    // having no slash, ends here.
    if (first == std::string::npos || !allDigits(kind) || rest.compare(first, 6, "/2000/") != 0) return std::nullopt;
    const std::string position = rest.substr(first + 6);
    // The digits are checked before std::stoll, which throws on text without a number. Without
    // `knownPost` any number gets a page.
    if (!allDigits(position) || (knownPost && !knownPost(std::stoll(position)))) return std::nullopt;
    const std::string name = paidServiceName(kind);
    return page(name, "<h2>" + htmlEscaped(name) + "</h2><p>职位编号：" + htmlEscaped(position) +
                          "</p><p>推广期间职位排在列表前面，更多求职者看到它。</p>"
                          "<ul><li>3天 30元</li><li>7天 60元</li></ul><p><a href=\"" +
                          kPaidServicePrefix + "rules\">推广规则</a></p>");
}

HttpReply paidServiceRules() {
    return page("推广规则", "<h2>推广规则</h2><p>推广按天计费，从推广开始的时刻算起。</p>"
                            "<p>职位下线或删除时，推广随之结束，未用完的天数退回推广余额。</p>");
}

}  // namespace

void installServicePages(const HostPeers& hosts, std::function<bool(int64_t)> knownPost) {
    hosts.on("product_site", "GET", "/mobile/static/cjwtxq.html",
            page("常见问题", "<h2>常见问题</h2>"
                             "<h3>如何发布职位？</h3><p>在“管理”中点“发布职位”，填好职位信息后提交，审核通过即可展示。</p>"
                             "<h3>如何刷新职位？</h3><p>在职位列表中点“刷新”，职位排到同类职位的前面。</p>"
                             "<h3>如何联系客服？</h3><p>工作日 9:00 至 18:00 拨打客服电话 "
                             "<a href=\"tel:4000000000\">400-000-0000</a>。</p>"));
    // The feature introduction pages of the workbench's function list.
    hosts.on("feature_pages", "GET", "/static/mogi/tessel1.html",
            page("智能推荐", "<h2>智能推荐</h2><p>设置好招聘条件，系统每天为您推荐合适的求职者。</p>"));
    hosts.on("feature_pages", "GET", "/static/mogi/tessel2.html",
            page("签到", "<h2>签到</h2><p>每天签到一次，连续签到可得推广余额。</p>"));
    hosts.on("feature_pages", "GET", "/static/mogi/tessel3.html",
            page("优选访客", "<h2>优选访客</h2><p>看看哪些求职者浏览过您的职位，主动联系他们。</p>"));
    // Top placement's rules.
    hosts.on("top_rules", "GET", "/337.html",
            page("置顶规则", "<h2 id=\"h\">置顶规则</h2><p>置顶按小时计费，从置顶开始的时刻算起。</p>"
                             "<p>职位下线或删除时，置顶随之结束，未用完的时长退回推广余额。</p>"));
    hosts.on("web_api", "GET", "/operation/lottery.html",
            page("天天抽奖", "<h2>天天抽奖</h2><p>每天登录即可抽奖一次，奖品为推广余额。</p>"));
    // The portal's home is its share page.
    for (const char* path : {"/", "/share"})
        hosts.on("portal", "GET", path, page("分享有礼", "<h2>分享有礼</h2><p>邀请好友一起招聘，好友注册后双方各得推广余额。</p>"));
    // Bound by itself, as the shape below turns "rules" away; the link in each paid-service page
    // leads here.
    hosts.on("business_web", "GET", std::string(kPaidServicePrefix) + "rules", paidServiceRules());
    // A page per kind of service and post.
    hosts.onShape("business_web", [knownPost](const HttpExchange& request) -> std::optional<HttpReply> {
        if (request.method != "GET") return std::nullopt;
        return paidServicePage(request.path, knownPost);
    });
}

}  // namespace peer
