/*
 * Pins the exact bytes that the record codec writes and accepts. Typed records go through
 * GetPacket and GetStruct; Recode takes a type name and bytes instead, so that malformed or
 * unusual input can be tried on a type found in the schema at run time. Expected bytes are spaced
 * hex, in which a tag is the field number times eight plus the wire type. The tests go from the
 * schema itself to what is written or left out, the defaults on reading, refused values and input,
 * nesting, and a round trip of random bytes.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <random>

#include "net/protocol/dynamic_record.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/activity.h"
#include "net/protocol/records/forum.h"
#include "net/protocol/records/game_data.h"
#include "net/protocol/records/game_goods.h"
#include "net/protocol/records/game_service.h"
#include "net/protocol/records/global_sync.h"
#include "net/protocol/records/login.h"
#include "net/protocol/records/map.h"
#include "net/protocol/records/map_service.h"
#include "net/protocol/records/match.h"
#include "net/protocol/records/notification.h"
#include "net/protocol/records/outfit.h"
#include "net/protocol/records/outfit_service.h"
#include "net/protocol/records/resource.h"
#include "net/protocol/records/resource_catalogue.h"
#include "net/protocol/records/resource_detail.h"
#include "net/protocol/records/resource_file.h"
#include "net/protocol/records/resource_publishing.h"
#include "net/protocol/records/resource_transfer.h"
#include "net/protocol/records/review.h"
#include "net/protocol/records/room_connection.h"
#include "net/protocol/records/room_links.h"
#include "net/protocol/records/shop.h"
#include "net/protocol/records/store.h"
#include "net/protocol/records/team.h"
#include "net/protocol/records/team_room.h"
#include "net/protocol/records/team_server.h"
#include "net/protocol/records/team_version.h"
#include "net/protocol/records/user_data.h"

namespace qv::proto {
namespace {

using ProtoTool::GetPacket;
using ProtoTool::GetStruct;

// Takes two digits and one separator for each byte, hence the step of three: "0A 01" is read at 0
// and 3 and gives 10 and 1. An empty string gives no bytes. A doubled space would shift all the
// digits after it.
Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    for (size_t at = 0; at < hex.size(); at += 3) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)));
    }
    return bytes;
}

// Has to stay the inverse of FromHex, with uppercase digits, one space between bytes and none at
// the end: the tests compare these strings as they are and feed them back through Recode.
std::string ToHex(const Bytes& bytes) {
    return fmt::format("{:02X}", fmt::join(bytes, " "));
}

// Text instead of raw bytes, so that a failed comparison shows which tag or value differs.
template <class T>
std::string Hex(const T& record) {
    return ToHex(GetPacket(record));
}

/// Decodes and encodes again, which shows what was understood.
std::string Recode(std::string_view typeName, std::string_view hex) {
    // The name has to be in the schema, as the pointer found is followed unchecked. Refused input
    // leaves by the DecodeError of the next line, before anything is encoded.
    const DynamicRecord record(*FindRecordType(typeName));
    Decode(record.Type(), record.Data(), FromHex(hex));
    return ToHex(Encode(record.Type(), record.Data()));
}

TEST(Schema, IsCompleteAndEveryTypeResolves) {
    size_t fields = 0;
    for (const RecordType* type : AllRecordTypes()) {
        fields += type->fields.size();
        for (const Field& field : type->fields) {
            // Compares two booleans, so it holds both ways: a record field has to be linked to its
            // type, and a field of another kind must carry no such link. The next line does the
            // same for enums.
            EXPECT_EQ(field.recordType != nullptr, field.kind == FieldKind::Record) << type->name << "." << field.name;
            EXPECT_EQ(field.enumType != nullptr, field.kind == FieldKind::Enum) << type->name << "." << field.name;
        }
    }
    // Totals over the whole schema: a type or field that is added or dropped changes them, and an
    // intended change has to update the numbers here.
    EXPECT_EQ(AllRecordTypes().size(), 693u);
    EXPECT_EQ(fields, 2860u);
    // With the message ids and the result codes, which no field uses.
    EXPECT_EQ(AllEnumTypes().size(), 70u);
    EXPECT_EQ(FindEnumType("MSGID")->members.size(), 157u);
    EXPECT_EQ(FindEnumType("RESP")->members.size(), 119u);
    // A nested record type is found under the name of its outer type, a dot and its own name.
    EXPECT_NE(FindRecordType("M2P_Resp_HeatBeat.KickAccInfo"), nullptr);
}

// Several rules meet here: a required field is written even at zero, some optional ones as soon as
// they are set, and one with a default only when it differs from that. A list writes each element
// whatever its value, and nothing when it is empty.
TEST(Codec, LeavesOutDefaultsAndWritesWhatIsRequiredOrSet) {
    EXPECT_EQ(Hex(SCEnterRoom{.code = ResponseCode::success, .uid = 5}), "08 00 10 05");
    EXPECT_EQ(Hex(SuitItem{}), "");
    EXPECT_EQ(Hex(SuitItem{.BodyMassType = 2}), "40 02");
    // An absent value of this field reads as 1, so the zero has to be written to arrive as zero.
    // 0x40 is field 8 as a varint.
    EXPECT_EQ(Hex(SuitItem{.BodyMassType = 0}), "40 00");
    // A record that is set but has nothing in it still counts as present: the tag of field 1, then
    // the length 0.
    EXPECT_EQ(Hex(SuitItem{.BodyData = BodyPartData{}}), "0A 00");
    EXPECT_EQ(Hex(MapAllInfo{}), "");
    // Tags from field 16 on need two bytes: 22 times 8 is 176, which as a varint is B0 01. The
    // value 0 is written because the default is another member, ErrorSchema.
    EXPECT_EQ(Hex(MapAllInfo{.screen = ScreenSchema::Horizontal}), "B0 01 00");
    // The code is 5105. Its low seven bits, 113, with the continuation bit give F1, and the
    // remaining 39 gives 27.
    EXPECT_EQ(Hex(Resp_ActivityGoods_Buy{.Code = ActivityGoodsCode::BuyRepeatErr}), "08 F1 27");
    EXPECT_EQ(Hex(Req_ActivityGoods_IsOwner{.Account = ""}), "0A 00 10 00");
    EXPECT_EQ(Hex(TeamWorkKeepRequest{}), "10 00");
    EXPECT_EQ(Hex(MapRegionInfo{.thumbFileData = Bytes{}}), "2A 00");
    EXPECT_EQ(Hex(MulString{.args = {"", "a"}}), "0A 00 0A 01 61");
    EXPECT_EQ(Hex(C2M_GetUnReadNotifyCount{.oType = {OperateTypeEnum::OTE_All, OperateTypeEnum::OTE_Buy}}),
              "18 00 18 01");
    // A negative enum value is widened to 64 bits first, so -1 takes ten bytes: nine of FF hold 63
    // bits and the last, 01, holds the top one.
    EXPECT_EQ(Hex(M2C_DelNotify{.errCode = NotifySystemErrorCode::NSEC_Error}), "08 FF FF FF FF FF FF FF FF FF 01");
    // This field is zigzag coded, unlike the enum above: -1 becomes 1 and takes one byte instead
    // of ten.
    EXPECT_EQ(Hex(Team_Resp_SttCurrent{.versionId = -1}), "08 00 18 01");
}

// What peers read from the login, room, match, map, game and co-edit messages, field by field.
TEST(Codec, WritesTheServicesMessagesAsTheirPeersReadThem) {
    EXPECT_EQ(Hex(C2L_ReqLogin{.ClientType = LoginClientType::LCT_Platform}), "");
    EXPECT_EQ(Hex(C2L_ReqLogin{.ClientType = LoginClientType::LCT_Editor}), "58 02");
    EXPECT_EQ(Hex(C2L_ReqRegister{.GenderType = EnumGenderType::ET_Gender_Male}), "");
    EXPECT_EQ(Hex(C2L_ReqRegister{.GenderType = EnumGenderType::ET_Gender_Female}), "68 02");
    EXPECT_EQ(Hex(C2P_ReqHeartBeat{.Account = "a", .Token = "b"}), "0A 01 61 12 01 62");

    EXPECT_EQ(Hex(CSPing{}), "");
    EXPECT_EQ(Hex(CSLeaveRoom{.isChangeScene = false}), "");
    EXPECT_EQ(Hex(SCEnterRoom{.code = ResponseCode::success, .loadEntityOver = true, .loadMapOver = true}),
              "08 00 18 01 20 01");
    EXPECT_EQ(Hex(C2P_ReqServerFlowData{.code = 0}), "");
    EXPECT_EQ(Hex(P2M_PlayerLeaveRoom{.Account = "a", .PlayTime = 0, .PublicParam = PlatPublicParam{}}),
              "1A 01 61 32 00");

    EXPECT_EQ(Hex(Match2C_RespMatch{.batMode = EnumBattleMode::EBM_Network, .origin = JoinOrigin::Unknown}), "");
    EXPECT_EQ(Hex(Match2C_RespMatch{.origin = JoinOrigin::EngineTrace}), "E0 01 04");
    EXPECT_EQ(Hex(C2Match_ReqChangeScene{.curMapId = 0, .dstRoomId = 0}), "");

    // The same enum has different defaults in different records: here PC is left out and DT_ERROR
    // is written, while Team_Req_ItemUpdate leaves DT_ERROR out. The default belongs to the field,
    // not to the enum.
    EXPECT_EQ(Hex(C2S_GetOneMyMap{.account = "", .deviceType = DeviceType::PC}), "0A 00");
    EXPECT_EQ(Hex(C2S_GetOneMyMap{.deviceType = DeviceType::All}), "20 00");
    EXPECT_EQ(Hex(C2S_GetOneMyMap{.deviceType = DeviceType::DT_ERROR}), "20 FF FF FF FF FF FF FF FF FF 01");
    EXPECT_EQ(Hex(C2S_GetOtherMap{}), "18 00");
    EXPECT_EQ(Hex(C2S_GetOtherCollectGame{}), "18 00");
    EXPECT_EQ(Hex(C2M_ReqOtherPlayGameData{}), "18 00");
    EXPECT_EQ(Hex(F2PC_CloseMap{}), "08 00 10 00 18 00");
    EXPECT_EQ(Hex(C2F_Req_GmSearchAllGame{}), "");
    EXPECT_EQ(Hex(C2F_Req_GmSearchAllGame{.nums = 0}), "38 00");
    // Two fields of the same name under different rules: an empty token is written in this request
    // and left out in the next.
    EXPECT_EQ(Hex(C2S_Req_ArchiveMap{.token = ""}), "12 00");
    EXPECT_EQ(Hex(C2S_Req_GetMaxRecNumber{.token = ""}), "");

    EXPECT_EQ(Hex(C2S_GetMyGameList{.account = "", .token = ""}), "0A 00 12 00");
    EXPECT_EQ(Hex(C2S_CreateGameFromMap{}), "");
    // Lists of numbers go out unpacked, with a tag before each element, though packed ones are
    // understood on reading.
    EXPECT_EQ(Hex(C2S_CreateGameFromMap{.regionId = {1, 2, 3}}), "20 01 20 02 20 03");
    EXPECT_EQ(Hex(S2C_AppendMapToGame{.ret = ErrorCode::Ok}), "");

    EXPECT_EQ(Hex(TWR2C_EnterTWRoom{.code = ResponseCode::success}), "08 00");
    EXPECT_EQ(Hex(TWR2C_TerrainOperation{}), "08 00 15 00 00 00 00 1D 00 00 00 00 25 00 00 00 00");
    // Skips the 17 bytes written for the empty record above, three characters each with the space.
    // What is left is field 7 with 0.5, whose bits 3F000000 go out lowest byte first.
    EXPECT_EQ(Hex(TWR2C_TerrainOperation{.brushOpacity = 0.5F}).substr(51), "3D 00 00 00 3F");
    EXPECT_EQ(Hex(C2TWR_LeaveTWRoom{}), "");
    EXPECT_EQ(Hex(TWR2C_KickPlayer{}), "");
    EXPECT_EQ(Hex(C2TWR_EnterTWRoom{.mapId = 0}), "");
    EXPECT_EQ(Hex(TWR2C_SelectionEntityStateList{.uid = "a"}), "0A 01 61");

    EXPECT_EQ(Hex(S2C_CommonResponse{.result = 0}), "");
    EXPECT_EQ(Hex(R2Teamwork_UpdateJoinRoomState{.canJoin = false}), "");
    EXPECT_EQ(Hex(R2Teamwork_UpdateJoinRoomState{.canJoin = true}), "08 01");
    // The top bit of a 64-bit id lands in the tenth varint byte, after nine groups of seven bits.
    // Reading it back shows that no narrower type cuts it on the way.
    const Teamwork2R_OpenMultiEditRoom far{.RoomId = uint64_t{1} << 63};
    EXPECT_EQ(Hex(far), "08 80 80 80 80 80 80 80 80 80 01");
    EXPECT_EQ(GetStruct<Teamwork2R_OpenMultiEditRoom>(GetPacket(far)).RoomId, far.RoomId);
}

// The file and store service and the outfit messages: what their peers read from the defaults and labels.
TEST(Codec, WritesTheStoreAndOutfitMessagesAsTheirPeersReadThem) {
    // -100 widened to 64 bits: its low seven bits are 28, which with the continuation bit is 9C,
    // and the eight FF and the final 01 carry the sign.
    constexpr const char* kMinus100 = "9C FF FF FF FF FF FF FF FF 01";
    EXPECT_EQ(Hex(FileBaseInfo{.checkState = CheckResState::CRS_ERROR}), "");
    // Zero is a member of its own here, and the default is CRS_ERROR. Were the zero left out,
    // CRS_FAIL would arrive as CRS_ERROR.
    EXPECT_EQ(Hex(FileBaseInfo{.checkState = CheckResState::CRS_FAIL}), "B0 01 00");
    EXPECT_EQ(GetStruct<FileBaseInfo>({}).checkState, CheckResState::CRS_ERROR);
    EXPECT_EQ(GetStruct<ResourceInfo>({}).checkState, CheckResState::CRS_ERROR);
    EXPECT_EQ(Hex(F2C_Resp_CreateResource{.errCode = FileErrorCode::OtherError}), fmt::format("08 {}", kMinus100));
    EXPECT_EQ(Hex(C2F_Req_GetIconInfo{}), "");
    EXPECT_EQ(Hex(C2F_Req_GetIconInfo{.gtype = C2F_Req_GetIconInfo::EGetType::Logo}), "20 02");
    // An absent kind reads as Cover and not as zero, which is no member and is refused in
    // RefusesBadInput.
    EXPECT_EQ(GetStruct<C2F_Req_GetIconInfo>({}).gtype, C2F_Req_GetIconInfo::EGetType::Cover);

    // Page sizes: the default is not written, and an absent one reads as the default.
    EXPECT_EQ(Hex(C2F_Req_GetAllList{.nums = 6}), "");
    EXPECT_EQ(Hex(C2F_Req_GetAllList{.nums = 30}), "20 1E");
    EXPECT_EQ(GetStruct<C2F_Req_GetAllList>({}).nums, 6);
    EXPECT_EQ(GetStruct<C2F_Req_PlayerSelfFile>({}).pageNums, 30);
    EXPECT_EQ(Hex(C2M_Req_SearchResource{}), "");
    EXPECT_EQ(Hex(C2M_Req_SearchResource{.pageNum = 0}), "40 00");
    EXPECT_EQ(Hex(C2M_Req_SearchResource{.pageNum = 30}), "40 1E");

    // Required numbers are written at their zero; optional ones with a zero default are not.
    EXPECT_EQ(Hex(C2F_Req_GetPageNum{.pageType = PageType::List}), "08 00");
    EXPECT_EQ(Hex(F2C_Resp_GetPageNum{}), "08 00 10 00");
    EXPECT_EQ(Hex(C2F_Req_ResourceDetailInfoByResId{.resId = 0}), "18 00");
    EXPECT_EQ(Hex(C2F_Req_DelMainPage{}), "18 00");
    EXPECT_EQ(Hex(C2F_Req_ChangeMainPage{}), "18 00 20 00");
    EXPECT_EQ(Hex(C2F_Req_GetMyResId{}), "18 00 20 00");
    EXPECT_EQ(Hex(C2F_Req_DeleteRes{.resGuid = 0}), "");
    EXPECT_EQ(Hex(C2F_Req_ToSaleResource{.priceType = EnumCurrencyType::ET_Currency_None}), "18 00");
    EXPECT_EQ(Hex(C2F_Req_CollectStore{.collect = false}), "");
    EXPECT_EQ(Hex(C2F_GmUpdateResInfo{.state = FileStatus::ErrorStatus}), "");
    EXPECT_EQ(Hex(C2F_Req_GmSaleResource{.account = "a", .token = "b"}), "0A 01 61 12 01 62");
    EXPECT_EQ(Hex(C2F_Req_GetMyUnCheckRes{}), "");
    EXPECT_EQ(Hex(C2F_Req_GetMyUnCheckRes{.checkState = CheckResState::CRS_FAIL}), "40 00");
    EXPECT_EQ(Hex(C2F_Req_GetOtherResInfo{.OtherGuid = uint64_t{1} << 63}),
              "18 80 80 80 80 80 80 80 80 80 01 20 00 28 00");
    EXPECT_EQ(Hex(C2F_Req_CreateResource{.sourceType = ResEditSourceType::REST_PHONE}), "");
    EXPECT_EQ(Hex(C2F_Req_CheckFile{.checkMethod = 2, .caller = 0}), "28 02");
    EXPECT_EQ(Hex(C2F_Req_CheckFile{.checkMethod = 2, .caller = 1}), "28 02 30 01");
    EXPECT_EQ(GetStruct<F2C_Resp_CheckHaveOthers>({}).haveOthers, 0);
    EXPECT_FALSE(GetStruct<F2C_Resp_CheckHavStore>({}).have);

    // Outfits.
    EXPECT_EQ(Hex(PlayResourceInfo{.id = 0, .status = FileStatus::ErrorStatus}), "");
    EXPECT_EQ(GetStruct<SuitItem>({}).BodyMassType, 1);
    EXPECT_EQ(Hex(ArmAccessoryPart{.LeftArm = PlayResourceInfo{}, .RightArm = PlayResourceInfo{}}), "2A 00 32 00");
    EXPECT_EQ(Hex(PalmAccessoryPart{.LeftPalm = PlayResourceInfo{}, .RightPalm = PlayResourceInfo{}}), "3A 00 42 00");
    EXPECT_EQ(Hex(BodyMassPart{.Root = PlayResourceInfo{}}), "92 01 00");
    EXPECT_EQ(Hex(FootAccessoryPart{.LeftFoot = PlayResourceInfo{}}), "2A 00");
    // Field 1 is unknown to this record and field 5 is known. The unknown one is kept but written
    // after the known ones, so the two change places.
    EXPECT_EQ(Recode("ArmAccessoryPart", "0A 00 2A 00"), "2A 00 0A 00") << "field 1 is no arm";
    EXPECT_EQ(Hex(C2M_ReqUpdateBodyScaleParam{.ScaleType = EnumBodyScaleType::EBST_Scale}), "");
    EXPECT_EQ(Hex(C2M_ReqUpdateBodyScaleParam{.ScaleType = EnumBodyScaleType::EBST_Color}), "18 07");
    EXPECT_EQ(Hex(M2C_RespUpdateUserOutfits{.Result = -1}), "08 FF FF FF FF FF FF FF FF FF 01");
    // Unsigned, so no sign bits are added: the 32 bits fit in five bytes, 28 of them in the four
    // FF and the last four in 0F.
    EXPECT_EQ(Hex(M2C_RespUserItem{.Result = 0xFFFFFFFF}), "08 FF FF FF FF 0F");
}

// Team requests write their required fields and each identity field that was set, even empty; answers read absent
// fields as their defaults.
TEST(Codec, WritesTheTeamEditingMessagesAsTheTeamworkServiceReadsThem) {
    EXPECT_EQ(Hex(Team_Req_ItemCreate{.account = "a", .md5 = "b", .mapId = 1}), "0A 01 61 12 01 62 18 01");
    EXPECT_EQ(Hex(Team_Req_ItemGet{.account = "", .md5 = ""}), "0A 00 12 00 18 00");
    // Both enum values equal their defaults and are left out; what remains is field 3, required
    // and zero. In the next case All is 0 but not the default, so field 11, tag 0x58, appears.
    EXPECT_EQ(Hex(Team_Req_ItemUpdate{.state = MapStatus::ErrorStatus, .deviceType = DeviceType::DT_ERROR}), "18 00");
    EXPECT_EQ(Hex(Team_Req_ItemUpdate{.deviceType = DeviceType::All}), "18 00 58 00");
    EXPECT_EQ(GetStruct<Team_Resp_ItemStatus>(FromHex("08 00")).status, MapStatus::ErrorStatus);
    // With only a code in the answer, data stays unset and does not become a record of defaults.
    EXPECT_FALSE(GetStruct<Team_Resp_ItemOpen>(FromHex("08 00")).data);
    EXPECT_EQ(Hex(TeamWorkKeepRequest{.receiver = {"b"}}), "10 00 1A 01 62");
    EXPECT_EQ(Hex(Team_Resp_VerInfo{.uploaderName = ""}), "08 00 1A 00 28 00");
    EXPECT_EQ(Hex(Team_Resp_ColorInfo{.color = TeamColorCode::Green}), "");
    EXPECT_EQ(GetStruct<Team_Resp_ColorListData>({}).yourColor, TeamColorCode::Green);
    EXPECT_EQ(Hex(Team_Req_TestJoin{.privilege = 3}), "18 03 20 00 30 00");
    EXPECT_EQ(Hex(Team_Resp_UptimeAutoSave{.code = 0, .interval = 5}), "08 00 28 05");
}

// The sync records keep each default of their own: a new one is empty, and a zero that is no default is written.
TEST(Codec, WritesTheGlobalSyncRecordsByTheirOwnDefaults) {
    EXPECT_EQ(Hex(SyncCommonInfo{.msgType = GlobalSyncMsgType::SYNC_CreateRes}), "");
    EXPECT_EQ(GetStruct<SyncCommonInfo>({}).msgType, GlobalSyncMsgType::SYNC_CreateRes);
    EXPECT_EQ(Hex(SyncCommonInfo{.msgType = GlobalSyncMsgType::SYNC_RegionCreate}), "08 1B");
    EXPECT_EQ(Hex(SyncMapInfo{}), "");
    // Both values are 0 and both are written, as neither is the default of its field. 98 01 is
    // 152, the tag of field 19, and A8 01 is 168, that of field 21.
    EXPECT_EQ(Hex(SyncMapInfo{.screen = ScreenSchema::Horizontal, .deviceType = DeviceType::All}), "98 01 00 A8 01 00");
    EXPECT_EQ(Hex(SyncMapRecordInfo{.deviceType = 0}), "") << "a plain number here";
    EXPECT_EQ(Hex(SyncMapStateInfo{.state = MapStatus::ErrorStatus, .syncPlat = true}), "20 01");
    EXPECT_EQ(Hex(SyncResContain{.containList = {1, 2}}), "18 01 18 02");
}

// What the user data, forum, game data, shop and transfer services read, field by field.
TEST(Codec, WritesTheDataShopAndForumMessagesAsTheirServicesReadThem) {
    EXPECT_EQ(Hex(C2M_ReqUserData{}), "");
    EXPECT_EQ(Hex(M2C_RespSaveGameDatea{.Result = 83, .MapId = 0}), "08 53");
    EXPECT_EQ(Hex(UserBaseData{.Gm = -1}), "78 FF FF FF FF FF FF FF FF FF 01");
    EXPECT_EQ(Hex(C2M_GetMyNotifyInfo{.nType = NotifyTypeEnum::NTE_All, .oType = OperateTypeEnum::OTE_All}), "");
    EXPECT_EQ(Hex(Req_ActivityGoods_Info{.GameId = 0, .GoodsId = 0}), "10 00");

    EXPECT_EQ(Hex(MapAllInfo{.regionType = MapRegionType::MRT_China}), "");
    EXPECT_EQ(Hex(Game{.syncOpt = SyncGameOpt::SGO_Update}), "D8 01 01");
    EXPECT_EQ(Hex(Game{.mapIds = {1, 2}}), "40 01 40 02");

    EXPECT_EQ(Hex(SubCommInfo{}), "08 00 10 00");
    EXPECT_EQ(Hex(SubCommInfo{.subType = SubCommType::REPLY_REPLY}), "08 00 10 00 18 01");
    EXPECT_EQ(Hex(CommentInfo{.writerName = "", .content = "", .subInfoNum = 0}), "08 00 10 00 1A 00 22 00");
    EXPECT_EQ(Hex(C2S_GetSubComment{}), "18 00");
    EXPECT_EQ(Hex(S2C_LikeMap{.mapGuid = 4, .like = false}), "10 04");
    EXPECT_EQ(Hex(S2C_LikeMap{.ret = ForumErrorCode::Error}), "08 FF FF FF FF FF FF FF FF FF 01");

    EXPECT_EQ(Hex(D2C_Resp_SetGameData{.errCode = GameDataErrorCode::GDE_Ok}), "");
    // GDT_Pc is written when it is set and nothing is written when it is not, so a reader can tell
    // the two apart.
    EXPECT_EQ(Hex(C2D_Req_SetGameData{.gameGuid = 7, .gameData = "v", .gameDataType = GameDataType::GDT_Pc}),
              "10 07 1A 01 76 28 01");
    EXPECT_EQ(Hex(C2D_Req_SetGameData{.gameGuid = 7, .gameData = "v"}), "10 07 1A 01 76");
    EXPECT_EQ(Hex(C2D_Req_GetDataRank{.gameGuid = 1, .strKey = "k"}), "28 01 32 01 6B");
    EXPECT_EQ(Hex(C2D_Req_SetTeleportData{.accountId = {"a", "b", "c"}}), "0A 01 61 0A 01 62 0A 01 63");
    EXPECT_EQ(Hex(P2R_GetGameDataRank{}), "08 00");

    EXPECT_EQ(Hex(C2S_SearchGameGoods{.nums = 8}), "");
    // An absent count reads as 8, so a 0 has to be written to arrive as 0.
    EXPECT_EQ(Hex(C2S_SearchGameGoods{.nums = 0}), "38 00");
    EXPECT_EQ(Hex(C2S_BuyGameGoods{.nums = 1}), "20 01");
    EXPECT_EQ(Hex(C2S_BuyGameGoods{.nums = 1, .gameDataType = GameDataType::GDT_Pc}), "20 01 38 01");
    // List elements are not compared with a default, so even ET_Currency_None, which is 0, is
    // written.
    EXPECT_EQ(Hex(C2G_GetUserMoney{.currencyType = {EnumCurrencyType::ET_Currency_None}}), "18 00");
    EXPECT_EQ(Hex(C2S_CreateGameGoods{.thumbFile = Bytes{}}), "2A 00");
    EXPECT_EQ(Hex(GoodsInfo{.state = FileStatus::ErrorStatus, .typeID = ProductInfoType::PIT_None}), "");

    EXPECT_EQ(Hex(C2M_ReqShopItemByPop{}), "");
    EXPECT_EQ(Hex(C2M_ReqShopItemByPop{.ReqFilterType = EnumReqFilterType::ET_ReqFilter_Collect}), "18 02");
    EXPECT_EQ(Hex(C2F_Req_DownLoadRes{.account = "", .token = "", .goodsInfo = SCBuyGoodsInfo{}}), "0A 00 12 00 1A 00");
    EXPECT_EQ(Hex(F2C_Resp_DownLoadRes{.coinType = 0}), "08 00 10 00");
    EXPECT_EQ(Hex(F2C_Resp_BuyAllResource{}), "08 00");
    EXPECT_EQ(Hex(S2C_CartList{.allCount = 0}), "");
    EXPECT_EQ(Hex(C2M_ReqShopItemPopDataById{.ItemIdList = {5, 6, 7}}), "18 05 18 06 18 07");
    EXPECT_EQ(Hex(C2S_TrialList{.sortType = CreateAndBuySortType::Default}), "");

    EXPECT_EQ(Hex(C2S_Req_TransferRes{.accountId = "a", .token = "t"}), "0A 01 61 12 01 74");
    EXPECT_EQ(Hex(C2S_Req_TransferRes{.resList = {"x", "y"}}), "1A 01 78 1A 01 79");
    EXPECT_EQ(Hex(S2C_Resp_TransferRes{.result = 0}), "");
}

// An enum variable can hold a number that the enum does not name. Encoding refuses it, as reading
// does: KickType 6 is rejected here, and as the bytes 20 06 in RefusesBadInput.
TEST(Codec, RefusesToWriteAValueThatIsNoMember) {
    EXPECT_THROW(GetPacket(MapAllInfo{.reconnect = MapReconnect{0}}), EncodeError);
    EXPECT_THROW(GetPacket(Game{.reconnectStatus = MapReconnect{3}}), EncodeError);
    EXPECT_THROW(GetPacket(MapAllInfo{.regionType = MapRegionType{0}}), EncodeError);
    EXPECT_THROW(GetPacket(S2C_GetAllComment{.ret = ForumErrorCode{-19}}), EncodeError);
    EXPECT_THROW(GetPacket(C2M_ReqShopItemByPop{.ReqFilterType = EnumReqFilterType{0}}), EncodeError);
    EXPECT_THROW(GetPacket(SCKickPlayer{.kickType = KickType{6}}), EncodeError);
    EXPECT_THROW(GetPacket(C2L_ReqLogin{.ClientType = LoginClientType{0}}), EncodeError);
    // The check reaches into lists too, element by element.
    EXPECT_THROW(GetPacket(C2M_GetUnReadNotifyCount{.oType = {OperateTypeEnum{99}}}), EncodeError);
    EXPECT_THROW(GetPacket(C2L_ReqRegister{.GenderType = EnumGenderType{0}}), EncodeError);
    EXPECT_THROW(GetPacket(Match2C_RespMatch{.batMode = EnumBattleMode{0}}), EncodeError);
}

TEST(Codec, AbsentFieldsKeepTheirDefaults) {
    const MapAllInfo map = GetStruct<MapAllInfo>({});
    // Filling the record with zeros would not do: MapReconnect{0} is no member, and the encoder
    // refuses it.
    EXPECT_EQ(map.reconnect, MapReconnect::MR_Close);
    EXPECT_EQ(map.deviceType, DeviceType::DT_ERROR);
    EXPECT_EQ(map.screen, ScreenSchema::ErrorSchema);
    EXPECT_EQ(map.regionType, MapRegionType::MRT_China);
    EXPECT_EQ(GetStruct<Game>({}).gameScreenSchema, ScreenSchema::ErrorSchema);
    EXPECT_FALSE(GetStruct<Resp_ActivityGoods_IsOwner>({}).OwnState);
    EXPECT_FALSE(GetStruct<S2C_ReceiptInfo>({}).rInfo);
    EXPECT_EQ(GetStruct<D2C_Resp_GetGameData_New>({}).errCode, GameDataErrorCode::GDE_Ok);
    // This record has no field 2, so its tag and value are kept together as raw bytes.
    EXPECT_EQ(GetStruct<D2C_Resp_SetGameData>(FromHex("10 05")).unknownFields, "\x10\x05");
    EXPECT_EQ(GetStruct<C2S_SearchGameGoods>({}).nums, 8);
    EXPECT_EQ(GetStruct<C2M_ReqShopItemByPop>({}).ReqFilterType, EnumReqFilterType::ET_ReqFilter_Sales);
    EXPECT_EQ(GetStruct<S2C_Resp_TransferRes>({}).result, 0u);
    EXPECT_EQ(GetStruct<Resp_ActivityGoods_Buy>({}).Code, ActivityGoodsCode::Ok);
    EXPECT_EQ(GetStruct<M2P_Resp_HeatBeat>({}).code, M2P_Resp_HeatBeat::RespType::Common);
    EXPECT_FALSE(GetStruct<TeamWorkKeepRequest>({}).Data);
    EXPECT_EQ(GetStruct<SCEnterRoom>(FromHex("10 05")).uid, 5);
    EXPECT_EQ(GetStruct<C2P_ReqHeartBeat>(FromHex("0A 01 61 12 01 62")).ClientType, LoginClientType::LCT_Platform);
    EXPECT_EQ(GetStruct<C2L_ReqLogin>({}).ClientType, LoginClientType::LCT_Platform);
    EXPECT_EQ(GetStruct<S2C_GetMapDetailInfo>({}).ret, ErrorCode::Ok);
    EXPECT_EQ(GetStruct<S2C_Resp_ArchiveMap>({}).errCode, ErrorCode::Ok);
    EXPECT_EQ(GetStruct<S2C_SetGameMasterMap>({}).ret, ErrorCode::Ok);
    EXPECT_EQ(GetStruct<C2F_Req_GmSearchAllGame>({}).nums, 30);
}

// Each case sends a form that the encoder would not write itself, and names the form it writes
// after reading. When records merge, two copies of field 7, one holding field 2 and the other
// field 9, become a single one of six bytes.
TEST(Codec, ReadsEveryFormThatAPeerMaySend) {
    const struct {
        const char *what, *type, *sent, *understood;
    } cases[] = {
        {"last value wins", "SCLeaveRoom", "08 01 08 02", "08 02"},
        {"bytes concatenate", "TransferMsg", "12 01 61 12 01 62", "12 02 61 62"},
        {"records merge", "CSEnterRoom", "3A 03 12 01 61 3A 03 4A 01 62", "3A 06 12 01 61 4A 01 62"},
        {"packed and unpacked mix", "SyncResContain", "18 01 1A 02 02 03 18 04", "18 01 18 02 18 03 18 04"},
        {"unknown fields go last", "SCLeaveRoom", "78 07 7D 01 02 03 04 08 01", "08 01 78 07 7D 01 02 03 04"},
        {"an unknown group", "SCLeaveRoom", "7B 08 09 7C 08 01", "08 01 7B 08 09 7C"},
        {"signed fixed32", "SyncOpenRec", "0D FF FF FF FF", "08 FF FF FF FF FF FF FF FF FF 01"},
        {"unsigned fixed32", "CSEnterRoom", "0D FF FF FF FF", "08 FF FF FF FF 0F"},
        {"fixed64 that fits", "SCLeaveRoom", "09 07 00 00 00 00 00 00 00", "08 07"},
        {"a double for a float", "TWR2C_TerrainOperation", "11 00 00 00 00 00 00 F0 3F",
         "08 00 15 00 00 80 3F 1D 00 00 00 00 25 00 00 00 00"},
    };
    // The two fixed32 cases send the same four FF. Read as signed they are -1 and take ten bytes
    // as a varint; read as unsigned they are 4294967295 and take five.
    for (const auto& [what, type, sent, understood] : cases) {
        EXPECT_EQ(Recode(type, sent), understood) << what;
    }
}

// A batch of the room server to uid 3: message 7 twice with the bytes 01 02, then message 8 without a body.
TEST(Codec, ReadsTheRoomServersBatchWithoutBeingToldItsType) {
    const P2C_TransferMsg2 batch = ProtoTool::GetStruct(FromHex("08 03 12 08 08 07 12 02 01 02 18 02 12 02 08 08"));
    EXPECT_EQ(batch.Uid, 3);
    ASSERT_EQ(batch.transMsg.size(), 2u);
    EXPECT_EQ(batch.transMsg[0].MsgId, 7);
    EXPECT_EQ(batch.transMsg[0].Msg, (Bytes{1, 2}));
    EXPECT_EQ(batch.transMsg[0].Count, 2);
    EXPECT_EQ(batch.transMsg[1].MsgId, 8);
    EXPECT_FALSE(batch.transMsg[1].Msg);
    EXPECT_EQ(ProtoTool::GetStruct(Bytes{}).Uid, 0);
    // The inner record claims five bytes, but only two follow.
    EXPECT_THROW(ProtoTool::GetStruct(FromHex("12 05 08 07")), DecodeError);
}

TEST(Codec, RefusesBadInput) {
    // The fixed64 value is 2^31, one more than a signed 32-bit number holds, and the double is
    // 2^1023, beyond a float. The huge length is 2^64 - 1, which would wrap round if it were added
    // to a position before the comparison with the end. In the case of the inner record the two
    // missing bytes do exist, but outside it, so the inner end has to be the limit.
    const struct {
        const char *what, *type, *sent;
    } cases[] = {
        {"no member", "SCKickPlayer", "20 06"},
        {"no member of a login answer", "L2C_RespCheckVerifyCode", "10 02"},
        {"no entry code 14", "SCEnterRoom", "08 0E"},
        {"no resource kind 11", "FileBaseInfo", "38 0B"},
        {"no icon kind 0", "C2F_Req_GetIconInfo", "20 00"},
        {"no member, packed", "C2M_GetUnReadNotifyCount", "1A 02 01 63"},
        {"no member of the map forum", "S2C_LikeMap", "08 FB FF FF FF FF FF FF FF FF 01"},
        {"reconnect 0", "MapAllInfo", "B8 01 00"},
        {"bool of 2", "CSLeaveRoom", "08 02"},
        {"varint for a string", "SCKickPlayer", "08 00"},
        {"packed single number", "SCLeaveRoom", "0A 01 01"},
        {"varint for a float", "TWR2C_TerrainOperation", "10 01"},
        {"fixed64 too large", "SCLeaveRoom", "09 00 00 00 80 00 00 00 00"},
        {"double too large", "TWR2C_TerrainOperation", "11 00 00 00 00 00 00 E0 7F"},
        {"field 0", "CSPing", "00 00"},
        {"cut varint", "SCLeaveRoom", "08 80"},
        {"huge length", "SCKickPlayer", "0A FF FF FF FF FF FF FF FF FF 01"},
        {"length past the inner record", "CSEnterRoom", "3A 02 12 02 10 10"},
        {"open group", "CSPing", "7B 08 01"},
        {"stray group end", "CSPing", "7C"},
    };
    for (const auto& [what, type, sent] : cases) {
        // Only a DecodeError passes. If a bad value were let through and refused on encoding
        // instead, the case would fail.
        EXPECT_THROW(Recode(type, sent), DecodeError) << what;
    }
}

TEST(Codec, BoundsNesting) {
    ActivityGoodsInfo goods;
    ActivityGoodsInfo* innermost = &goods;
    // The outermost record is the first level, so counting from 1 builds a chain of exactly
    // kMaxDepth records, the deepest that may be read.
    for (int depth = 1; depth < kMaxDepth; ++depth) {
        // Each list gets a single child and is not grown again, so the pointer to that child stays
        // valid while the chain goes on.
        innermost = &innermost->ChildSuit.emplace_back();
    }
    EXPECT_NO_THROW(GetStruct<ActivityGoodsInfo>(GetPacket(goods)));
    // One level past the limit. The encoder still has to write it, since GetPacket runs inside the
    // expectation and only a DecodeError counts.
    innermost->ChildSuit.emplace_back();
    EXPECT_THROW(GetStruct<ActivityGoodsInfo>(GetPacket(goods)), DecodeError);
    // 0x7B opens a group of field 15, so a million of them nest a million deep. Unknown fields
    // need a bound as well, or a recursive reader could use up its stack.
    EXPECT_THROW(GetStruct<CSPing>(Bytes(1'000'000, 0x7B)), DecodeError);
}

TEST(Codec, WhateverDecodesCanBeEncodedAgain) {
    // The fixed seed makes each run try the same bytes, so a failure can be repeated. A record
    // type added to the schema shifts the noise for those after it.
    std::mt19937 random(1);
    for (const RecordType* type : AllRecordTypes()) {
        for (int round = 0; round < 10; ++round) {
            // Zero to seven bytes, each below 48. As tags they reach fields 0 to 5 with every wire
            // type, and as varints they end at once, having no continuation bit.
            Bytes noise(random() % 8);
            std::ranges::generate(noise, [&] { return static_cast<uint8_t>(random() % 48); });
            // New for each round, so that nothing from an earlier decode, finished or refused, can
            // show in this one.
            const DynamicRecord record(*type);
            try {
                Decode(*type, record.Data(), noise);
            } catch (const DecodeError&) {
                continue;
            }
            // Outside the try block, so an EncodeError fails the test: what the decoder lets
            // through, the encoder has to accept.
            const std::string encoded = ToHex(Encode(*type, record.Data()));
            // Compared with the first encoding and not with the noise, which may repeat a field or
            // spell out a default: 08 01 08 02 can come back as 08 02. One pass has to reach a
            // form that a second leaves unchanged.
            EXPECT_EQ(Recode(type->name, encoded), encoded) << type->name << ": " << ToHex(noise);
        }
    }
}

}  // namespace
}  // namespace qv::proto
