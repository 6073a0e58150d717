#include "platform/window/ui_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/ads/mobile_ads.h"
#include "platform/anim/particle_system.h"
#include "platform/engine.h"
#include "platform/graphics/graphics.h"
#include "platform/ui/ui.h"

namespace tw {

namespace {
const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

UiRenderer::UiRenderer(Engine& engine, GpuResources& gpu, bool gles)
    : engine_(engine), gpu_(gpu), gles_(gles), atlas_(engine.log()) {}

UiRenderer::~UiRenderer() {
    if (sampler_) glDeleteSamplers(1, &sampler_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::init() {
    program_ = std::make_unique<ShaderProgram>();
    plain_ = std::make_unique<ShaderProgram>();
    const std::string dir = engine_.assets().path("shaders");
    bool ok = program_->load(engine_.log(), dir, "ui.vert", "ui.frag", gles_);
    ok = plain_->load(engine_.log(), dir, "ui.vert", "ui_plain.frag", gles_) && ok;
    atlas_.load(kFontFile);
    // Mip selection follows the larger squeeze of a quad; a nine-slice edge stretched one way
    // would then sample a small mip level and bleed its clear side into view.
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    return ok;
}

void UiRenderer::flush() {
    if (verts_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = verts_.size() * sizeof(Vertex);
    if (bytes > capacity_) {
        capacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts_.data());
    // Quads of no picture skip the texture read: on a software rasteriser that halves their cost.
    if (batchTexture_ == gpu_.white() && plain_->valid()) {
        plain_->use();
    } else {
        program_->use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, batchTexture_);
        program_->set("uGlyphs", batchGlyphs_ ? 1 : 0);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
    ++drawCalls_;
    verts_.clear();
}

void UiRenderer::quad(const Rect& r, const Vec4& uv, const Color& c, GLuint texture, bool glyphs) {
    if (r.width <= 0.f || r.height <= 0.f || c.a <= 0.f) return;
    if (texture != batchTexture_ || glyphs != batchGlyphs_) {
        flush();
        batchTexture_ = texture;
        batchGlyphs_ = glyphs;
    }
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    const Vertex a{x0, y0, uv.x, uv.y, c.r, c.g, c.b, c.a}, b{x1, y0, uv.z, uv.y, c.r, c.g, c.b, c.a},
        d{x1, y1, uv.z, uv.w, c.r, c.g, c.b, c.a}, e{x0, y1, uv.x, uv.w, c.r, c.g, c.b, c.a};
    verts_.insert(verts_.end(), {a, b, d, a, d, e});
}

namespace {

// A nine-sliced sprite over a rectangle: corners keep their size (scaled with the canvas),
// edges and middle stretch. Cut five ways each way: an edge's inner part, as far as the
// sprite's one-colour fill reaches into it, is apart from its outer part.
struct NineSlice {
    float xs[6], ys[6], us[6], vs[6];
    Rect band(int i, int j) const { return {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}; }
    // A band squeezed to a sliver would still hit a pixel row, sampled from a tiny mip level.
    bool shows(int i, int j) const { return xs[i + 1] - xs[i] >= 0.5f && ys[j + 1] - ys[j] >= 0.5f; }
    // The fill's cells: the middle row from the left edge's inner part to the right one's, and
    // the inner parts of the bottom and top edges above and below the middle.
    static bool plain(int i, int j) { return (j == 2 && i >= 1 && i <= 3) || (i == 2 && (j == 1 || j == 3)); }
};

bool nineSliced(const Texture& t) { return t.border() != glm::vec4(0.f) && t.width() > 0 && t.height() > 0; }

// `inset`: texels in from each edge where the fill begins (the border where it does not reach
// into the edges).
NineSlice nineSlice(const Rect& r, const Texture& t, float scale, const glm::vec4& inset) {
    const glm::vec4 border = t.border();
    const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
    float l = border.x * scale, b = border.y * scale, rr = border.z * scale, tp = border.w * scale;
    const float fx = (l + rr) > r.width ? r.width / (l + rr) : 1.f, fy = (b + tp) > r.height ? r.height / (b + tp) : 1.f;
    l *= fx, rr *= fx, b *= fy, tp *= fy;
    const float kx = scale * fx, ky = scale * fy;
    // An edge is cut only where both its parts are at least half a pixel wide.
    auto cut = [](float in, float edge, float k) { return in * k >= 0.5f && (edge - in) * k >= 0.5f ? in : edge; };
    const float il = cut(inset.x, border.x, kx), ib = cut(inset.y, border.y, ky), ir = cut(inset.z, border.z, kx),
                it = cut(inset.w, border.w, ky);
    return {{r.x, r.x + il * kx, r.x + l, r.x + r.width - rr, r.x + r.width - ir * kx, r.x + r.width},
            {r.y, r.y + ib * ky, r.y + b, r.y + r.height - tp, r.y + r.height - it * ky, r.y + r.height},
            {0.f, il / tw, border.x / tw, 1.f - border.z / tw, 1.f - ir / tw, 1.f},
            {0.f, ib / th, border.y / th, 1.f - border.w / th, 1.f - it / th, 1.f}};
}

}  // namespace

void UiRenderer::image(const Rect& r, const std::string& spriteName, const Color& c, float scale, bool plainPartShown) {
    TexturePtr t = spriteName.empty() ? nullptr : Graphics::of(engine_).sprite(spriteName);
    if (!t) {
        if (plainPartShown) quad(r, Vec4(0, 0, 1, 1), c, gpu_.white(), false);
        return;
    }
    const GLuint tex = gpu_.texture(*t);
    if (!nineSliced(*t)) {
        quad(r, Vec4(0, 0, 1, 1), c, tex, false);
        return;
    }
    const std::optional<PlainCore> core = gpu_.plainCore(*t);
    const NineSlice n = nineSlice(r, *t, scale, core ? core->inset : t->border());
    const bool plain = core && n.shows(2, 2);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) {
            if (!n.shows(i, j)) continue;
            if (plain && NineSlice::plain(i, j)) {
                if (plainPartShown) quad(n.band(i, j), Vec4(0, 0, 1, 1), c * core->color, gpu_.white(), false);
            } else {
                quad(n.band(i, j), Vec4(n.us[i], n.vs[j], n.us[i + 1], n.vs[j + 1]), c, tex, false);
            }
        }
}

bool UiRenderer::plainPart(const UiDrawItem& item, float scale, PlainPart& part) {
    part.count = 0;
    if (item.kind != UiDrawItem::Kind::Image) return false;
    if (item.sprite.empty()) {
        part.rects[part.count++] = part.bounds = item.rect;
        part.color = item.color;
        return true;
    }
    TexturePtr t = Graphics::of(engine_).sprite(item.sprite);
    if (!t || !nineSliced(*t)) return false;
    const std::optional<PlainCore> core = gpu_.plainCore(*t);
    if (!core) return false;
    const NineSlice n = nineSlice(item.rect, *t, scale, core->inset);
    if (!n.shows(2, 2)) return false;
    // As image() draws the fill: the middle row, and the cells below and above the middle.
    part.rects[part.count++] = {n.xs[1], n.ys[2], n.xs[4] - n.xs[1], n.ys[3] - n.ys[2]};
    if (n.shows(2, 1)) part.rects[part.count++] = n.band(2, 1);
    if (n.shows(2, 3)) part.rects[part.count++] = n.band(2, 3);
    part.bounds = {n.xs[1], n.ys[1], n.xs[4] - n.xs[1], n.ys[4] - n.ys[1]};
    part.color = item.color * core->color;
    return true;
}

const UiRenderer::LaidOutText& UiRenderer::laidOut(std::uint64_t key, const std::string& s, const Rect& r, int px,
                                                   TextAnchor a) {
    LaidOutText& t = texts_[key];
    t.lastUsed = frame_;
    if (t.atlasGeneration == atlas_.generation() && t.pixels == px && t.alignment == a && t.rect == r && t.text == s)
        return t;
    // Laid out again (a new text, place or size): the glyphs are looked up once, here.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool ok = layoutText(atlas_, s, r, px, a, scratch_);
        t.quads.clear();
        for (std::size_t i = 0; ok && i < scratch_.glyphs.size(); ++i) {
            const PlacedGlyph& pg = scratch_.glyphs[i];
            const GlyphAtlas::Glyph* g = atlas_.glyph(pg.cp, px);
            if (!g) ok = false;
            else if (g->size.x > 0.f)
                t.quads.push_back({{pg.pen.x + g->bearing.x, pg.pen.y + g->bearing.y - g->size.y, g->size.x, g->size.y},
                                   Vec4(g->uv.x, g->uv.w, g->uv.z, g->uv.y)});
        }
        if (ok) break;
        // The atlas filled up: draw what is queued with the glyphs it has, then start it over.
        flush();
        atlas_.reset();
    }
    t.text = s;
    t.rect = r;
    t.pixels = px;
    t.alignment = a;
    t.atlasGeneration = atlas_.generation();
    return t;
}

void UiRenderer::text(std::uint64_t key, const std::string& s, const Rect& r, float pixels, TextAnchor a, const Color& c) {
    const int px = std::clamp(static_cast<int>(std::lround(pixels)), 1, 256);
    // The colour is not part of the layout: a label fading in keeps its quads.
    for (const GlyphQuad& q : laidOut(key, s, r, px, a).quads) quad(q.rect, q.uv, c, atlas_.texture(), true);
}

void UiRenderer::caret(const Canvas& canvas) {
    auto* ui = engine_.module<UiSystem>();
    InputField* field = ui ? ui->focusedField() : nullptr;
    Text* caretText = field ? field->textComponent.get() : nullptr;
    if (!caretText || std::fmod(engine_.time().unscaledTime(), 1.0) >= 0.5 || rootCanvasOf(caretText->object()) != &canvas)
        return;
    auto* rt = caretText->object().getComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->screenRect();
    const float px = static_cast<float>(caretText->fontSize()) * std::abs(caretText->object().transform().lossyScale().y);
    const int ipx = std::clamp(static_cast<int>(std::lround(px)), 1, 256);
    // An empty field still shows where typing starts.
    static const std::string kProbe = " ";
    const std::string& probe = caretText->text().empty() ? kProbe : caretText->text();
    if (!layoutText(atlas_, probe, r, ipx, caretText->alignment(), scratch_)) return;
    Vec2 at = scratch_.end;
    if (caretText->text().empty() && !scratch_.glyphs.empty()) at = scratch_.glyphs.front().pen;
    quad({at.x + 1.f, at.y - 0.22f * px, std::max(2.f, px / 12.f), px * 1.05f}, Vec4(0, 0, 1, 1), caretText->color(),
         gpu_.white(), false);
}

namespace {

// Keys of labels that are no widget: odd numbers, which no object's address is.
std::uint64_t slotKey(std::uint64_t group, std::size_t index) { return ((group << 32 | index) << 1) | 1u; }
std::uint64_t objectKey(const SceneObject* o) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(o)); }

// Whether the quad holds the centre of every pixel: it is then drawn on all of them. A
// stretched rectangle's edges wander off the screen's by float rounding (0.00006 px on the
// win screen's dim), which must not keep it out of the scene's shading.
bool coversScreen(const Rect& r, int width, int height) {
    return r.x < 0.5f && r.y < 0.5f && r.x + r.width > static_cast<float>(width) - 0.5f &&
           r.y + r.height > static_cast<float>(height) - 0.5f;
}

}  // namespace

bool UiRenderer::drawsNothing(const UiCanvasDraw& canvas) const {
    // An empty canvas still draws its effects' particles and the caret of a field on it.
    const Canvas* own = canvas.canvas ? canvas.canvas->getComponent<Canvas>() : nullptr;
    if (!own) return true;
    if (auto* pm = engine_.module<ParticleModule>())
        for (ParticleSystem* ps : pm->systems())
            if (!ps->particles().empty() && rootCanvasOf(ps->object()) == own) return false;
    auto* ui = engine_.module<UiSystem>();
    InputField* field = ui ? ui->focusedField() : nullptr;
    Text* t = field ? field->textComponent.get() : nullptr;
    return !t || rootCanvasOf(t->object()) != own;
}

void UiRenderer::prepare(int width, int height) {
    auto* ui = engine_.module<UiSystem>();
    list_ = ui ? &ui->drawList() : nullptr;
    tint_ = Color(0.f);
    tintItem_ = nullptr;
    covers_.clear();
    coveredItems_.clear();
    if (!list_) return;
    // The first thing drawn, past canvases that draw nothing (a hint waiting for its moment).
    for (const UiCanvasDraw& canvas : *list_) {
        if (canvas.items.empty()) {
            if (drawsNothing(canvas)) continue;
            return;
        }
        const UiDrawItem& first = canvas.items.front();
        if (first.kind == UiDrawItem::Kind::Image && first.sprite.empty() && coversScreen(first.rect, width, height)) {
            tint_ = first.color;
            tintItem_ = &first;
        }
        findCovers(canvas);
        return;
    }
}

void UiRenderer::findCovers(const UiCanvasDraw& canvas) {
    // A plain part so opaque that, over the dim, next to nothing of the scene shows through
    // (the win screen's panel: 3 % of a scene dimmed to 45 %) is painted by the scene
    // renderer before the scene, which then shades nothing under it. Only parts nothing drawn
    // before them overlaps, or hoisting them under the rest would change the picture.
    constexpr float kShowsThrough = 0.02f;
    constexpr std::size_t kLooked = 24;  // the front of the canvas: panels come first
    const float behind = 1.f - std::clamp(tint_.a, 0.f, 1.f);
    const std::size_t n = std::min(canvas.items.size(), kLooked);
    for (std::size_t k = 0; k < n; ++k) {
        const UiDrawItem& item = canvas.items[k];
        PlainPart part;
        if (&item == tintItem_ || !plainPart(item, canvas.scaleFactor, part)) continue;
        if ((1.f - std::clamp(part.color.a, 0.f, 1.f)) * behind > kShowsThrough) continue;
        const Rect& where = part.bounds;
        bool overlapped = false;
        for (std::size_t j = 0; j < k && !overlapped; ++j) {
            const UiDrawItem& earlier = canvas.items[j];
            if (&earlier == tintItem_) continue;
            Rect r = earlier.rect;
            // Glyphs may reach out of their box by up to about their size.
            if (earlier.kind == UiDrawItem::Kind::Text)
                r = {r.x - earlier.fontSize, r.y - earlier.fontSize, r.width + 2 * earlier.fontSize, r.height + 2 * earlier.fontSize};
            overlapped = r.x < where.x + where.width && where.x < r.x + r.width && r.y < where.y + where.height &&
                         where.y < r.y + r.height;
        }
        if (overlapped) continue;
        for (int i = 0; i < part.count; ++i) covers_.push_back({part.rects[i], part.color});
        coveredItems_.push_back(&item);
    }
}

void UiRenderer::draw(int width, int height) {
    if (!program_ || !program_->valid()) return;
    screen_ = Vec2(static_cast<float>(width), static_cast<float>(height));
    drawCalls_ = 0;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (plain_->valid()) {
        plain_->use();
        plain_->set("uScreen", screen_);
    }
    if (plain_->valid() && !plainWarm_) {
        // Plain quads may first show on the win screen (its confetti), where a software
        // rasteriser compiling their code for this state would drop that frame: drawn once
        // here under an empty scissor box, on no pixel.
        plainWarm_ = true;
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 0, 0);
        batchTexture_ = gpu_.white();
        batchGlyphs_ = false;
        quad({0.f, 0.f, 1.f, 1.f}, Vec4(0, 0, 1, 1), Color(1.f), gpu_.white(), false);
        flush();
        drawCalls_ = 0;
        glScissor(box[0], box[1], box[2], box[3]);
        if (!scissor) glDisable(GL_SCISSOR_TEST);
    }
    program_->use();
    glBindSampler(0, sampler_);
    program_->set("uScreen", screen_);
    program_->set("uTexture", 0);
    batchTexture_ = 0;

    ++frame_;
    if (!list_) {  // not prepared: nothing was handed to the scene, so draw everything here
        prepare(width, height);
        tint_ = Color(0.f);
        tintItem_ = nullptr;
        covers_.clear();
        coveredItems_.clear();
    }
    auto* ui = engine_.module<UiSystem>();
    if (ui && list_) {
        for (const UiCanvasDraw& canvas : *list_) {
            for (const UiDrawItem& item : canvas.items) {
                if (&item == tintItem_) continue;  // already blended into the scene
                if (item.kind == UiDrawItem::Kind::Image)
                    image(item.rect, item.sprite, item.color, canvas.scaleFactor,
                          std::find(coveredItems_.begin(), coveredItems_.end(), &item) == coveredItems_.end());
                else text(objectKey(item.object.get()), item.text, item.rect, item.fontSize, item.alignment, item.color);
            }
            const Canvas* own = canvas.canvas ? canvas.canvas->getComponent<Canvas>() : nullptr;
            // Particles of effects inside this canvas (confetti): their positions are pixels.
            if (auto* pm = engine_.module<ParticleModule>(); pm && own) {
                for (ParticleSystem* ps : pm->systems()) {
                    if (ps->particles().empty() || rootCanvasOf(ps->object()) != own) continue;
                    const Mat4 toWorld = ps->particleToWorld();
                    for (const Particle& p : ps->particles()) {
                        const Vec3 c = Vec3(toWorld * Vec4(p.position, 1.f));
                        const float size = p.size * canvas.scaleFactor;
                        // Confetti flutters: each piece's width swings with its age.
                        const float w = size * (0.35f + 0.65f * std::abs(std::sin(p.age * 9.f + p.lifetime * 17.f)));
                        quad({c.x - w * 0.5f, c.y - size * 0.35f, w, size * 0.7f}, Vec4(0, 0, 1, 1), p.color, gpu_.white(), false);
                    }
                }
            }
            // The caret of the field being edited, drawn with the canvas it is on.
            if (own) caret(*own);
        }
        const auto& labels = ui->gui().labels();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const GuiLabel& l = labels[i];
            text(slotKey(1, i), l.text, l.screenRect, static_cast<float>(l.style.fontSize), l.style.alignment,
                 l.style.textColor);
        }
    }
    // An ad's card covers everything, the GUI labels included.
    if (auto* ads = engine_.module<ads::MobileAds>()) {
        const std::vector<UiDrawItem> card = ads->overlay();
        for (std::size_t i = 0; i < card.size(); ++i) {
            const UiDrawItem& item = card[i];
            if (item.kind == UiDrawItem::Kind::Image) image(item.rect, item.sprite, item.color, 1.f, true);
            else text(slotKey(2, i), item.text, item.rect, item.fontSize, item.alignment, item.color);
        }
    }
    flush();
    list_ = nullptr;
    // Labels not drawn for a while (their widget gone) let go of their layout.
    if (frame_ % 300 == 0) std::erase_if(texts_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > 300; });
    glBindSampler(0, 0);
    glDisable(GL_BLEND);
    Graphics::of(engine_).stats().drawCalls += drawCalls_;
}

void UiRenderer::keyDown(int key) {
    auto* ui = engine_.module<UiSystem>();
    if (!ui) return;
    if (key == SDLK_BACKSPACE) ui->backspace();
    else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) ui->submit();
}

void UiRenderer::textInput(const char* utf8) {
    if (auto* ui = engine_.module<UiSystem>()) ui->typeText(utf8);
}

bool UiRenderer::wantsText() const {
    auto* ui = engine_.module<UiSystem>();
    return ui && ui->focusedField();
}

}  // namespace tw
