#pragma once

#include "core/runtime/tables/row_reader.h"

// The editor's menus, keys and toolbox.
namespace qv::config {

struct ButtonTipsInfoConfig {
    int32_t ID = 0;
    std::string name, resource, description, Key;
    int32_t ShowEnglishName = 0;

    QV_TABLE_ROW(ButtonTipsInfoConfig, ID, name, resource, description, Key, Skip{}, ShowEnglishName)
};

struct DisenableAchorInfoConfig {
    int32_t ID = 0;
    std::string name;

    QV_TABLE_ROW(DisenableAchorInfoConfig, ID, name)
};

struct ExitEditorInfoConfig {
    int32_t ID = 0;
    std::string Option;

    QV_TABLE_ROW(ExitEditorInfoConfig, ID, Option)
};

struct GametestInfoConfig {
    int32_t ID = 0;
    std::string Testname, TestPictrue, TsetDisablePictrue;

    QV_TABLE_ROW(GametestInfoConfig, ID, Testname, TestPictrue, TsetDisablePictrue)
};

struct PartPictrueInfoConfig {
    int32_t ID = 0;
    std::string partname, partPivtrue, partShowPivtrue;

    QV_TABLE_ROW(PartPictrueInfoConfig, ID, partname, partPivtrue, partShowPivtrue)
};

struct DIYToolsMenuInfoConfig {
    int32_t ID = 0;
    std::string name, resource, isShow;
    int32_t TipsID = 0;

    QV_TABLE_ROW(DIYToolsMenuInfoConfig, ID, name, resource, isShow, TipsID)
};

struct ToolsFileMenuItem {
    int32_t ID = 0;
    std::string Name;
    int32_t LID = 0, ClassID = 0, Child = 0;
    std::string FuncName, QuickKey, playtoEnable, MacQuickKey;

    QV_TABLE_ROW(ToolsFileMenuItem, ID, Name, LID, ClassID, Child, FuncName, QuickKey, playtoEnable, MacQuickKey)
};

struct ToolsFileMenuItem2 {
    int32_t ID = 0;
    std::string Name;
    int32_t LID = 0, ParentID = 0;
    std::string FuncName, QuickKey, PfbName, MacQuickKey;

    QV_TABLE_ROW(ToolsFileMenuItem2, ID, Name, LID, ParentID, FuncName, QuickKey, PfbName, MacQuickKey)
};

/// A keyboard shortcut.
struct Key {
    int32_t ID = 0, IfCtrl = 0, IfShift = 0, IfAlt = 0;
    int32_t KeyCode = 0;
    std::string Config;
    int32_t IsSet = 0, Visiable = 0;

    QV_TABLE_ROW(Key, ID, IfCtrl, IfShift, IfAlt, KeyCode, Config, IsSet, Visiable)
};

struct KeyEditor : Key {
    static constexpr std::string_view kTable = "KeyEditor";
};

struct DefaultKey {
    int32_t ID = 0, KeyCode = 0;
    std::string KeyName;

    QV_TABLE_ROW(DefaultKey, ID, KeyCode, KeyName)
};

struct Toolboxtag1 {
    int32_t ID = 0;
    std::string Name;
    int32_t LID = 0, FK = 0;
    std::string PlayType;

    QV_TABLE_ROW(Toolboxtag1, ID, Name, LID, FK, kRestOptional, PlayType)
};

struct Toolboxtag2 {
    int32_t ID = 0;
    std::string Name;
    int32_t LID = 0, FK = 0;
    std::string PlayType;
    int32_t ShowIcon = 0;

    QV_TABLE_ROW(Toolboxtag2, ID, Name, LID, FK, PlayType, ShowIcon)
};

struct Toolboxtag3 {
    int32_t ID = 0;
    std::string Name;
    int32_t LID = 0, FK = 0;

    QV_TABLE_ROW(Toolboxtag3, ID, Name, LID, FK)
};

struct toolboxTag_config {
    int32_t TagID = 0, TagName = 0, TagType = 0;

    QV_TABLE_ROW(toolboxTag_config, TagID, TagName, TagType)
};

struct Tag_config {
    int32_t TagID = 0;
    std::string TagName;
    int32_t TagType = 0;

    QV_TABLE_ROW(Tag_config, TagID, TagName, TagType)
};

struct Restypetag {
    int32_t ID = 0, Type = 0;
    std::string ClassName;
    int32_t LID = 0;
    std::vector<int32_t> Tag;

    QV_TABLE_ROW(Restypetag, ID, Type, ClassName, LID, As(Tag, cell::CommaList))
};

}  // namespace qv::config
