#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/runtime/app_service.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

class CoEditor;
class ConsoleCommands;
class EditMarks;
class FolderLock;

/// The editor's scene "Studio": holds the open map and drives test play. During test play this process is the room
/// server of the map, reached through the debug room server on loopback, and every player is a further instance: a
/// process of its own, started with an argument vector, that plays the editor's temporary copy of the map.
class StudioController : public Behaviour, public IAppController {
public:
    /// The editor of the running scene, if any.
    static inline Handle<StudioController> Instance;

    /// The map archive that test play loads: the open map, as saved last.
    static std::filesystem::path TemporaryScene();

    /// Saves the edited map and starts test play with `players` further instances; false when it runs already,
    /// when the map has not loaded yet or when the room cannot listen.
    bool StartTestPlay(int32_t players);
    /// Ends test play and every further instance; `playerNum` stays for the next one.
    void StopTestPlay();
    bool IsPlaying() const { return playing_; }

    /// Writes the edited map to the temporary scene, from which test play and the next opening load it.
    void SaveEditWorld() const;
    /// Writes the temporary scene back into the source folder that the editor opened, if it opened one.
    void SaveSourceFolder() const;
    /// One line of the console: a line that starts with ':' is one of the editor's commands (MakeCommands), and a
    /// name that is none of them is answered with their list; anything else is Lua for the editor's world.
    void RunConsoleLine(const std::string& line);

private:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

public:
    StudioController();
    ~StudioController() override;

private:
    /// Writes the map that the command line names where test play finds it.
    void PrepareTemporaryScene();
    /// Loads the temporary scene into the server world, where the author edits it; its scripts do not run.
    void LoadEditWorld();
    /// Readies the server world for the map, which its loader or a co-editor then fills.
    void BeginEditWorld();
    /// With --team, joins the co-editing team; true when the map then comes from the team's relay.
    bool StartCoEditing();
    void EndEditWorld();
    void HandleKeys();
    /// The console's commands, each with what it takes and does.
    std::unique_ptr<ConsoleCommands> MakeCommands();
    /// Keeps the main camera's viewport on the scene view, and the view area on the window.
    void FollowSceneView() const;
    /// Imitates the device of a console line: "1920 1080 3", with "vertical" for one held upright.
    void ShowDevice(std::string_view request) const;
    /// Slows test play's connections down as a real network would: "off", "random" or a number of milliseconds.
    void SetLatency(std::string_view request) const;
    /// Writes a recorded motion as an animation resource: "MOTION [RESOURCE]", or plays one: "play MOTION NAME".
    void ExportMotion(std::string_view request) const;
    /// Plays a recorded motion on the bones below the first object of that name: "MOTION NAME [once]".
    void PlayMotion(std::span<const std::string> words) const;
    /// Converts the files that the request names, each to be uploaded: "FILE...".
    void Upload(std::string_view request) const;
    /// Uploads what the bulk upload has converted, and reports what it could not.
    void FollowBulkUploads();
    /// Writes the Lua tables of a workbook's marked sheets into a folder: "WORKBOOK FOLDER".
    void ExportWorkbook(std::string_view request) const;
    /// Shows the first object of that name in one of the editor's see-through looks, or in its own again.
    void ShowLook(std::string_view request) const;

    bool playing_ = false;
    /// Until the server world has the map, the further instances wait.
    bool instancesPending_ = false;
    bool entityLoaded_ = false;
    /// Whether the edited map is in the server world, and how many players the command line wants once it is.
    bool editing_ = false;
    std::optional<int32_t> playWhenLoaded_;
    std::vector<Subscription> subscriptions_;
    /// While the map is edited together with others.
    std::unique_ptr<CoEditor> coEditor_;
    /// Which properties a save holds.
    std::unique_ptr<EditMarks> editMarks_;
    /// The map's source folder, which no second editor opens meanwhile.
    std::unique_ptr<FolderLock> folderLock_;
    std::unique_ptr<ConsoleCommands> commands_;
};

}  // namespace qv
