/*
 * Plays a grid of pictures in one texture as an animation. Update advances the frame by the clock
 * and tells the entity, if it is a listener, to set its tiles; GetSpriteRect turns the frame
 * number into a part of the texture. When the last frame has had its time, EndPass rewinds and
 * either begins the pause between loops or stops playing and raises an event.
 */
#include "world/rendering/frame_image_component.h"

#include <cmath>

#include "core/object_model/entity.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "engine/render/texture.h"
#include "engine/tasks/clock.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/rendering/rendering_events.h"

namespace qv {
namespace {

constexpr int kMaxTiles = 9;
/// A loop time this near 0 counts as no loop having ended.
constexpr double kNoLoopYet = 0.001;

}  // namespace

QVFrameImageComponent::QVFrameImageComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVFrameImageComponent>()) {}

void QVFrameImageComponent::Describe(Schema<QVFrameImageComponent>& s) {
    using Self = QVFrameImageComponent;
    using Old = legacy::FrameImageComponent;
    s.Component("FrameImage", FrameImageComponentIndex);
    s.Field("Active", Key{0}, &Self::Active).Always().OnChange(&Self::OnActive).Legacy(&Old::Active);
    s.Field("IsPlaying", Key{1}, &Self::IsPlaying).Marks(Marking::Never).ReadOnly().Legacy(&Old::IsPlaying);
    s.Field("Playing", Key{2}, &Self::Playing).Always().OnChange(&Self::OnPlaying).Legacy(&Old::Playing);
    s.Field("TilesX", Key{3}, &Self::TilesX).Always().OnChange(&Self::OnTiles).Range(1, kMaxTiles).Legacy(&Old::TilesX);
    s.Field("TilesY", Key{4}, &Self::TilesY).Always().OnChange(&Self::OnTiles).Range(1, kMaxTiles).Legacy(&Old::TilesY);
    // The largest grid is 9 by 9, so Count goes up to 81.
    s.Field("Count", Key{5}, &Self::Count).Always().Range(1, kMaxTiles * kMaxTiles).Legacy(&Old::Count);
    s.Field("Frametime", Key{6}, &Self::Frametime).Always().Range(0.01, 1).Legacy(&Old::Frametime);
    s.Field("Cycleinterval", Key{7}, &Self::Cycleinterval).Always().Range(0, 2).Legacy(&Old::Cycleinterval);
    s.Field("Looped", Key{8}, &Self::Looped).Always().OnChange(&Self::OnLooped).Legacy(&Old::Looped);
}

int32_t QVFrameImageComponent::Columns() const {
    // A stored 0 would make GetSpriteRect divide by zero.
    return std::max<int32_t>(TilesX(), 1);
}

int32_t QVFrameImageComponent::Rows() const {
    return std::max<int32_t>(TilesY(), 1);
}

Rect QVFrameImageComponent::GetSpriteRect(const render::Texture& texture) const {
    const int32_t columns = Active() ? Columns() : 1, rows = Active() ? Rows() : 1;
    const int32_t width = texture.Width() / columns, height = texture.Height() / rows;
    // Frames run left to right from the top row, while the rectangle's y counts from the bottom.
    // In a 400 by 200 texture with 4 columns and 2 rows, frame 5 is column 1, row 1, giving x 100
    // and y 0. Frame 8 wraps round to the first tile.
    const int32_t column = curFrame_ % columns, row = curFrame_ / columns % rows;
    return Rect(column * width, texture.Height() - (row + 1) * height, width, height);
}

void QVFrameImageComponent::Clone(QVComponent& target) const {
    auto* copy = dynamic_cast<QVFrameImageComponent*>(&target);
    if (!copy) return;
    copy->Active.Set(Active());
    // Count is copied before Playing, because the hook of Playing reads it.
    copy->Count.Set(Count());
    copy->Cycleinterval.Set(Cycleinterval());
    copy->Frametime.Set(Frametime());
    copy->IsPlaying.Store(IsPlaying());
    copy->Looped.Set(Looped());
    copy->Playing.Set(Playing());
    copy->TilesX.Set(TilesX());
    copy->TilesY.Set(TilesY());
}

void QVFrameImageComponent::Awake() {
    OnActive();
    OnPlaying();
    OnTiles();
}

void QVFrameImageComponent::Update() {
    if (!Active()) return;
    const double now = Clock::Time();
    // The last frame keeps its full Frametime before the pass ends.
    if (isLast_ && now - curFrameTime_ >= Frametime()) EndPass();

    const bool pauses = loopTime_ && now - *loopTime_ < Cycleinterval();
    // Checked after EndPass, whose event handlers may have destroyed the entity and which may have
    // stopped playing or begun a pause.
    if (Entity().IsDestroyed() || !Playing() || pauses || now - curFrameTime_ < Frametime()) return;
    curFrameTime_ = now;
    // The current frame is shown first and the number moves on afterwards. With Count 3,
    // successive steps show 0, 1 and 2; the third sets isLast_ and leaves curFrame_ at 2.
    OnTiles();
    isLast_ = curFrame_ + 1 >= Count();
    if (!isLast_) ++curFrame_;
}

void QVFrameImageComponent::SetLoopTime(double time) {
    if (std::abs(time) < kNoLoopYet) {
        loopTime_.reset();
    } else {
        loopTime_ = time;
    }
}

void QVFrameImageComponent::EndPass() {
    Rewind();
    if (Looped()) {
        loopTime_ = Clock::Time();
        return;
    }
    // This runs OnPlaying, so on an entity with a listener the stopped event goes out before the
    // ended one.
    Playing.Set(false);
    LuaCmdService::CallLuaEvent(Owner(), LuaCmdService::OnlyEventType, kFrameEmojiEnded, GetObjGuid());
}

QVFrameImageComponentListener* QVFrameImageComponent::Listener() const {
    return Entity().As<QVFrameImageComponentListener>();
}

void QVFrameImageComponent::Rewind() {
    curFrame_ = 0;
    isLast_ = false;
}

void QVFrameImageComponent::OnActive() {
    if (auto* listener = Listener()) listener->OnFrameActive(Active());
    Rewind();
    OnTiles();
}

void QVFrameImageComponent::OnPlaying() {
    QVFrameImageComponentListener* listener = Listener();
    if (!listener) return;
    // A single frame starts its time at the moment of playing, so Update waits a whole Frametime
    // before its first step.
    if (Playing() && Count() == 1) curFrameTime_ = Clock::Time();
    // The rewind must come before SetTiles, or the listener could pick up the rectangle of the old
    // frame.
    Rewind();
    listener->SetTiles();
    listener->OnPlaying(Playing());
    // Last, because its handlers may destroy the entity.
    const auto event = Playing() ? kFrameEmojiPlayed : kFrameEmojiStopped;
    LuaCmdService::ProcessLuaEvent(Owner(), LuaCmdService::ConcatGuid, event, GetObjGuid());
}

void QVFrameImageComponent::OnTiles() {
    if (auto* listener = Listener()) listener->SetTiles();
}

void QVFrameImageComponent::OnLooped() {
    // Only a sound on the same entity needs telling; EndPass reads Looped for itself.
    if (auto* sound = Entity().As<AudioSourceComponentListener>()) sound->SetAudioSourceLoop(Looped());
}

}  // namespace qv
