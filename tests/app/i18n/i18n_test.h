#pragma once

#include <string_view>

#include "app/i18n/language_table.h"
#include "app/i18n/translate_service.h"
#include "fixtures/world/world_test.h"
#include "support/console_capture.h"

namespace qv::test {

/// Worlds with the translation classes, over the shipped tables of the English edition. Every process-wide value of
/// translation starts afresh.
class I18nTest : public WorldTest {
protected:
    I18nTest();
    void TearDown() override;

    /// Replaces one shipped table for this test: a names line, then `rows`.
    void WriteTable(std::string_view name, std::string_view rows);

    /// The world's translate service, with translation on or off.
    static QVTranslateService& Service(int32_t owner = SERVER_OWNER, bool enable = true);
    /// A language table below the world's service.
    static QVLanguageTable& Table(int32_t owner = SERVER_OWNER);

    /// Whether a line of the log holds the text.
    bool Logged(std::string_view text) const { return log.Text().find(text) != std::string::npos; }

    ConsoleCapture log;
};

}  // namespace qv::test
