#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

/// What records the screen. On a phone that is the host app's activity; on a desktop the program does it itself,
/// into a video file in the data folder.
class ScreenRecorderActivity {
public:
    virtual ~ScreenRecorderActivity() = default;
    virtual bool IsSupportScreenRecorder() = 0;
    /// Element 2 is "true" when that many bytes are free.
    virtual std::vector<std::string> getSdSpace(int64_t bytes) = 0;
    virtual void startRecorderAndCheckPermissions() = 0;
    virtual void stopRecorderAction() = 0;
    /// 1 while a recording runs, 0 otherwise.
    virtual int32_t getRecorderState() = 0;
};

/// The screen recording that the application's Lua starts and stops.
namespace AppRecord {

/// The room that a recording needs, in bytes.
inline constexpr int64_t kNeededSpace = 209715200;
/// The platform numbers that scripts compare with.
inline constexpr int32_t kAndroidPlatform = 11;
inline constexpr int32_t kLinuxPlatform = 13;

/// Starts a recording when the recorder is there and has room. An error of the recorder reaches the caller.
void StartRecord();
void StopRecord();
int32_t CheckRecordStateAndroid();
int32_t CheckPlatform();

/// The recorder in use: the program's own until another is given; null gives the program's own back.
ScreenRecorderActivity& Activity();
void SetActivity(std::unique_ptr<ScreenRecorderActivity> activity);

}  // namespace AppRecord
}  // namespace qv
