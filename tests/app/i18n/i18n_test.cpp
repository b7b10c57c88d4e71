/*
 * Puts the process-wide translation state, log switch and table folder into a known condition for
 * each test and clears them afterwards. Tests may replace a table through WriteTable, and reach
 * the translate service of an owner's world through Service and Table.
 */
#include "i18n_test.h"

#include "app/i18n/i18n_module.h"
#include "app/i18n/translation_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"

namespace qv::test {

namespace fs = std::filesystem;

I18nTest::I18nTest() {
    RegisterI18nClasses();
    TranslationUtils::Reset();
    LogService::EnableLog = true;
}

void I18nTest::TearDown() {
    WorldTest::TearDown();
    TranslationUtils::Reset();
    LogService::EnableLog = false;
    AppConst() = {};
    ConfigMgr::SetFolder({});
}

void I18nTest::WriteTable(std::string_view name, std::string_view rows) {
    const fs::path folder = dataFolder / "tables";
    // The other shipped tables stay readable beside the replaced one.
    if (!fs::exists(folder)) fs::copy(ContentFolder() / "tables", folder);
    // Two heading lines precede the rows, so "1\t10\n" is written as "names\nkinds\n1\t10\n". A
    // failed assertion leaves only this helper: the folder is not switched, and the calling test
    // runs on.
    ASSERT_TRUE(WriteFileAtomically(folder / fmt::format("{}.tsv", name), fmt::format("names\nkinds\n{}", rows)));
    ConfigMgr::SetFolder(folder);
}

QVTranslateService& I18nTest::Service(int32_t owner, bool enable) {
    auto& service = static_cast<QVTranslateService&>(Root(FrameWorkType::Translate, owner));
    service.Translate.SetEnable(enable);
    return service;
}

QVLanguageTable& I18nTest::Table(int32_t owner) {
    return Spawn<QVLanguageTable>(Root(FrameWorkType::Translate, owner));
}

}  // namespace qv::test
