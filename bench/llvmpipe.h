// Mesa's llvmpipe with OpenGL's fixed function (headless EGL context, framebuffer object)
// drawing bench/scene3d.h's spheres: the peer of the 3D benches. Only with NERIK_LLVMPIPE
// (EGL and OpenGL found at configure time).
#pragma once
#if NERIK_LLVMPIPE
// Has GL/glext.h declare the framebuffer and buffer entry points as functions, so they are called
// directly; it must come before the includes.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/scene3d.h"

namespace scene3d {

// A headless desktop-OpenGL context of Mesa's software driver, drawing into a
// framebuffer object. LP_NUM_THREADS is read when the display is initialised.
struct Llvmpipe {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // Object names of the framebuffer, its colour and depth renderbuffers, the sphere texture and
    // the vertex and index buffers; 0 until made.
    GLuint fbo = 0, color = 0, depth = 0, texture = 0, buffers[2] = {};
    // Indices drawn for each sphere, taken from the mesh in SetUp.
    int indexCount = 0;
    // Light i is GL_LIGHT0 + i, in SetUp and in PlaceLights alike.
    std::vector<nk::render::Light> lights;
    // Empty when set-up finished; otherwise the step that failed, with the object left part made.
    std::string error;

    // pointLights < 0: the scene's sun and lamp; otherwise that many of its point lamps.
    explicit Llvmpipe(int threads, int pointLights = -1) {
        // Set before the display is initialised; overwriting replaces any value already in the
        // environment.
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        // eglGetPlatformDisplayEXT is looked up at run time; when it is missing, display stays
        // EGL_NO_DISPLAY and the next check reports it.
        auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getDisplay)
            display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
            error = "no EGL surfaceless display";
            return;
        }
        eglBindAPI(EGL_OPENGL_API);
        // No config and no surface: the context is made current surfaceless, so all drawing has to
        // go into a framebuffer object.
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
        if (context == EGL_NO_CONTEXT ||
            !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
            error = "no OpenGL context";
            return;
        }
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // Any renderer not named llvmpipe is refused, since the bench compares against that driver
        // only.
        if (!renderer || !std::string(renderer).starts_with("llvmpipe")) {
            error = std::string("renderer is not llvmpipe: ") + (renderer ? renderer : "none");
            return;
        }
        // MakeTarget leaves fbo bound, and it stays the target of every later Draw and Read.
        if (!MakeTarget(kW, kH, false, fbo, color, depth)) {
            error = "framebuffer incomplete";
            return;
        }
        if (pointLights < 0) {
            lights = {Sun(), Lamp()};
        } else {
            // Point lamps 0 to pointLights - 1, each given its own GL light in order.
            for (int i = 0; i < pointLights; ++i) lights.push_back(PointLamp(i));
        }
        SetUp();
    }
    // Only a context that was made has GL objects to delete; names still 0 are ignored by the
    // glDelete calls, and the context is released from the thread before it is destroyed.
    ~Llvmpipe() {
        if (context != EGL_NO_CONTEXT) {
            glDeleteTextures(1, &texture);
            glDeleteBuffers(2, buffers);
            glDeleteRenderbuffers(1, &color);
            glDeleteRenderbuffers(1, &depth);
            glDeleteFramebuffers(1, &fbo);
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        if (display != EGL_NO_DISPLAY) eglTerminate(display);
    }

    // A w x h framebuffer with depth; its colour a texture when asTexture (else a
    // renderbuffer). Left bound.
    static bool MakeTarget(int w, int h, bool asTexture, GLuint& framebuffer, GLuint& colour,
                           GLuint& depthBuffer) {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (asTexture) {
            glGenTextures(1, &colour);
            glBindTexture(GL_TEXTURE_2D, colour);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        } else {
            glGenRenderbuffers(1, &colour);
            glBindRenderbuffer(GL_RENDERBUFFER, colour);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      colour);
        }
        glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        // One 24-bit depth and 8-bit stencil buffer, attached at the combined depth-stencil point.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depthBuffer);
        // The status is read while the new framebuffer is still bound, which is why it is left
        // bound.
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    static void Rgba(const nk::render::ColorValue& c, float out[4]) {
        out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
    }

    // The projection in OpenGL's terms: the device's depth range 0..1 becomes -1..1.
    static void LoadProjection(const nk::math::Matrix& projection) {
        // After the projection, m[2][2] = 2 and m[3][2] = -1 turn a row vector's clip z into 2z -
        // w, so depth z/w of 0 becomes -1, 0.5 becomes 0 and 1 stays 1.
        nk::math::Matrix fix = nk::math::Translation(0, 0, 0);
        fix.m[2][2] = 2.0f;
        fix.m[3][2] = -1.0f;
        nk::math::Matrix p = projection * fix;
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&p.m[0][0]);  // row-vector rows are OpenGL's columns
        glMatrixMode(GL_MODELVIEW);
    }

    // Lights are placed in eye space as they are given: again for every view.
    void PlaceLights(const nk::math::Matrix& view) {
        // OpenGL transforms a light position by the modelview matrix current at glLightfv, so the
        // view is loaded first.
        glLoadMatrixf(&view.m[0][0]);
        for (size_t i = 0; i < lights.size(); ++i) {
            const nk::render::Light& l = lights[i];
            GLenum id = GL_LIGHT0 + GLenum(i);
            if (l.type == nk::render::kLightDirectional) {
                // OpenGL's directional light takes the direction toward the light, with w = 0, so
                // the light's direction is negated.
                float toLight[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0.0f};
                glLightfv(id, GL_POSITION, toLight);
            } else {
                // With w = 1 the position is a point, transformed by the view like any vertex.
                float at[4] = {l.position.x, l.position.y, l.position.z, 1.0f};
                glLightfv(id, GL_POSITION, at);
            }
        }
    }

    void SetUp() {
        glViewport(0, 0, kW, kH);
        glEnable(GL_DEPTH_TEST);
        // LEQUAL lets a fragment at exactly the stored depth pass.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);  // as the device: clockwise on screen is the front
        LoadProjection(Projection());

        glEnable(GL_LIGHTING);
        // kAmbient's bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue, each scaled by 255;
        // 0x404040 would give about 0.251 for each.
        float ambient[4] = {float(kAmbient >> 16 & 255) / 255.0f,
                            float(kAmbient >> 8 & 255) / 255.0f, float(kAmbient & 255) / 255.0f,
                            1.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        // A local viewer takes the highlight from each vertex's real direction to the eye, and
        // separate specular adds it after the texture instead of tinting it.
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
        float v[4], none[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < lights.size(); ++i) {
            const nk::render::Light& l = lights[i];
            GLenum id = GL_LIGHT0 + GLenum(i);
            glEnable(id);
            Rgba(l.diffuse, v);
            glLightfv(id, GL_DIFFUSE, v);
            Rgba(l.specular, v);
            glLightfv(id, GL_SPECULAR, v);
            // No ambient from the lights themselves: ambient comes only from the light model's
            // colour.
            glLightfv(id, GL_AMBIENT, none);
            // Attenuation is set only for lamps with a position; directional lights get none.
            if (l.type != nk::render::kLightDirectional) {
                glLightf(id, GL_CONSTANT_ATTENUATION, l.attenuation0);
                glLightf(id, GL_LINEAR_ATTENUATION, l.attenuation1);
                glLightf(id, GL_QUADRATIC_ATTENUATION, l.attenuation2);
            }
        }
        // LoadProjection left the modelview mode selected, so the lights are placed with the view
        // as the current matrix.
        PlaceLights(View());
        // The same material on both faces, so a culled-face setting does not change the colours.
        nk::render::Material m = SphereMaterial();
        Rgba(m.diffuse, v);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, v);
        Rgba(m.ambient, v);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, v);
        Rgba(m.specular, v);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, v);
        Rgba(m.emissive, v);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, v);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.power);

        std::vector<uint32_t> texels = Texture();
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // ARGB words are stored B, G, R, A in memory on a little-endian machine, which GL_BGRA
        // with GL_UNSIGNED_BYTE reads as they are.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // Modulate multiplies the lit colour by the texel.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_TEXTURE_2D);

        // The fog colour is unpacked as the ambient is, and the clear colour is the same, so far
        // spheres fade into the background.
        float fog[4] = {float(kFogColor >> 16 & 255) / 255.0f, float(kFogColor >> 8 & 255) / 255.0f,
                        float(kFogColor & 255) / 255.0f, 1.0f};
        glEnable(GL_FOG);
        // Linear fog: none at kFogStart eye distance, all fog colour at kFogEnd.
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, kFogStart);
        glFogf(GL_FOG_END, kFogEnd);
        glFogfv(GL_FOG_COLOR, fog);
        glClearColor(fog[0], fog[1], fog[2], 1.0f);

        Mesh mesh = Sphere();
        indexCount = int(mesh.indices.size());
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(Vertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        // Sized at two bytes an index, as GL_UNSIGNED_SHORT in DrawSpheres reads them.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * 2),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // With a buffer bound, these pointers are byte offsets of each field inside a Vertex, the
        // stride being the whole Vertex.
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
        glNormalPointer(GL_FLOAT, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, nx)));
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    }

    // The 20 spheres seen from view (projection and viewport as set).
    void DrawSpheres(const nk::math::Matrix& view) {
        // The lights are placed for this view before any sphere's matrix replaces it.
        PlaceLights(view);
        for (int i = 0; i < kColumns * kRows; ++i) {
            // Row vectors: the sphere's world matrix first, then the view.
            nk::math::Matrix modelView = World(i) * view;
            glLoadMatrixf(&modelView.m[0][0]);
            // With the index buffer bound, nullptr means offset 0 into it.
            glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
        }
    }

    void Draw() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawSpheres(View());
        // glFinish waits until the frame is drawn, so a timed frame includes the rendering and not
        // only its queuing.
        glFinish();
    }

    // ARGB words, top row first.
    std::vector<uint32_t> Read() {
        std::vector<uint32_t> rows(size_t(kW) * kH), out(rows.size());
        // glReadPixels gives the bottom row first; the loop copies row kH - 1 - y into row y, so
        // out's row 0 is the top.
        glReadPixels(0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        for (int y = 0; y < kH; ++y)
            std::memcpy(&out[size_t(y) * kW], &rows[size_t(kH - 1 - y) * kW], kW * 4);
        return out;
    }
};

}  // namespace scene3d
#endif
