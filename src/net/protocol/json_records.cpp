/*
 * Parses a web answer into its struct, with the member types steering the work. FromJson hands the
 * parsed root to ObjectReader::Read, which checks that it is an object and calls the ReadMembers
 * overload for the struct. That overload names the keys, and for each key found the reader picks
 * the Read that fits the member, going down again through optionals, lists and inner structs.
 */
#include "net/protocol/json_records.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/base/decode_error.h"

namespace qv::proto {
namespace {

using Json = nlohmann::json;

/// Reads the members of one record from one object.
class ObjectReader {
public:
    explicit ObjectReader(const Json& object) : object_(object) {}

    template <class T>
    const ObjectReader& operator()(const char* key, T& member) const {
        if (const auto found = object_.find(key); found != object_.end() && !found->is_null()) {
            Read(*found, key, member);
        }
        return *this;
    }

    template <class T>
    static void Read(const Json& json, const char* key, T& record) {
        Expect(json.is_object(), key, "an object");
        // Looked up through ObjectReader's namespace when the template is instantiated, so the
        // overloads may stand below the class.
        ReadMembers(ObjectReader(json), record);
    }

private:
    static void Expect(bool holds, const char* key, const char* what) {
        if (!holds) {
            throw DecodeError(std::string(key) + " is not " + what);
        }
    }

    static void Read(const Json& json, const char* key, std::string& text) {
        Expect(json.is_string(), key, "a text");
        text = json.get<std::string>();
    }

    static void Read(const Json& json, const char* key, int32_t& number) {
        // The range is checked in the type that holds the number: 18446744073709551615 read as
        // int64_t would become -1 and pass. Fractions and even 1.0 are refused.
        const bool fits = json.is_number_unsigned()
                              ? std::in_range<int32_t>(json.get<uint64_t>())
                              : json.is_number_integer() && std::in_range<int32_t>(json.get<int64_t>());
        Expect(fits, key, "a 32-bit integer");
        number = json.get<int32_t>();
    }

    template <class T>
    static void Read(const Json& json, const char* key, std::optional<T>& record) {
        Read(json, key, record.emplace());
    }

    template <class T>
    static void Read(const Json& json, const char* key, std::vector<T>& list) {
        Expect(json.is_array(), key, "a list");
        for (const Json& element : json) {
            // A null element is not skipped as a null member is; it reaches Read and throws under
            // the list's key.
            Read(element, key, list.emplace_back());
        }
    }

    // Only borrowed: the reader must not outlive the JSON value.
    const Json& object_;
};

void ReadMembers(const ObjectReader& read, UploadThumbCallback& r) {
    read("fileName", r.fileName)("size", r.size);
}

void ReadMembers(const ObjectReader& read, UploadVideoData& r) {
    read("video_url", r.video_url)("size", r.size);
}

void ReadMembers(const ObjectReader& read, KeyList& r) {
    read("id", r.id)("title", r.title)("titleSub", r.titleSub)("describe", r.describe)("type", r.type);
    read("linkUrl", r.linkUrl)("content", r.content)("jumpLinkUrl", r.jumpLinkUrl);
    read("updateTime", r.updateTime)("createTime", r.createTime);
}

void ReadMembers(const ObjectReader& read, datamessage& r) {
    read("total", r.total)("list", r.list)("pageCount", r.pageCount);
}

void ReadMembers(const ObjectReader& read, detailInfo& r) {
    read("videoUrl", r.videoUrl)("imageUrl", r.imageUrl)("thumImageUrl", r.thumImageUrl)("jumpUrl", r.jumpUrl);
}

void ReadMembers(const ObjectReader& read, HelpPanelBackstageData& r) {
    read("id", r.id)("title", r.title)("url", r.url)("displayStatus", r.displayStatus)("sort", r.sort);
}

// Being no template, this overload wins over the envelope below, whose code and message the struct
// lacks.
void ReadMembers(const ObjectReader& read, HelpPanelBackstage& r) {
    read("data", r.data);
}

/// The envelope that the other answers share.
template <class Answer>
void ReadMembers(const ObjectReader& read, Answer& r) {
    read("code", r.code)("message", r.message)("data", r.data);
}

}  // namespace

template <class Answer>
Answer FromJson(std::string_view text) {
    Answer answer;
    // Bad text gives a discarded value instead of nlohmann's own exception; it is no object, so
    // Read throws the DecodeError.
    ObjectReader::Read(Json::parse(text, nullptr, /*allow_exceptions=*/false), "the answer", answer);
    return answer;
}

// The template's body stands only in this source, so a new answer type needs its own line here.
template UploadThumbData FromJson(std::string_view);
template UploadVideoResult FromJson(std::string_view);
template codeNum FromJson(std::string_view);
template VideoInfo FromJson(std::string_view);
template HelpPanelBackstage FromJson(std::string_view);
template IgnoreList FromJson(std::string_view);

}  // namespace qv::proto
