// The text module's device objects: the font texture, the vertex buffer for
// batches of characters and the two state blocks (the text drawing state, and
// the caller's state to put back afterwards).
#include "engine/core/host.h"
#include "engine/display/services.h"
#include "engine/platform/render/render.h"
#include "engine/text/state.h"

namespace nk::text {
namespace {

// Texture formats in order of preference: 4 bits a channel first.
constexpr render::Format kTextureFormats[] = {
    render::kFormatA4R4G4B4, render::kFormatA8R3G3B2, render::kFormatA1R5G5B5,
    render::kFormatX1R5G5B5, render::kFormatA8R8G8B8, render::kFormatA2B10G10R10,
    render::kFormatX8R8G8B8, render::kFormatR8G8B8,   render::kFormatR5G6B5,
    render::kFormatR3G3B2,   render::kFormatX4R4G4B4, render::kFormatG16R16};

// Drawing queued on the device may still read the object: it is finished first.
template <typename T>
void ReleaseAndClear(T*& object) {
    if (!object) return;
    if (render::Device* device = Device()) device->Flush();
    object->Release();
    object = nullptr;
}

render::Format ChooseTextureFormat(render::Device* device) {
    render::System* system = nullptr;
    if (render::Failed(device->GetSystem(&system))) return render::kFormatUnknown;
    render::DisplayMode mode{};
    device->GetDisplayMode(0, &mode);
    render::Format chosen = render::kFormatUnknown;
    for (render::Format format : kTextureFormats) {
        if (render::Succeeded(system->CheckDeviceFormat(render::kDefaultAdapter,
                                                        render::kDeviceHardware, mode.format, 0,
                                                        render::kResourceTexture, format))) {
            chosen = format;
            break;
        }
    }
    system->Release();
    return chosen;
}

// Text is drawn blended over whatever is there, without depth, fog or lighting,
// its texture tinted by the vertex colour. Recorded twice: once to apply, once
// to capture the caller's values of the same states.
void RecordTextState(render::Device* device) {
    using namespace render;
    const uint32_t renderStates[][2] = {
        {kRsAlphaBlendEnable, 1},
        {kRsSrcBlend, kBlendSrcAlpha},
        {kRsDestBlend, kBlendInvSrcAlpha},
        // Blending alone leaves the empty texels' pixels as they were; no alpha test needed.
        {kRsAlphaTestEnable, 0},
        {kRsFillMode, kFillSolid},
        {kRsCullMode, kCullNone},
        {kRsStencilEnable, 0},
        {kRsClipping, 1},
        {kRsClipPlaneEnable, 0},
        {kRsVertexBlend, kVertexBlendDisable},
        {kRsIndexedVertexBlendEnable, 0},
        {kRsFogEnable, 0},
        {kRsZEnable, kZbFalse},
        {kRsZWriteEnable, 0},
        {kRsLighting, 0},
        {kRsSpecularEnable, 0},
        {kRsColorWriteEnable,
         kColorWriteRed | kColorWriteGreen | kColorWriteBlue | kColorWriteAlpha},
        {kRsBlendOp, kBlendOpAdd},
        {kRsScissorTestEnable, 0},
    };
    for (const auto& [state, value] : renderStates) device->SetRenderState(state, value);
    const uint32_t stage0[][2] = {
        {kTssColorOp, kTopModulate}, {kTssColorArg1, kTaTexture},
        {kTssColorArg2, kTaDiffuse}, {kTssAlphaOp, kTopModulate},
        {kTssAlphaArg1, kTaTexture}, {kTssAlphaArg2, kTaDiffuse},
        {kTssTexCoordIndex, 0},      {kTssTextureTransformFlags, kTtfDisable},
    };
    for (const auto& [type, value] : stage0) device->SetTextureStageState(0, type, value);
    device->SetTextureStageState(1, kTssColorOp, kTopDisable);
    device->SetTextureStageState(1, kTssAlphaOp, kTopDisable);
    // Texels map one to one onto pixels: point sampling keeps the glyphs sharp.
    device->SetSamplerState(0, kSampMinFilter, kFilterPoint);
    device->SetSamplerState(0, kSampMagFilter, kFilterPoint);
    device->SetSamplerState(0, kSampMipFilter, kFilterNone);
    device->SetSamplerState(0, kSampAddressU, kAddressClamp);
    device->SetSamplerState(0, kSampAddressV, kAddressClamp);
}

// Text in the world: the same, with the glyphs filtered as they stretch and turn,
// tinted through the texture factor (the vertices carry no colour), and placed by
// world matrix 0. The values set here are placeholders: drawing sets them.
void RecordText3DState(render::Device* device) {
    using namespace render;
    RecordTextState(device);
    device->SetSamplerState(0, kSampMinFilter, kFilterLinear);
    device->SetSamplerState(0, kSampMagFilter, kFilterLinear);
    device->SetTextureStageState(0, kTssColorArg2, kTaTFactor);
    device->SetTextureStageState(0, kTssAlphaArg2, kTaTFactor);
    device->SetRenderState(kRsTextureFactor, 0xFFFFFFFF);
    const math::Matrix identity = math::Matrix::Identity();
    device->SetTransform(kTransformWorld, &identity);
}

render::StateBlock* RecordStateBlock(render::Device* device, void (*record)(render::Device*)) {
    render::StateBlock* block = nullptr;
    if (render::Failed(device->BeginStateBlock())) return nullptr;
    record(device);
    if (render::Failed(device->EndStateBlock(&block))) return nullptr;
    return block;
}

}  // namespace

render::Device* Device() { return display::GetDevice(); }

void RebuildFontTexture() {
    TextState& s = State();
    render::Device* device = Device();
    if (!device) return;
    render::Caps caps{};
    device->GetDeviceCaps(&caps);
    const int limit = static_cast<int>(caps.maxTextureWidth);
    FontChoice choice{s.fontName, s.size, s.bold, s.italic, s.charset, s.rememberedCharset};
    // The glyph picture depends on the font only; a colour change re-fills the texels.
    if (!s.atlas.font || !(choice == s.atlas.choice) || limit != s.atlas.limit)
        s.atlas = BuildAtlas(choice, limit);
    ReleaseAndClear(s.texture);
    ++s.textureBuilds;
    if (!s.atlas.font || s.textureFormat == render::kFormatUnknown ||
        render::Failed(device->CreateTexture(s.atlas.size, s.atlas.size, 1, 0, s.textureFormat,
                                             render::kPoolManaged, &s.texture))) {
        s.texture = nullptr;
        ReportRuntimeMessage("Unable to create font texture in text library");
        return;
    }
    render::LockedRect locked{};
    if (render::Failed(s.texture->LockRect(0, &locked, nullptr, 0))) return;
    auto* bits = static_cast<uint8_t*>(locked.bits);
    switch (render::BytesPerPixel(s.textureFormat)) {
        case 2: FillTexels4444(s.atlas, s.ink, s.paper, s.opaque, bits, locked.pitch); break;
        case 4: FillTexels8888(s.atlas, s.ink, s.paper, s.opaque, bits, locked.pitch); break;
        default: break;  // no format of another size is ever reached before these
    }
    s.texture->UnlockRect(0);
}

void CreateDeviceObjects() {
    TextState& s = State();
    render::Device* device = Device();
    if (!device) return;
    ReleaseDeviceObjects();  // a second hand-over of the record makes them again
    s.textureFormat = ChooseTextureFormat(device);
    if (render::Failed(device->CreateVertexBuffer(
            kBatchVertices * kBatchVertexBytes, render::kUsageDynamic | render::kUsageWriteOnly,
            render::kFvfXyzRhw | render::kFvfDiffuse | render::kFvfTex1, render::kPoolDefault,
            &s.vertices))) {
        s.vertices = nullptr;
        ReportRuntimeMessage("Unable to create vertex buffer for text library");
    }
    s.savedState = RecordStateBlock(device, RecordTextState);
    s.drawState = RecordStateBlock(device, RecordTextState);
    s.savedState3D = RecordStateBlock(device, RecordText3DState);
    s.drawState3D = RecordStateBlock(device, RecordText3DState);
    RebuildFontTexture();
}

void ReleaseDeviceObjects() {
    TextState& s = State();
    ReleaseAndClear(s.texture);
    ReleaseAndClear(s.vertices);
    ReleaseAndClear(s.drawState);
    ReleaseAndClear(s.savedState);
    ReleaseAndClear(s.drawState3D);
    ReleaseAndClear(s.savedState3D);
    s.atlas = FontAtlas{};
}

}  // namespace nk::text
