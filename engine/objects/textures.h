// Texture stages: shared by the object commands.
#pragma once
#include <string>

#include "engine/objects/records.h"

namespace nk::objects {

// Stage `stage` of the mesh takes the image (stage < 0: the stages become stage 0 alone).
void SetStageImage(MeshRecord& mesh, int stage, int image);
void TextureObjectStage(ObjectRecord& object, int stage, int image);
// The image of a texture a model names, found in this order: folder + the name's base
// (after the last slash or backslash, cut at a control character), the same with ".dds"
// for its extension (bases above 4 characters), the name as stored, the base alone. A
// negative image made for it counts one more user. 0 when none loads.
int FindTexture(const std::string& stored, const std::string& folder, int flags);
// The textures a loaded model's stages and ranges name, found from the model's folder and
// combined with the materials as the texture mode says.
void LoadModelTextures(ObjectRecord& object, const std::string& folder, int mode, int flags);
// A mesh's images made for objects (its stages' and ranges') lose one user each; the last
// user frees the image.
void ReleaseStageImages(MeshRecord& mesh);
// After stages and ranges were copied into a mesh: the images made for objects gain a user
// each, and a cube or other second texture one more holder; ReleaseStageImages lets go.
void HoldStageImages(MeshRecord& mesh);
// A texture the image module frees is dropped from every stage that points at it.
void ForgetTexture(render::BaseTexture* texture);

}  // namespace nk::objects
