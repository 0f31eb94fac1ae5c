// Compiling the device states into a pixel stage: what to interpolate, which texture
// stages run, the tests and the blend, and the span function for the combination.
#include <algorithm>
#include <cstring>

#include "engine/platform/render/pixel/chunk.h"
#include "engine/platform/render/pixel/depth.h"
#include "engine/platform/render/raster/raster.h"
#include "engine/platform/render/vertex/texgen.h"

namespace nk::render::raster {

using detail::Access;
using detail::AsFloat;

namespace {

// Only the selector bits are compared, so any modifier bits outside kTaSelectMask in the argument
// do not change the answer.
bool UsesArg(uint32_t arg, uint32_t selector) { return (arg & kTaSelectMask) == selector; }

// Whether a stage reads an argument of the given kind (its ops included).
bool StageReads(const uint32_t* t, uint32_t selector) {
    // SelectArg1 reads only arg1 and SelectArg2 reads only arg2. Multiply-add and lerp also read
    // arg0. Every other enabled op reads arg1 and arg2.
    auto opUses = [&](uint32_t op, const uint32_t* args) {
        if (op == kTopDisable) return false;
        bool three = op == kTopMultiplyAdd || op == kTopLerp;
        bool two = op != kTopSelectArg1 && op != kTopSelectArg2;
        if (op != kTopSelectArg2 && UsesArg(args[1], selector)) return true;
        if ((two || op == kTopSelectArg2) && UsesArg(args[2], selector)) return true;
        if (three && UsesArg(args[0], selector)) return true;
        return false;
    };
    uint32_t c[3] = {t[kTssColorArg0], t[kTssColorArg1], t[kTssColorArg2]};
    uint32_t a[3] = {t[kTssAlphaArg0], t[kTssAlphaArg1], t[kTssAlphaArg2]};
    if (opUses(t[kTssColorOp], c) || opUses(t[kTssAlphaOp], a)) return true;
    // The blend-by-texture-alpha ops read the texture's alpha even when no argument names the
    // texture, so they count as texture reads.
    if (selector == kTaTexture) {
        uint32_t op = t[kTssColorOp], aop = t[kTssAlphaOp];
        if (op == kTopBlendTextureAlpha || op == kTopBlendTextureAlphaPm) return true;
        if (aop == kTopBlendTextureAlpha || aop == kTopBlendTextureAlphaPm) return true;
    }
    return false;
}

// Callers record s.varCount before adding a group, so each group of varyings sits at consecutive
// positions starting at that recorded index.
void AddVar(DrawState& s, int slot) { s.varSlot[s.varCount++] = uint8_t(slot); }

// Both-alpha factors stand for a source and destination pair.
void NormaliseBlend(uint32_t& src, uint32_t& dst) {
    // A both-alpha source factor replaces the whole pair and overwrites whatever destination
    // factor was set. For example, BothInvSrcAlpha with any dst gives src InvSrcAlpha and dst
    // SrcAlpha.
    if (src == kBlendBothSrcAlpha) {
        src = kBlendSrcAlpha;
        dst = kBlendInvSrcAlpha;
    } else if (src == kBlendBothInvSrcAlpha) {
        src = kBlendInvSrcAlpha;
        dst = kBlendSrcAlpha;
    }
}

}  // namespace

// Returns false, leaving s zeroed, when the first render target is missing, lost or has no bits.
// Otherwise it fills s and picks the span, rows and blit functions. With fastPaths false, the span
// is always GeneralSpan and rows and blit stay null.
bool Compile(Device* device, DrawState& s, bool fastPaths) {
    detail::DeviceCore& c = device->Core();
    const detail::StateSnapshot& st = c.state;
    const uint32_t* rs = st.render;
    // Everything not set below stays zero. The counters varCount and stageCount and each sampler's
    // version sum rely on this, because later code only increments them.
    std::memset(&s, 0, sizeof s);
    Surface* rt = c.renderTargets[0];
    if (!rt || rt->IsLost() || !Access::Bits(rt)) return false;
    s.target = rt;
    s.bits = Access::Bits(rt);
    s.pitch = Access::Pitch(rt);
    s.format = rt->GetFormat();
    s.bytesPerPixel = BytesPerPixel(s.format);

    // Where pixels may go: viewport, target, scissor.
    const Viewport& vp = st.viewport;
    // Right and bottom are exclusive, then clamped to the target size. For example, viewport
    // 0,0,800,600 on a 640x480 target gives a clip of 0,0,640,480.
    s.clip =
        Rect{int32_t(vp.x), int32_t(vp.y), int32_t(vp.x + vp.width), int32_t(vp.y + vp.height)};
    s.clip.right = std::min(s.clip.right, int32_t(rt->GetWidth()));
    s.clip.bottom = std::min(s.clip.bottom, int32_t(rt->GetHeight()));
    if (rs[kRsScissorTestEnable]) {
        s.clip.left = std::max(s.clip.left, st.scissor.left);
        s.clip.top = std::max(s.clip.top, st.scissor.top);
        s.clip.right = std::min(s.clip.right, st.scissor.right);
        s.clip.bottom = std::min(s.clip.bottom, st.scissor.bottom);
    }

    Surface* ds = c.depthStencil;
    // A depth surface smaller than the clip rectangle, or one that is lost or has no bits,
    // disables depth and stencil for the draw instead of failing the compile.
    bool depthUsable = ds && !ds->IsLost() && Access::Bits(ds) &&
                       ds->GetWidth() >= uint32_t(s.clip.right) &&
                       ds->GetHeight() >= uint32_t(s.clip.bottom);
    if (depthUsable) {
        s.depthSurface = ds;
        s.depthBits = Access::Bits(ds);
        s.depthPitch = Access::Pitch(ds);
        s.depthFormat = ds->GetFormat();
    }
    // Depth writes require the depth test, so ZWriteEnable with ZEnable false writes nothing.
    s.depthTest = depthUsable && rs[kRsZEnable] != kZbFalse;
    s.depthWrite = s.depthTest && rs[kRsZWriteEnable];
    s.depthFunc = rs[kRsZFunc];
    s.depthBias = AsFloat(rs[kRsDepthBias]);
    s.slopeBias = AsFloat(rs[kRsSlopeScaleDepthBias]);
    s.stencil = depthUsable && rs[kRsStencilEnable] && HasStencil(s.depthFormat);
    s.twoSided = rs[kRsTwoSidedStencilMode] != 0;
    s.stencilFunc[0] = rs[kRsStencilFunc];
    s.stencilFail[0] = rs[kRsStencilFail];
    s.stencilZFail[0] = rs[kRsStencilZFail];
    s.stencilPass[0] = rs[kRsStencilPass];
    // When two-sided mode is off, the back-face entries copy the front ones, so the depth test can
    // index by face without checking the mode.
    int back = s.twoSided ? 1 : 0;
    s.stencilFunc[1] = back ? rs[kRsCcwStencilFunc] : rs[kRsStencilFunc];
    s.stencilFail[1] = back ? rs[kRsCcwStencilFail] : rs[kRsStencilFail];
    s.stencilZFail[1] = back ? rs[kRsCcwStencilZFail] : rs[kRsStencilZFail];
    s.stencilPass[1] = back ? rs[kRsCcwStencilPass] : rs[kRsStencilPass];
    s.stencilRef = rs[kRsStencilRef];
    s.stencilMask = rs[kRsStencilMask];
    s.stencilWriteMask = rs[kRsStencilWriteMask];

    // An alpha function of always is treated as no alpha test at all.
    s.alphaTest = rs[kRsAlphaTestEnable] != 0 && rs[kRsAlphaFunc] != kCmpAlways;
    s.alphaFunc = rs[kRsAlphaFunc];
    // Only the low 8 bits of the reference are kept, matching the 0..255 alpha the colour step
    // produces.
    s.alphaRef = rs[kRsAlphaRef] & 255;

    s.blend = rs[kRsAlphaBlendEnable] != 0;
    s.srcBlend = rs[kRsSrcBlend];
    s.destBlend = rs[kRsDestBlend];
    NormaliseBlend(s.srcBlend, s.destBlend);
    s.blendOp = rs[kRsBlendOp];
    if (rs[kRsSeparateAlphaBlendEnable]) {
        s.srcBlendAlpha = rs[kRsSrcBlendAlpha];
        s.destBlendAlpha = rs[kRsDestBlendAlpha];
        NormaliseBlend(s.srcBlendAlpha, s.destBlendAlpha);
        s.blendOpAlpha = rs[kRsBlendOpAlpha];
    } else {
        s.srcBlendAlpha = s.srcBlend;
        s.destBlendAlpha = s.destBlend;
        s.blendOpAlpha = s.blendOp;
    }
    s.blendFactor = rs[kRsBlendFactor];
    // Only the four channel bits of the write mask are kept.
    s.colorWrite = rs[kRsColorWriteEnable] & 0xF;
    // Adding zero source to the whole target leaves it as it is (stencil-only passes).
    if (s.blend && s.srcBlend == kBlendZero && s.destBlend == kBlendOne &&
        s.blendOp == kBlendOpAdd && s.srcBlendAlpha == kBlendZero &&
        s.destBlendAlpha == kBlendOne && s.blendOpAlpha == kBlendOpAdd)
        s.colorWrite = 0;
    s.fillMode = rs[kRsFillMode];
    s.cullMode = rs[kRsCullMode];
    s.lastPixel = rs[kRsLastPixel] != 0;
    s.pointSprite = rs[kRsPointSpriteEnable] != 0;
    s.flat = rs[kRsShadeMode] == kShadeFlat;
    s.textureFactor = rs[kRsTextureFactor];

    // Varyings: depth, colours, fog, then the texture sets the stages read.
    bool tableFog = rs[kRsFogEnable] && rs[kRsFogTableMode] != kFogNone;
    // Depth is interpolated only when something reads it: the depth test, depth writes, stencil,
    // or table fog.
    if (s.depthTest || s.depthWrite || s.stencil || tableFog) {
        s.zVar = s.varCount;
        AddVar(s, kZ);
    }
    // The four diffuse channels are always interpolated, starting at diffuseVar.
    s.diffuseVar = s.varCount;
    for (int i = 0; i < 4; ++i) AddVar(s, kDiffuse + i);
    s.specularAdd = rs[kRsSpecularEnable] != 0;
    // Specular is interpolated if the specular add is on or any stage reads it. Its varyings are
    // appended after the loop because only then is that known.
    bool specularRead = s.specularAdd;
    s.fog = rs[kRsFogEnable] != 0;
    s.fogColor = rs[kRsFogColor];
    s.fogTableMode = rs[kRsFogTableMode];
    s.fogStart = AsFloat(rs[kRsFogStart]);
    s.fogEnd = AsFloat(rs[kRsFogEnd]);
    s.fogDensity = AsFloat(rs[kRsFogDensity]);
    if (s.fog) {
        s.fogVar = s.varCount;
        AddVar(s, kFog);
    }

    for (int i = 0; i < kMaxTextureStages; ++i) {
        const uint32_t* t = st.stage[i];
        // Stages run up to the first one whose colour op is disabled, and later stages are
        // ignored. Because the loop breaks rather than skips, stageCount equals i on each pass.
        if (t[kTssColorOp] == kTopDisable) break;
        Stage& g = s.stages[s.stageCount];
        g.colorOp = t[kTssColorOp];
        g.alphaOp = t[kTssAlphaOp];
        g.colorArg[0] = t[kTssColorArg0];
        g.colorArg[1] = t[kTssColorArg1];
        g.colorArg[2] = t[kTssColorArg2];
        g.alphaArg[0] = t[kTssAlphaArg0];
        g.alphaArg[1] = t[kTssAlphaArg1];
        g.alphaArg[2] = t[kTssAlphaArg2];
        // Any result argument other than temp goes to current.
        g.resultArg = t[kTssResultArg] == kTaTemp ? kTaTemp : kTaCurrent;
        g.constant = t[kTssConstant];
        if (StageReads(t, kTaSpecular)) specularRead = true;
        // -1 marks a stage with no interpolated coordinates.
        g.coordVar = -1;
        BaseTexture* tex = st.textures[i];
        // A premodulating stage reads the next stage's texture too.
        bool premodulated = i > 0 && (st.stage[i - 1][kTssColorOp] == kTopPremodulate ||
                                      st.stage[i - 1][kTssAlphaOp] == kTopPremodulate);
        // A stage samples only if it reads its texture, or the previous stage premodulates. The
        // bound texture must also be present, not lost, and have at least one level.
        g.sample = (StageReads(t, kTaTexture) || premodulated) && tex && !tex->IsLost() &&
                   !Access::Levels(tex).empty();
        if (g.sample) {
            int slot = StageCoordSlot(st, i);
            uint32_t ttf = t[kTssTextureTransformFlags];
            g.projected = (ttf & kTtfProjected) != 0;
            bool cube = tex->GetType() == kResourceCubeTexture;
            bool volume = tex->GetType() == kResourceVolumeTexture;
            g.coordCount = cube || volume ? 3 : 2;
            // A projected stage takes its count from the low three flag bits. That count is at
            // least one more than the base count and is capped at 4. For example, a 2D texture
            // with count 0 gets 3, and a count of 7 becomes 4.
            if (g.projected) g.coordCount = std::max<int32_t>(int32_t(ttf & 7), g.coordCount + 1);
            g.coordCount = std::min(g.coordCount, 4);
            g.coordVar = s.varCount;
            // The coordinates come from consecutive slots starting at the one StageCoordSlot picks
            // for this stage.
            for (int k = 0; k < g.coordCount; ++k) AddVar(s, slot + k);
            Sampler& sm = s.samplers[s.stageCount];
            const uint32_t* sp = st.sampler[i];
            sm.texture = tex;
            // The version starts at zero from the memset, so it ends as the sum of every level's
            // version.
            for (Surface* level : Access::Levels(tex)) sm.version += Access::Version(level);
            sm.cube = cube;
            sm.volume = volume;
            // This turns off every fast choice below (span, rows and blit) for the whole draw, not
            // just this stage.
            if (volume) fastPaths = false;  // only the general stage samples volumes
            sm.levelCount = int32_t(tex->GetLevelCount());
            sm.addressU = sp[kSampAddressU];
            sm.addressV = sp[kSampAddressV];
            sm.addressW = sp[kSampAddressW];
            // A direction never leaves its face; filtering at a face's edge stays on it.
            if (cube) sm.addressU = sm.addressV = kAddressClamp;
            sm.border = sp[kSampBorderColor];
            sm.mag = sp[kSampMagFilter];
            sm.min = sp[kSampMinFilter];
            sm.mip = sp[kSampMipFilter];
            sm.lodBias = AsFloat(sp[kSampMipMapLodBias]);
            // The maximum level is clamped to the last level index. For example, 5 levels with
            // MaxMipLevel 9 give 4.
            sm.maxLevel =
                int32_t(std::min<uint32_t>(sp[kSampMaxMipLevel], uint32_t(sm.levelCount - 1)));
        }
        ++s.stageCount;
    }
    if (specularRead) {
        s.specularVar = s.varCount;
        for (int i = 0; i < 4; ++i) AddVar(s, kSpecular + i);
    }

    // The preference order is text, fast, depth-only, then lit, and each is tried only with fast
    // paths. GeneralSpan is the fallback.
    s.span = fastPaths ? ChooseTextSpan(s) : nullptr;
    if (!s.span && fastPaths) s.span = ChooseFastSpan(s);
    if (!s.span && fastPaths) s.span = ChooseDepthOnlySpan(s);
    if (!s.span && fastPaths) s.span = ChooseLitSpan(s);
    if (!s.span) s.span = GeneralSpan;
    // The colour step is always the fixed-function one here.
    s.color = FixedColorStep;
    s.rows = fastPaths ? ChooseFastRows(s) : nullptr;
    if (!s.rows && fastPaths) s.rows = ChooseTextRows(s);
    if (!s.rows && fastPaths) s.rows = ChooseLitRows(s);
    s.blit = fastPaths ? ChooseFastBlit(s) : nullptr;
    return true;
}

// Must run after Compile. For each sampling stage it builds a TextureLevel array over the
// texture's levels. store owns the arrays while samplers point into them, so store must outlive
// any use of s.samplers.
void BindLevels(DrawState& s, std::vector<std::unique_ptr<TextureLevel[]>>& store) {
    for (int i = 0; i < s.stageCount; ++i) {
        Sampler& sm = s.samplers[i];
        if (!s.stages[i].sample) continue;
        const auto& surfaces = Access::Levels(sm.texture);
        auto levels = std::make_unique<TextureLevel[]>(surfaces.size());
        for (size_t k = 0; k < surfaces.size(); ++k) {
            TextureLevel& l = levels[k];
            l.texels = Access::SampleView(surfaces[k], &l.pitch);
            l.width = int32_t(surfaces[k]->GetWidth());
            l.height = int32_t(surfaces[k]->GetHeight());
            // 2D and cube levels have depth 1. Volume levels take height and depth from the
            // volume, and their slice pitch is the row pitch times the rows in a slice.
            l.depth = 1;
            if (sm.volume) {
                const Volume* v = Access::Volumes(sm.texture)[k];
                l.height = int32_t(v->GetHeight());
                l.depth = int32_t(v->GetDepth());
                l.slicePitch =
                    l.pitch * Access::SliceRows(Access::GetFormat(sm.texture), v->GetHeight());
            }
        }
        sm.levels = levels.get();
        store.push_back(std::move(levels));
    }
}

}  // namespace nk::render::raster
