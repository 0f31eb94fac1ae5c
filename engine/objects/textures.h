// Texture stages: shared by the object commands.
#pragma once
#include "engine/objects/records.h"

namespace nk::objects {

// Stage `stage` of the mesh takes the image (stage < 0: the stages become stage 0 alone).
void SetStageImage(MeshRecord& mesh, int stage, int image);
void TextureObjectStage(ObjectRecord& object, int stage, int image);
// A texture the image module frees is dropped from every stage that points at it.
void ForgetTexture(render::BaseTexture* texture);

}  // namespace nk::objects
