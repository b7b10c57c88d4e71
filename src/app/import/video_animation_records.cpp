/*
 * Turns the JSON text of a service's answer into a KResult. Parse reads the whole text through
 * Object, then copies the members one by one with Take, so a member that is missing or null leaves
 * the struct's default in place. Errors of the JSON library leave as DecodeError, so a caller has
 * one type to catch.
 */
#include "app/import/video_animation_records.h"

#include <nlohmann/json.hpp>

#include "engine/base/decode_error.h"

namespace qv {
namespace {

using Json = nlohmann::ordered_json;

Json Object(std::string_view text) {
    try {
        Json json = Json::parse(text);
        // Text that parses but is an array, a number or a bare null is refused too: the lookups by
        // key need an object.
        if (!json.is_object()) throw DecodeError("the service's text is no JSON object");
        return json;
    } catch (const Json::exception& error) {
        throw DecodeError(error.what());
    }
}

template <class T>
void Take(const Json& object, const char* key, T& member) {
    try {
        if (const auto found = object.find(key); found != object.end() && !found->is_null()) member = found->get<T>();
    } catch (const Json::exception& error) {
        // A value of the wrong kind, such as text where a number belongs, ends up here, and the
        // message names its key.
        throw DecodeError(fmt::format("\"{}\": {}", key, error.what()));
    }
}

}  // namespace

KResult KResult::Parse(std::string_view json) {
    const Json object = Object(json);
    KResult result;
    Take(object, "code", result.code);
    Take(object, "version", result.version);
    Take(object, "unixtime", result.unixtime);
    // An answer whose data is missing or no object still parses, with all of KData at its
    // defaults, so a process_step of 0 alone does not prove that a job exists.
    if (const auto data = object.find("data"); data != object.end() && data->is_object()) {
        KData& d = result.data;
        Take(*data, "action_id", d.action_id);
        // The bytes are U+FB01 in UTF-8. The letter l after them is no hex digit, so the last
        // escape ends in time.
        Take(*data, "\xEF\xAC\x81le_id", d.ﬁle_id);
        Take(*data, "wait_number", d.wait_number);
        Take(*data, "execution_time", d.execution_time);
        Take(*data, "process_step", d.process_step);
        Take(*data, "process_level", d.process_level);
        Take(*data, "process_code", d.process_code);
        Take(*data, "is_normal", d.is_normal);
        Take(*data, "video_url", d.video_url);
        Take(*data, "action_url", d.action_url);
    }
    return result;
}

}  // namespace qv
