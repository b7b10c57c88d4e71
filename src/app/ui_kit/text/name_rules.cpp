/*
 * Checks user-written names and descriptions, locally and through the server's filter. The local
 * checks return the code of the first test that fails, and the blocked-word lookup, where they
 * include it, comes last. CheckFilterCharacter records text and callback in the single Pending
 * slot and sends the text through Request; CheckFilterTextCallBack turns the answer into the
 * status and text that the callback gets. The slot's number ties an answer to its check.
 */
#include "app/ui_kit/text/name_rules.h"

#include <array>

#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/unicode.h"
#include "scripting/host/shield_words.h"

namespace qv::NameRuleUtils {
namespace {

constexpr int32_t kPasses = 0;
constexpr int32_t kEmptyName = 80003;
constexpr int32_t kNameSpace = 110232;
constexpr int32_t kNameCharacter = 110233;
constexpr int32_t kNameWord = 110245;
constexpr int32_t kDescriptionWord = 110250;
constexpr int32_t kDescriptionSpace = 110251;
constexpr int32_t kDescriptionCharacter = 110252;
constexpr int32_t kWordHandedBack = 110398;
constexpr int32_t kHandled = 1;
constexpr int32_t kNotChecked = -1;

/// True for an illegal name: one that holds a character that names may not.
bool IsLegalName(std::string_view value) {
    // Searching bytes is enough: each sought character is ASCII and cannot occur inside a
    // multi-byte UTF-8 sequence. The full-width "？" therefore passes.
    return value.find_first_of("?/<>*.:\\|\"") != std::string_view::npos;
}

bool HasOuterSpace(std::string_view value) {
    // Just the ASCII space counts; a tab or a full-width space passes. The empty test guards
    // front() and back().
    return !value.empty() && (value.front() == ' ' || value.back() == ' ');
}

/// The kind's name, as the log shows it; a value that names no kind shows as its number.
std::string NameOf(FilterType type) {
    static constexpr std::array<const char*, 18> kNames = {
        "Signature",     "Invitation",   "InvitationComment", "GameComment",    "NickName", "DIYText",  "GameRootChat",
        "DIYProduction", "MaterialName", "MaterialDes",       "MapName",        "MapDes",   "ShopName", "ShopDes",
        "IMText",        "SaveMap",      "Putaway",           "MaterialComment"};
    // The names stand in enum order from 1, so MapName, 11, reads index 10, while 19 comes out as
    // "19". A new kind needs its name at the matching place.
    const auto value = static_cast<int32_t>(type);
    return value >= 1 && value <= static_cast<int32_t>(kNames.size()) ? kNames[value - 1] : std::to_string(value);
}

std::optional<std::string> BlockedWord(std::string_view value) {
    return StudioPbc::Instance().IsShieldCharacter(value);
}

/// The check under way. A new one replaces it, and the answers of replaced checks are dropped by their number.
struct PendingCheck {
    // Grows with each check, even one answered at once, so that a late answer to an earlier check
    // no longer fits.
    uint64_t number = 0;
    std::string PreCheckedText;
    FilterCallback CheckedTextCallBack;
};

PendingCheck& Pending() {
    static PendingCheck pending;
    return pending;
}

void PostToAuditService(const std::string& text, FilterType type,
                        std::function<void(int32_t, std::optional<FilterData>)> done) {
    TextAudit::Instance().GetFilterText(
        text, static_cast<int32_t>(type),
        [done = std::move(done)](const TextFilter& answer) { done(answer.code, answer.data); });
}

FilterRequest& Request() {
    static FilterRequest request = PostToAuditService;
    return request;
}

}  // namespace

CodeUnitRegex& regExpServer1() {
    // Inside a class "|" is a plain character, so the bars are matched too, not read as
    // alternation.
    static CodeUnitRegex pattern(
        "[。|？|！|，|、|；|：|“|”|‘|’|（|）|《|》|〈|〉|【|】|『|』|「|」|﹃|﹄|〔|〕|…|—|～|﹏|￥]");
    return pattern;
}

CodeUnitRegex& regExpServer2() {
    // The look-ahead limits the match to printable ASCII without the space, and the class then
    // drops letters and digits: "!" matches, "a" and "。" do not.
    static CodeUnitRegex pattern(R"(((?=[\x21-\x7e]+)[^A-Za-z0-9]))");
    return pattern;
}

CodeUnitRegex& regExpServer3() {
    static CodeUnitRegex pattern(R"(((?=[\x21-\x27-\x30-\x7e]+)[^A-Za-z0-9]))");
    return pattern;
}

CodeUnitRegex& regExpLocal() {
    static CodeUnitRegex pattern(R"([ \[ \] \^ \-_*×――^$%~!＠@＃#$…&%￥—+=<>|《》!！??？:：•`·、。，；,.;/'")"
                                 R"({}‘’“”-])");
    return pattern;
}

std::optional<std::string>& m_EditorEnv() {
    static std::optional<std::string> value;
    return value;
}

bool EditorEnv() {
    return m_EditorEnv().has_value();
}

// The order decides which tip shows: "a? " gives 110233 for the character, not 110232 for the
// space.
int32_t CheckName(std::string_view value) {
    if (value.empty()) return kEmptyName;
    if (IsLegalName(value)) return kNameCharacter;
    if (HasOuterSpace(value)) return kNameSpace;
    if (BlockedWord(value)) return kNameWord;
    return kPasses;
}

int32_t CheckName(std::string_view value, std::optional<std::string>& shieldCha, bool isCanHaveLegal) {
    // Reset first, so an early return does not leave the word of a former call behind.
    shieldCha.reset();
    if (value.empty()) return kEmptyName;
    if (!isCanHaveLegal && IsLegalName(value)) return kNameCharacter;
    if (HasOuterSpace(value)) return kNameSpace;
    shieldCha = BlockedWord(value);
    // Gives 110398 rather than the 110245 of the other overload, because its tip takes the word
    // handed back in `shieldCha`.
    return shieldCha ? kWordHandedBack : kPasses;
}

int32_t CheckNameSymbol(std::string_view value, bool isCanHaveLegal) {
    if (value.empty()) return kEmptyName;
    if (!isCanHaveLegal && IsLegalName(value)) return kNameCharacter;
    if (HasOuterSpace(value)) return kNameSpace;
    return kPasses;
}

int32_t CheckStoreDerName(std::string_view value) {
    // There is no empty test here, so an empty value is not answered with 80003.
    if (IsLegalName(value)) return kNameCharacter;
    if (HasOuterSpace(value)) return kNameSpace;
    if (BlockedWord(value)) return kNameWord;
    return kPasses;
}

int32_t CheckResDesStrNew(std::string_view value, bool isCanHaveIlleaglName) {
    // An empty description passes, since both tests are false for it.
    if (!isCanHaveIlleaglName && IsLegalName(value)) return kDescriptionCharacter;
    if (HasOuterSpace(value)) return kDescriptionSpace;
    return kPasses;
}

int32_t CheckResDesStr(std::string_view value, bool isCanHaveIlleaglName) {
    // Relies on 0 meaning a pass: any other code counts as true here and is returned before the
    // word lookup.
    if (const int32_t code = CheckResDesStrNew(value, isCanHaveIlleaglName)) return code;
    return BlockedWord(value) ? kDescriptionWord : kPasses;
}

int32_t CheckResDesStr(std::string_view value, std::optional<std::string>& shieldCha, bool isCanHaveIlleaglName) {
    shieldCha.reset();
    if (const int32_t code = CheckResDesStrNew(value, isCanHaveIlleaglName)) return code;
    shieldCha = BlockedWord(value);
    return shieldCha ? kWordHandedBack : kPasses;
}

std::string GetCompleteTips(int32_t value, std::string_view shieldCharacter) {
    if (value == kWordHandedBack) return LanguageUtils::GetLanguage(value, shieldCharacter);
    return LanguageUtils::GetLanguage(value);
}

bool GetIsSplite(int32_t value) {
    return value == kWordHandedBack;
}

void CheckFilterCharacter(const std::string& text, FilterCallback call, bool isCheckNullStr, FilterType type) {
    PendingCheck& pending = Pending();
    pending.number += 1;
    pending.CheckedTextCallBack = nullptr;
    pending.PreCheckedText = text;
    LogService::Log("editorEnv: {0} content:{1} isCheckNullStr: {2} type: {3}", EditorEnv() ? "True" : "False", text,
                    isCheckNullStr ? "True" : "False", NameOf(type));
    if (EditorEnv()) {
        if (call) call(kNotChecked, text);
        return;
    }
    if (text.empty()) {
        // The web client sends nothing for an empty text, so nothing would ever answer: say at once that it went
        // unchecked, whatever `isCheckNullStr` asks.
        if (!isCheckNullStr) LogService::Log("checkstr is Null and dont`t check");
        if (call) call(kNotChecked, text);
        return;
    }
    // Stored before the request goes out, in case the answer arrives during the call.
    pending.CheckedTextCallBack = std::move(call);
    const uint64_t number = pending.number;
    // The number is captured by value: if checks 4 and 5 are sent in turn, the answer to 4 finds 5
    // in the slot and is dropped.
    Request()(text, type, [number](int32_t code, std::optional<FilterData> data) {
        if (Pending().number != number) {
            LogService::Log("The filter's answer to a replaced check is dropped");
            return;
        }
        CheckFilterTextCallBack(code, data);
    });
}

void CheckFilterTextCallBack(int32_t code, const std::optional<FilterData>& data) {
    // A failed answer ends here, and the waiting callback is not called.
    if (code != kHandled || !data) {
        LogService::Log("消息返回失败！");
        return;
    }
    const PendingCheck& pending = Pending();
    LogService::Log("stats{0}length{1}msg{2}replaceText{3}", data->status, data->labels.size(), data->msg,
                    data->replaceText.value_or(""));
    std::string finalText;
    // Status 1 hands back the labels joined by commas, so "a", "" and "b" give "a,,b", and no
    // labels give an empty text. With any other status the text goes back as it was sent.
    if (data->status == 1) {
        for (size_t i = 0; i < data->labels.size(); ++i) {
            LogService::Log("content:{0}", data->labels[i]);
            // By position, so that an empty label still takes its place in the list.
            if (i > 0) finalText += ',';
            finalText += data->labels[i];
        }
        if (data->labels.empty()) LogService::LogError("没有返回屏蔽词");
    } else {
        finalText = pending.PreCheckedText;
    }
    LogService::Log("[CheckFilterTextCallBack] stats:{0}finalText:{1}", data->status, finalText);
    // A copy, for the callback may start the next check.
    if (FilterCallback call = pending.CheckedTextCallBack) call(data->status, finalText);
}

void SetFilterRequest(FilterRequest request) {
    // An empty function restores the default, so that Request() still holds something callable.
    Request() = request ? std::move(request) : FilterRequest(PostToAuditService);
}

}  // namespace qv::NameRuleUtils
