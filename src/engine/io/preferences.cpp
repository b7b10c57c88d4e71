/*
 * Keeps keyed values in one JSON object on disk. Getters parse the whole file and pick out a
 * single entry; setters load it, change one entry and write everything back. Nothing is cached
 * between calls, so each call sees what the file holds at that moment.
 */
#include "engine/io/preferences.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <utility>

#include "engine/base/console.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"

namespace qv::preferences {
namespace {

using Json = nlohmann::json;

constexpr int kIndent = 2;

std::filesystem::path FilePath() {
    return DataFolder() / "preferences.json";
}

Json Load() {
    const std::optional<std::string> text = ReadTextFile(FilePath());
    if (!text) {
        return Json::object();
    }
    // With exceptions off, a syntax error gives a discarded value. That is no object either, so
    // one check catches both broken text and valid JSON of another kind, such as an array.
    Json values = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!values.is_object()) {
        console::Warning("Ignoring the damaged {}", FilePath().string());
        return Json::object();
    }
    return values;
}

void Store(const Json& values) {
    // Under the default handler dump throws on a string that is not valid UTF-8; replace writes
    // U+FFFD for the bad bytes.
    const std::string text = values.dump(kIndent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
    // A failure is logged, and no caller could do more about it.
    (void)WriteFileAtomically(FilePath(), text, FileAccess::OwnerOnly);
}

void Set(const std::string& key, Json value) {
    Json values = Load();
    // After a damaged file Load gives an empty object, so this write replaces the file with just
    // the new key.
    values[key] = std::move(value);
    Store(values);
}

}  // namespace

bool Has(const std::string& key) {
    return Load().contains(key);
}

int32_t GetInt(const std::string& key, int32_t fallback) {
    // The file may have been edited by hand, so a number that does not fit is another type.
    const Json value = Load()[key];
    // This test must come first, since is_number_integer also holds for unsigned numbers. Read as
    // int64_t, 18446744073709551615 would become -1 and pass the range check.
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        return number <= uint64_t{std::numeric_limits<int32_t>::max()} ? static_cast<int32_t>(number) : fallback;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        return std::in_range<int32_t>(number) ? static_cast<int32_t>(number) : fallback;
    }
    return fallback;
}

float GetFloat(const std::string& key, float fallback) {
    // Indexing a missing key adds a null to the temporary object only, and null fails the type
    // test. SetFloat writes 1 as 1.0, which reads back, but a 1 typed by hand is an integer and
    // gives the fallback.
    const Json value = Load()[key];
    return value.is_number_float() ? value.get<float>() : fallback;
}

std::string GetString(const std::string& key, const std::string& fallback) {
    const Json value = Load()[key];
    return value.is_string() ? value.get<std::string>() : fallback;
}

void SetInt(const std::string& key, int32_t value) {
    Set(key, value);
}

void SetFloat(const std::string& key, float value) {
    Set(key, value);
}

void SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

void Remove(const std::string& key) {
    Json values = Load();
    // A key that was not there costs no write.
    if (values.erase(key) > 0) {
        Store(values);
    }
}

void RemoveAll() {
    Store(Json::object());
}

}  // namespace qv::preferences
