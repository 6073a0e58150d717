/*
 * Turns asset names into shared meshes, textures, sprites and materials, and keeps the lists of
 * renderers, cameras and lights the graphics module works on. Each lookup tries its cache first,
 * then checks the name and file, builds the object and stores it, so later requests for that name
 * get the same pointer. Meshes, textures and materials report trouble by throwing AssetError,
 * which the field codecs turn into FieldError for the scene loader; sprites log and yield null
 * instead. Once a frame, after the updates, cameras follow their targets and the shake offset is
 * worked out.
 */
#include "platform/graphics/graphics.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/engine.h"
#include "platform/json_checks.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/mesh_file.h"
#include "platform/graphics/renderer.h"
#include "platform/physics/mesh_triangles.h"

namespace tw {

// Runs during static initialisation, so the module is on the list before an Engine constructed in
// main walks it. The hook mask is derived from the functions Graphics declares; a hook it does not
// override is not called on it.
TW_ENGINE_MODULE(Graphics, 800);

Graphics::Graphics(Engine& engine) : engine_(engine) {}
Graphics::~Graphics() = default;

// Dereferences the lookup without a check, so the engine must already have made its Graphics
// module; module<Graphics>() gives nullptr otherwise.
Graphics& Graphics::of(Engine& engine) { return *engine.module<Graphics>(); }

// ---- colours ----

bool parseColor(const Json& j, Color& out) {
    // `out` is written only once the whole value has parsed, so a caller's colour survives a
    // failure. With three components alpha stays at the 1 that `c` starts with. Array components
    // are not clamped to 0..1 here.
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        Color c(1.f);
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!jsonFloat(j[i], c[static_cast<glm::length_t>(i)])) return false;
        }
        out = c;
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        Color c(1.f);
        // `i` walks the digit pairs after the '#', and `k` the channels. "#ff8000" gives 255, 128
        // and 0, so about (1, 0.502, 0) with alpha left at 1; nine characters fill alpha too.
        for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            int v = 0;
            for (std::size_t d = i; d < i + 2; ++d) {
                const char ch = s[d];
                int x;
                if (ch >= '0' && ch <= '9') x = ch - '0';
                else if (ch >= 'a' && ch <= 'f') x = ch - 'a' + 10;
                else if (ch >= 'A' && ch <= 'F') x = ch - 'A' + 10;
                else return false;
                // Two digits build one byte: for "80", v is 8 after the first and 8 * 16 + 0 = 128
                // after the second.
                v = v * 16 + x;
            }
            c[static_cast<glm::length_t>(k)] = static_cast<float>(v) / 255.f;
        }
        out = c;
        return true;
    }
    return false;
}

// ---- meshes ----

namespace {

std::string meshFile(const std::string& name) { return "meshes/" + name + ".json"; }

// The non-throwing overload: a name too long for the file system is simply not there.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// assetNameProblem() answers with an empty string for a usable name, otherwise with the rest of a
// sentence that is completed here. Callers run this before they put the name into a path.
void checkName(const std::string& name, const char* what) {
    const std::string problem = assetNameProblem(name);
    if (!problem.empty()) throw AssetError(std::string("a ") + what + " name " + problem);
}

}  // namespace

MeshPtr Graphics::sharedMesh(const std::string& name) {
    // A failed lookup throws before anything is stored, so it is tried afresh at the next request.
    if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
    // Built-in shapes come first, so a file with the same name as one of them is never read.
    MeshPtr m = makePrimitiveMesh(name);
    if (!m) {
        checkName(name, "mesh");
        if (!fileExists(engine_.assets().path(meshFile(name)))) {
            std::string known;
            for (const auto& p : primitiveMeshNames()) known += (known.empty() ? "" : ", ") + p;
            throw AssetError("no mesh named '" + name + "' (built in: " + known + "; or a file " +
                             engine_.assets().path(meshFile(name)) + ")");
        }
        m = loadMeshFile(engine_.assets(), name, &engine_.log());
    }
    meshes_[name] = m;
    return m;
}

bool meshTriangles(Engine& engine, const std::string& meshName, std::vector<Vec3>& vertices, std::vector<int>& indices,
                   std::string* error) {
    // The mesh is fetched before either output is touched, so an AssetError leaves both vectors as
    // they were. Other exceptions pass through to the caller.
    try {
        MeshPtr m = Graphics::of(engine).sharedMesh(meshName);
        vertices = m->vertices();
        indices = m->triangles();
        return true;
    } catch (const AssetError& e) {
        if (error) *error = e.what();
        return false;
    }
}

// Mesh colliders find every drawn mesh by the same name.
static const bool tw_mesh_triangles [[maybe_unused]] =
    addTriangleSource([](Engine& engine, const std::string& name) -> std::optional<TriangleMesh> {
        // Separates "no such mesh", which returns nothing and logs nothing, from a mesh that
        // exists but cannot be loaded, which is logged below. The primitive made here serves only
        // as a test of the name; the triangles come from the shared mesh.
        const bool known = makePrimitiveMesh(name) != nullptr ||
                           (assetNameProblem(name).empty() && fileExists(engine.assets().path(meshFile(name))));
        if (!known) return std::nullopt;
        TriangleMesh t;
        std::string error;
        if (!meshTriangles(engine, name, t.vertices, t.indices, &error)) {
            engine.log().error(error);
            return std::nullopt;
        }
        return t;
    });

// ---- textures ----

namespace {
// An unknown word leaves `out` alone, so the settings entry keeps its default; parseFilter works
// the same way.
bool parseWrap(const std::string& s, TextureWrapMode& out) {
    if (s == "repeat") out = TextureWrapMode::Repeat;
    else if (s == "clamp") out = TextureWrapMode::Clamp;
    else return false;
    return true;
}
bool parseFilter(const std::string& s, FilterMode& out) {
    if (s == "bilinear") out = FilterMode::Bilinear;
    else if (s == "point") out = FilterMode::Point;
    else return false;
    return true;
}
}  // namespace

void Graphics::readTextureSettings() {
    // Set before any of the early returns, so a missing or broken file is looked at once and its
    // warning is not repeated for every texture.
    textureSettingsRead_ = true;
    const std::string rel = "textures/textures.json";
    const std::string file = engine_.assets().path(rel);
    if (!fileExists(file)) return;
    Json j;
    try {
        j = engine_.assets().readJson(rel);
    } catch (const AssetError& e) {
        engine_.log().warning(std::string(e.what()) + "; textures use repeat and bilinear");
        return;
    }
    if (!j.is_object()) {
        engine_.log().warning(file + ": expected an object of texture names; ignored");
        return;
    }
    for (const auto& [name, s] : j.items()) {
        TextureSettings entry;
        if (!s.is_object()) {
            engine_.log().warning(file + ": field '" + name + "': expected an object; defaults used");
            // Skips the store at the end of the loop, so this name has no entry at all and is
            // treated like one the file does not mention.
            continue;
        }
        for (const auto& [k, v] : s.items()) {
            bool ok = false;
            if (k == "wrapMode") {
                ok = v.is_string() && parseWrap(v.get<std::string>(), entry.wrap);
                // Remembers that the file chose the wrap mode itself. sprite() needs this to tell
                // a chosen repeat from the default one.
                entry.hasWrap = ok;
            } else if (k == "filterMode") {
                ok = v.is_string() && parseFilter(v.get<std::string>(), entry.filter);
            } else if (k == "border") {
                ok = v.is_array() && v.size() == 4;
                // Read into a local first, so a border with a bad or negative third number does
                // not leave its first two behind in the entry.
                glm::vec4 border(0.f);
                for (glm::length_t i = 0; ok && i < 4; ++i)
                    ok = jsonFloat(v[static_cast<std::size_t>(i)], border[i]) && border[i] >= 0.f;
                if (ok) entry.border = border;
            }
            // An unknown key also ends here, as `ok` is still false. The loop carries on, so one
            // bad field does not cost the entry its good ones.
            if (!ok)
                engine_.log().warning(file + ": field '" + name + "." + k +
                                      "': expected wrapMode repeat|clamp, filterMode bilinear|point or border "
                                      "[l, b, r, t]; default used");
        }
        textureSettings_[name] = entry;
    }
}

TexturePtr Graphics::texture(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    // The settings are applied only when a texture is created, so they must be read before the
    // first one is made.
    if (!textureSettingsRead_) readTextureSettings();
    checkName(name, "texture");
    const std::string file = engine_.assets().path("textures/" + name + ".png");
    if (!fileExists(file))
        throw AssetError("no texture named '" + name + "' (expected " + file + ")");
    auto t = std::make_shared<Texture>(name, file);
    if (auto it = textureSettings_.find(name); it != textureSettings_.end()) {
        t->setWrapMode(it->second.wrap);
        t->setFilterMode(it->second.filter);
        t->setBorder(it->second.border);
    }
    textures_[name] = t;
    return t;
}

TexturePtr Graphics::sprite(const std::string& name) {
    // A null found here is a real answer: the name failed earlier, was logged then, and is not
    // searched for or logged again. Sprites have a cache apart from textures_, so one image used
    // both ways gives two Texture objects, each with its own wrap mode.
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    if (!textureSettingsRead_) readTextureSettings();
    TexturePtr t;
    const bool nameOk = assetNameProblem(name).empty();
    // The sprites folder wins when both hold the name. A name that fails the check never reaches
    // the file system.
    for (const char* dir : {"sprites/", "textures/"}) {
        const std::string file = engine_.assets().path(dir + name + ".png");
        if (nameOk && fileExists(file)) {
            t = std::make_shared<Texture>(name, file);
            break;
        }
    }
    if (t) {
        // Sprites never tile; clamping keeps the far edge from bleeding into the near one.
        t->setWrapMode(TextureWrapMode::Clamp);
        // Settings are looked up by bare name, so an entry in textures.json also applies to an
        // image found in the sprites folder.
        if (auto it = textureSettings_.find(name); it != textureSettings_.end()) {
            if (it->second.hasWrap) t->setWrapMode(it->second.wrap);
            t->setFilterMode(it->second.filter);
            t->setBorder(it->second.border);
        }
    } else {
        if (nameOk)
            engine_.log().error("no sprite named '" + name + "' (expected " + engine_.assets().path("sprites/" + name + ".png") +
                                " or " + engine_.assets().path("textures/" + name + ".png") + "); drawn as a plain rectangle");
        else
            engine_.log().error("a sprite name " + assetNameProblem(name) + "; drawn as a plain rectangle");
    }
    // Stored even when null, which is what keeps a missing sprite to a single log line.
    sprites_[name] = t;
    return t;
}

// ---- materials ----

MaterialPtr Graphics::defaultMaterial() {
    // Made at first use and then handed to every caller, so a change to this material shows
    // wherever it is used.
    if (!default_) {
        default_ = std::make_shared<Material>("Default-Material", "lit");
        default_->setColor(Color(0.93f, 0.93f, 0.95f, 1.f));
    }
    return default_;
}

MaterialPtr Graphics::material(const std::string& name) {
    // The material joins the cache only at the very end, so an error in any field leaves no
    // half-filled material for the next caller to find.
    if (auto it = materials_.find(name); it != materials_.end()) return it->second;
    checkName(name, "material");
    const std::string rel = "materials/" + name + ".json";
    const std::string file = engine_.assets().path(rel);
    if (!fileExists(file))
        throw AssetError("no material named '" + name + "' (expected " + file + ")");
    // `j` refers to what `tree` holds, so `tree` has to stay in scope as long as the fields are
    // being read.
    const JsonTree tree = engine_.assets().readJsonTree(rel);
    const Json& j = *tree;
    if (!j.is_object()) throw AssetError(file + ": a material must be a JSON object");
    // Settled ahead of the other fields because the Material constructor takes it; the field loop
    // then steps over "shader".
    std::string shader = "lit";
    if (j.contains("shader")) {
        if (!j["shader"].is_string() || !isShaderName(j["shader"].get<std::string>())) {
            std::string known;
            for (const auto& s : shaderNames()) known += (known.empty() ? "" : ", ") + s;
            throw AssetError(file + ": field 'shader': expected one of " + known + ", got " + brief(j["shader"]));
        }
        shader = j["shader"].get<std::string>();
    }
    auto m = std::make_shared<Material>(name, shader);
    // Called only for a key the loop below has just met, so j[key] is known to exist.
    auto vec2 = [&](const char* key) {
        const Json& v = j[key];
        Vec2 out(0.f);
        if (!v.is_array() || v.size() != 2 || !jsonFloat(v[0], out.x) || !jsonFloat(v[1], out.y))
            throw AssetError(file + ": field '" + key + "': expected [x, y] of finite numbers, got " + brief(v));
        return out;
    };
    for (const auto& [k, v] : j.items()) {
        if (k == "shader") continue;
        if (k == "color") {
            Color c;
            if (!parseColor(v, c))
                throw AssetError(file + ": field 'color': expected [r, g, b(, a)] or \"#rrggbb(aa)\", got " + brief(v));
            m->setColor(c);
        } else if (k == "mainTexture") {
            if (!v.is_string()) throw AssetError(file + ": field 'mainTexture': expected a texture name, got " + brief(v));
            try {
                m->setMainTexture(texture(v.get<std::string>()));
            } catch (const AssetError& e) {
                // Wraps the texture's own message, so the error names the material file and field
                // as well as the texture that failed.
                throw AssetError(file + ": field 'mainTexture': " + e.what());
            }
        } else if (k == "tiling") {
            m->setMainTextureScale(vec2("tiling"));
        } else if (k == "offset") {
            m->setMainTextureOffset(vec2("offset"));
        } else if (k == "transparent") {
            if (!v.is_boolean()) throw AssetError(file + ": field 'transparent': expected true or false");
            m->setTransparent(v.get<bool>());
        } else if (k == "floats") {
            if (!v.is_object()) throw AssetError(file + ": field 'floats': expected an object of numbers");
            for (const auto& [fk, fv] : v.items()) {
                float f = 0.f;
                if (!jsonFloat(fv, f)) throw AssetError(file + ": field 'floats." + fk + "': expected a finite number");
                m->setFloat(fk, f);
            }
        } else {
            // Unlike textures.json, where a bad field only warns, an unknown field fails the whole
            // material, so a misspelt one cannot go unnoticed.
            throw AssetError(file + ": unknown field '" + k + "'");
        }
    }
    materials_[name] = m;
    return m;
}

// ---- codecs ----

namespace {
std::string nameOf(const Json& j, const char* what) {
    // Null never gets this far, as the codecs take it to mean "none"; an empty string is an error,
    // not another way to clear the field.
    if (!j.is_string() || j.get<std::string>().empty())
        throw FieldError(std::string("expected a ") + what + " name, got " + brief(j));
    return j.get<std::string>();
}
}  // namespace

// Null clears the field. A failed lookup leaves `v` as it was and is rethrown as FieldError; the
// material and texture codecs follow the same pattern.
void FieldCodec<MeshPtr>::load(MeshPtr& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    try {
        v = Graphics::of(ctx.engine()).sharedMesh(nameOf(j, "mesh"));
    } catch (const AssetError& e) {
        throw FieldError(e.what());
    }
}

void FieldCodec<MaterialPtr>::load(MaterialPtr& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    try {
        v = Graphics::of(ctx.engine()).material(nameOf(j, "material"));
    } catch (const AssetError& e) {
        throw FieldError(e.what());
    }
}

void FieldCodec<TexturePtr>::load(TexturePtr& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    try {
        v = Graphics::of(ctx.engine()).texture(nameOf(j, "texture"));
    } catch (const AssetError& e) {
        throw FieldError(e.what());
    }
}

// ---- active components ----

void Graphics::add(Renderer& r) {
    // A slot of 0 or more means the renderer is already listed. While it is,
    // renderers_[graphicsSlot] points back at it, which lets remove() work without a search.
    if (r.graphicsSlot >= 0) return;
    r.graphicsSlot = static_cast<int>(renderers_.size());
    renderers_.push_back(&r);
}

void Graphics::remove(Renderer& r) {
    const int slot = r.graphicsSlot;
    // Checks that the slot really holds this renderer, so removing one that is not listed here
    // changes nothing.
    if (slot < 0 || slot >= static_cast<int>(renderers_.size()) || renderers_[static_cast<std::size_t>(slot)] != &r)
        return;
    // Swap-remove; drawing order is sorted by the renderer anyway.
    renderers_[static_cast<std::size_t>(slot)] = renderers_.back();
    // The moved renderer must learn its new place. With A, B, C in slots 0, 1, 2, removing A puts
    // C in slot 0 and leaves C, B.
    renderers_[static_cast<std::size_t>(slot)]->graphicsSlot = slot;
    renderers_.pop_back();
    // Has to come last: when `r` is itself the final element, the line that updates the moved
    // renderer has just written its old slot back.
    r.graphicsSlot = -1;
}

void Graphics::add(Camera& c) {
    // Adding twice is harmless. Cameras keep the order they were added in, and remove() preserves
    // it, because mainCamera() falls back on the first.
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
void Graphics::remove(Camera& c) { std::erase(cameras_, &c); }
void Graphics::add(Light& l) {
    if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}
void Graphics::remove(Light& l) { std::erase(lights_, &l); }

Camera* Graphics::mainCamera() const {
    // The name decides first; without a match the camera listed longest is used, and with no
    // cameras the result is null.
    for (Camera* c : cameras_)
        if (c->object().name() == "Main Camera") return c;
    return cameras_.empty() ? nullptr : cameras_.front();
}

void Graphics::shakeCamera(float seconds, float strength) {
    // A new call replaces a shake still under way, whatever its strength. Zero or negative seconds
    // stop it, and the next afterUpdate() clears the offset.
    shakeLeft_ = shakeLength_ = std::max(seconds, 0.f);
    shakeStrength_ = strength;
}

void Graphics::afterUpdate() {
    const float dt = engine_.time().unscaledDeltaTime();
    // Following happens here, after component updates and delayed routines, so the camera sees
    // where those left its target this frame, before anything is drawn.
    for (Camera* c : cameras_) c->follow(dt);
    if (shakeLeft_ > 0.f) {
        // Time is taken off before the fade is computed, so the last shaking frame already has
        // fade 0. For a 0.5 s shake of strength 0.2 and a 0.1 s frame, 0.4 s remain, the fade is
        // 0.8 and the wobble reaches at most 0.16 on each axis.
        shakeLeft_ = std::max(0.f, shakeLeft_ - dt);
        // A fading wobble from the frame count: the same run shakes the same way.
        const float fade = shakeLength_ > 0.f ? shakeLeft_ / shakeLength_ : 0.f;
        const float f = static_cast<float>(engine_.time().frameCount());
        shakeOffset_ = Vec3(std::sin(f * 2.1f), std::cos(f * 2.7f), 0.f) * (shakeStrength_ * fade);
    } else {
        shakeOffset_ = Vec3(0.f);
    }
}

}  // namespace tw
