// Device states: defaults, setting and reading them by number, and state blocks.
#include <cstring>

#include "engine/platform/math/matrix.h"
#include "engine/platform/render/internal.h"

namespace nk::render {

using detail::Access;
using detail::AsBits;
using detail::DeviceCore;
using detail::Hold;
using detail::StateMask;
using detail::StateSnapshot;

namespace detail {

namespace {

// Render states that a pixel state block captures; MaskFor sets each listed index in the render
// mask for kStateBlockPixel. Fog start, end and density also appear in the vertex list, so either
// partial block type picks them up.
constexpr uint32_t kPixelRenderStates[] = {kRsZEnable,
                                           kRsFillMode,
                                           kRsShadeMode,
                                           kRsZWriteEnable,
                                           kRsAlphaTestEnable,
                                           kRsLastPixel,
                                           kRsSrcBlend,
                                           kRsDestBlend,
                                           kRsZFunc,
                                           kRsAlphaRef,
                                           kRsAlphaFunc,
                                           kRsDitherEnable,
                                           kRsFogStart,
                                           kRsFogEnd,
                                           kRsFogDensity,
                                           kRsAlphaBlendEnable,
                                           kRsDepthBias,
                                           kRsStencilEnable,
                                           kRsStencilFail,
                                           kRsStencilZFail,
                                           kRsStencilPass,
                                           kRsStencilFunc,
                                           kRsStencilRef,
                                           kRsStencilMask,
                                           kRsStencilWriteMask,
                                           kRsTextureFactor,
                                           kRsColorWriteEnable,
                                           kRsColorWriteEnable1,
                                           kRsColorWriteEnable2,
                                           kRsColorWriteEnable3,
                                           kRsBlendOp,
                                           kRsScissorTestEnable,
                                           kRsSlopeScaleDepthBias,
                                           kRsAntialiasedLineEnable,
                                           kRsTwoSidedStencilMode,
                                           kRsCcwStencilFail,
                                           kRsCcwStencilZFail,
                                           kRsCcwStencilPass,
                                           kRsCcwStencilFunc,
                                           kRsBlendFactor,
                                           kRsSrgbWriteEnable,
                                           kRsSeparateAlphaBlendEnable,
                                           kRsSrcBlendAlpha,
                                           kRsDestBlendAlpha,
                                           kRsBlendOpAlpha};

// Render states that a vertex state block captures, set in the render mask by MaskFor for
// kStateBlockVertex; a kStateBlockAll block sets every render bit instead of reading either list.
constexpr uint32_t kVertexRenderStates[] = {kRsCullMode,
                                            kRsFogEnable,
                                            kRsFogColor,
                                            kRsFogTableMode,
                                            kRsFogStart,
                                            kRsFogEnd,
                                            kRsFogDensity,
                                            kRsRangeFogEnable,
                                            kRsAmbient,
                                            kRsColorVertex,
                                            kRsFogVertexMode,
                                            kRsClipping,
                                            kRsLighting,
                                            kRsLocalViewer,
                                            kRsEmissiveMaterialSource,
                                            kRsAmbientMaterialSource,
                                            kRsDiffuseMaterialSource,
                                            kRsSpecularMaterialSource,
                                            kRsVertexBlend,
                                            kRsClipPlaneEnable,
                                            kRsPointSize,
                                            kRsPointSizeMin,
                                            kRsPointSpriteEnable,
                                            kRsPointScaleEnable,
                                            kRsPointScaleA,
                                            kRsPointScaleB,
                                            kRsPointScaleC,
                                            kRsMultisampleAntialias,
                                            kRsMultisampleMask,
                                            kRsPatchEdgeStyle,
                                            kRsPointSizeMax,
                                            kRsIndexedVertexBlendEnable,
                                            kRsTweenFactor,
                                            kRsPositionDegree,
                                            kRsNormalDegree,
                                            kRsMinTessellationLevel,
                                            kRsMaxTessellationLevel,
                                            kRsAdaptiveTessX,
                                            kRsAdaptiveTessY,
                                            kRsAdaptiveTessZ,
                                            kRsAdaptiveTessW,
                                            kRsEnableAdaptiveTessellation,
                                            kRsNormalizeNormals,
                                            kRsSpecularEnable};

}  // namespace

// Puts a snapshot back to the defaults for a render target of width by height. Held objects are
// released first, then each render, stage and sampler array is zeroed and only the non-zero
// defaults are written, so any state not named below starts at 0.
void ResetStates(StateSnapshot& s, bool autoDepth, uint32_t width, uint32_t height) {
    ReleaseHeld(s);
    std::memset(s.render, 0, sizeof s.render);
    uint32_t* r = s.render;
    // Depth testing starts on only when autoDepth is true.
    r[kRsZEnable] = autoDepth ? kZbTrue : kZbFalse;
    r[kRsFillMode] = kFillSolid;
    r[kRsShadeMode] = kShadeGouraud;
    r[kRsZWriteEnable] = 1;
    r[kRsLastPixel] = 1;
    r[kRsSrcBlend] = kBlendOne;
    r[kRsDestBlend] = kBlendZero;
    r[kRsCullMode] = kCullCounterClockwise;
    r[kRsZFunc] = kCmpLessEqual;
    r[kRsAlphaFunc] = kCmpAlways;
    // Float-valued states live in the uint32 array as bit patterns from AsBits, so 1.0f is written
    // through it rather than as the integer 1.
    r[kRsFogEnd] = AsBits(1.0f);
    r[kRsFogDensity] = AsBits(1.0f);
    r[kRsStencilFail] = r[kRsStencilZFail] = r[kRsStencilPass] = kStencilKeep;
    r[kRsStencilFunc] = kCmpAlways;
    r[kRsStencilMask] = r[kRsStencilWriteMask] = 0xFFFFFFFFu;
    r[kRsTextureFactor] = 0xFFFFFFFFu;
    r[kRsClipping] = 1;
    r[kRsLighting] = 1;
    r[kRsColorVertex] = 1;
    r[kRsLocalViewer] = 1;
    r[kRsDiffuseMaterialSource] = kMcsColor1;
    r[kRsSpecularMaterialSource] = kMcsColor2;
    r[kRsPointSize] = AsBits(1.0f);
    r[kRsPointSizeMin] = AsBits(1.0f);
    r[kRsPointScaleA] = AsBits(1.0f);
    r[kRsMultisampleAntialias] = 1;
    r[kRsMultisampleMask] = 0xFFFFFFFFu;
    r[kRsPointSizeMax] = AsBits(256.0f);
    r[kRsColorWriteEnable] = r[kRsColorWriteEnable1] = r[kRsColorWriteEnable2] =
        r[kRsColorWriteEnable3] = 0xF;
    r[kRsTweenFactor] = 0;
    r[kRsBlendOp] = kBlendOpAdd;
    r[kRsPositionDegree] = 3;  // cubic
    r[kRsNormalDegree] = 1;    // linear
    r[kRsMinTessellationLevel] = AsBits(1.0f);
    r[kRsMaxTessellationLevel] = AsBits(1.0f);
    r[kRsAdaptiveTessW] = AsBits(1.0f);
    r[kRsCcwStencilFail] = r[kRsCcwStencilZFail] = r[kRsCcwStencilPass] = kStencilKeep;
    r[kRsCcwStencilFunc] = kCmpAlways;
    r[kRsBlendFactor] = 0xFFFFFFFFu;
    r[kRsSrcBlendAlpha] = kBlendOne;
    r[kRsDestBlendAlpha] = kBlendZero;
    r[kRsBlendOpAlpha] = kBlendOpAdd;

    // Only stage 0 is active by default: it modulates texture by current color and passes texture
    // alpha through, while each later stage starts disabled. Stage i reads texture coordinate set
    // i.
    for (int i = 0; i < kMaxTextureStages; ++i) {
        uint32_t* t = s.stage[i];
        std::memset(t, 0, sizeof s.stage[i]);
        t[kTssColorOp] = i == 0 ? kTopModulate : kTopDisable;
        t[kTssAlphaOp] = i == 0 ? kTopSelectArg1 : kTopDisable;
        t[kTssColorArg1] = t[kTssAlphaArg1] = kTaTexture;
        t[kTssColorArg2] = t[kTssAlphaArg2] = kTaCurrent;
        t[kTssColorArg0] = t[kTssAlphaArg0] = t[kTssResultArg] = kTaCurrent;
        t[kTssTexCoordIndex] = uint32_t(i);
    }
    // Every sampler starts wrapping on all three axes with point magnification and minification,
    // no mip filtering and an anisotropy of 1.
    for (int i = 0; i < kMaxSamplers; ++i) {
        uint32_t* p = s.sampler[i];
        std::memset(p, 0, sizeof s.sampler[i]);
        p[kSampAddressU] = p[kSampAddressV] = p[kSampAddressW] = kAddressWrap;
        p[kSampMagFilter] = p[kSampMinFilter] = kFilterPoint;
        p[kSampMipFilter] = kFilterNone;
        p[kSampMaxAnisotropy] = 1;
    }
    s.fvf = 0;
    s.view = s.projection = math::Matrix::Identity();
    for (math::Matrix& m : s.texture) m = math::Matrix::Identity();
    for (math::Matrix& m : s.world) m = math::Matrix::Identity();
    // Viewport and scissor cover the whole target; the viewport depth range is 0 to 1.
    s.viewport = Viewport{0, 0, width, height, 0.0f, 1.0f};
    s.scissor = Rect{0, 0, int32_t(width), int32_t(height)};
    s.material = Material{};
    s.lights.clear();
    std::memset(s.clipPlanes, 0, sizeof s.clipPlanes);
    std::memset(s.vertexConstants, 0, sizeof s.vertexConstants);
    std::memset(s.pixelConstants, 0, sizeof s.pixelConstants);
}

// Drops each object reference the snapshot holds by passing null to Hold for every texture, every
// stream buffer, the index buffer and the declaration. ResetStates and the StateBlock destructor
// both call this so a reset or discarded snapshot stops keeping bound objects alive.
void ReleaseHeld(StateSnapshot& s) {
    for (BaseTexture*& t : s.textures) Hold<BaseTexture>(t, nullptr);
    for (StreamSource& st : s.streams) Hold<VertexBuffer>(st.buffer, nullptr);
    Hold<IndexBuffer>(s.indices, nullptr);
    Hold<VertexDeclaration>(s.declaration, nullptr);
}

// Copies into to only the fields whose bit or flag is set in m, leaving everything else in to as
// it was. Capture uses it device-to-block and Apply block-to-device, with the same mask.
void CopyMasked(StateSnapshot& to, const StateSnapshot& from, const StateMask& m) {
    for (uint32_t i = 0; i < kRenderStateCount; ++i)
        if (m.render[i]) to.render[i] = from.render[i];
    for (int st = 0; st < kMaxTextureStages; ++st)
        for (uint32_t i = 0; i < kTextureStageStateCount; ++i)
            if (m.stage[st][i]) to.stage[st][i] = from.stage[st][i];
    for (int sa = 0; sa < kMaxSamplers; ++sa) {
        for (uint32_t i = 0; i < kSamplerStateCount; ++i)
            if (m.sampler[sa][i]) to.sampler[sa][i] = from.sampler[sa][i];
        // Textures are masked per sampler slot, and object slots go through Hold instead of
        // assignment so the destination's references are handled as in the Set calls.
        if (m.textures[sa]) Hold(to.textures[sa], from.textures[sa]);
    }
    if (m.fvf) to.fvf = from.fvf;
    if (m.declaration) Hold(to.declaration, from.declaration);
    for (int i = 0; i < kMaxStreams; ++i) {
        if (!m.streams[i]) continue;
        Hold(to.streams[i].buffer, from.streams[i].buffer);
        to.streams[i].offset = from.streams[i].offset;
        to.streams[i].stride = from.streams[i].stride;
    }
    if (m.indices) Hold(to.indices, from.indices);
    // Shaders are plain pointers here and are assigned without Hold.
    if (m.vertexShader) to.vertexShader = from.vertexShader;
    if (m.pixelShader) to.pixelShader = from.pixelShader;
    if (m.view) to.view = from.view;
    if (m.projection) to.projection = from.projection;
    for (int i = 0; i < kMaxTextureStages; ++i)
        if (m.texture[i]) to.texture[i] = from.texture[i];
    for (int i = 0; i < kMaxWorldMatrices; ++i)
        if (m.world[i]) to.world[i] = from.world[i];
    if (m.viewport) to.viewport = from.viewport;
    if (m.scissor) to.scissor = from.scissor;
    if (m.material) to.material = from.material;
    // allLights replaces the whole light map, dropping lights the source lacks. Otherwise only
    // listed indices found in from are copied; an index listed twice is copied twice with the same
    // result, and a listed index absent from from leaves to's entry untouched.
    if (m.allLights) {
        to.lights = from.lights;
    } else {
        for (uint32_t index : m.lights) {
            auto it = from.lights.find(index);
            if (it != from.lights.end()) to.lights[index] = it->second;
        }
    }
    for (int i = 0; i < kMaxClipPlanes; ++i)
        if (m.clipPlanes[i])
            std::memcpy(to.clipPlanes[i], from.clipPlanes[i], sizeof to.clipPlanes[i]);
    for (int i = 0; i < kMaxShaderConstants; ++i) {
        if (m.vertexConstants[i])
            std::memcpy(to.vertexConstants[i], from.vertexConstants[i],
                        sizeof to.vertexConstants[i]);
        if (m.pixelConstants[i])
            std::memcpy(to.pixelConstants[i], from.pixelConstants[i], sizeof to.pixelConstants[i]);
    }
}

// Builds the capture mask for a state block type. kStateBlockAll turns on every field; pixel and
// vertex blocks turn on their render-state lists plus their shader, constant and stage or sampler
// fields, with lights and vertex input going to vertex blocks. Textures, streams, indices,
// transforms, viewport, scissor, material and clip planes are marked only for kStateBlockAll.
StateMask MaskFor(StateBlockType type) {
    StateMask m;
    bool all = type == kStateBlockAll;
    bool pixel = all || type == kStateBlockPixel;
    bool vertex = all || type == kStateBlockVertex;
    if (all) {
        m.render.set();
    } else {
        if (pixel)
            for (uint32_t s : kPixelRenderStates) m.render.set(s);
        if (vertex)
            for (uint32_t s : kVertexRenderStates) m.render.set(s);
    }
    // The sixteen texture wrap states, two runs of eight from kRsWrap0 and kRsWrap8, belong to
    // pixel blocks; for kStateBlockAll they are already set.
    if (pixel)
        for (int i = 0; i < 8; ++i) m.render.set(kRsWrap0 + i), m.render.set(kRsWrap8 + i);
    for (int st = 0; st < kMaxTextureStages; ++st) {
        if (pixel) m.stage[st].set();
        // In a partial block these two stage states follow the vertex flag: a pixel block sets all
        // stage states above and then clears these two, while a vertex block sets only these two
        // on each stage. kStateBlockAll keeps every bit.
        if (!all) {
            m.stage[st].set(kTssTexCoordIndex, vertex);
            m.stage[st].set(kTssTextureTransformFlags, vertex);
        }
    }
    for (int sa = 0; sa < kMaxSamplers; ++sa) {
        if (pixel) m.sampler[sa].set();
        // Same split for the displacement map offset: kept for all, cleared from a pixel block's
        // full sampler set, and the only sampler bit of a vertex block.
        m.sampler[sa].set(kSampDMapOffset, vertex);
    }
    if (all) {
        m.textures.set();
        m.streams.set();
        m.indices = true;
        m.view = m.projection = true;
        m.texture.set();
        m.world.set();
        m.viewport = m.scissor = m.material = true;
        m.clipPlanes.set();
    }
    if (pixel) {
        m.pixelShader = true;
        m.pixelConstants.set();
    }
    if (vertex) {
        m.fvf = m.declaration = m.vertexShader = true;
        m.vertexConstants.set();
        // A vertex block captures every light rather than listing indices.
        m.allLights = true;
    }
    return m;
}

}  // namespace detail

// ---- Setting states -------------------------------------------------------------------

namespace {

// Where a state change goes: the recording block (not applied) or the device.
struct Target {
    StateSnapshot& state;
    // Null when writing the device; otherwise the recording block's mask, where each setter marks
    // the field it wrote so Apply copies exactly those.
    StateMask* mask;
};

// Setting a device state to the value it has already changes nothing, so compiled
// pixel stages stay valid (a recording block still takes it).
bool Unchanged(DeviceCore& c, uint32_t now, uint32_t value) {
    // stateCalls counts every call checked here and repeatedStateCalls the ones skipped as
    // repeats.
    ++c.stateCalls;
    // Callers pass the device's current value as now, never the recording block's.
    bool same = !c.recording && now == value;
    if (same) ++c.repeatedStateCalls;
    return same;
}

// Picks the target for a setter. While recording, writes go to the block's own snapshot and mask
// and the device is untouched; otherwise stateVersion is bumped once for the direct change and the
// device snapshot is returned with no mask.
Target Where(DeviceCore& c) {
    if (c.recording) {
        detail::StateBlockData& d = Access::Data(c.recording);
        return {d.state, &d.mask};
    }
    ++c.stateVersion;
    return {c.state, nullptr};
}

}  // namespace

Result Device::SetRenderState(uint32_t state, uint32_t value) {
    if (state >= kRenderStateCount) return kErrInvalidCall;
    // A value equal to the device's is skipped without touching stateVersion; otherwise the value
    // and, when recording, its mask bit go to the target.
    if (Unchanged(*core_, core_->state.render[state], value)) return kOk;
    Target t = Where(*core_);
    t.state.render[state] = value;
    if (t.mask) t.mask->render.set(state);
    return kOk;
}

// Getters read the device snapshot only, so while recording they return device values, not what
// the block has recorded.
Result Device::GetRenderState(uint32_t state, uint32_t* value) {
    if (state >= kRenderStateCount || !value) return kErrInvalidCall;
    *value = core_->state.render[state];
    return kOk;
}

Result Device::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    if (stage >= kMaxTextureStages || type >= kTextureStageStateCount) return kErrInvalidCall;
    if (Unchanged(*core_, core_->state.stage[stage][type], value)) return kOk;
    Target t = Where(*core_);
    t.state.stage[stage][type] = value;
    if (t.mask) t.mask->stage[stage].set(type);
    return kOk;
}

Result Device::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) {
    if (stage >= kMaxTextureStages || type >= kTextureStageStateCount || !value)
        return kErrInvalidCall;
    *value = core_->state.stage[stage][type];
    return kOk;
}

Result Device::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
    if (sampler >= kMaxSamplers || type >= kSamplerStateCount) return kErrInvalidCall;
    if (Unchanged(*core_, core_->state.sampler[sampler][type], value)) return kOk;
    Target t = Where(*core_);
    t.state.sampler[sampler][type] = value;
    if (t.mask) t.mask->sampler[sampler].set(type);
    return kOk;
}

Result Device::GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) {
    if (sampler >= kMaxSamplers || type >= kSamplerStateCount || !value) return kErrInvalidCall;
    *value = core_->state.sampler[sampler][type];
    return kOk;
}

Result Device::SetTexture(uint32_t stage, BaseTexture* texture) {
    if (stage >= kMaxSamplers) return kErrInvalidCall;
    // A texture created by another device is rejected; null unbinds the stage.
    if (texture && texture->GetDevice() != this) return kErrInvalidCall;
    // Unchanged compares numbers, so the pointer test is folded into one: rebinding the same
    // texture passes now 1 against value 1 and is skipped, while a different texture passes 0
    // against 1 and goes through.
    if (Unchanged(*core_, uint32_t(core_->state.textures[stage] == texture), 1)) return kOk;
    Target t = Where(*core_);
    Hold(t.state.textures[stage], texture);
    if (t.mask) t.mask->textures.set(stage);
    return kOk;
}

Result Device::GetTexture(uint32_t stage, BaseTexture** texture) {
    if (stage >= kMaxSamplers || !texture) return kErrInvalidCall;
    *texture = core_->state.textures[stage];
    // The caller receives its own reference and must Release it; an empty stage yields null with
    // no reference.
    if (*texture) (*texture)->AddRef();
    return kOk;
}

namespace {

// Maps a transform type to its matrix in s and, when a mask is given, marks that matrix in it.
// Texture matrices take kMaxTextureStages types from kTransformTexture0 and world matrices
// kMaxWorldMatrices types from kTransformWorld; any other type gives null.
math::Matrix* TransformSlot(StateSnapshot& s, uint32_t type, StateMask* mask) {
    if (type == kTransformView) {
        if (mask) mask->view = true;
        return &s.view;
    }
    if (type == kTransformProjection) {
        if (mask) mask->projection = true;
        return &s.projection;
    }
    if (type >= kTransformTexture0 && type < kTransformTexture0 + kMaxTextureStages) {
        if (mask) mask->texture.set(type - kTransformTexture0);
        return &s.texture[type - kTransformTexture0];
    }
    if (type >= kTransformWorld && type < kTransformWorld + detail::kMaxWorldMatrices) {
        if (mask) mask->world.set(type - kTransformWorld);
        return &s.world[type - kTransformWorld];
    }
    return nullptr;
}

}  // namespace

Result Device::SetTransform(uint32_t type, const math::Matrix* matrix) {
    if (!matrix) return kErrInvalidCall;
    Target t = Where(*core_);
    math::Matrix* slot = TransformSlot(t.state, type, t.mask);
    // Types with no slot below kTransformWorld + 256 are accepted and ignored, so a world index
    // past the stored matrices still returns kOk; only types at or above that bound fail.
    if (!slot) return type < kTransformWorld + 256 ? kOk : kErrInvalidCall;
    *slot = *matrix;
    return kOk;
}

Result Device::GetTransform(uint32_t type, math::Matrix* matrix) {
    if (!matrix) return kErrInvalidCall;
    math::Matrix* slot = TransformSlot(core_->state, type, nullptr);
    // Unlike SetTransform, any type without a slot fails here.
    if (!slot) return kErrInvalidCall;
    *matrix = *slot;
    return kOk;
}

Result Device::MultiplyTransform(uint32_t type, const math::Matrix* matrix) {
    if (!matrix) return kErrInvalidCall;
    math::Matrix current;
    if (Failed(GetTransform(type, &current))) return kErrInvalidCall;
    // The given matrix is the left operand of the product. The current matrix comes from the
    // device through GetTransform, so while recording the block receives the product with the
    // device's value.
    math::Matrix product = *matrix * current;
    return SetTransform(type, &product);
}

Result Device::SetMaterial(const Material* material) {
    if (!material) return kErrInvalidCall;
    Target t = Where(*core_);
    t.state.material = *material;
    if (t.mask) t.mask->material = true;
    return kOk;
}

Result Device::GetMaterial(Material* material) {
    if (!material) return kErrInvalidCall;
    *material = core_->state.material;
    return kOk;
}

Result Device::SetLight(uint32_t index, const Light* light) {
    // Only light types from kLightPoint to kLightDirectional are accepted; the index itself is
    // unbounded since lights live in a map.
    if (!light || light->type < kLightPoint || light->type > kLightDirectional)
        return kErrInvalidCall;
    Target t = Where(*core_);
    // operator[] creates the slot on first use; an existing slot keeps its enabled flag and only
    // its light changes.
    t.state.lights[index].light = *light;
    // An index may be pushed more than once; CopyMasked copies each listed index, so repeats only
    // repeat the same copy.
    if (t.mask) t.mask->lights.push_back(index);
    return kOk;
}

Result Device::GetLight(uint32_t index, Light* light) {
    auto it = core_->state.lights.find(index);
    // An index that was never set or enabled fails rather than returning a default light.
    if (!light || it == core_->state.lights.end()) return kErrInvalidCall;
    *light = it->second.light;
    return kOk;
}

// Looks up the index in the target snapshot, so while recording it works on the block's lights,
// not the device's.
Result Device::LightEnable(uint32_t index, bool enable) {
    Target t = Where(*core_);
    auto it = t.state.lights.find(index);
    if (it == t.state.lights.end()) {
        // Enabling an unset light gives it the default: a white directional light along +z.
        detail::LightSlot slot;
        slot.light.type = kLightDirectional;
        slot.light.diffuse = ColorValue{1, 1, 1, 0};
        slot.light.direction = math::Vec3{0, 0, 1};
        it = t.state.lights.emplace(index, slot).first;
    }
    it->second.enabled = enable;
    if (t.mask) t.mask->lights.push_back(index);
    return kOk;
}

Result Device::GetLightEnable(uint32_t index, bool* enable) {
    auto it = core_->state.lights.find(index);
    if (!enable || it == core_->state.lights.end()) return kErrInvalidCall;
    *enable = it->second.enabled;
    return kOk;
}

Result Device::SetClipPlane(uint32_t index, const float* plane) {
    if (!plane || index >= detail::kMaxClipPlanes) return kErrInvalidCall;
    Target t = Where(*core_);
    // plane must point at four floats.
    std::memcpy(t.state.clipPlanes[index], plane, sizeof(float) * 4);
    if (t.mask) t.mask->clipPlanes.set(index);
    return kOk;
}

Result Device::GetClipPlane(uint32_t index, float* plane) {
    if (!plane || index >= detail::kMaxClipPlanes) return kErrInvalidCall;
    std::memcpy(plane, core_->state.clipPlanes[index], sizeof(float) * 4);
    return kOk;
}

Result Device::SetViewport(const Viewport* vp) {
    if (!vp) return kErrInvalidCall;
    Surface* rt = core_->renderTargets[0];
    // The viewport is checked against render target 0 only when one is bound. The sums are taken
    // in 64 bits so they cannot wrap: x 16 with width 4294967295 gives 15 in 32-bit arithmetic but
    // 4294967311 here, which fails against any target size.
    if (rt && (uint64_t(vp->x) + vp->width > rt->GetWidth() ||
               uint64_t(vp->y) + vp->height > rt->GetHeight()))
        return kErrInvalidCall;
    Target t = Where(*core_);
    t.state.viewport = *vp;
    if (t.mask) t.mask->viewport = true;
    return kOk;
}

Result Device::GetViewport(Viewport* vp) {
    if (!vp) return kErrInvalidCall;
    *vp = core_->state.viewport;
    return kOk;
}

Result Device::SetScissorRect(const Rect* rect) {
    if (!rect) return kErrInvalidCall;
    Target t = Where(*core_);
    // The rectangle is stored as given, with no ordering or target-size test.
    t.state.scissor = *rect;
    if (t.mask) t.mask->scissor = true;
    return kOk;
}

Result Device::GetScissorRect(Rect* rect) {
    if (!rect) return kErrInvalidCall;
    *rect = core_->state.scissor;
    return kOk;
}

Result Device::SetFVF(uint32_t fvf) {
    Target t = Where(*core_);
    t.state.fvf = fvf;
    // Setting a format replaces the declaration in use.
    Hold<VertexDeclaration>(t.state.declaration, nullptr);
    if (t.mask) t.mask->fvf = t.mask->declaration = true;
    return kOk;
}

Result Device::GetFVF(uint32_t* fvf) {
    if (!fvf) return kErrInvalidCall;
    *fvf = core_->state.fvf;
    return kOk;
}

Result Device::SetVertexDeclaration(VertexDeclaration* decl) {
    Target t = Where(*core_);
    Hold(t.state.declaration, decl);
    // A non-null declaration clears the FVF; unbinding with null leaves the FVF as it was. Either
    // way both fields are marked, since each of these setters can change both.
    if (decl) t.state.fvf = 0;
    if (t.mask) t.mask->fvf = t.mask->declaration = true;
    return kOk;
}

Result Device::GetVertexDeclaration(VertexDeclaration** decl) {
    if (!decl) return kErrInvalidCall;
    *decl = core_->state.declaration;
    if (*decl) (*decl)->AddRef();
    return kOk;
}

Result Device::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                               uint32_t stride) {
    if (stream >= detail::kMaxStreams) return kErrInvalidCall;
    Target t = Where(*core_);
    // Offset and stride are stored as given; a null buffer unbinds the stream.
    Hold(t.state.streams[stream].buffer, buffer);
    t.state.streams[stream].offset = offset;
    t.state.streams[stream].stride = stride;
    if (t.mask) t.mask->streams.set(stream);
    return kOk;
}

Result Device::GetStreamSource(uint32_t stream, VertexBuffer** buffer, uint32_t* offset,
                               uint32_t* stride) {
    if (stream >= detail::kMaxStreams || !buffer || !offset || !stride) return kErrInvalidCall;
    const detail::StreamSource& s = core_->state.streams[stream];
    *buffer = s.buffer;
    if (*buffer) (*buffer)->AddRef();
    *offset = s.offset;
    *stride = s.stride;
    return kOk;
}

Result Device::SetIndices(IndexBuffer* buffer) {
    Target t = Where(*core_);
    Hold(t.state.indices, buffer);
    if (t.mask) t.mask->indices = true;
    return kOk;
}

Result Device::GetIndices(IndexBuffer** buffer) {
    if (!buffer) return kErrInvalidCall;
    *buffer = core_->state.indices;
    if (*buffer) (*buffer)->AddRef();
    return kOk;
}

Result Device::CreateVertexShader(const uint32_t* tokens, VertexShader** shader) {
    if (!tokens || !shader) return kErrInvalidCall;
    *shader = nullptr;
    return kErrNotAvailable;
}

Result Device::CreatePixelShader(const uint32_t* tokens, PixelShader** shader) {
    if (!tokens || !shader) return kErrInvalidCall;
    *shader = nullptr;
    return kErrNotAvailable;
}

Result Device::SetVertexShader(VertexShader* shader) {
    Target t = Where(*core_);
    // Shaders are kept as plain pointers with no Hold, and the getters return them without AddRef.
    t.state.vertexShader = shader;
    if (t.mask) t.mask->vertexShader = true;
    return kOk;
}

Result Device::GetVertexShader(VertexShader** shader) {
    if (!shader) return kErrInvalidCall;
    *shader = core_->state.vertexShader;
    return kOk;
}

Result Device::SetPixelShader(PixelShader* shader) {
    Target t = Where(*core_);
    t.state.pixelShader = shader;
    if (t.mask) t.mask->pixelShader = true;
    return kOk;
}

Result Device::GetPixelShader(PixelShader** shader) {
    if (!shader) return kErrInvalidCall;
    *shader = core_->state.pixelShader;
    return kOk;
}

Result Device::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    // The bound is summed in 64 bits: start 4294967295 with count 2 would wrap to 1 in 32 bits and
    // pass. Each constant is four floats, so data must hold 4 * count floats; count 0 copies and
    // marks nothing.
    if (!data || uint64_t(start) + count > detail::kMaxShaderConstants) return kErrInvalidCall;
    Target t = Where(*core_);
    std::memcpy(t.state.vertexConstants[start], data, sizeof(float) * 4 * count);
    if (t.mask)
        for (uint32_t i = 0; i < count; ++i) t.mask->vertexConstants.set(start + i);
    return kOk;
}

Result Device::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    // Same bound and layout as the vertex constants, written to the pixel array.
    if (!data || uint64_t(start) + count > detail::kMaxShaderConstants) return kErrInvalidCall;
    Target t = Where(*core_);
    std::memcpy(t.state.pixelConstants[start], data, sizeof(float) * 4 * count);
    if (t.mask)
        for (uint32_t i = 0; i < count; ++i) t.mask->pixelConstants.set(start + i);
    return kOk;
}

// ---- State blocks ------------------------------------------------------------------------

StateBlock::StateBlock(Device* device) : device_(device), data_(new detail::StateBlockData) {
    // Each block holds a device reference, so the device outlives its blocks; the destructor gives
    // it back.
    device_->AddRef();
}

StateBlock::~StateBlock() {
    // Objects the block captured are released before the device reference.
    detail::ReleaseHeld(data_->state);
    device_->Release();
}

Result StateBlock::Capture() {
    DeviceCore& c = device_->Core();
    // Capture and Apply both refuse while any block is recording on the device, this one or
    // another.
    if (c.recording) return kErrInvalidCall;
    detail::CopyMasked(data_->state, c.state, data_->mask);
    return kOk;
}

Result StateBlock::Apply() {
    DeviceCore& c = device_->Core();
    if (c.recording) return kErrInvalidCall;
    // Objects must still belong to this device when the block is applied.
    detail::CopyMasked(c.state, data_->state, data_->mask);
    // Applying counts as one direct change, so stateVersion moves just as Where moves it for a
    // single set.
    ++c.stateVersion;
    return kOk;
}

Result Device::CreateStateBlock(StateBlockType type, StateBlock** block) {
    if (!block || type < kStateBlockAll || type > kStateBlockVertex || core_->recording)
        return kErrInvalidCall;
    StateBlock* b = Access::NewStateBlock(this);
    Access::Data(b).mask = detail::MaskFor(type);
    // The new block is filled from the device at once; Capture cannot fail here because recording
    // was checked above.
    b->Capture();
    *block = b;
    return kOk;
}

Result Device::BeginStateBlock() {
    if (core_->recording) return kErrInvalidCall;
    // The block holds only what is set while recording.
    core_->recording = Access::NewStateBlock(this);
    return kOk;
}

Result Device::EndStateBlock(StateBlock** block) {
    if (!block || !core_->recording) return kErrInvalidCall;
    *block = core_->recording;
    // Clearing recording sends later setters back to the device; the block now belongs to the
    // caller.
    core_->recording = nullptr;
    return kOk;
}

}  // namespace nk::render
