#pragma once

#include "core/runtime/tables/row_reader.h"

// Texts and languages.
namespace qv::config {

/// Every text that users see, by id.
struct Languages {
    int32_t ID = 0;
    std::string ChineseText, EngLishText, TraditionalText;

    /// 1 Chinese, 2 English, 3 traditional Chinese; empty for anything else.
    std::string GetLanguege(int32_t column) const;

    QV_TABLE_ROW(Languages, ID, ChineseText, EngLishText, TraditionalText)
};

/// The first row gives the edition's language.
struct LanguageSelect {
    int32_t ID = 0;
    std::string Kind;  ///< A language name or number.

    QV_TABLE_ROW(LanguageSelect, ID, Kind)
};

/// The languages that maps can be translated into.
struct LanguageKinds {
    int32_t ID = 0;
    std::string Kind;  ///< The text id of the language's name.
    std::string KindID, Code, Remark;
    int32_t Rank = 0;

    int32_t KindInt() const { return cell::Strict<int32_t>(Kind); }

    QV_TABLE_ROW(LanguageKinds, ID, Kind, KindID, Code, Remark, Rank)
};

struct LanguageTypeConfig {
    int32_t ID = 0;
    std::string Name;
    int32_t LID = 0, FK = 0;

    QV_TABLE_ROW(LanguageTypeConfig, ID, Name, LID, FK)
};

struct Language_config {
    int32_t ID = 0;
    std::string Text;

    QV_TABLE_ROW(Language_config, ID, Text)
};

struct Languagesentity {
    int32_t ID = 0;
    std::string ChineseText, EngLishText;

    QV_TABLE_ROW(Languagesentity, ID, ChineseText, EngLishText)
};

/// The names of the attachment points of body parts.
struct PointConfig {
    int32_t ID = 0;
    std::string EnglishPoint, ChinesePoint;

    QV_TABLE_ROW(PointConfig, ID, EnglishPoint, ChinesePoint)
};

/// Loose values, known by their position: the third row counts the loading pictures, the fourth lists the tips.
struct CommonConfig {
    int32_t ID = 0;
    std::string httpValue, LanguageID;

    QV_TABLE_ROW(CommonConfig, ID, httpValue, LanguageID)
};

struct RegionalServiceConfig {
    int32_t ID = 0, LID = 0;
    std::vector<int32_t> LIDType;

    QV_TABLE_ROW(RegionalServiceConfig, ID, LID, As(LIDType, cell::BarListOrNone))
};

}  // namespace qv::config
