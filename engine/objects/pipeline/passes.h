// The object module's scene entries, in the order the frame loop calls them for each
// camera and render pass.
#pragma once

namespace nk::objects {

// Before anything of the world is drawn: the stencil buffer cleared for shadows.
void StencilStart();
// After the transparent objects: the shadow colour where the volumes left a count.
void StencilEnd();
// Passes 0 to 2: lists, culling, level of detail, then the solid objects.
void Update();
// Pass 3: ghosts and sorted transparency, farthest first.
void DrawTransparency();
// Pass 4: objects locked to the screen, then those drawn without depth.
void DrawLockedPass();

}  // namespace nk::objects
