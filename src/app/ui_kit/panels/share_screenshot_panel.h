#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "engine/tasks/task.h"

namespace qv {

class Node;

/// The panel that shows a screenshot taken for sharing, in a horizontal view (child 0) and a vertical one (child 1).
/// Each view holds the picture in "Picture", a closing "CloseBtn", the error tip "ErrorTips" (an image with a child
/// text "Text") and under "Media" one button per way of sharing, named by the number that the host app gives it.
/// While the panel is open the host app's own screenshot requests wait. Main thread only.
class ShareScreenShotController final : public Behaviour {
public:
    /// The controller of the panel made last, or null once it is gone.
    static ShareScreenShotController* Instance();

    /// Shows the picture in both views. A file that cannot be read leaves them empty.
    void ShowPicture(const std::filesystem::path& picture);
    /// Hides the panel and its tips, and lets the host app ask for screenshots again.
    void Close();
    /// The error tip of the view on show, or null.
    Node* ErrorTips() const;
    /// The medium that keeps the picture in the device's album.
    static constexpr int kAlbum = 3;

    /// Asks the host app to share the picture by that medium. Without a host app, the album says in the tip where
    /// the picture is kept, or that there is none.
    void Share(int media);

    /// Puts the text into the tip, in the colour of an error, and runs the share tip routine on it.
    static Task ShowTips(Handle<Node> tip, std::string text);

    /// The picture on show.
    const std::filesystem::path& Picture() const { return picture_; }

private:
    static Task ShowTip(Handle<Node> tip, std::string text, Color color);

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

    std::filesystem::path picture_;
    std::vector<Subscription> clicks_;
    RunningTask note_;
};

}  // namespace qv
