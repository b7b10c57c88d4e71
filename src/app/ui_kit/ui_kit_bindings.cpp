#include "app/ui_kit/ui_kit_bindings.h"

#include <stdexcept>

#include "app/ui_kit/pickers/birthday.h"
#include "app/ui_kit/pickers/city.h"
#include "app/ui_kit/text/name_rules.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"

namespace qv {
namespace {

/// The answers of the picker made last. Asking before any exists is an error of the calling script.
template <class Picker>
auto Asking(std::string (*getter)(const typename Picker::Choice&), const char* what) {
    return [getter, what] {
        const auto choice = Picker::Singleton();
        if (!choice) throw std::runtime_error(std::string("there is no ") + what + " picker yet");
        return getter(*choice);
    };
}

void BindPickers(lua::Binder& binder) {
    using City::Birthday;
    using Region = City::City;
    binder.Table("Luvrak.Util", lua::Audience::Application)
        .Function("GetBirthday", Asking<Birthday>(&Birthday::getBirthday, "date"),
                  ": the year, month and day shown, joined by \"-\"")
        .Function("getBirthdayYear", Asking<Birthday>(&Birthday::getBirthdayYear, "date"))
        .Function("getBirthdayMonth", Asking<Birthday>(&Birthday::getBirthdayMonth, "date"))
        .Function("getBirthdayDay", Asking<Birthday>(&Birthday::getBirthdayDay, "date"))
        .Function("GetCity", Asking<Region>(&Region::getCity, "region"), ": the province and the city, joined by \"-\"")
        .Function("getProvinceName", Asking<Region>(&Region::getProvinceName, "region"))
        .Function("getCityName", Asking<Region>(&Region::getCityName, "region"));
}

/// A pattern property: read as a matcher, written as a pattern's text.
template <CodeUnitRegex& (*Pattern)()>
void BindPattern(lua::TableBinder& table, const char* name) {
    table.StaticProperty(
        name, [] { return Pattern(); }, [](const std::string& pattern) { Pattern() = CodeUnitRegex(pattern); });
}

void BindNameRules(lua::Binder& binder) {
    using namespace NameRuleUtils;
    using Out = std::optional<std::string>;
    binder.Class<CodeUnitRegex>("CodeUnitRegex", lua::Audience::Application)
        .Function(
            "New", [](const std::string& pattern) { return CodeUnitRegex(pattern); }, "pattern")
        .Method("IsMatch", [](const CodeUnitRegex& regex, const std::string& text) { return regex.IsMatch(text); })
        .Method("Replace", [](const CodeUnitRegex& regex, const std::string& text,
                              const std::string& with) { return regex.Replace(text, with); })
        .Property("Pattern", [](const CodeUnitRegex& regex) { return regex.Pattern(); });
    binder.Class<FilterData>("FilterData", lua::Audience::Application)
        .Function("New", [] { return FilterData{}; })
        .Field("status", &FilterData::status)
        .Field("msg", &FilterData::msg)
        .Field("labels", &FilterData::labels)
        .Field("replaceText", &FilterData::replaceText);
    const auto named = [](auto check) {
        return [check](const std::string& value, const Out&, bool flag) {
            Out word;
            const int32_t code = check(value, word, flag);
            return std::tuple(code, word);
        };
    };
    const auto checkName = named([](const std::string& v, Out& w, bool f) { return CheckName(v, w, f); });
    const auto checkDescription = named([](const std::string& v, Out& w, bool f) { return CheckResDesStr(v, w, f); });
    auto rules = binder.Table("NameRuleUtils", lua::Audience::Application);
    // Lua picks a form by the count and the types of the arguments; an out value comes back as a second result.
    rules.Function("CheckName", [](const std::string& value) { return CheckName(value); })
        .Function("CheckName",
                  [checkName](const std::string& value, const Out& out) { return checkName(value, out, false); })
        .Function("CheckName", checkName)
        .Function("CheckNameSymbol", [](const std::string& value) { return CheckNameSymbol(value, false); })
        .Function("CheckNameSymbol", [](const std::string& value, bool flag) { return CheckNameSymbol(value, flag); })
        .Function("CheckResDesStrNew", [](const std::string& value) { return CheckResDesStrNew(value, false); })
        .Function("CheckResDesStrNew",
                  [](const std::string& value, bool flag) { return CheckResDesStrNew(value, flag); })
        .Function("CheckStoreDerName", [](const std::string& value) { return CheckStoreDerName(value); })
        .Function("CheckResDesStr", [](const std::string& value) { return CheckResDesStr(value, false); })
        .Function("CheckResDesStr", [](const std::string& value, bool flag) { return CheckResDesStr(value, flag); })
        .Function("CheckResDesStr", [checkDescription](const std::string& value,
                                                       const Out& out) { return checkDescription(value, out, false); })
        .Function("CheckResDesStr", checkDescription)
        .Function("GetCompleteTips", &GetCompleteTips)
        .Function("GetIsSplite", &GetIsSplite)
        .Function("CheckFilterCharacter",
                  [](const std::string& text, const lua::Ref& call, bool isCheckNullStr, int32_t type) {
                      CheckFilterCharacter(
                          text, [call](int32_t status, const std::string& verdict) { call.Call(status, verdict); },
                          isCheckNullStr, static_cast<FilterType>(type));
                  })
        .Function("CheckFilterTextCallBack",
                  [](int32_t code, const std::optional<FilterData>& data) { CheckFilterTextCallBack(code, data); })
        .StaticProperty(
            "m_EditorEnv", [] { return m_EditorEnv(); }, [](const Out& value) { m_EditorEnv() = value; })
        .StaticProperty("EditorEnv", &EditorEnv);
    BindPattern<regExpServer1>(rules, "regExpServer1");
    BindPattern<regExpServer2>(rules, "regExpServer2");
    BindPattern<regExpServer3>(rules, "regExpServer3");
    BindPattern<regExpLocal>(rules, "regExpLocal");
}

}  // namespace

void BindUiKit(lua::Binder& binder) {
    BindPickers(binder);
    BindNameRules(binder);
}

}  // namespace qv
