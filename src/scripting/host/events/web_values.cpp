#include "scripting/host/events/web_values.h"

#include <limits>

#include "scripting/host/lua/stack.h"
#include "scripting/host/modules/byte_buffer.h"

namespace qv {
namespace {

constexpr int64_t kLargestExactNumber = int64_t{1} << std::numeric_limits<double>::digits;

ScriptValue Convert(bool value) {
    return value;
}

ScriptValue Convert(int64_t value) {
    const bool exact = value >= -kLargestExactNumber && value <= kLargestExactNumber;
    return exact ? ScriptValue(static_cast<double>(value)) : ScriptValue(value);
}

ScriptValue Convert(const std::string& text) {
    return text;
}

ScriptValue Convert(const Bytes& bytes) {
    return ScriptValue(ScriptValue::Pusher([bytes](lua_State* L) { lua::Push(L, ByteBuffer(bytes)); }));
}

ScriptValue Convert(const proto::DynamicRecord& record) {
    return ScriptValue(ScriptValue::Pusher([record](lua_State* L) { lua::Push(L, record); }));
}

ScriptValue Convert(const proto::KeyList& key) {
    return ScriptValue::Record{{"id", key.id},
                               {"title", key.title},
                               {"titleSub", key.titleSub},
                               {"describe", key.describe},
                               {"type", key.type},
                               {"linkUrl", key.linkUrl},
                               {"content", key.content},
                               {"jumpLinkUrl", key.jumpLinkUrl},
                               {"updateTime", key.updateTime},
                               {"createTime", key.createTime}};
}

ScriptValue Convert(const proto::detailInfo& video) {
    return ScriptValue::Record{{"videoUrl", video.videoUrl},
                               {"imageUrl", video.imageUrl},
                               {"thumImageUrl", video.thumImageUrl},
                               {"jumpUrl", video.jumpUrl}};
}

template <class T>
ScriptValue Convert(const std::vector<T>& items) {
    ScriptValue::List list;
    for (const T& item : items) list.push_back(Convert(item));
    return list;
}

}  // namespace

ScriptValue::List ToScriptValues(const WebValues& values) {
    ScriptValue::List converted;
    for (const WebValue& value : values) {
        converted.push_back(std::visit([](const auto& held) { return Convert(held); }, value));
    }
    return converted;
}

}  // namespace qv
