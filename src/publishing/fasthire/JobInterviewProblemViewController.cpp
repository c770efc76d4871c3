/*
 * Fetches a position's question records when the view loads and lists them in a table. The proxy's
 * answer goes to `takeReply`, which either replaces `dataArray` and reloads the table or shows a
 * failure hint. Records are kept as raw values and turned into a model each time a row is asked
 * for.
 */
#include "publishing/fasthire/JobInterviewProblemViewController.h"

#include "base/IMBaseObjectModel.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "publishing/jobdata/JobFastRecruitProxy.h"
#include "publishing/fasthire/JobInterviewProblemModel.h"
#include "publishing/fasthire/JobInterviewProblemTableViewCell.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

void JobInterviewProblemViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("面试要求");
    view()->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    const auto screen = ui::Screen::main().bounds();
    tableView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64), ui::TableViewStyle::Plain);
    auto self = std::static_pointer_cast<JobInterviewProblemViewController>(shared_from_this());
    tableView->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    tableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    tableView->rowHeight = 44;
    view()->addSubview(tableView);
    // Comes last because the reply reloads `tableView`, which has to exist by then.
    requestQuestions();
}

void JobInterviewProblemViewController::requestQuestions() {
    // Leaves before the loading hint is shown, as no reply would come to hide it.
    if (!jobid) return;
    if (!jobFastRecruitProxy) jobFastRecruitProxy = std::make_shared<JobFastRecruitProxy>();
    IMUIUtility::showLoadingInViewHintText(view(), fd::Bundle::main().localizedString("Loading"));
    // A weak pointer keeps a pending request from holding the screen alive.
    std::weak_ptr<JobInterviewProblemViewController> weak =
        std::static_pointer_cast<JobInterviewProblemViewController>(shared_from_this());
    jobFastRecruitProxy->getInterviewQuestionWithJobidReqBlock(jobid, [weak](const fd::Value& result, bool success) {
        if (auto self = weak.lock()) self->takeReply(result, success);
    });
}

void JobInterviewProblemViewController::takeReply(const fd::Value& result, bool success) {
    IMUIUtility::hideLoading();
    if (success && result.is_array()) {
        // Replaces the old records rather than adding to them, so asking again makes no
        // duplicates; an empty array clears the list.
        dataArray.assign(result.begin(), result.end());
        tableView->reloadData();
        return;
    }
    // Only a failed request's string is shown as the message. A successful reply that is not an
    // array gets the fixed text, even if it is a string.
    const bool hasText = !success && result.is_string();
    IMUIUtility::showFailedHintCompletionBlock(hasText ? result.get<std::string>() : kFailText, nullptr);
}

std::shared_ptr<ui::TableViewCell> JobInterviewProblemViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                          ui::IndexPath path) {
    // The cast gives null both when no row is free and when the row has another type; a new one is
    // made in either case.
    auto cell = std::dynamic_pointer_cast<JobInterviewProblemTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<JobInterviewProblemTableViewCell>(kCellIdentifier);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    }
    // A row outside the array gets an empty record instead of a read past the end.
    const fd::Value record = path.row >= 0 && path.row < static_cast<int>(dataArray.size()) ? dataArray[path.row]
                                                                                            : fd::Value::object();
    if (auto model = IMBaseObjectModel::initWithDictionary<JobInterviewProblemModel>(record)) cell->initDataWithModel(*model);
    return cell;
}
