#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct lua_State;

namespace qv {

namespace lua {
class Binder;
}  // namespace lua

/// While the editor collects a map's texts for translation, this remembers which script line last set the text of
/// which UI object, so that each collected text can say where in the scripts it comes from. The list is short: it
/// only has to bridge the moment between a script's assignment and the text taking it.
class LuaStackUtil {
public:
    /// One script position, recorded just before the script changes an object.
    struct LuaStackInfo {
        /// The GUID of the object about to be changed.
        int32_t guid = 0;
        int32_t line = 0;
        /// The script's path, or whatever position the Lua side passes.
        std::string stack;

        bool operator==(const LuaStackInfo&) const = default;
    };

    /// Once the list holds more than this, the next entry starts it again.
    static constexpr int CacheCount = 10;

    /// Appends an entry; a list that has grown past `CacheCount` is emptied first, so it never holds more than 11.
    static void AddLuaStackInfoInList(int32_t guid, int32_t line, std::string stack);
    /// The latest entry of that GUID, which empties the whole list; nothing, and the list untouched, when there is
    /// none.
    static std::optional<LuaStackInfo> GetLuaStackInfoByGuid(int32_t guid);
    /// Whether the texts of that world are being collected for translation; always false outside the editor.
    static bool GetTranslateCaptureState(int32_t owner);

    /// Records where the map script that is running on `L` is, as the position that set the object's text. Nothing
    /// when no map script is on the stack.
    static void RecordCaller(lua_State* L, int32_t guid);

    /// The entries, oldest first.
    static const std::vector<LuaStackInfo>& LuaStackList() { return list_; }
    static void Reset() { list_.clear(); }

    /// Told by the translation service whether a world is capturing its texts; unset, no world is.
    static inline std::function<bool(int32_t owner)> isCapturing;

private:
    static inline std::vector<LuaStackInfo> list_;
};

/// The Lua library "LuaStackUtil", with the same three functions, for the framework's code in the map states.
void BindLuaStackUtil(lua::Binder& binder);

}  // namespace qv
