/*
 * Puts tables of locale names, language numbers and locale variables through the language lookup
 * and compares the codes that come out. A locale first becomes a number and the number then
 * becomes a code, so a wrong row can come from either half. The last test begins a step earlier,
 * with the variables that choose the locale.
 */
#include "engine/input/system_language.h"

#include <gtest/gtest.h>

namespace qv::input {
namespace {

TEST(SystemLanguageTest, LocalesGiveTheirLanguageCodes) {
    const struct {
        std::string_view locale, code;
    } cases[] = {
        {"af_ZA.UTF-8", "af_ZA"}, {"ar_EG", "ar"},          {"en_GB.UTF-8", "en_US"}, {"de_AT@euro", "de_DE"},
        {"pt_BR.UTF-8", "pt_PT"}, {"nn_NO", "nb_NO"},       {"hr_HR", "sr_SP_Cyrl"},  {"sr_RS@latin", "sr_SP_Cyrl"},
        {"iw_IL", "he_IL"},       {"sl_SI", "sl_SL"},       {"vi", "vi_VN"},          {"zh_CN.UTF-8", "zh_CN"},
        {"zh_SG", "zh_CN"},       {"zh_TW.UTF-8", "zh_TW"}, {"zh_HK", "zh_TW"},       {"zh-Hant", "zh_TW"},
        {"EN_us", "en_US"},       {"C", "unknown"},         {"eo", "unknown"},        {"", "unknown"},
    };
    for (const auto& [locale, code] : cases) {
        EXPECT_EQ(LanguageCode(LanguageNumberOfLocale(locale)), code) << locale;
    }
}

TEST(SystemLanguageTest, NumbersOutsideTheTableAreUnknown) {
    // 41 still gives a language and 42 does not; numbers further out on either side, such as 43
    // and -1, must end in the same answer.
    EXPECT_EQ(LanguageCode(6), "zh_CN");
    EXPECT_EQ(LanguageCode(41), "zh_TW");
    EXPECT_EQ(LanguageCode(42), "unknown");
    EXPECT_EQ(LanguageCode(43), "unknown");
    EXPECT_EQ(LanguageCode(-1), "unknown");
}

TEST(SystemLanguageTest, VariablesFollowTheMessageLocaleOrder) {
    const struct {
        // The strings are language, all, messages and lang, in the order the failure text prints
        // them. Of the last three, the first that is not empty decides: with ko_KR, ja_JP and
        // fr_FR set, the result is ko_KR.
        LocaleVariables variables;
        std::string_view code;
    } cases[] = {
        {{"", "", "", "fr_FR.UTF-8"}, "fr_FR"},
        {{"", "", "ja_JP", "fr_FR"}, "ja_JP"},
        {{"", "ko_KR", "ja_JP", "fr_FR"}, "ko_KR"},
        {{"eo:it_IT:de", "", "", "fr_FR"}, "it_IT"},  // the first known preference
        {{"eo", "", "", "fr_FR"}, "fr_FR"},
        {{"it_IT", "C", "", "fr_FR"}, "unknown"},  // preferences do not apply to the untranslated locale
        {{"it_IT", "", "", "C.UTF-8"}, "unknown"},
        {{"it_IT", "", "", ""}, "unknown"},
    };
    for (const auto& [variables, code] : cases) {
        EXPECT_EQ(LanguageCode(SystemLanguageNumber(variables)), code)
            << variables.language << "|" << variables.all << "|" << variables.messages << "|" << variables.lang;
    }
}

}  // namespace
}  // namespace qv::input
