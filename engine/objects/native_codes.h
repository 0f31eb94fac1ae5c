// Block codes of the native object file, shared by its reader and writer.
#pragma once
#include <cstdint>

namespace nk::objects::nko {

constexpr uint32_t kVersion = 1062;
constexpr uint32_t kDeclarationElements = 65;

enum Code : uint32_t {
    kEnd = 0,
    kFrames = 1,
    kAnimation = 2,
    // Frame list.
    kFrameName = 101,
    kBaseMatrix,
    kMesh,
    kChild,
    kSibling,
    kLimbOffset,
    kLimbRotation,
    kLimbScale,
    // Mesh list.
    kFormat = 111,
    kVertexSize,
    kVertexCount,
    kIndexCount,
    kVertices,
    kIndices,
    kPrimitiveType,
    kDrawVertexCount,
    kDrawPrimitiveCount,
    kDeclaration,  // 120: size 4 before 520 bytes
    kBoneCount,
    kBones,
    kDrawnByRanges,
    kRangeCount,
    kOwnMaterial,
    kMaterial,
    kTextureCount,
    kTextures,
    kWireframe,
    kLighting,
    kCulling,
    kFog,
    kAmbient,
    kTransparency,
    kGhost,
    kGhostMode,
    kLockedToBase,
    kMorphFrames,  // 138: size 4 before the count and the frame lists
    kRanges,
    kVisible,
    // Texture list.
    kTextureName = 141,
    kStageIndex,
    kColourOp,
    kColourArg1,
    kColourArg2,
    kAddressU,
    kAddressV,
    kMagFilter,
    kMinFilter,
    kMipFilter,
    kCoordinateMode,
    kReserved1,
    kReserved2,
    // Mesh list again.
    kEffectName = 154,
    kCollisionMode,
    kDepthBiasOn,
    kSlopeBias,
    kDepthBias,
    kDepthTest,
    kDepthWrite,
    // Range list.
    kRangeName = 161,
    kRangeMaterial,
    kRangeStart,
    kRangeIndexCount,
    kRangePrimitiveCount,
    kAlphaReference = 166,
    // Animation set list.
    kSetName = 201,
    kSetLength,
    kFirstTrack,
    // Track list.
    kTrackName = 211,
    kPositionKeyCount,
    kPositionKeys,
    kRotationKeyCount,
    kRotationKeys,
    kScaleKeyCount,
    kScaleKeys,
    kMatrixKeyCount,
    kMatrixKeys,
    kNextTrack,
    // Bone list.
    kBoneName = 301,
    kInfluenceCount,
    kInfluenceVertices,
    kInfluenceWeights,
    kBoneOffset,
    // Track list: the bone-matrix table.
    kKeyed = 400,
    kFrameIndex,
    kFrameIndexLength,
    kBoneMatrixEntries,
    kMatricesPerEntry,
    kBoneMatrices,
    kCustomData = 406,
};

constexpr uint32_t kPositionKeyBytes = 28, kRotationKeyBytes = 20, kScaleKeyBytes = 28,
                   kMatrixKeyBytes = 132, kMaterialBytes = 68, kMatrixBytes = 64;

}  // namespace nk::objects::nko
