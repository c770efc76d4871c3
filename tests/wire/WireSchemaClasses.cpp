/*
 * Ties the text rows that describe the protocol's messages to the generated classes that implement
 * them. Each entry of the class table pairs a message name with a pointer to one instantiation of
 * the probe template. A caller can pick an entry by name, pass it wire bytes and get back a
 * WireProbe showing what the class did with them, without naming the C++ type. The rows are
 * constant, the table is built on first use, and a probe keeps nothing between calls. Rows and
 * table list the same names in the same order, so a new message needs an entry in both.
 */
#include "WireSchema.h"
#include "wire/file.pb.h"
#include "wire/im_base.pb.h"
#include "wire/msg.pb.h"
#include "wire/statis.pb.h"
#include "wire/user.pb.h"
#include "wire/vip.pb.h"
#include "wire/web.pb.h"
#include "wire/WireRead.h"
namespace {

// Every message: its name, then each field as number, ':' (optional) or '*' (repeated), and type.
constexpr std::string_view kMessageRows = R"(CProtocolClientReq 1:string 2:string 3:string 4:uint64 5:uint32 6:uint32 7:bytes 10:string
CProtocolServerResp 1:string 2:string 3:string 4:uint32 5:uint32 6:EConstPackTypes 7:bytes 8:bytes 9:bytes
CWebRemindContent 1:uint64 2:uint64 3:uint64 4:uint32 5:string 6:string
CWebRemindResp
CWebRecommendPostContent 1:uint64 2:uint64 3:string 4:EConstWebRecommendPostTypes
CWebRecommendPostResp
CFileSendContent 1:uint32 2:uint64 3:uint64 4:uint64 5:bytes 6:string 7:string 8:uint32 9:uint32
CFileSendResp
CStatisQueryReq 1:string 2:uint64
CStatisQueryResp 1:uint32 2:uint32 3:uint32 4:uint32 5:uint32 6:uint32 7:uint32 8:uint32
CStatisTessQueryReq 1:uint32 2:uint32
CStatisTessQueryResp 1:string
CInvitedInfoValue 1:uint64 2:uint32
CStatisInvitedListReq 1:uint64 2:uint32
CStatisInvitedListResp 1*CInvitedInfoValue
CStatisInviteDataReq
CStatisInviteDataResp 1:string 2:uint32
CStatisRechangeSumReq
CStatisRechangeSumResp 1:uint32
CMsgPBContent 1:uint64 2:uint64 3:uint64 4:uint64 5:string 6:uint32 7:uint32 8:uint32 9:bytes 10:string 11:string 12:string
CMsgSendResp 1:bytes 2:bytes 3:uint32
CMsgSendTmpResp 1:bytes 2:bytes 3:uint32
CMsgAckContent 1:uint64 2:uint64 3:uint64 4:uint32
CMsgAckResp
CMsgAckTmpResp
CMsgGetOfflineMsgReq 1:uint64 2:uint64 3:uint32 4:uint32
COfflineMsgData 1:uint32 2:bytes
CMsgGetOfflineMsgResp 1*COfflineMsgData 2:uint64 3:uint64
CMsgGetOfflineMsgCountReq 1:uint32
CMsgGetOfflineMsgCountResp 1:uint32
CMsgOfflineMsgCountNotifyReq 1:uint32 2:uint32
CMsgCommonReq 1:uint64 2:uint64 3:uint64 4:uint32 5:bytes
CMsgCommonResp
CMsgGetOnlineMsgReq 1:uint64 2:uint32 3:uint64 4:uint64
COnlineMsgData 1:uint64 2:uint32 3:bytes
CMsgGetOnlineMsgResp 1*COnlineMsgData 2:uint64 3:uint64
CMsgGetOnlineMsgCountReq 1:uint64 2:uint32
CMsgGetOnlineMsgCountResp 1:uint32
CPushMsgPBContent 1:uint32 2:uint32 3:uint32 4:uint32 5:uint32 6:uint64 7:string
CSmsNotifyReq 1:uint64 2:uint64 3:string 4:uint64 5:uint64
CSmsNotifyResp
CMsgSmsSendReq 1:uint64 2:string
CMsgSmsSendResp
CMsgSmsReq 1:string 2:string 3:string 4:int32 5*string
CMsgSmsResp
CSysFakeMsgReq 1*uint64 2:string 3:uint32 4:string 5:uint64
CSysFakeMsgResp
CMsgOfflineSmsReq 1:string 2:string 3:int32 4*string
CMsgOfflineSmsResp
CMsgGetOnlineNewReq 1:uint64 2:uint32 3:uint32 4*string
COnlineMsgDataNew 1:uint64 2:string 3:uint32 4:uint64
CMsgGetOnlineNewResp 1*COnlineMsgDataNew
CUserLoginReq 1:string 2:string 3:string 4:string 5:string 6:uint32 7:bytes 8:bytes 9:uint32 10:bytes 11:string 12:string
CUserLoginResp 1:uint64 2:string 3:bytes 4:bytes 5:bytes 6:string
CInfoValue 1:uint32 2:string 3:string
CUserQueryResults 1:uint64 2*CInfoValue 3:uint32
CUserQueryReq 1*uint64 2*uint32 3:uint32 4*string 5*uint32
CUserQueryResp 1*CUserQueryResults
CUserSetInfoReq 1*CInfoValue
CUserSetInfoResp
CUserNotifyReq 1:uint64 2*CInfoValue
CUserKickoutNotifyReq 1:uint32 2:uint32
CUserGetVcodeReq
CUserGetVcodeResp 1:bytes 2:bytes
CUserGetTimeStampReq 1*EConstTimeStampType
CTimeStampInfoValue 1:EConstTimeStampType 2:uint32
CUserGetTimeStampResp 1*CTimeStampInfoValue
CUserGetSessionReq
CUserGetSessionResp 1:bytes
CUserSelfChangeNotifyReq 1:uint32 2*CInfoValue
CUserKickOtherTerminalReq 1:uint32
CUserKickOtherTerminalResp
CUserQuickConnectReq 1:uint32 2:bytes 3:bytes
CUserQuickConnectResp
CUserPassportLoginReq 1:string 2:string
CUserPassportLoginResp 1:uint64 2:bytes 3:string
CUserHttpRequestReq 1:string 2:HttpRequestMethod 3:bytes 4*string 5:string 6:string
CUserHttpRequestResp 1:string
CUserData 1:string 2:UserDataIdType 3:uint64
CUserAddDataReq 1:UserDataSubType 2:CUserData
CUserAddDataResp
CUserQueryDataReq 1:UserDataIdType 2*uint64 3:UserDataSubType
CUserQueryDataResp 1*CUserData
CUserModifyDataReq 1:UserDataSubType 2:CUserData
CUserModifyDataResp
CUserDelDataReq 1:UserDataIdType 2:UserDataSubType 3*uint64
CUserDelDataResp
CGetInfoAbstractReq 1:uint64
CGetInfoAbstractResp 1:string
CUserPostInfoReq 1:uint32 2:uint32 3:uint32 4:string 5:uint64 6:uint32 7:string 8:string 9:string 10:string 11:uint32 12:string 13:string 14:uint32 15:string 16:string 17:string 18:string 19:string 20:string 21:string 22:string 23:string
CUserPostInfoResp
CGetBrokerParamReq
CBrokerParam 1:uint64 2:EConstUserBrokerType 3:uint32 4:uint32 5:uint32 6:string 7:uint32 8:uint32 9:bool 10:uint32
CGetBrokerParamResp 1*CBrokerParam
CSetBrokerParamReq 1:uint32 2:uint32 3:uint32 4:uint32 5:uint32 6:uint32 7:string 8:uint32 9:uint32 10:EConstUserBrokerType 11:bool
CSetBrokerParamResp
CGetUserStateReq
CGetUserStateResp 1:bool 2:bool 3:uint32 4:uint32 5:uint32 6:uint64
CRecordBrokerInfoReq 1:uint32
CRecordBrokerInfoResp
CRecordWltInfoReq
CRecordWltInfoResp
CGetPostCountReq 1*uint32
CGetPostCountResp 1:uint32
CReportCoordinateReq 1:double 2:double 3:double 4:double 5*uint32
CReportCoordinateResp
CUpdateWltInfoReq
CUpdateWltInfoResp
CPayREsultAckReq 1:string
CPayREsultAckResp
CCustomerPostInfoReq 1:uint64
CRecommendInfo 1:uint64 2:uint32 3:string
CCustomerPostInfoResp 1*CRecommendInfo
CUserLastContactsReq 1:uint32 2:uint32
CContactInfo 1:uint64 2:uint32 3:string 4:string 5:uint64 6:uint64 7:uint64 8:string
CUserLastContactsResp 1*CContactInfo
CGetVipInfoReq
CCateInfo 1:uint32 2:string
CVipInfo 1:uint32 2:string 3*CCateInfo 4*int32 5:EConstWLTType 6:EConstWLTFatherType
CGetVipInfoResp 1*CVipInfo 2:string
CGetPostListReq 1*uint32 2:uint32 3:uint32 4*uint32
CPostInfo 1:uint64 2:string 3:uint32 4:uint32 5:string 6:uint32 7:uint32 8:uint32 9:uint32 10:uint32 11:uint32 12:uint32 13*string 14:string 15:string 16:string 17:string
CGetPostListResp 1*CPostInfo
CVipGetIssueInfoReq
CVipGetIssueInfoResp 1:uint32 2:uint32
CGetVipUserInfoReq 1:uint32
CGetVipUserInfoResp 1:string 2:string
CGetRecommendCountReq
CGetRecommendCountResp 1:uint32 2:uint32
CVipGetUnitParamReq 1:uint32
CUnitParameterRegex 1:string 2:string
CUnitParaControlValues 1:int32 2:string 3:string
CUnitParam 1:int32 2:int32 3:string 4:string 5:uint32 6:string 7:int32 8:string 9:string 10*CUnitParameterRegex 11*CUnitParaControlValues
CVipGetUnitParamResp 1*CUnitParam
CGetGetDisplocalReq 1:int32 2:EConstDisplocalGetType
CDispLocal 1:int32 2:string
CGetGetDisplocalResp 1*CDispLocal
CGetNearDicReq 1:double 2:double 3:double 4:int32
CDictInfo 1:int32 2:string
CGetNearDicResp 1*CDictInfo
CVipFangChanGetPostListReq 1:EConstGetFangChanPostListTypes 2*uint32 3:uint32 4:uint32 5:uint64 6:EConstWLTType
CRefreshCount 1:EConstWLTType 2:int32
CFangChanPostInfo 1:uint64 2:string 3:uint32 4:string 5:string 6:string 7:string 8:uint32 9:uint32 10:uint32 11:uint32 12:uint32 13:uint32 14:uint32 15:uint32 16:bool 17:bool 18:bool 19*string 20*CRefreshCount 21:string 22:string 23:string
CVipFangChanGetPostListResp 1*CFangChanPostInfo
CGetFangChanPostInfoReq 1*uint64 2:bool
CGetFangChanPostInfoResp 1*CFangChanPostInfo
COperatorFangChanPostReq 1:uint64 2:EConstWLTType 3:EConstFangChanPostOpType 4:uint32 5:uint32 6:string 7:string
COperatorFangChanPostResp 1:string 2:uint32 3:uint32
CGetFangChanPostTypeCountReq 1:EConstWLTType 2:uint32 3:uint32
CGetFangChanPostTypeCountResp 1:uint32
CGetAccountBalanceReq 1*EConstAccountBalanceType
CGetAccountBalanceResp 1:double
CGetSubordinateParamValueReq 1:int32 2:string 3:uint32 4:uint32 5:string
CGetSubordinateParamValueResp 1*CUnitParam
CGetPushRemainCountReq 1:EConstWLTType 2:uint32 3:uint32
CGetPushRemainCountResp 1:uint32 2:uint32
CGetCpcEntryReq 1:int64
CCpcCityInfo 1:int32 2:string 3:uint32
CGetCpcEntryResp 1:int64 2:int64 3:int32 4:int32 5:int32 6:int32 7:int32 8:int32 9*CCpcCityInfo 10:int32
CGetCpcEntryByCityReq 1:int64 2*CCpcCityInfo
CGetCpcEntryByCityResp 1:int64 2:int64 3:int32 4:int32 5:int32 6:int32 7:int32 8:int32 9*CCpcCityInfo 10:int32
CSubmitToCpcReq 1:int64 2:int32 3:int32 4*CCpcCityInfo 5:string
CSubmitToCpcResp 1:string 2:int32 3:int32
CBeginCpcReq 1:int32 2:string
CBeginCpcResp 1:string 2:int32 3:int32
CStopCpcReq 1:int32 2:string
CStopCpcResp 1:string 2:int32 3:int32
CDeleteCpcReq 1:int32 2:int64 3:string
CDeleteCpcResp 1:string 2:int32 3:int32
CUpdateCpcBidReq 1:int32 2:int32
CUpdateCpcBidResp 1:string
CUpdateCpcBudgetReq 1:int32 2:int32
CUpdateCpcBudgetResp 1:string
CUpdateCpcCityReq 1:int32 2*CCpcCityInfo
CUpdateCpcCityResp 1:string
CUpdateCpcInfoReq 1:int32 2:int32 3:int32 4*CCpcCityInfo 5:string
CUpdateCpcInfoResp 1:string 2:int32 3:int32
CGetFreeRefreshCountReq 1:int64 2:bytes
CGetFreeRefreshCountResp 1:uint32 2:uint32
CGetCrmPostListReq 1:EConstWLTFatherType 2:uint32 3:uint32
CCrmPostInfo 1:string 2:string
CGetCrmPostListResp 1*CCrmPostInfo
CGetShortUrlReq 1:string
CGetShortUrlResp 1:string
CGetSecurityCodeReq 1:ESecurityCodeBizType
CGetSecurityCodeResp 1:int32 2:int32
)";

// Runs one generated class through parse, serialise, copy, merge and clear, and records the
// outcome of each. The message type appears only inside the body, so every instantiation has the
// same signature and fits the plain function pointer in WireClass. M needs the interface of a lite
// protobuf message: there unknown_fields() is a std::string, while the full runtime returns an
// UnknownFieldSet, which would not assign to WireProbe::unknown. The steps share one message, so
// those that read its contents must come before Clear.
template <class M>
WireProbe probe(std::string_view bytes) {
    // A fresh message for each call, so nothing parsed by an earlier call can show up in this
    // result.
    M message;
    WireProbe result;
    // The outcome is recorded but not acted on. When parseWire returns false, the steps below
    // still run and describe whatever the message holds at that point, so a test of broken input
    // can look at both. A test of valid input has to check complete before it draws conclusions
    // from the other members.
    result.complete = parseWire(message, bytes);
    // Generated code writes known fields in field-number order and then the unknown bytes, so this
    // need not equal the input even after a good parse. For CDispLocal (1:int32 2:string) the
    // input 12 02 61 62 08 05 comes back as 08 05 12 02 61 62. An overlong varint is shortened as
    // well: 08 85 00 also means field 1 = 5 and comes back as 08 05. Only input that already has
    // this form can be compared byte for byte.
    result.reserialized = message.SerializeAsString();
    // Takes a copy of the raw bytes, which is needed because Clear below empties the message's own
    // string. The CProtocolClientReq row goes from 7 to 10, so with a class that matches it the
    // input 40 01 (tag 8 * 8 + 0 = 0x40, value 1) ends up here and is also written again in
    // reserialized. If a number from the row shows up here, the class lacks that field, the input
    // used another wire type, or a proto2 enum does not define the value.
    result.unknown = message.unknown_fields();
    // Made while message is still filled. Copy construction takes over present fields, nested
    // messages and unknown bytes, so copied is expected to equal reserialized for the same input;
    // a difference points at the copy and not at the parser.
    M copy(message);
    result.copied = copy.SerializeAsString();
    // Starts empty instead of reusing copy, so that the result shows two merges and nothing else.
    // Merging into copy would count the parsed content three times: a repeated field with two
    // elements would come out with six.
    M merged;
    // Merging into an empty message acts like a copy, so any doubling seen in mergedTwice comes
    // from the second call.
    merged.MergeFrom(message);
    // The second merge separates the two kinds of field. Repeated fields and unknown bytes are
    // appended, singular scalars and strings are overwritten with the same value, and singular
    // nested messages are merged field by field. CUserQueryReq with 7 and 8 in field 1 ends up
    // with 7, 8, 7, 8, while its single field 3 keeps one value. CUserAddDataReq still has one
    // CUserData in field 2, but CUserQueryDataResp, where CUserData is repeated, gets twice as
    // many.
    merged.MergeFrom(message);
    // Elements of one repeated field are written together, so in the CUserQueryReq example 7, 8,
    // 7, 8 all come before field 2 starts. In general this is not the parsed bytes written twice
    // in a row, which would begin again with field 1 after the last field.
    result.mergedTwice = merged.SerializeAsString();
    // Has to stay after the copy and both merges, which read message; moved up, it would leave
    // copied and mergedTwice describing an empty message. Clear drops the unknown bytes along with
    // the fields.
    message.Clear();
    // A message with nothing present serialises to zero bytes, so anything found here is a field
    // or an unknown byte that survived Clear.
    result.cleared = message.SerializeAsString();
    // The full protobuf name, with the package in front if the .proto file declares one. It does
    // not depend on the contents, so reading it after Clear makes no difference. It comes from the
    // class itself, which makes it the check on the hand-written names in classes().
    result.typeName = message.GetTypeName();
    // The default instance is one object shared by the whole program and is only read here.
    // Getters return a field's default without the field being present, so even an enum whose
    // default is not zero adds no bytes.
    result.defaultBytes = M::default_instance().SerializeAsString();
    // WireProbe owns its strings, so the result outlives the messages above, which are destroyed
    // on return. The strings hold binary data that may contain zero bytes: compare them as
    // std::string or through wirebytes::toHex, not as C strings.
    return result;
}

}  // namespace

// Returns the table that links a message name to the probe for its class. The name and the
// template argument of an entry are written separately, and the compiler does not compare them. A
// swapped pair can go unnoticed in the bytes: CMsgAckResp and CMsgAckTmpResp both have no fields,
// and CMsgSendResp and CMsgSendTmpResp have the same three, so only typeName tells them apart. A
// class left out here is not reached by code that loops over the table.
const std::vector<WireClass>& WireSchema::classes() {
    // Built on the first call and kept until the program ends; if several threads arrive at once,
    // C++ lets one build it while the others wait. Taking the address of probe<...> is what makes
    // the compiler generate that function, so an entry fails to build if its class is not declared
    // in the included headers or lacks a method that probe uses.
    static const std::vector<WireClass> all = {
        {"CProtocolClientReq", &probe<CProtocolClientReq>},
        {"CProtocolServerResp", &probe<CProtocolServerResp>},
        {"CWebRemindContent", &probe<CWebRemindContent>},
        {"CWebRemindResp", &probe<CWebRemindResp>},
        {"CWebRecommendPostContent", &probe<CWebRecommendPostContent>},
        {"CWebRecommendPostResp", &probe<CWebRecommendPostResp>},
        {"CFileSendContent", &probe<CFileSendContent>},
        {"CFileSendResp", &probe<CFileSendResp>},
        {"CStatisQueryReq", &probe<CStatisQueryReq>},
        {"CStatisQueryResp", &probe<CStatisQueryResp>},
        {"CStatisTessQueryReq", &probe<CStatisTessQueryReq>},
        {"CStatisTessQueryResp", &probe<CStatisTessQueryResp>},
        {"CInvitedInfoValue", &probe<CInvitedInfoValue>},
        {"CStatisInvitedListReq", &probe<CStatisInvitedListReq>},
        {"CStatisInvitedListResp", &probe<CStatisInvitedListResp>},
        {"CStatisInviteDataReq", &probe<CStatisInviteDataReq>},
        {"CStatisInviteDataResp", &probe<CStatisInviteDataResp>},
        {"CStatisRechangeSumReq", &probe<CStatisRechangeSumReq>},
        {"CStatisRechangeSumResp", &probe<CStatisRechangeSumResp>},
        {"CMsgPBContent", &probe<CMsgPBContent>},
        {"CMsgSendResp", &probe<CMsgSendResp>},
        {"CMsgSendTmpResp", &probe<CMsgSendTmpResp>},
        {"CMsgAckContent", &probe<CMsgAckContent>},
        {"CMsgAckResp", &probe<CMsgAckResp>},
        {"CMsgAckTmpResp", &probe<CMsgAckTmpResp>},
        {"CMsgGetOfflineMsgReq", &probe<CMsgGetOfflineMsgReq>},
        {"COfflineMsgData", &probe<COfflineMsgData>},
        {"CMsgGetOfflineMsgResp", &probe<CMsgGetOfflineMsgResp>},
        {"CMsgGetOfflineMsgCountReq", &probe<CMsgGetOfflineMsgCountReq>},
        {"CMsgGetOfflineMsgCountResp", &probe<CMsgGetOfflineMsgCountResp>},
        {"CMsgOfflineMsgCountNotifyReq", &probe<CMsgOfflineMsgCountNotifyReq>},
        {"CMsgCommonReq", &probe<CMsgCommonReq>},
        {"CMsgCommonResp", &probe<CMsgCommonResp>},
        {"CMsgGetOnlineMsgReq", &probe<CMsgGetOnlineMsgReq>},
        {"COnlineMsgData", &probe<COnlineMsgData>},
        {"CMsgGetOnlineMsgResp", &probe<CMsgGetOnlineMsgResp>},
        {"CMsgGetOnlineMsgCountReq", &probe<CMsgGetOnlineMsgCountReq>},
        {"CMsgGetOnlineMsgCountResp", &probe<CMsgGetOnlineMsgCountResp>},
        {"CPushMsgPBContent", &probe<CPushMsgPBContent>},
        {"CSmsNotifyReq", &probe<CSmsNotifyReq>},
        {"CSmsNotifyResp", &probe<CSmsNotifyResp>},
        {"CMsgSmsSendReq", &probe<CMsgSmsSendReq>},
        {"CMsgSmsSendResp", &probe<CMsgSmsSendResp>},
        {"CMsgSmsReq", &probe<CMsgSmsReq>},
        {"CMsgSmsResp", &probe<CMsgSmsResp>},
        {"CSysFakeMsgReq", &probe<CSysFakeMsgReq>},
        {"CSysFakeMsgResp", &probe<CSysFakeMsgResp>},
        {"CMsgOfflineSmsReq", &probe<CMsgOfflineSmsReq>},
        {"CMsgOfflineSmsResp", &probe<CMsgOfflineSmsResp>},
        {"CMsgGetOnlineNewReq", &probe<CMsgGetOnlineNewReq>},
        {"COnlineMsgDataNew", &probe<COnlineMsgDataNew>},
        {"CMsgGetOnlineNewResp", &probe<CMsgGetOnlineNewResp>},
        {"CUserLoginReq", &probe<CUserLoginReq>},
        {"CUserLoginResp", &probe<CUserLoginResp>},
        {"CInfoValue", &probe<CInfoValue>},
        {"CUserQueryResults", &probe<CUserQueryResults>},
        {"CUserQueryReq", &probe<CUserQueryReq>},
        {"CUserQueryResp", &probe<CUserQueryResp>},
        {"CUserSetInfoReq", &probe<CUserSetInfoReq>},
        {"CUserSetInfoResp", &probe<CUserSetInfoResp>},
        {"CUserNotifyReq", &probe<CUserNotifyReq>},
        {"CUserKickoutNotifyReq", &probe<CUserKickoutNotifyReq>},
        {"CUserGetVcodeReq", &probe<CUserGetVcodeReq>},
        {"CUserGetVcodeResp", &probe<CUserGetVcodeResp>},
        {"CUserGetTimeStampReq", &probe<CUserGetTimeStampReq>},
        {"CTimeStampInfoValue", &probe<CTimeStampInfoValue>},
        {"CUserGetTimeStampResp", &probe<CUserGetTimeStampResp>},
        {"CUserGetSessionReq", &probe<CUserGetSessionReq>},
        {"CUserGetSessionResp", &probe<CUserGetSessionResp>},
        {"CUserSelfChangeNotifyReq", &probe<CUserSelfChangeNotifyReq>},
        {"CUserKickOtherTerminalReq", &probe<CUserKickOtherTerminalReq>},
        {"CUserKickOtherTerminalResp", &probe<CUserKickOtherTerminalResp>},
        {"CUserQuickConnectReq", &probe<CUserQuickConnectReq>},
        {"CUserQuickConnectResp", &probe<CUserQuickConnectResp>},
        {"CUserPassportLoginReq", &probe<CUserPassportLoginReq>},
        {"CUserPassportLoginResp", &probe<CUserPassportLoginResp>},
        {"CUserHttpRequestReq", &probe<CUserHttpRequestReq>},
        {"CUserHttpRequestResp", &probe<CUserHttpRequestResp>},
        {"CUserData", &probe<CUserData>},
        {"CUserAddDataReq", &probe<CUserAddDataReq>},
        {"CUserAddDataResp", &probe<CUserAddDataResp>},
        {"CUserQueryDataReq", &probe<CUserQueryDataReq>},
        {"CUserQueryDataResp", &probe<CUserQueryDataResp>},
        {"CUserModifyDataReq", &probe<CUserModifyDataReq>},
        {"CUserModifyDataResp", &probe<CUserModifyDataResp>},
        {"CUserDelDataReq", &probe<CUserDelDataReq>},
        {"CUserDelDataResp", &probe<CUserDelDataResp>},
        {"CGetInfoAbstractReq", &probe<CGetInfoAbstractReq>},
        {"CGetInfoAbstractResp", &probe<CGetInfoAbstractResp>},
        {"CUserPostInfoReq", &probe<CUserPostInfoReq>},
        {"CUserPostInfoResp", &probe<CUserPostInfoResp>},
        {"CGetBrokerParamReq", &probe<CGetBrokerParamReq>},
        {"CBrokerParam", &probe<CBrokerParam>},
        {"CGetBrokerParamResp", &probe<CGetBrokerParamResp>},
        {"CSetBrokerParamReq", &probe<CSetBrokerParamReq>},
        {"CSetBrokerParamResp", &probe<CSetBrokerParamResp>},
        {"CGetUserStateReq", &probe<CGetUserStateReq>},
        {"CGetUserStateResp", &probe<CGetUserStateResp>},
        {"CRecordBrokerInfoReq", &probe<CRecordBrokerInfoReq>},
        {"CRecordBrokerInfoResp", &probe<CRecordBrokerInfoResp>},
        {"CRecordWltInfoReq", &probe<CRecordWltInfoReq>},
        {"CRecordWltInfoResp", &probe<CRecordWltInfoResp>},
        {"CGetPostCountReq", &probe<CGetPostCountReq>},
        {"CGetPostCountResp", &probe<CGetPostCountResp>},
        {"CReportCoordinateReq", &probe<CReportCoordinateReq>},
        {"CReportCoordinateResp", &probe<CReportCoordinateResp>},
        {"CUpdateWltInfoReq", &probe<CUpdateWltInfoReq>},
        {"CUpdateWltInfoResp", &probe<CUpdateWltInfoResp>},
        {"CPayREsultAckReq", &probe<CPayREsultAckReq>},
        {"CPayREsultAckResp", &probe<CPayREsultAckResp>},
        {"CCustomerPostInfoReq", &probe<CCustomerPostInfoReq>},
        {"CRecommendInfo", &probe<CRecommendInfo>},
        {"CCustomerPostInfoResp", &probe<CCustomerPostInfoResp>},
        {"CUserLastContactsReq", &probe<CUserLastContactsReq>},
        {"CContactInfo", &probe<CContactInfo>},
        {"CUserLastContactsResp", &probe<CUserLastContactsResp>},
        {"CGetVipInfoReq", &probe<CGetVipInfoReq>},
        {"CCateInfo", &probe<CCateInfo>},
        {"CVipInfo", &probe<CVipInfo>},
        {"CGetVipInfoResp", &probe<CGetVipInfoResp>},
        {"CGetPostListReq", &probe<CGetPostListReq>},
        {"CPostInfo", &probe<CPostInfo>},
        {"CGetPostListResp", &probe<CGetPostListResp>},
        {"CVipGetIssueInfoReq", &probe<CVipGetIssueInfoReq>},
        {"CVipGetIssueInfoResp", &probe<CVipGetIssueInfoResp>},
        {"CGetVipUserInfoReq", &probe<CGetVipUserInfoReq>},
        {"CGetVipUserInfoResp", &probe<CGetVipUserInfoResp>},
        {"CGetRecommendCountReq", &probe<CGetRecommendCountReq>},
        {"CGetRecommendCountResp", &probe<CGetRecommendCountResp>},
        {"CVipGetUnitParamReq", &probe<CVipGetUnitParamReq>},
        {"CUnitParameterRegex", &probe<CUnitParameterRegex>},
        {"CUnitParaControlValues", &probe<CUnitParaControlValues>},
        {"CUnitParam", &probe<CUnitParam>},
        {"CVipGetUnitParamResp", &probe<CVipGetUnitParamResp>},
        {"CGetGetDisplocalReq", &probe<CGetGetDisplocalReq>},
        {"CDispLocal", &probe<CDispLocal>},
        {"CGetGetDisplocalResp", &probe<CGetGetDisplocalResp>},
        {"CGetNearDicReq", &probe<CGetNearDicReq>},
        {"CDictInfo", &probe<CDictInfo>},
        {"CGetNearDicResp", &probe<CGetNearDicResp>},
        {"CVipFangChanGetPostListReq", &probe<CVipFangChanGetPostListReq>},
        {"CRefreshCount", &probe<CRefreshCount>},
        {"CFangChanPostInfo", &probe<CFangChanPostInfo>},
        {"CVipFangChanGetPostListResp", &probe<CVipFangChanGetPostListResp>},
        {"CGetFangChanPostInfoReq", &probe<CGetFangChanPostInfoReq>},
        {"CGetFangChanPostInfoResp", &probe<CGetFangChanPostInfoResp>},
        {"COperatorFangChanPostReq", &probe<COperatorFangChanPostReq>},
        {"COperatorFangChanPostResp", &probe<COperatorFangChanPostResp>},
        {"CGetFangChanPostTypeCountReq", &probe<CGetFangChanPostTypeCountReq>},
        {"CGetFangChanPostTypeCountResp", &probe<CGetFangChanPostTypeCountResp>},
        {"CGetAccountBalanceReq", &probe<CGetAccountBalanceReq>},
        {"CGetAccountBalanceResp", &probe<CGetAccountBalanceResp>},
        {"CGetSubordinateParamValueReq", &probe<CGetSubordinateParamValueReq>},
        {"CGetSubordinateParamValueResp", &probe<CGetSubordinateParamValueResp>},
        {"CGetPushRemainCountReq", &probe<CGetPushRemainCountReq>},
        {"CGetPushRemainCountResp", &probe<CGetPushRemainCountResp>},
        {"CGetCpcEntryReq", &probe<CGetCpcEntryReq>},
        {"CCpcCityInfo", &probe<CCpcCityInfo>},
        {"CGetCpcEntryResp", &probe<CGetCpcEntryResp>},
        {"CGetCpcEntryByCityReq", &probe<CGetCpcEntryByCityReq>},
        {"CGetCpcEntryByCityResp", &probe<CGetCpcEntryByCityResp>},
        {"CSubmitToCpcReq", &probe<CSubmitToCpcReq>},
        {"CSubmitToCpcResp", &probe<CSubmitToCpcResp>},
        {"CBeginCpcReq", &probe<CBeginCpcReq>},
        {"CBeginCpcResp", &probe<CBeginCpcResp>},
        {"CStopCpcReq", &probe<CStopCpcReq>},
        {"CStopCpcResp", &probe<CStopCpcResp>},
        {"CDeleteCpcReq", &probe<CDeleteCpcReq>},
        {"CDeleteCpcResp", &probe<CDeleteCpcResp>},
        {"CUpdateCpcBidReq", &probe<CUpdateCpcBidReq>},
        {"CUpdateCpcBidResp", &probe<CUpdateCpcBidResp>},
        {"CUpdateCpcBudgetReq", &probe<CUpdateCpcBudgetReq>},
        {"CUpdateCpcBudgetResp", &probe<CUpdateCpcBudgetResp>},
        {"CUpdateCpcCityReq", &probe<CUpdateCpcCityReq>},
        {"CUpdateCpcCityResp", &probe<CUpdateCpcCityResp>},
        {"CUpdateCpcInfoReq", &probe<CUpdateCpcInfoReq>},
        {"CUpdateCpcInfoResp", &probe<CUpdateCpcInfoResp>},
        {"CGetFreeRefreshCountReq", &probe<CGetFreeRefreshCountReq>},
        {"CGetFreeRefreshCountResp", &probe<CGetFreeRefreshCountResp>},
        {"CGetCrmPostListReq", &probe<CGetCrmPostListReq>},
        {"CCrmPostInfo", &probe<CCrmPostInfo>},
        {"CGetCrmPostListResp", &probe<CGetCrmPostListResp>},
        {"CGetShortUrlReq", &probe<CGetShortUrlReq>},
        {"CGetShortUrlResp", &probe<CGetShortUrlResp>},
        {"CGetSecurityCodeReq", &probe<CGetSecurityCodeReq>},
        {"CGetSecurityCodeResp", &probe<CGetSecurityCodeResp>},
    };
    // Callers share this one table and may keep the reference or pointers to its entries, because
    // the vector is not changed after it is built.
    return all;
}

// Gives the row text to whatever parses it. The text starts right at the first name and ends with
// a newline, so a split at newlines yields one empty last piece that is not a message. A line with
// just a name, such as CWebRemindResp, is a message without fields. Numbers rise within a row but
// may skip, as in CProtocolClientReq, where 10 follows 7, so a field's position is not its number.
std::string_view WireSchema::messageRows() {
    // The view points at a constant that lives as long as the program, so nothing is copied and
    // callers may keep it. The text does not mark whether a type that is not a scalar is an enum
    // or a message: in CUserAddDataReq, UserDataSubType is an enum, while CUserData has a row of
    // its own.
    return kMessageRows;
}
