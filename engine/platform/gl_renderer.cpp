#include "engine/platform/gl_renderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"

namespace eng::platform {

// The baked atlas: packaged with the assets (the browser build), else the one the build
// made. Without either, the glyphs come from the font files as they are needed.
void GlRenderer::LoadFonts(const std::string& assetsDir) {
    std::vector<std::string> candidates;
    if (!assetsDir.empty()) candidates.push_back(assetsDir + "/Fonts");
#ifdef SPINHOLE_BAKED_GLYPHS_DIR
    candidates.push_back(SPINHOLE_BAKED_GLYPHS_DIR);
#endif
    for (const std::string& dir : candidates) {
        if (!FileExists(dir + "/glyphs.json") || !fonts_.LoadBaked(dir)) continue;
#ifndef __EMSCRIPTEN__
        fonts_.SetFallbackFonts(assetsDir);  // the browser has no font files
#endif
        return;
    }
    fonts_.AddDefaultFonts(assetsDir);
}

bool GlRenderer::Init(std::string_view shaderVersionLine, const std::string& assetsDir) {
    if (!meshes_.Init(shaderVersionLine) || !quads_.Init(shaderVersionLine)) return false;
    textures_.Init();
    LoadFonts(assetsDir);
    // Printable ASCII up front, so that the first frames do not stall on the digits.
    for (uint32_t c = 32; c < 127; ++c) fonts_.Get(c);
    opaqueMeshes_.reserve(1024);
    opaqueShapes_.reserve(1024);
    opaqueOrder_.reserve(1024);
    instances_.reserve(1024);
    seeThrough_.reserve(512);
    cameras_.reserve(8);
    glyphs_.reserve(1024);
    overlay_.reserve(256);
    pathPictures_.reserve(32);
    return true;
}

// The atlas texture may be made anew (taller) when new glyphs land below it: the quads
// drawn next sample the new one.
void GlRenderer::UpdateFontTexture() {
    const GLuint texture = textures_.Font(fonts_);
    quads_.SetFontTexture(texture, textures_.fontScaleV());
}

void GlRenderer::Render(Engine& engine, glm::ivec2 framebufferSize, PixelRect viewport,
                        float worldFraction) {
    stats_.Reset();
    ++frame_;
    // Textures of unloaded pictures go now and then (a scan of a short list).
    if (frame_ % 120 == 0) textures_.ReleaseUnloaded();
    UpdateFontTexture();

    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // The bars around the reference area stay black.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebufferSize.x, framebufferSize.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const glm::ivec2 full{viewport.width, viewport.height};
    const glm::ivec2 reduced =
        glm::max(glm::ivec2(glm::round(glm::vec2(full) * std::clamp(worldFraction, 0.1f, 1.0f))),
                 glm::ivec2(1));
    GLuint stretched = 0;
    if (reduced != full && world_.Resize(reduced, true)) {
        world_.Bind();
        DrawWorld(engine, {0, 0, reduced.x, reduced.y});
        // Stretched into the viewport as the first quad of the overlay's first draw call: on
        // a software rasteriser a textured quad costs about half a scaled blit, and it takes
        // no draw call of its own.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
        glEnable(GL_SCISSOR_TEST);
        stretched = world_.colorTexture();
    } else {
        DrawWorld(engine, viewport);
    }

    DrawOverlay(engine, stretched);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawWorld(Engine& engine, PixelRect area) {
    glViewport(area.x, area.y, area.width, area.height);
    glScissor(area.x, area.y, area.width, area.height);
    glEnable(GL_SCISSOR_TEST);
    cameras_.clear();
    for (const Camera* camera : engine.render().cameras())
        if (camera->IsAlive() && camera->isActiveAndEnabled()) cameras_.push_back(camera);
    std::sort(cameras_.begin(), cameras_.end(),
              [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (size_t i = 0; i < cameras_.size(); ++i) DrawCamera(engine, *cameras_[i], i == 0);
}

void GlRenderer::DrawCamera(Engine& engine, const Camera& camera, bool first) {
    ViewState view;
    view.view = camera.drawnViewMatrix();
    view.projection = camera.drawnProjectionMatrix();
    view.viewProjection = view.projection * view.view;
    view.position = camera.drawnViewPosition();
    // The rows of the view matrix are the camera's axes in the world (the z mirror only
    // touches the third row).
    view.right = glm::vec3(view.view[0][0], view.view[1][0], view.view[2][0]);
    view.up = glm::vec3(view.view[0][1], view.view[1][1], view.view[2][1]);

    if (first) {
        const Color& bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // The view matrix mirrors z (left-handed world to GL's right-handed view), which
    // turns the meshes' counter-clockwise fronts clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    CollectWorld(engine, view);
    DrawOpaque(view);
    DrawGlows(view);
    DrawSeeThrough(view);
    glDisable(GL_CULL_FACE);
}

GLuint GlRenderer::PictureForPath(const std::string& path) {
    if (path.empty()) return textures_.white();
    for (const PathPicture& p : pathPictures_)
        if (p.path == path) return textures_.Get(p.picture.get());
    PictureAsset* asset = Engine::Get().assets().Load<PictureAsset>(path);
    if (!asset) Log::Warning("render: material texture not found: " + path);
    // Misses are remembered too, so a missing picture is looked up (and reported) once.
    pathPictures_.push_back({path, asset});
    return textures_.Get(asset);
}

}  // namespace eng::platform
