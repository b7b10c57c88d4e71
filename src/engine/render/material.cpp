/*
 * Stores what a shader reads in maps keyed by name, with numbers and colours kept as vectors.
 * Setters compare before they write and call Touch only on a change, mostly through Assign, while
 * getters fall back to a default and never create an entry.
 */
#include "engine/render/material.h"

namespace qv::render {

Material::Material(std::string_view shaderName) {
    SetShader(shaderName);
}

void Material::SetShader(std::string_view shaderName) {
    const Shader* shader = FindShader(shaderName);
    // Shaders are compared by pointer, so an unknown name given while the lit shader is in use
    // changes nothing.
    Assign(shader_, shader ? shader : FindShader(kLitShader));
}

bool Material::HasProperty(std::string_view property) const {
    return values_.contains(property) || textures_.contains(property) || matrices_.contains(property);
}

float Material::GetFloat(std::string_view property, float fallback) const {
    // Numbers share their names with vectors: this reads the first component of a colour, and
    // SetFloat on that name zeroes the other three.
    return GetVector(property, {fallback, 0, 0, 0}).x;
}

Vector4 Material::GetVector(std::string_view property, Vector4 fallback) const {
    const auto found = values_.find(property);
    return found == values_.end() ? fallback : found->second;
}

void Material::SetVector(std::string_view property, Vector4 value) {
    if (const auto found = values_.find(property); found != values_.end()) {
        Assign(found->second, value);
    } else {
        // A new name counts as a change whatever its value, because getters now return it in place
        // of the caller's fallback.
        values_.emplace(property, value);
        Touch();
    }
}

Matrix4x4 Material::GetMatrix(std::string_view property) const {
    const auto found = matrices_.find(property);
    return found == matrices_.end() ? Matrix4x4::Identity() : found->second;
}

void Material::SetMatrix(std::string_view property, const Matrix4x4& value) {
    if (const auto found = matrices_.find(property); found != matrices_.end()) {
        Assign(found->second, value);
    } else {
        matrices_.emplace(property, value);
        Touch();
    }
}

Color Material::GetColor(std::string_view property, Color fallback) const {
    const Vector4 value = GetVector(property, fallback.ToVector4());
    return {value.x, value.y, value.z, value.w};
}

void Material::SetTexture(std::string_view property, TexturePtr texture) {
    Assign(textures_[std::string(property)].texture, std::move(texture));
}

void Material::SetTextureScale(std::string_view property, Vector2 scale) {
    // Setting a scale alone also creates the slot, so HasProperty then answers true although the
    // texture is null.
    Assign(textures_[std::string(property)].scale, scale);
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
    Assign(textures_[std::string(property)].offset, offset);
}

const Material::TextureSlot& Material::SlotOf(std::string_view property) const {
    // Static because a reference is returned; it gives a missing name a null texture and a scale
    // of one.
    static const TextureSlot unset;
    const auto found = textures_.find(property);
    return found == textures_.end() ? unset : found->second;
}

void Material::SetMember(Names& names, std::string_view member, bool present) {
    const auto found = names.find(member);
    // Passes are stored when disabled, so enabling one on a new material asks to remove an absent
    // name and stops here.
    if (present == (found != names.end())) {
        return;
    }
    if (present) {
        names.emplace(member);
    } else {
        names.erase(found);
    }
    Touch();
}

}  // namespace qv::render
