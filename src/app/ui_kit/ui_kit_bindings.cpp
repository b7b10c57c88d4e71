#include "app/ui_kit/ui_kit_bindings.h"

#include <stdexcept>

#include "app/ui_kit/pickers/birthday.h"
#include "app/ui_kit/pickers/city.h"
#include "scripting/host/lua/binder.h"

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

}  // namespace

void BindUiKit(lua::Binder& binder) {
    using City::Birthday;
    binder.Table("Luvrak.Util", lua::Audience::Application)
        .Function("GetBirthday", Asking<Birthday>(&Birthday::getBirthday, "date"),
                  ": the year, month and day shown, joined by \"-\"")
        .Function("getBirthdayYear", Asking<Birthday>(&Birthday::getBirthdayYear, "date"))
        .Function("getBirthdayMonth", Asking<Birthday>(&Birthday::getBirthdayMonth, "date"))
        .Function("getBirthdayDay", Asking<Birthday>(&Birthday::getBirthdayDay, "date"))
        .Function("GetCity", Asking<City::City>(&City::City::getCity, "region"),
                  ": the province and the city, joined by \"-\"")
        .Function("getProvinceName", Asking<City::City>(&City::City::getProvinceName, "region"))
        .Function("getCityName", Asking<City::City>(&City::City::getCityName, "region"));
}

}  // namespace qv
