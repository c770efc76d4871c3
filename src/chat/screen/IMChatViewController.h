#pragma once

#include "chat/cell/IMChatViewCell.h"
#include "chat/model/IMChatInputParamModel.h"
#include "chat/ownposts/IMUserMessageListControllerDelegate.h"
#include "chat/toolbar/IMChatToolView.h"
#include "chat/upload/IMChatUploadImgProxy.h"
#include "pictures/IMAlbumViewControllerDelegate.h"
#include "connection/chat/IMMsgProxy.h"
#include "foundation/ObserverToken.h"
#include "storage/tables/chat/IMDBMsgLogObject.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMChatResumeModel;
class IMDataBaseContactObject;
class IMDataBaseCustomerModelObject;
class IMDataFastReplyObject;
class IMDBTFastReplyProxy;
class IMPrivateDatabaseManageObject;
class IMUIMessageFrameModel;
class IMUIMessageModel;
class IMChatViewController;
class ChatVoiceRecording;

// What the opener hears from the conversation screen; every method is optional.
class IMChatViewControllerDelegate {
public:
    virtual ~IMChatViewControllerDelegate() = default;
    virtual void imChatViewControllerDelegateBackBtnClick() {}
    virtual void imChatViewControllerDelegateRightBtnClick() {}
    // Whether the delegate takes the card calls below (they are optional).
    virtual bool respondsToCustomCard() const { return false; }
    virtual void customCardShowWithTypeAndModelAndSelect(int32_t type, const std::shared_ptr<IMChatResumeModel>& model,
                                                         bool select) {}
    virtual void customCardClickWithTypeAndModel(int32_t type, const std::shared_ptr<IMChatResumeModel>& model) {}
};

// The one-to-one conversation screen. The opener sets `contactObj` (and the delegate and
// `rightBarHidden`) before the view loads, then pushes it.
// Sources: this file's .cpp (opening, tables, leaving), ...Send.cpp (the send list),
// ...Receive.cpp (arrivals, partner state), ...History.cpp (pages, server history),
// ...Input.cpp (the input bar's states).
class IMChatViewController : public IMBaseViewController,
                             public IMChatToolViewDelegate,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::TextFieldDelegate,
                             public IMMsgProxyDelegate,
                             public IMChatViewCellDelegate,
                             public IMChatUploadImgProxyDelegate,
                             public IMAlbumViewControllerDelegate,
                             public IMUserMessageListControllerDelegate {
public:
    static constexpr const char* kInputText = "MsgInput_Text";
    static constexpr const char* kInputVoice = "MsgInput_Voice";
    static constexpr const char* kInputNormal = "MsgInput_Normal";
    static constexpr int kPageSize = 10;

    std::string typeName() const override { return "IMChatViewController"; }
    ~IMChatViewController() override;

    // ---- opening
    std::shared_ptr<IMChatInputParamModel> contactObj;
    std::weak_ptr<IMChatViewControllerDelegate> imChatViewControllerDelegate;
    bool rightBarHidden = false;

    // ---- what the screen holds
    std::vector<std::shared_ptr<IMUIMessageFrameModel>> allMessagesFrame;
    std::shared_ptr<ui::TableView> mTableView;
    bool bHasMore = false;
    bool bFirstGetRemoteMsg = true;
    std::shared_ptr<IMDataBaseContactObject> contactModel;
    std::shared_ptr<IMMsgProxy> msgProxy;
    std::vector<std::shared_ptr<IMDataFastReplyObject>> fastReplyArr;
    std::shared_ptr<IMChatToolView> chatToolView;
    std::shared_ptr<ui::Button> newMsgBtn;
    std::shared_ptr<ui::Label> userRecTipLab;
    std::shared_ptr<ui::ImageView> onlineImageView;
    int32_t nNewMsgCount = 0;
    double tipsHeight = 0;
    bool isShowBar = false;
    double keyBoardHeight = 0;
    bool isAppear = false;
    bool firstContact = false;

    // The process-wide input mode remembered per partner uid.
    static std::map<std::string, std::string>& inputModeMemory();

    // ---- view life
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void backAction() override;

    // ---- display list
    void addMsgToMsgFrame(const IMDBMsgLogObject& row);
    void addUIMsgToMsgFrame(const std::shared_ptr<IMUIMessageModel>& message);

    // ---- quick replies
    void initDataBase();
    std::shared_ptr<IMDBTFastReplyProxy> fastRepProxy();

    // ---- sending
    // The number a row is sent under: how many rows this screen's send list took before it.
    int32_t addToSendMsgQueue(const IMDBMsgLogObject& row);
    // False when the row could not be stored: the text stays in the field, nothing is sent.
    bool sendMsgWithContentPostid(const std::string& text, const std::string& postid);
    bool sendMsgWithContent(const std::string& text) { return sendMsgWithContentPostid(text, ""); }
    bool addMsgWithContentPostid(const std::string& text, const std::string& postid);
    void addTipMsg(const std::string& body);
    // Stores a body as received from the partner, at `time` (seconds since 1970; 0: now).
    bool recMsgWithXmlContent(const std::string& body, double time = 0);
    // Sends a failed row again under its own message id.
    void resendMessage(const std::shared_ptr<IMUIMessageModel>& message);
    // A stored row's send ended (whichever screen or upload sent it): a row shown here takes
    // its mark.
    void sendOutcomeChanged(const fd::Value& outcome);
    // Rows waiting for their reply, by number (tests).
    const std::map<int32_t, IMDBMsgLogObject>& sendMsgQueue() const { return sendMsgQueue_; }

    // ---- receiving and partner state
    void notifyReceiveMsg(const IMDBMsgLogObject& row);
    void offlinNotifyReceiveMsg();
    void notifyUserStatusWillChange(const IMSelectUserInfoRespModel& resp);
    void showNewMsgBtn();
    void hideNewMsgBtn();
    void newMsgBtnClicked();
    void addStatusMsgTip();
    void showTipsViewUserRec(bool web, bool userRec);

    // ---- history
    void prepareLoadMsgArr();
    void addMoreMsgArr();
    int32_t getLastMsgTimeStamp() const;
    int32_t getLastRemoteMsgTimeStamp() const;
    void addLoadMoreHeaderView();
    void removeLoadMoreHeaderView();

    // ---- input bar
    void initChatToolView();
    void changeInputViewAndTableFrame(double y);
    void keyBoardWillShow(const fd::Value& userInfo);
    void hideKeyBoard();
    void hideKeyBoardNoScroll();
    void functionBtnAction();
    void fastReplyMsgAction();
    void recordSwitch();
    void offRecordBtns();
    void scrollToRowAtBottom(bool animated);
    static double screenHeight();
    static double barHeight();  // the navigation and status bars

    // ---- voice and pictures
    std::shared_ptr<ChatVoiceRecording> voiceRecod;
    void voiceRecorderBegin(IMChatToolView&) override;
    void voiceRecorderEndCancel(IMChatToolView&, bool cancel) override;
    // A finished recording became a message: it joins the send list and shows; its upload sends it.
    void voiceMessageAdded(const std::shared_ptr<IMUIMessageModel>& message);
    void pickerPhoto(const std::shared_ptr<ui::Image>& picture) override;
    void pickerPhotoCancel(IMChatToolView&) override;
    std::shared_ptr<ui::ViewController> toolViewHostController() override { return self(); }
    void openAlbum();
    // The picture of a message full screen, grown from its bubble; a tap closes it.
    void showFullImage(const std::shared_ptr<ui::Image>& image);
    void closeFullImage();
    std::shared_ptr<ui::ImageView> fullImageView;
    ui::Rect frame_first;
    void uploadFileProgress(const Progress& progress) override;
    void uploadFileSuccessRespObjAndDic(const KdHTTPClient::Operation&, const IMHTTPReply&,
                                        const Progress& progress) override;
    void uploadFileFailRespObjErrorAndDic(const KdHTTPClient::Operation&, const HttpError&,
                                          const Progress& progress) override;
    void photoBrowserSelectCompleteAndSelectedAssets(IMAlbumViewController&,
                                                     const std::vector<std::shared_ptr<IMPhotoItem>>& items) override;
    void photoBrowserSelectCancel(IMAlbumViewController&) override;
    void photoBrowserBackClick(IMAlbumViewController&) override;
    void photoBrowserReView(IMAlbumViewController&) override;
    void arriveMaxPhotoCountLimit(IMAlbumViewController&) override;
    void accessAssetsLibraryFailAndMessageAndErrorType(IMAlbumViewController&, const std::string& message,
                                                       long code) override;

    // ---- post cards, footprints, invitations, job cards, the right button, opening sources
    void getPostInfoFromDiscount(const std::string& postid, const std::string& origin,
                                 const std::optional<std::string>& discount);
    void getPostInfoFrom(const std::string& postid, const std::string& origin) {
        getPostInfoFromDiscount(postid, origin, std::nullopt);
    }
    void postInfoSucMsgType(const IMDBMsgLogObject& row, int32_t msgType);
    void returnCurSystemTimeWithModel(const std::shared_ptr<ChatUploadItem>& item) override;
    void parseFootMark();
    std::shared_ptr<IMUIMessageModel> checkLastFootMark();
    void postInfoWithFootMark(const std::string& uid);
    // Opens the screen registered as "JobChatInterViewController" (nothing without one) with
    // the contact's "username" and "userid", in a navigation controller, presented.
    void showInterViewController();
    static constexpr const char* kInterviewFormName = "JobChatInterViewController";
    static constexpr const char* kInterviewNotification = "send_message_interview";
    // Screens the chat opens by class name but does not own: their library registers a maker.
    using ScreenMaker = std::function<std::shared_ptr<IMBaseViewController>()>;
    static void registerScreenClass(const std::string& name, ScreenMaker make);
    static std::shared_ptr<IMBaseViewController> makeScreenNamed(const std::string& name);
    // The customer card, which the right button opens with a new card for the partner in the
    // given display style; set at start-up by the customers' owner (nothing opens without it).
    using CustomerCardMaker = std::function<std::shared_ptr<ui::ViewController>(
        std::shared_ptr<IMDataBaseCustomerModelObject> record, unsigned style)>;
    static CustomerCardMaker& customerCardMaker();
    void sendInterviewMessage(const fd::Value& userInfo);
    void addInterTipMsg(const IMDBMsgLogObject* row);
    void getDataSourseWityTypeAndModel(int32_t type, const std::shared_ptr<IMChatResumeModel>& model);
    void initRightBtn();
    void clickRightButton() override;
    void setRightBarHidden(bool hidden);
    void initRightButtonWithImage(const std::string& title, const std::string& image);
    void rightBtnClickOn();
    void changeRightButtonClickState(bool enabled);
    void pushFastReplyMsgList();
    // The function panel's first item: the user's own posts in a list presented over the
    // conversation, titled as the item.
    void sendUserMsg(ui::Button& button);
    // The own-post list's answer: the chosen post goes out as a card with its discount, then an
    // open footprint is answered.
    void userMessageListControllerModelDiscount(IMUserMessageListController&,
                                                const std::shared_ptr<IMUserNoteModel>& post,
                                                const std::optional<std::string>& discount) override;
    void userMessageListControllerModelDiscount(int64_t postid, const std::optional<std::string>& discount);
    void initChatInputSource();
    std::shared_ptr<ui::BarButtonItem> rightBtnItem;
    bool isRightBtnEnable = false;
    std::shared_ptr<IMChatResumeModel> chatModel;
    int32_t modelType = 0;
    // Opens a link of a card (tests watch it through fd's opened-URL recorder).
    static void openCardLink(const std::string& url);

    // ---- IMMsgProxyDelegate
    void imMsgProxyDelegateGetMsgSendTmpResp(const IMMsgSendTmpResp& resp, int32_t msgSeq) override;
    void senMsgTimeOut(IMMsgProxy& proxy, const IMDBMsgLogObject& row) override;
    void senMsg(IMMsgProxy& proxy, const IMDBMsgLogObject& row) override;
    void imMsgProxyDelegateGetMsgOnlineNewResp(const IMCMsgGetOnlineNewResp* resp) override;
    // A resent voice whose upload failed again.
    void uploadFileFail(const std::shared_ptr<ChatUploadItem>& item, const HttpError& error) override;

    // ---- tables
    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    bool textFieldShouldReturn(ui::TextField&) override;

    // ---- cells
    void msgContentClickModel(IMChatViewCell&, const std::shared_ptr<IMUIMessageModel>&) override;
    void resendMsgModel(IMChatViewCell&, const std::shared_ptr<IMUIMessageModel>& message) override {
        resendMessage(message);
    }

private:
    std::shared_ptr<IMChatViewController> self();
    void buildTitleView();
    void buildTipLabel();
    void buildTable();
    void buildNewMsgButton();
    void restoreInputMode();
    void reloadAndScroll(bool animated);
    // Sends a stored text row under a new number; marks it failed until the reply.
    void sendRow(const IMDBMsgLogObject& row, int32_t seq, int32_t msgType);
    // The row a message is sent as, under its own id.
    static IMDBMsgLogObject rowOf(const IMUIMessageModel& message);
    std::shared_ptr<IMUIMessageModel> shownMessage(const std::string& msgid) const;
    void setShownSendStatus(const std::string& msgid, int64_t status);
    void applyProgress(const Progress& progress);
    void sendHistoryRequest(uint32_t start, const std::vector<std::string>& keys);
    void storeServerHistory(const IMCMsgGetOnlineNewResp& resp);

    std::map<int32_t, IMDBMsgLogObject> sendMsgQueue_;
    int32_t sendCount_ = 0;
    std::shared_ptr<IMDBTFastReplyProxy> fastRepProxy_;
    // The user's file the history pages are read from, opened once for the screen (again when
    // another user is logged in).
    std::shared_ptr<IMPrivateDatabaseManageObject> historyDb();
    std::shared_ptr<IMPrivateDatabaseManageObject> historyDb_;
    std::vector<fd::ObserverToken> observers_;
    fd::ObserverToken keyboardToken_;
    bool invalid_ = false;
    bool keyboardOnAppear_ = false;  // a remembered text mode waits for the field to be on screen
};
