/*
 * Builds the Lua side of the DIY page: the globals `DiyShop` and part of `HumanChangeCloth`, and
 * the record types that pass through them. BindDiyShop registers the records first, then the
 * operations, then the fields. The operations and page fields hold no page; they look up
 * DiyShop::Instance() at the moment of the call, so they can be bound before a page exists and
 * outlive it. Without a page an operation does nothing and a field reads as empty. The hook
 * RefeshDisplayPeopleCloth is converted by hand, because a script must get back the very function
 * it assigned.
 */
#include "app/dressing/diy_shop_bindings.h"

#include <algorithm>

#include "app/dressing/diy_shop.h"
#include "app/import/object_to_texture.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/runtime/app_const.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"

namespace qv {

using RequestDic = OrderedMap<std::string, ReceiveKTurnSuccessData>;

namespace lua {

/// The page's finished conversions cross as a table of records by resource id. Reading gives a copy; assigning a
/// table replaces them all, in the order of their ids.
template <>
struct Stack<RequestDic> {
    static std::string Name() { return "{string: ReceiveKTurnSuccessData}"; }
    static bool Is(lua_State* L, int index) { return lua_istable(L, index); }
    // The index has to be absolute: the walk pushes keys and values, and a negative index would
    // then point at another slot. A value that is no table raises a Lua error before anything is
    // read.
    static RequestDic Get(lua_State* L, int index) {
        luaL_checktype(L, index, LUA_TTABLE);
        std::vector<std::pair<std::string, ReceiveKTurnSuccessData>> entries;
        lua_pushnil(L);
        // Each round starts with the key at -2 and the value at -1. With the key's copy pushed on
        // top, the copy is at the top and the value one below it, which is where the two reads
        // look.
        while (lua_next(L, index) != 0) {
            // A key converted in place would confuse lua_next, so it is read from a copy.
            lua_pushvalue(L, -2);
            entries.emplace_back(lua::Get<std::string>(L, lua_gettop(L)),
                                 lua::Get<ReceiveKTurnSuccessData>(L, lua_gettop(L) - 1));
            // Drops the key's copy and the value but leaves the original key, which the next
            // lua_next needs to go on from.
            lua_pop(L, 2);
        }
        // lua_next visits keys in no defined order, so without the sort the same table could give
        // a differently ordered map each time.
        std::ranges::sort(entries, {}, &std::pair<std::string, ReceiveKTurnSuccessData>::first);
        RequestDic records;
        for (auto& [resId, record] : entries) records.TryAdd(resId, std::move(record));
        return records;
    }
    static void Push(lua_State* L, const RequestDic& records) {
        // The size goes in as the hash part's hint, since the keys are strings; the array part
        // stays empty.
        lua_createtable(L, 0, static_cast<int>(records.Size()));
        for (const auto& [resId, record] : records) {
            lua::Push(L, resId);
            lua::Push(L, record);
            // Takes the key and the value off the stack, so the new table is on top again for the
            // next record and, after the last one, is the single value left behind.
            lua_rawset(L, -3);
        }
    }
};

}  // namespace lua

namespace {

/// The host app's messages reach the page only while it is embedded in one and the page exists.
template <class Method>
auto ToPage(Method method) {
    // Only the method pointer is captured. The page and the host flag are read again for every
    // message, and a message that comes when either is missing is dropped, not kept for later.
    return [method](const std::string& message) {
        DiyShop* page = DiyShop::Instance();
        if (page && AppConst().isPlatSubmit) (page->*method)(message);
    };
}

/// A field of the page: the type's empty value without a page, and assigning it then does nothing.
template <class Value>
void PageField(lua::TableBinder& table, const char* name, Value DiyShop::*field) {
    // Getter and setter share the pointer to member, and Value is deduced from it, so a field of
    // another type needs no code here beyond its Stack conversion.
    table.StaticProperty(
        name,
        [field] {
            DiyShop* page = DiyShop::Instance();
            // The result is a copy. A script that changes the table it read from `kRequestDic` has
            // to assign the table back for the page to see the change.
            return page ? page->*field : Value();
        },
        [field](Value value) {
            if (DiyShop* page = DiyShop::Instance()) page->*field = std::move(value);
        });
}

// The two types differ in ownership: a ReceiveKTurnSuccessData is made as a plain value, while a
// SendVideoToKServer is made behind a shared pointer.
void BindRecords(lua::Binder& binder) {
    using Record = ReceiveKTurnSuccessData;
    binder.Class<Record>("ReceiveKTurnSuccessData", lua::Audience::Application)
        .Function(
            "New", [] { return Record(); }, "an empty record of a finished conversion")
        .Field("videoName", &Record::videoName)
        .Field("videoDesc", &Record::videoDesc)
        .Field("part", &Record::part)
        .Field("fileId", &Record::fileId)
        .Field("actionDownLoadUrl", &Record::actionDownLoadUrl)
        .Field("resId", &Record::resId);
    // The shared pointer lets the client live on for as long as either a script or C++ still holds
    // it.
    binder.Class<SendVideoToKServer>("SendVideoToKServer", lua::Audience::Application)
        .Function(
            "New", [] { return std::make_shared<SendVideoToKServer>(); }, "a video-to-animation client of its own")
        .Field("VideoName", &SendVideoToKServer::VideoName);
}

// Only the two cloth messages go through ToPage and so also need the host app's flag; the video
// messages and the other page operations need just the page. ResetPreviewPeopleCloth is bound
// directly, as ResetShownPreview is called without a page object.
void BindOperations(lua::TableBinder& table) {
    table
        .Function("toEngineForClothData", ToPage(&DiyShop::toEngineForClothData),
                  "message: Base64 PNG;name;description;kind;preview type;unique id")
        .Function("toEngineForClothTextureData", ToPage(&DiyShop::toEngineForClothTextureData),
                  "message: resource id;part id;file id")
        .Function(
            "toEngineForVideoData",
            [](const std::string& message) {
                if (DiyShop* page = DiyShop::Instance()) page->toEngineForVideoData(message);
            },
            "message: the JSON of a video to turn into a dance")
        .Function(
            "toEngineForVideoUploadData",
            [](const std::string& message) {
                if (DiyShop* page = DiyShop::Instance()) page->toEngineForVideoUploadData(message);
            },
            "message: the JSON of a finished conversion")
        .Function(
            "DisplayInWindow",
            [](const std::string& fileId) {
                if (DiyShop* page = DiyShop::Instance()) page->DisplayInWindow(fileId);
            },
            "fileId: previews base64 with preview type 1, and otherwise uploads it")
        .Function("WearDiyCloth",
                  [] {
                      if (DiyShop* page = DiyShop::Instance()) page->WearDiyCloth();
                  })
        .Function("ResetPreviewPeopleCloth", &DiyShop::ResetShownPreview)
        .Function(
            "UploadClothTextureAndVideoData",
            [](bool isImageItem, const std::string& fileId, const std::string& resId) {
                if (DiyShop* page = DiyShop::Instance())
                    page->UploadClothTextureAndVideoData(isImageItem, fileId, resId);
            },
            "isImageItem, fileId, resId: makes an item of base64, or of the dance that goodsName names")
        .Function(
            "Upload",
            [] {
                if (DiyShop* page = DiyShop::Instance()) page->Upload();
            },
            "three seconds later, uploads the built-in white picture as the item upcloth")
        .Function(
            "UploadVideo",
            [] {
                if (DiyShop* page = DiyShop::Instance()) page->UploadVideo();
            },
            "three seconds later, uploads the dance test.qv of the page's folder")
        .Function("DebugUploadInfo",
                  [](const std::string& text) {
                      if (DiyShop* page = DiyShop::Instance()) page->DebugUploadInfo(text);
                  })
        .Function("GainClothTextureDataForApp",
                  [](const std::string& resId, int32_t partId, const std::string& fileId) {
                      if (DiyShop* page = DiyShop::Instance()) page->GainClothTextureDataForApp(resId, partId, fileId);
                  })
        .Function(
            "StartTurnAnimation",
            [](const ReceiveKTurnSuccessData& record) {
                if (DiyShop* page = DiyShop::Instance()) page->StartTurnAnimation(record);
            },
            "record: fetches the finished conversion's motion and makes it the dance that goodsName names");
}

/// What the dressing room runs when its display page is left, as a script gave it, so that reading it back gives the
/// same function.
struct ScriptDisplayPageLeft {
    // The reference keeps the Lua function reachable while the hook holds it, and
    // PushDisplayPageLeft hands out this same reference.
    lua::Ref action;
    void operator()() const { action.Call(); }
};

/// The script's function, the page's own (`DiyShop.ResetPreviewPeopleCloth`), or nil.
int PushDisplayPageLeft(lua_State* L) {
    const std::function<void()>& action = HumanChangeCloth::RefeshDisplayPeopleCloth;
    // target gives null unless the hook holds exactly a plain function pointer, so an empty hook
    // and a lambda both fall through to the later cases.
    const auto* own = action.target<void (*)()>();
    if (const auto* given = action.target<ScriptDisplayPageLeft>()) {
        given->action.Push(L);
    } else if (own && *own == &DiyShop::ResetShownPreview) {
        // Looks the function up by its Lua name instead of wrapping the C++ pointer anew, so a
        // script can compare the result with `DiyShop.ResetPreviewPeopleCloth` and find them
        // equal.
        lua::PushGlobal(L, "DiyShop.ResetPreviewPeopleCloth");
    } else {
        // Nil stands for an empty hook and also for a C++ callable that has no Lua counterpart.
        lua_pushnil(L);
    }
    return 1;
}

// The assigned value is at stack index 1. Nil empties the hook, a function replaces it, and
// anything else is a type error. Assigning back the page's own function stores it as a script
// function, and reading it still gives the same one.
int SetDisplayPageLeft(lua_State* L) {
    if (lua_isnil(L, 1)) {
        HumanChangeCloth::RefeshDisplayPeopleCloth = nullptr;
    } else if (lua_isfunction(L, 1)) {
        HumanChangeCloth::RefeshDisplayPeopleCloth = ScriptDisplayPageLeft{lua::Ref::Callback(L, 1)};
    } else {
        lua::RaiseTypeError(L, 1, "function");
    }
    return 0;
}

// The PageField entries belong to the page object and come and go with it. The last two are static
// flags, so they are bound as plain variables and keep their values without a page.
void BindFields(lua::TableBinder& table) {
    PageField(table, "kRequestDic", &DiyShop::kRequestDic);
    PageField(table, "_svtks", &DiyShop::_svtks);
    PageField(table, "base64", &DiyShop::base64);
    PageField(table, "curScendMenu", &DiyShop::curScendMenu);
    PageField(table, "previewType", &DiyShop::previewType);
    PageField(table, "resGuid", &DiyShop::resGuid);
    PageField(table, "goodsName", &DiyShop::goodsName);
    PageField(table, "goodsDesc", &DiyShop::goodsDesc);
    PageField(table, "resOnlyId", &DiyShop::resOnlyId);
    table.Variable("isTakeForClothPhoto", &DiyShopFlags::isTakeForClothPhoto)
        .Variable("isMovra", &DiyShopFlags::isMovra);
}

}  // namespace

void BindDiyShop(lua::Binder& binder) {
    BindRecords(binder);
    auto table = binder.Table("DiyShop", lua::Audience::Application);
    BindOperations(table);
    BindFields(table);
    // BindSheetPlayers in the dressing room's module adds its own members under this same table
    // name, so a name used here must not be used there.
    binder.Table("HumanChangeCloth", lua::Audience::Application)
        .StaticProperty("RefeshDisplayPeopleCloth", &PushDisplayPageLeft, &SetDisplayPageLeft);
}

}  // namespace qv
