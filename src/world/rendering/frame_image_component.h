#pragma once

#include <optional>

#include "core/object_model/component.h"
#include "engine/math/rect.h"
#include "engine/render/asset.h"

namespace qv {

class QVFrameImageComponent;

/// Implemented by the entities that have a frame image. They draw it.
class QVFrameImageComponentListener {
public:
    virtual QVFrameImageComponent& GetFrameImage() = 0;
    /// Shows the current cell.
    virtual void SetTiles() = 0;
    virtual void OnFrameActive(bool /*isActive*/) {}
    virtual void OnPlaying(bool /*isPlaying*/) {}

protected:
    ~QVFrameImageComponentListener() = default;
};

/// For a frame image's entity whose sound loops with the pictures.
class AudioSourceComponentListener {
public:
    virtual void SetAudioSourceLoop(bool isLooped) = 0;

protected:
    ~AudioSourceComponentListener() = default;
};

/// Plays a sprite sheet: a grid of cells, shown row by row from the top left. An equal value counts as a change, so
/// setting `Playing` again starts over.
class QVFrameImageComponent : public QVComponent {
public:
    explicit QVFrameImageComponent(QVEntity& entity);
    static void Describe(Schema<QVFrameImageComponent>& s);

    /// False shows the whole picture.
    Property<bool> Active{this, true};
    /// Kept, but without effect.
    Property<bool> IsPlaying{this};
    Property<bool> Playing{this};
    Property<uint8_t> TilesX{this, 1};
    Property<uint8_t> TilesY{this, 1};
    Property<int32_t> Count{this, 1};
    /// Seconds for each cell, and of the pause between two loops.
    Property<float> Frametime{this, 0.06f};
    Property<float> Cycleinterval{this, 2.0f};
    Property<bool> Looped{this};

    // Where the sheet is, for the owners that move it themselves. Times are the engine's, in seconds.

    /// The cell that the next step shows.
    int32_t CurFrame() const { return curFrame_; }
    void SetCurFrame(int32_t frame) { curFrame_ = frame; }
    /// When the cell last changed.
    double CurFrameTime() const { return curFrameTime_; }
    void SetCurFrameTime(double time) { curFrameTime_ = time; }
    /// When the last loop ended; 0 until one has, and a time of 0 means that none has.
    double LoopTime() const { return loopTime_.value_or(0); }
    void SetLoopTime(double time);
    /// Whether the last cell is being shown.
    bool IsLast() const { return isLast_; }
    void SetIsLast(bool last) { isLast_ = last; }
    /// `TilesX` and `TilesY`, of which files and peers may have sent 0.
    int32_t Columns() const;
    int32_t Rows() const;
    /// The pixels of the current cell, from the picture's bottom left. Cells beyond the last row start over.
    Rect GetSpriteRect(const render::Texture& texture) const;

    /// The sheet's size and timing before `Playing`, so that the copy starts playing the sheet it will show, and the
    /// cells last.
    void Clone(QVComponent& target) const override;

    /// For the owner to call when it wakes.
    void Awake();
    /// For the owner to call in each frame. Scripts may run, and may destroy it.
    void Update();

private:
    QVFrameImageComponentListener* Listener() const;
    void Rewind();
    void OnActive();
    void OnPlaying();
    void OnTiles();
    void OnLooped();
    void EndPass();

    int32_t curFrame_ = 0;
    bool isLast_ = false;
    /// When the cell last changed, and when the last loop ended.
    double curFrameTime_ = 0;
    std::optional<double> loopTime_;
};

}  // namespace qv
