/*
 * Runs a posting form from template to processor. Loading the view starts a template request; its
 * answer arrives in end(), which falls back to a shipped document when there is none, and
 * loadTemplateXMLEndThread() builds the scroll view and controls. From then on control events come
 * in through weak callbacks, are packed with the form's data into a record and go to the
 * processor, with validation first for two event codes. While the screen is visible it also
 * follows the keyboard and resizes the scroll view to stay above it.
 */
#include "posting/screens/IMPublishViewController.h"

#include "base/ValueReading.h"
#include "foundation/GlobalQueue.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/NotificationCenter.h"
#include "posting/controls/IMPubControlProtocol.h"
#include "posting/templates/IMCategoryProxy.h"
#include "posting/templates/IMXmlDataParser.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

std::shared_ptr<IMPublishViewController> IMPublishViewController::initWithTemplateDataAndExtData(
    const std::shared_ptr<IMPubLishPostTemplateModel>& model, std::any extData) {
    FD_LOG("%s", "initWithTemplateData");
    auto screen = std::make_shared<IMPublishViewController>();
    screen->pubPostTemplateModel = model;
    // Without a model there is no processor, and startPublishFlow() returns before loading
    // anything.
    if (model) screen->basePublisProcessor = IMPublishBaseProcessor::processorNamed(model->pubDelegateName, std::move(extData));
    return screen;
}

void IMPublishViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    if (pubPostTemplateModel) setTitle(pubPostTemplateModel->pubPostTitle);
    startPublishFlow();
}

// Starts a load, both for the first showing and for a retry. Each run puts a new loader in
// loader_, and the loading indicator stays up until loadTemplateXMLEndThread() hides it on success
// or failure.
void IMPublishViewController::startPublishFlow() {
    FD_LOG("%s", "startPublishFlow");
    if (!pubPostTemplateModel) return;
    IMUIUtility::showLoading("");
    loader_ = IMPubTemplateControlProxy::initWithDelegate(
        std::static_pointer_cast<IMPublishViewController>(shared_from_this()));
    loader_->startVersionSaveCache(pubPostTemplateModel->pubTemplatePath, pubPostTemplateModel->pubTemplateVersion,
                                   false);
}

// Receives the loader's answer. A null template is not yet a failure: the shipped document of the
// same template path is read and parsed on a background queue, and only if that also yields
// nothing does the user see the retry prompt.
void IMPublishViewController::end(const std::shared_ptr<IMPublishTempletModel>& templet) {
    if (templet) {
        loadTemplateXMLEndThread(templet);
        return;
    }
    FD_LOG("%s", "loadTemplateXMLStartThread:");
    // Worked out before the dispatch and captured by value, so the background block needs nothing
    // from the screen.
    std::string name = shippedDocumentName(pubPostTemplateModel->pubTemplatePath);
    // Held weakly so that leaving the screen during parsing lets it go; the result is then
    // dropped.
    std::weak_ptr<IMPublishViewController> weak = std::static_pointer_cast<IMPublishViewController>(shared_from_this());
    fd::dispatchGlobal([weak, name] {
        std::shared_ptr<IMPublishTempletModel> shipped;
        // If no text can be read, shipped stays null and the next step treats that as a failed
        // load.
        if (auto text = IMXmlDataParser().startParseIsWebXMLLink(name, false))
            shipped = IMCategoryProxy().parseTempletXml(*text);
        // Building the form touches views, so the result goes back to the main queue.
        fd::dispatchMain([weak, shipped] {
            if (auto self = weak.lock()) self->loadTemplateXMLEndThread(shipped);
        });
    });
}

// Builds the form from a template, or offers a retry when there is none. It can run more than once
// for a screen, so whatever it accumulates or attaches has to be reset first.
void IMPublishViewController::loadTemplateXMLEndThread(const std::shared_ptr<IMPublishTempletModel>& templet) {
    FD_LOG("%s", "loadTemplateXMLEndThread:");
    if (!templet) {
        IMUIUtility::hideLoading();
        showRetryPopAlertWithUserData(nullptr);
        return;
    }
    // A later answer (after a version change) replaces the form instead of stacking on it.
    form.tearDown();
    if (pubView) pubView->removeFromSuperview();
    // The heights are added with += below; without the reset a rebuilt form would include the
    // height of the previous one.
    scrollheight = 0;

    pubTemplateModel = templet;
    ui::Rect screen = ui::Screen::main().bounds();
    pubView = ui::make<IMPubScrollView>();
    // The height leaves out 64 points: a screen 667 high gives a scroll view of 603.
    pubView->setFrame(ui::Rect(0, 0, screen.width(), screen.height() - 64));
    std::weak_ptr<IMPublishViewController> weak = std::static_pointer_cast<IMPublishViewController>(shared_from_this());
    // The screen owns the form that receives these three handlers, so they hold the screen weakly;
    // a strong capture stored in the form's controls would form a cycle.
    auto event = [weak](IMPubControlProtocol& control) {
        if (auto self = weak.lock()) self->pubEvent(control);
    };
    auto kvo = [weak](IMPubControlProtocol& control) {
        if (auto self = weak.lock()) self->kvoEvent(control);
    };
    auto tap = [weak](IMPubControlProtocol& control) {
        if (auto self = weak.lock()) self->handleTapGesture(control);
    };
    // The defaults are read from the model at this moment, so values passed to setDefaultValues()
    // earlier also reach a rebuilt form.
    form.analysisTempletFlow(templet->item, *pubView, *this, pubPostTemplateModel->pubDefaultValues, event, kvo, tap);
    // Sums the views two levels below the scroll view, not its direct children. Inner heights of
    // 44, 44 and 120 give 208, and the content becomes 228 high with the 20 points added below.
    for (const auto& top : pubView->subviews())
        for (const auto& inner : top->subviews()) scrollheight += static_cast<float>(inner->frame().height());
    pubView->setContentSize(ui::Size(screen.width(), scrollheight + 20));
    pubView->delegate = std::static_pointer_cast<IMPublishViewController>(shared_from_this());
    pubView->setScrollEnabled(true);
    pubView->showsVerticalScrollIndicator = true;
    // The height without a keyboard, from which pubkeyboardWillChangeFrame() works out the reduced
    // one.
    viewheight = static_cast<float>(pubView->frame().height());
    view()->addSubview(pubView);
    IMUIUtility::hideLoading();
    // Comes last, so the processor finds the form built and its view attached when it gets the
    // data dictionary.
    if (basePublisProcessor) basePublisProcessor->createPublishViewEndDefalutValues(this, form.pubDataDictionary);
}

void IMPublishViewController::requestRetryWithUserData(const fd::Value&) { startPublishFlow(); }

void IMPublishViewController::endEditing() { view()->endEditing(true); }

// Handles a control's event: logs it, ends editing, validates if the code asks for it and passes a
// record to the processor. The code is the number in the control's currentEventValue; the value
// read first is used just for the log.
void IMPublishViewController::pubEvent(IMPubControlProtocol& control) {
    fd::Value value = control.respondsToDefaultValue() ? control.defaultValue() : fd::Value();
    FD_LOG("pubEvent  %s:%s", control.currentEventValue.c_str(), ValueReading::description(value).c_str());
    endEditing();
    IMPubProcessorModel record;
    record.pType = ValueReading::textLongLongValue(control.currentEventValue);
    record.sender = form.controlOf(control);
    // Only these two codes require a valid form. Any other event reaches the processor with the
    // data as it stands, even if fields are incomplete.
    if (record.pType == 1000 || record.pType == 1001) {
        if (auto failure = form.validateAndCollect()) {
            // Brings the failing control into view before the hint appears. The delegate is told
            // only if it declares support for the callback.
            setScrollViewContentOffset(*failure->entry.item);
            if (auto receiver = delegate.lock(); receiver && receiver->respondsToPublishCheckRgexFail())
                receiver->publishCheckRgexFailWithItemAndRegDataAndMessage(failure->entry, *failure->rule,
                                                                            failure->rule->value);
            // The hint finishes later, when a new template may have replaced the form, so the
            // control is held weakly and marked only if it still exists.
            std::weak_ptr<IMPubControlProtocol> failed = failure->entry.item;
            IMUIUtility::showFailedHintCompletionBlock(failure->rule->value, [failed] {
                if (auto item = failed.lock(); item && item->respondsToSetError()) item->setError(true);
            });
            // Leaves before the processor is called, so a failed check never starts its business
            // step.
            return;
        }
    }
    // Filled in after validateAndCollect(), so for the validated codes the record carries the
    // dictionary as that call left it.
    record.pubDic = form.pubDataDictionary;
    record.pubItemDic = form.pubItemDic;
    if (basePublisProcessor) basePublisProcessor->startBusinessProcessorWithControllerPData(this, record);
}

// The counterpart of pubEvent() for value changes: the code comes from currentKVOValue, nothing is
// validated and editing is not ended, so the keyboard can stay up.
void IMPublishViewController::kvoEvent(IMPubControlProtocol& control) {
    fd::Value value = control.respondsToDefaultValue() ? control.defaultValue() : fd::Value();
    FD_LOG("kvoEvent  %s:%s", control.currentKVOValue.c_str(), ValueReading::description(value).c_str());
    IMPubProcessorModel record;
    record.pType = ValueReading::textLongLongValue(control.currentKVOValue);
    record.sender = form.controlOf(control);
    record.pubDic = form.pubDataDictionary;
    record.pubItemDic = form.pubItemDic;
    if (basePublisProcessor) basePublisProcessor->startBusinessProcessorWithControllerPData(this, record);
}

void IMPublishViewController::handleTapGesture(IMPubControlProtocol& control) {
    FD_LOG("handleTapGesture %s", control.controlView().typeName().c_str());
    // A tap is treated as the control's ordinary event, including validation if its code is 1000
    // or 1001.
    pubEvent(control);
}

void IMPublishViewController::setDefaultValues(const fd::Value& values) {
    form.setDefaultValues(values);
    // Also kept in the model, because a later template answer rebuilds the form from there. Values
    // that are not an object leave the model's defaults unchanged.
    if (pubPostTemplateModel && values.is_object()) pubPostTemplateModel->pubDefaultValues = values;
}

std::shared_ptr<IMPubControlProtocol> IMPublishViewController::getRenderByKey(const std::string& key) const {
    // Uses find() so that an unknown key returns null and adds no entry to the map.
    auto it = form.pubItemDic.find(key);
    return it == form.pubItemDic.end() ? nullptr : it->second;
}

void IMPublishViewController::setPubViewContentSize(float height) {
    if (!pubView) return;
    pubView->setContentSize(ui::Size(ui::Screen::main().bounds().width(), height));
    viewheight = static_cast<float>(pubView->frame().height());
}

void IMPublishViewController::setScrollViewContentOffset(IMPubControlProtocol& control) {
    if (!pubView) return;
    double y = control.controlView().convertPointTo(ui::Point(0, 0), pubView.get()).y;
    double offset = pubView->contentOffset().y;
    // Scrolls so that the control's top meets the top of the visible area. With an offset of 100,
    // a control at 40 scrolls back to 40 and one at 250 scrolls on to 250; one already at 100
    // causes no movement.
    if (y > offset || (y < offset && y > 0)) pubView->setContentOffset(ui::Point(0, y), true);
}

void IMPublishViewController::IMImagesSelectBarAddImageBtnClick() { endEditing(); }

std::weak_ptr<IMTextViewDelegate> IMPublishViewController::formTextViewDelegate() {
    return std::static_pointer_cast<IMPublishViewController>(shared_from_this());
}

std::weak_ptr<IMImagesSelectBarDelegate> IMPublishViewController::formImagesSelectBarDelegate() {
    return std::static_pointer_cast<IMPublishViewController>(shared_from_this());
}

void IMPublishViewController::textViewDidBeginEditing(ui::TextView& textView) {
    FD_LOG("%s", "textViewDidBeginEditing:");
    if (!pubView) return;
    double y = textView.convertPointTo(ui::Point(0, 0), pubView.get()).y;
    double offset = pubView->contentOffset().y;
    double height = textView.frame().height();
    // True when the text view starts at least its own height below the visible top; it then moves
    // to exactly that distance. With offset 0, y 300 and height 80 the test gives -220 and the
    // form scrolls to 220; with y 50 it gives 30 and nothing moves.
    if (offset - y + height <= 0) pubView->setContentOffset(ui::Point(0, y - height), true);
}

std::weak_ptr<ui::TextFieldDelegate> IMPublishViewController::formTextFieldDelegate() {
    return std::static_pointer_cast<IMPublishViewController>(shared_from_this());
}

bool IMPublishViewController::textFieldShouldReturn(ui::TextField& field) {
    FD_LOG("%s", "textFieldShouldReturn:");
    field.resignFirstResponder();
    return true;
}

void IMPublishViewController::scrollViewWillBeginDragging(ui::ScrollView&) { endEditing(); }

void IMPublishViewController::touchesBegan(const ui::Touch& touch) {
    endEditing();
    IMBaseViewController::touchesBegan(touch);
}

void IMPublishViewController::backAction() {
    IMBaseViewController::backAction();
    endEditing();
}

void IMPublishViewController::viewDidAppear(bool animated) {
    IMBaseViewController::viewDidAppear(animated);
    FD_LOG("%s", "viewDidAppear");
    std::weak_ptr<IMPublishViewController> weak = std::static_pointer_cast<IMPublishViewController>(shared_from_this());
    auto& center = fd::NotificationCenter::defaultCenter();
    // The token is held only between appearing and disappearing, so keyboard changes on other
    // screens do not resize this form.
    keyboardObserver_ = fd::ObserverToken(
        center, center.addObserver(ui::Keyboard::kWillChangeFrameNotification, nullptr,
                                   [weak](const fd::Notification& note) {
                                       if (auto self = weak.lock()) self->pubkeyboardWillChangeFrame(note.userInfo);
                                   }));
}

void IMPublishViewController::viewWillDisappear(bool animated) {
    IMBaseViewController::viewWillDisappear(animated);
    FD_LOG("%s", "viewWillDisappear");
    // Done before the observer is dropped, so a keyboard notification sent during this call can
    // still restore the scroll view's height.
    endEditing();
    keyboardObserver_.reset();
}

void IMPublishViewController::pubkeyboardWillChangeFrame(const fd::Value& userInfo) {
    FD_LOG("%s", "pubkeyboardWillChangeFrame");
    if (!pubView) return;
    auto endFrame = ui::Keyboard::rectFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey);
    // Without an end frame there is nothing to measure against, and the current height is kept.
    if (!endFrame) return;
    double duration = ui::Keyboard::kAnimationDuration;
    if (userInfo.is_object() && userInfo.contains(ui::Keyboard::kAnimationDurationKey))
        duration = ValueReading::doubleValue(userInfo.at(ui::Keyboard::kAnimationDurationKey));
    double bottom = ui::Screen::main().bounds().height();
    // A keyboard whose top is at or below the screen's bottom edge is hidden, so the full height
    // returns. Otherwise its height is subtracted from viewheight, not from the current frame, so
    // repeated notifications do not add up. With viewheight 603, a keyboard 258 high leaves 345.
    double height = endFrame->y() >= bottom ? viewheight : viewheight - endFrame->height();
    // The animation block captures the scroll view itself, which keeps it alive even if the form
    // is rebuilt meanwhile.
    auto scroll = pubView;
    ui::View::animate(duration, 0, ui::AnimationCurve::EaseInOut, [scroll, height] {
        ui::Rect frame = scroll->frame();
        frame.size.height = height;
        scroll->setFrame(frame);
    });
}
