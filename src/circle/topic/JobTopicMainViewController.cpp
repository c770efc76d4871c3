/*
 * Runs the screen on which topics are picked. viewDidLoad builds the title field and the table,
 * reads the recent topics from the local database and requests the hot ones. A tapped row, a
 * tapped tag and a typed name all end in tagBtnClickActionWithModel, which holds the limit and
 * turns down duplicates, while badge taps end in deleteTopicActionWithModel. Both change the one
 * list behind selectArray and reload the table, which lays the chosen tags out again. Leaving
 * through backAction passes that list to confirmBlock.
 */
#include "circle/topic/JobTopicMainViewController.h"

#include "net/report/JobReport.h"
#include "base/screen/IMTextField.h"
#include "circle/net/JobCircleProxy.h"
#include "circle/support/CircleTextLimit.h"
#include "circle/topic/JobTopicCells.h"
#include "foundation/Value.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "ui/BarButtonItem.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "circle/support/CircleLayout.h"

#include <algorithm>

namespace {

constexpr const char* kRowIdentifier = "identifi";

// A null topic never matches, but two topics that both lack a name count as equal, as empty
// optionals do.
bool sameName(const std::shared_ptr<JobTopicModel>& a, const std::shared_ptr<JobTopicModel>& b) {
    return a && b && a->topicname == b->topicname;
}

}  // namespace

// shared_from_this needs a shared_ptr that already owns the screen, so this can't be used from a
// constructor.
std::weak_ptr<JobTopicMainViewController> JobTopicMainViewController::weakSelf() {
    return std::static_pointer_cast<JobTopicMainViewController>(shared_from_this());
}

// Makes an empty list when none was passed in, so callers can dereference the result without a
// check.
std::shared_ptr<JobTopicList> JobTopicMainViewController::selectArray() {
    if (!selectArray_) {
        selectArray_ = std::make_shared<JobTopicList>();
        selectArray_->reserve(10);
    }
    return selectArray_;
}

// One cell is kept for the first section and stays out of the reuse pool, so the cell that
// heightForRowAtIndexPath measures is the one cellForRowAtIndexPath shows. Its callback holds the
// screen weakly: the screen owns the cell, and a strong capture would keep both alive for good.
std::shared_ptr<JobTagContainerCell> JobTopicMainViewController::tagCell() {
    if (!tagCell_) {
        tagCell_ = std::make_shared<JobTagContainerCell>();
        auto weak = weakSelf();
        tagCell_->topicBtnActionBlock = [weak](std::shared_ptr<JobTopicModel> topic) {
            if (auto self = weak.lock()) self->deleteTopicActionWithModel(topic);
        };
    }
    return tagCell_;
}

void JobTopicMainViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    const double w = CircleLayout::screenWidth();
    view()->setBackgroundColor(ui::Color::rgba(0.6, 0.4, 0.2));

    topTextField = std::make_shared<IMTextField>(ui::Rect{0, 0, w, 30});
    topTextField->layer().setCornerRadius(4);
    topTextField->layer().setBorderWidth(1);
    topTextField->layer().setBorderColor(ui::Color::white(226.0 / 255));
    topTextField->setTextColor(ui::Color::white(81.0 / 255));
    topTextField->setFont(ui::Font::systemFont(13));
    topTextField->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, 10, 30}));
    topTextField->setLeftViewMode(ui::TextFieldViewMode::Always);
    topTextField->setReturnKeyType(ui::ReturnKeyType::Done);
    topTextField->setPlaceholder("输入10个字以内的话题内容");
    topTextField->delegate = std::static_pointer_cast<JobTopicMainViewController>(shared_from_this());
    navigationItem().setTitleView(topTextField);
    navigationItem().setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(std::make_shared<ui::View>(ui::Rect{0, 0, 15, 44})));
    ui::TextField::setAppearanceTintColor(ui::Color::white(150.0 / 255));

    topicTableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, w, ui::Screen::main().size().height - 64},
                                                     ui::TableViewStyle::Plain);
    topicTableView->setBackgroundColor(ui::Color::white(242.0 / 255));
    topicTableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    topicTableView->setTableFooterView(std::make_shared<ui::View>());
    auto self = std::static_pointer_cast<JobTopicMainViewController>(shared_from_this());
    topicTableView->dataSource = self;
    topicTableView->setDelegate(self);
    view()->addSubview(topicTableView);

    dbManager_ = JobPrivateDBManager::create();
    // Without a topic table the recent list stays empty, which also hides that section's header.
    if (auto topics = dbManager_->jobTopicProxy()) historyArray_ = topics->get_TopicData();
    auto weak = weakSelf();
    textObserver_ = fd::NotificationCenter::defaultCenter().observe(
        ui::TextField::kTextDidChangeNotification, topTextField.get(), [weak](const fd::Notification&) {
            if (auto screen = weak.lock()) screen->textfieldTextChanged();
        });

    proxy_ = JobTopicProxy::create();
    // The reply may come after the screen is gone, hence the weak pointer. A failed or misshapen
    // reply leaves the hot section as it was, and entries that yield no topic are skipped.
    proxy_->getTopicList([weak](const fd::Value& result, bool ok) {
        auto screen = weak.lock();
        if (!screen || !ok || !result.is_object() || !result.contains("topiclist")) return;
        const fd::Value& list = result.at("topiclist");
        if (!list.is_array()) return;
        for (const auto& element : list)
            if (auto topic = JobTopicModel::initWithDictionary(element)) screen->hotArray_.push_back(topic);
        screen->topicTableView->reloadData();
    });
}

int JobTopicMainViewController::numberOfRowsInSection(ui::TableView&, int section) {
    // The first section has its row even when nothing is chosen, because that row then carries the
    // hint.
    if (section == 0) return 1;
    return static_cast<int>(section == 1 ? historyArray_.size() : hotArray_.size());
}

std::shared_ptr<ui::TableViewCell> JobTopicMainViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                    ui::IndexPath path) {
    if (path.section == 0) {
        auto cell = tagCell();
        cell->setTopicArray(*selectArray());
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<JobTopicMainCell>(table.dequeueReusableCellWithIdentifier(kRowIdentifier));
    if (!cell) cell = std::make_shared<JobTopicMainCell>(kRowIdentifier);
    const JobTopicList& list = path.section == 1 ? historyArray_ : hotArray_;
    const size_t row = static_cast<size_t>(path.row);
    if (row < list.size()) cell->setModel(list[row]);
    auto weak = weakSelf();
    // A tap on the tag inside the row comes straight here; a tap that selects the row goes through
    // chooseRow, which also reports the section it came from.
    cell->block = [weak](std::shared_ptr<JobTopicModel> topic) {
        if (auto self = weak.lock()) self->tagBtnClickActionWithModel(topic);
    };
    return cell;
}

std::optional<double> JobTopicMainViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    // More than a query: the call lays the tags out and switches between them and the hint.
    if (path.section == 0) return tagCell()->getHeightWithArray(*selectArray());
    return 45;
}

std::optional<double> JobTopicMainViewController::heightForHeaderInSection(ui::TableView&, int section) {
    // A height of zero hides the title of a section without topics; the first section keeps its
    // header even when nothing is chosen.
    if (section == 1 && historyArray_.empty()) return 0;
    if (section == 2 && hotArray_.empty()) return 0;
    return 30;
}

std::shared_ptr<ui::View> JobTopicMainViewController::viewForHeaderInSection(ui::TableView&, int section) {
    static const char* const kTitles[] = {"已经选择", "最近使用过", "热门"};
    const double w = CircleLayout::screenWidth();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, w, 30});
    header->setBackgroundColor(ui::Color::white(242.0 / 255));
    auto label = std::make_shared<ui::Label>();
    label->setFrame({10, 0, w - 20, 30});
    label->setFont(ui::Font::systemFont(13));
    label->setText(kTitles[std::clamp(section, 0, 2)]);
    header->addSubview(label);
    return header;
}

void JobTopicMainViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    chooseRow(path.section, path.row);
}

void JobTopicMainViewController::chooseRow(int section, int row) {
    // The first section is ignored, since its tags handle their own taps.
    if (section != 1 && section != 2) return;
    const JobTopicList& list = section == 1 ? historyArray_ : hotArray_;
    if (row < 0 || static_cast<size_t>(row) >= list.size()) return;
    JobReport::jobPUReportWithDictionary(section == 1 ? "tjob_quanz_fdt_ht_zj" : "tjob_quanz_fdt_ht_remen",
                                         fd::Value());
    tagBtnClickActionWithModel(list[static_cast<size_t>(row)]);
}

void JobTopicMainViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (topTextField) topTextField->resignFirstResponder();
}

// Adds a topic from a row, a tag or the title field. It uses topicTableView and topTextField
// without a check, so viewDidLoad must have run.
void JobTopicMainViewController::tagBtnClickActionWithModel(const std::shared_ptr<JobTopicModel>& topic) {
    if (!topic) return;
    auto chosen = selectArray();
    // The limit is tested before the duplicates: with A, B and C chosen, tapping A again shows
    // this message and doesn't pass quietly.
    if (chosen->size() >= kMaxTopics) {
        IMUIUtility::showFailedHintCompletionBlock("已达3个话题上限噢～", nullptr);
        return;
    }
    // Two tests for a repeat. The same object is left in place and just closes the keyboard;
    // another object with the same name, such as a typed name that matches a hot topic, returns at
    // once with the list unchanged.
    const bool already = std::find(chosen->begin(), chosen->end(), topic) != chosen->end();
    if (!already) {
        if (std::any_of(chosen->begin(), chosen->end(), [&](const auto& t) { return sameName(t, topic); })) return;
        chosen->push_back(topic);
        topicTableView->reloadData();
    }
    topTextField->resignFirstResponder();
}

void JobTopicMainViewController::deleteTopicActionWithModel(const std::shared_ptr<JobTopicModel>& topic) {
    JobReport::jobPUReportWithDictionary("tjob_quanz_fdt_ht_scyx", fd::Value());
    auto chosen = selectArray();
    // Matched by pointer, not by name. That works because the tags are given the list's own
    // objects; a topic that isn't in the list changes nothing.
    auto at = std::find(chosen->begin(), chosen->end(), topic);
    if (at == chosen->end()) return;
    chosen->erase(at);
    topicTableView->reloadData();
}

bool JobTopicMainViewController::shouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                        const std::string& replacement) {
    // An empty replacement is a deletion and passes whatever the length.
    if (replacement.empty()) return true;
    const size_t current = CircleTextLimit::length(field.text());
    const size_t inserted = CircleTextLimit::length(replacement);
    // The replaced length is added on the right rather than subtracted on the left, so the
    // unsigned sum can't wrap. With 9 characters, swapping 2 for 3 gives 12 against 12 and passes;
    // adding 2 with nothing selected gives 11 against 10 and is refused.
    if (current + inserted > kMaxNameLength + range.length) {
        IMUIUtility::showFailedHintCompletionBlock("不能超过十个字哦", nullptr);
        return false;
    }
    return true;
}

void JobTopicMainViewController::textfieldTextChanged() {
    // What an input method commits in one go; its composing text is left alone.
    if (topTextField->hasMarkedText()) return;
    const std::string& text = topTextField->text();
    // A text of 12 characters is cut to its first 10. The cut text is within the limit, so a
    // further change notice for it would do nothing.
    if (CircleTextLimit::length(text) > kMaxNameLength)
        topTextField->setText(CircleTextLimit::prefix(text, kMaxNameLength));
}

bool JobTopicMainViewController::textFieldShouldReturn(ui::TextField& field) {
    const std::string text = field.text();
    if (text.empty()) return false;
    // Text still being composed isn't cut by textfieldTextChanged, so an overlong name can get
    // this far and is turned down here.
    if (CircleTextLimit::length(text) > kMaxNameLength) {
        IMUIUtility::showFailedHintCompletionBlock("话题不能超过10个字哦", nullptr);
        return false;
    }
    JobReport::jobPUReportWithDictionary("tjob_quanz_fdt_ht_cj", fd::Value());
    // A typed topic is a new object, so the name comparison is what finds it equal to one already
    // chosen. Its count starts as "0".
    auto topic = std::make_shared<JobTopicModel>();
    topic->topicname = text;
    topic->topicnum = "0";
    tagBtnClickActionWithModel(topic);
    field.resignFirstResponder();
    // The field is emptied whether the topic was added or turned down; the name was copied
    // beforehand and isn't affected.
    field.setText("");
    return false;
}

void JobTopicMainViewController::backAction() {
    auto chosen = selectArray();
    // Runs before the base class's own back handling and also when the list is empty, so the
    // opener learns that everything was removed.
    if (confirmBlock) confirmBlock(chosen);
    IMBasePullToRefreshViewController::backAction();
}
