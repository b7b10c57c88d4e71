#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The few web answers that are JSON. Members are named like their keys; a `code` of 1 means success.
namespace qv::proto {

struct UploadThumbCallback {
    std::string fileName;
    std::string size;
};

/// Answers the upload of a dance file or a thumbnail.
struct UploadThumbData {
    int32_t code = 0;
    std::string message;
    std::optional<UploadThumbCallback> data;
};

struct UploadVideoData {
    std::string video_url;
    std::string size;
};

struct UploadVideoResult {
    int32_t code = 0;
    std::string message;
    std::optional<UploadVideoData> data;
};

/// One piece of news.
struct KeyList {
    int32_t id = 0;
    std::string title;
    std::string titleSub;
    std::string describe;
    int32_t type = 0;
    std::string linkUrl;
    std::string content;
    std::string jumpLinkUrl;
    std::string updateTime;
    std::string createTime;
};

/// One page of news.
struct datamessage {
    std::string total;
    std::vector<KeyList> list;
    std::string pageCount;
};

/// Answers the request for the news list.
struct codeNum {
    int32_t code = 0;
    std::string message;
    std::optional<datamessage> data;
};

/// One entry of the video list.
struct detailInfo {
    std::string videoUrl;
    std::string imageUrl;
    std::string thumImageUrl;
    std::string jumpUrl;
};

/// Answers the request for the video list.
struct VideoInfo {
    int32_t code = 0;
    std::string message;
    std::vector<detailInfo> data;
};

/// Answers the request for the user codes that a player ignores.
struct IgnoreList {
    int32_t code = 0;
    std::string message;
    std::vector<std::string> data;
};

struct HelpPanelBackstageData {
    std::string id;
    std::string title;
    std::string url;
    int32_t displayStatus = 0;
    int32_t sort = 0;
};

struct HelpPanelBackstage {
    std::vector<HelpPanelBackstageData> data;
};

/// Reads one of the answers above. A missing or null key leaves its member as it was and other keys are ignored; bad
/// JSON or a value of the wrong kind throws DecodeError.
template <class Answer>
Answer FromJson(std::string_view text);

}  // namespace qv::proto
