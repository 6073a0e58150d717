/*
 * Keeps the GL copies of the engine's meshes and pictures, made when first asked for. mesh()
 * uploads again when a mesh's revision has changed, texture() reads a picture once per file and
 * shares it among the textures that name it, and both mark the entry with the current frame.
 * beginFrame() advances that count and drops meshes long out of use, while textures stay until the
 * destructor. Instance matrices go into a single buffer, filled by uploadInstances() and aimed at
 * a batch by bindInstances(). A GL context must be current throughout.
 */
#include "platform/window/gpu.h"

#include <stb_image.h>

#include <algorithm>

#include "platform/log.h"

namespace tw {

namespace {
struct Vertex {
    float p[3], n[3], uv[2];
};
// A mesh goes at the first check, made every 60 frames, that finds it unused for more than this:
// last used in frame 10, it is still kept at 300 (290 frames) and deleted at 360 (350).
constexpr std::uint64_t kKeepFrames = 300;
}  // namespace

// Returns the colour of a bordered picture's middle when it is the same in every texel, with
// insets that may be narrower than the border, or nothing. The border counts left, bottom, right
// and top texels, and px has to hold w × h × 4 bytes.
std::optional<PlainCore> plainCoreOf(const std::vector<unsigned char>& px, int w, int h, const glm::vec4& border) {
    if (border == glm::vec4(0.f)) return std::nullopt;
    // One texel of border is taken in on each side, since linear filtering at the middle's edge
    // mixes it in.
    const int x0 = std::max(0, static_cast<int>(border.x) - 1), x1 = std::min(w, w - static_cast<int>(border.z) + 1);
    const int y0 = std::max(0, static_cast<int>(border.y) - 1), y1 = std::min(h, h - static_cast<int>(border.w) + 1);
    if (x0 >= x1 || y0 >= y1) return std::nullopt;
    auto at = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4]; };
    const unsigned char* first = at(x0, y0);
    auto same = [&](int xa, int xb, int ya, int yb) {
        for (int y = ya; y < yb; ++y)
            for (int x = xa; x < xb; ++x) {
                const unsigned char* p = at(x, y);
                if (p[0] != first[0] || p[1] != first[1] || p[2] != first[2] || p[3] != first[3]) return false;
            }
        return true;
    };
    if (!same(x0, x1, y0, y1)) return std::nullopt;
    // Each side moves out alone, tested along the first core's width or height. In a picture 20
    // wide with a left border of 8, x0 is 7; if columns 3 to 6 match too and column 2 does not,
    // left ends at 3 and the inset is 4, which keeps column 3 as the plain texel beyond the edge.
    int left = x0, right = x1, bottom = y0, top = y1;
    while (left > 0 && same(left - 1, left, y0, y1)) --left;
    while (right < w && same(right, right + 1, y0, y1)) ++right;
    while (bottom > 0 && same(x0, x1, bottom - 1, bottom)) --bottom;
    while (top < h && same(x0, x1, top, top + 1)) ++top;
    PlainCore core;
    core.color = Color(first[0] / 255.f, first[1] / 255.f, first[2] / 255.f, first[3] / 255.f);
    core.inset = glm::vec4(std::min(border.x, static_cast<float>(left + 1)), std::min(border.y, static_cast<float>(bottom + 1)),
                           std::min(border.z, static_cast<float>(w - right + 1)), std::min(border.w, static_cast<float>(h - top + 1)));
    return core;
}

bool loadPicture(const std::string& path, std::vector<unsigned char>& rgba, int& w, int& h) {
    int n = 0;
    // Rows bottom up, so texture coordinate (0, 0) is the picture's lower-left corner.
    stbi_set_flip_vertically_on_load(1);
    // The 4 asks for RGBA whatever the file holds, which the size of the copy relies on.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

GpuResources::GpuResources(Log& log) : log_(log) {
    const unsigned char px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &instanceVbo_);
}

GpuResources::~GpuResources() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [name, t] : textures_)
        if (t.id != white_) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &instanceVbo_);
}

// A mesh that is up to date returns early with nothing bound, so the caller has to bind the vertex
// array before drawing.
GpuMesh& GpuResources::mesh(const Mesh& m) {
    GpuMesh& g = meshes_[m.id()];
    g.lastUsed = frame_;
    if (g.vao && g.revision == m.revision()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    g.revision = m.revision();
    std::vector<Vertex> verts(m.vertexCount());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const Vec3 p = m.vertices()[i];
        const Vec3 n = i < m.normals().size() ? m.normals()[i] : Vec3(0, 1, 0);
        const Vec2 uv = i < m.uv().size() ? m.uv()[i] : Vec2(0.f);
        verts[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}};
    }
    std::vector<GLuint> idx;
    g.subMeshes.clear();
    for (int s = 0; s < m.subMeshCount(); ++s) {
        GpuMesh::Range r;
        r.first = static_cast<GLsizei>(idx.size());
        // Indices outside the vertices are left out. With first = 12 and 7 indices kept, the list
        // is then cut to 12 + 7 / 3 * 3 = 18.
        for (int i : m.getTriangles(s))
            if (i >= 0 && static_cast<std::size_t>(i) < verts.size()) idx.push_back(static_cast<GLuint>(i));
        // A broken index list draws what whole triangles it still has.
        idx.resize(static_cast<std::size_t>(r.first) + (idx.size() - static_cast<std::size_t>(r.first)) / 3 * 3);
        r.count = static_cast<GLsizei>(idx.size()) - r.first;
        g.subMeshes.push_back(r);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, p)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, n)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    g.bytes = verts.size() * sizeof(Vertex) + idx.size() * sizeof(GLuint);
    // The vertex array records this binding, so it has to be bound by now.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(),
                 GL_STATIC_DRAW);
    // Attributes 4 to 7 take the four columns of a matrix and step once per instance, not per
    // vertex.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(4 + c);
        glVertexAttribDivisor(4 + c, 1);
    }
    bindInstances(0);
    return g;
}

// Writes into the vertex array that is bound, so the mesh's own must be. For a batch starting at
// instance 10, with 64 bytes a matrix, byteOffset is 640 and attribute 6 reads from 672.
void GpuResources::bindInstances(std::size_t byteOffset) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<void*>(byteOffset + sizeof(Vec4) * c));
}

void GpuResources::uploadInstances(const std::vector<Mat4>& m) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = m.size() * sizeof(Mat4);
    if (bytes > instanceCapacity_) {
        // Twice the need, so a slowly growing list does not reallocate each time; the buffer keeps
        // its name, and the vertex arrays pointing at it stay good.
        instanceCapacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m.data());
}

void GpuResources::applySampling(GpuTexture& g, const Texture& t) {
    // The white texel is shared, so one texture's settings must not change it.
    if (g.id == white_) return;
    glBindTexture(GL_TEXTURE_2D, g.id);
    const GLint wrap = t.wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const bool point = t.filterMode() == FilterMode::Point;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    g.wrap = t.wrapMode();
    g.filter = t.filterMode();
}

GLuint GpuResources::texture(Texture& t) {
    auto it = textures_.find(t.file());
    if (it == textures_.end()) {
        GpuTexture g;
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        if (!loadPicture(t.file(), px, w, h)) {
            log_.error("texture '" + t.name() + "': " + t.file() + " cannot be read as a picture (" +
                       stbi_failure_reason() + "); drawn plain white");
            // Stored like a good picture, so the file is not read and the error not logged again.
            g.id = white_;
        } else {
            glGenTextures(1, &g.id);
            glBindTexture(GL_TEXTURE_2D, g.id);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            g.mipmaps = true;
            g.middleBorder = t.border();
            g.middle = plainCoreOf(px, w, h, t.border());
            // The mipmap chain adds a third.
            g.bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 * 4 / 3;
            t.setSize(w, h);
        }
        it = textures_.emplace(t.file(), g).first;
        applySampling(it->second, t);
    }
    GpuTexture& g = it->second;
    g.lastUsed = frame_;
    // Sampling belongs to the shared copy: textures of one file with different settings switch it
    // at each change.
    if (g.wrap != t.wrapMode() || g.filter != t.filterMode()) applySampling(g, t);
    return g.id;
}

std::optional<PlainCore> GpuResources::plainCore(Texture& t) {
    // Loads the picture if needed, so that at() finds an entry.
    texture(t);
    const GpuTexture& g = textures_.at(t.file());
    if (g.middleBorder != t.border()) return std::nullopt;  // bordered anew since it was read
    return g.middle;
}

std::size_t GpuResources::meshBytes() const {
    std::size_t n = 0;
    for (const auto& [id, m] : meshes_) n += m.bytes;
    return n;
}

std::size_t GpuResources::textureBytes() const {
    std::size_t n = 0;
    for (const auto& [name, t] : textures_) n += t.bytes;
    return n;
}

void GpuResources::beginFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tw
