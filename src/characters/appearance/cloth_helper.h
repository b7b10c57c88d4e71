#pragma once

#include <vector>

#include "core/object_model/entity.h"

namespace qv {

/// Gives a garment that came without meshes the textured meshes of its class's template. Main thread only.
namespace ClothHelper {

/// Makes a fresh garment of the same class from its template, moves its meshes under `garment` with the garment's
/// texture and destroys the fresh one. Returns the other entities that the template made; empty when it made none.
std::vector<Handle<QVEntity>> CreateCloth(QVEntity& garment);
/// Moves the children of `made` under `garment`; those with special textures show the garment's texture when
/// `garment` is a shirt, pants or shoes.
void OnChildTextureCreate(QVEntity& garment, QVEntity& made);

/// Listens to `AppEventID::CreateIEntityByTemplate` for as long as the program runs: makes the template of the class
/// named by the first argument in the shown world and leaves its entities in `AppSharedData::TempEntitieList`.
void ListenForTemplateCreation();

}  // namespace ClothHelper
}  // namespace qv
