#pragma once

namespace qv {

/// The orientations that the screen may turn to by itself. A screen that never turns, as a desktop's, counts as
/// allowing every way until the program locks one; a host app is told of each lock.
struct ScreenAutorotation {
    static inline bool autorotateToPortrait = true;
    static inline bool autorotateToPortraitUpsideDown = true;
    static inline bool autorotateToLandscapeLeft = true;
    static inline bool autorotateToLandscapeRight = true;

    /// Allows only the two portrait ways, or only the two landscape ways.
    static void Lock(bool portrait) {
        autorotateToPortrait = autorotateToPortraitUpsideDown = portrait;
        autorotateToLandscapeLeft = autorotateToLandscapeRight = !portrait;
    }
};

}  // namespace qv
