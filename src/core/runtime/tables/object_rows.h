#pragma once

#include "core/runtime/tables/row_reader.h"

// What the editor knows about objects, components and properties.
namespace qv::config {

/// The names of the framework roots; read it through ORConfigHelper.
struct ORConfig {
    int32_t IDsObjectID = 0;  ///< An entity class index.
    std::string ObjectName;
    std::string Name;  ///< In Chinese.

    QV_TABLE_ROW(ORConfig, IDsObjectID, ObjectName, Name)
};

struct ObjectRelationConfig {
    int32_t Id = 0;
    std::string ObjectComment, ObjectName;
    int16_t ObjectIndex = 0;
    std::string IconPath;
    int32_t ObjectType = 0, ObjectOrder = 0;
    std::vector<int32_t> ObjectNotShow, ChildrenObjects;
    int32_t ObjectWorkOrder = 0;
    std::string Name2;
    std::vector<int32_t> Components;
    int32_t ButtonTipsID = 0;

    QV_TABLE_ROW(ObjectRelationConfig, Id, ObjectComment, ObjectName, ObjectIndex, IconPath, ObjectType, ObjectOrder,
                 As(ObjectNotShow, cell::BarList), As(ChildrenObjects, cell::BarList), ObjectWorkOrder, Name2,
                 As(Components, cell::BarList), ButtonTipsID)
};

struct ServerObjectRelationConfig {
    int32_t Id = 0, ObjectLanguageID = 0;
    int32_t FatherObject = 0;  ///< -1 at the top level.
    int32_t SeverOrder = 0;
    bool SeverDisplay = false;
    std::string ServerTemplate;

    QV_TABLE_ROW(ServerObjectRelationConfig, Id, ObjectLanguageID, FatherObject, SeverOrder,
                 As(SeverDisplay, cell::IsCapitalTrue), ServerTemplate)
};

struct ObjectTypeConfig {
    int32_t Id = 0;
    std::string Name;

    QV_TABLE_ROW(ObjectTypeConfig, Id, Name)
};

struct SelectEntityType {
    int32_t Id = 0;
    std::string Type;

    QV_TABLE_ROW(SelectEntityType, Id, Type)
};

struct ComponentInfoConfig {
    int32_t Id = 0, ComponentComment = 0;
    std::string ComponentName;
    std::vector<int32_t> IgnoreComponnet;
    int32_t ComponentsOrder = 0, ComponentIndex = 0;

    QV_TABLE_ROW(ComponentInfoConfig, Id, ComponentComment, ComponentName, As(IgnoreComponnet, cell::BarListOrNone),
                 ComponentsOrder, Skip{}, ComponentIndex)
};

struct PropertyInfoConfig {
    int32_t Id = 0;
    std::string PropertyComment, PropertyName;
    int32_t Componentrelation = 0;
    std::string Componentname;
    bool IfStick = false;
    int32_t StickOrder = 0, Propertyorder = 0;
    bool Changed = false, Open = false;
    std::string Propertytypes;
    float MaxProperty = 0, MinProperty = 0;
    std::vector<int32_t> IgnoreProperty;
    int32_t ButtonTipsID = 0;
    std::string RemarkStr, ComponengNameStr;
    std::vector<int32_t> LanguageID, ChildPadding;

    /// The first row with that property name; null, with a log line, if there is none.
    static const PropertyInfoConfig* GetConfigByName(std::string_view name);

    /// A limit written as text: the number, or else the lowest float for scope -1, the largest for scope 1 and 0 for
    /// any other scope.
    static float GetValue(std::string_view text, int32_t limitScope);

    QV_TABLE_ROW(PropertyInfoConfig, Id, PropertyComment, PropertyName, Componentrelation, Componentname,
                 As(IfStick, cell::IsNotMinusOne), StickOrder, Propertyorder, As(Changed, cell::IsCapitalTrue),
                 As(Open, cell::IsCapitalTrue), Propertytypes, As(MaxProperty, cell::UpperBound),
                 As(MinProperty, cell::LowerBound), As(IgnoreProperty, cell::BarListOrNone), ButtonTipsID, RemarkStr,
                 ComponengNameStr, Skip{}, As(LanguageID, cell::BarListOrNone), As(ChildPadding, cell::BarListOrNone))
};

/// Orders properties as the editor lists them.
struct PropertyInfoConfigComparer {
    /// Negative, 0 or positive as `x` comes before, with or after `y`.
    static int Compare(const PropertyInfoConfig& x, const PropertyInfoConfig& y) {
        return (x.Propertyorder > y.Propertyorder) - (x.Propertyorder < y.Propertyorder);
    }
    bool operator()(const PropertyInfoConfig& x, const PropertyInfoConfig& y) const { return Compare(x, y) < 0; }
};

namespace ORConfigHelper {

/// Null if there is none. Unlike other tables, this one keeps what it could read of a malformed line.
const ORConfig* GetDataByEntityIndex(int32_t classIndex);

}  // namespace ORConfigHelper

namespace ServerObjectRelationConfigHandle {

const ServerObjectRelationConfig* GetConfigByID(int32_t id);
const ServerObjectRelationConfig* GetConfigByLanguageID(int32_t textId);

/// The displayed children, by rising `SeverOrder`.
std::vector<const ServerObjectRelationConfig*> GetConfigsByParentID(int32_t id);

/// Orders rows by rising `SeverOrder` with an exchange sort, which decides the order of equal rows.
void SortConfig(std::vector<const ServerObjectRelationConfig*>& rows);

/// The displayed rows of the top level.
std::vector<const ServerObjectRelationConfig*> GetServers();

/// False for an unknown id.
bool IsServerShow(int32_t id);

}  // namespace ServerObjectRelationConfigHandle

}  // namespace qv::config
