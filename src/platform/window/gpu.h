#pragma once
// GPU copies of meshes and textures, made on first use and refreshed when the mesh
// changes or the texture's sampling settings do. Unused copies are freed after a while.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/mesh.h"
#include "platform/graphics/texture.h"
#include "platform/math.h"
#include "platform/window/gl.h"

namespace tw {

class Log;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    struct Range {
        GLsizei first = 0, count = 0;
    };
    std::vector<Range> subMeshes;
    std::uint64_t revision = 0;
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;  // vertex and index buffers
};

// A nine-sliced sprite's one-colour part: the middle and, past it, the inner parts of the edges.
struct PlainCore {
    Color color{1.f};
    glm::vec4 inset{0.f};  // texels from the left, bottom, right and top edge where it begins (at most the border)
};

// The one-colour part of a nine-sliced RGBA picture (`w` × `h`, rows bottom up) with `border`:
// nullopt unless its middle, and the ring of texels round it that bilinear filtering reaches,
// is one colour; else that colour, and on each side as far into the edge as the colour
// reaches across the whole middle (less that ring again).
std::optional<PlainCore> plainCoreOf(const std::vector<unsigned char>& rgba, int w, int h, const glm::vec4& border);

class GpuResources {
public:
    explicit GpuResources(Log& log);
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    // Vertex layout: 0 position, 1 normal, 2 uv; 4-7 the per-instance model matrix, read
    // from the instance buffer at the offset given to bindInstances.
    GpuMesh& mesh(const Mesh& m);
    // Points the instance attributes of a bound mesh at `byteOffset` in the instance buffer.
    void bindInstances(std::size_t byteOffset);
    // Uploads this frame's model matrices (all batches together).
    void uploadInstances(const std::vector<Mat4>& matrices);

    // The texture's GL name, loaded on first use (a white pixel when it cannot be read,
    // logged once); its wrap and filter modes are applied when they change.
    GLuint texture(Texture& t);
    // A texture straight from a file (UI sprites and fonts use their own).
    GLuint white() const { return white_; }
    // The one-colour part of a nine-sliced sprite when its middle, and the ring of pixels
    // around it that bilinear filtering reaches, is one colour (a panel's fill): that colour,
    // and how far in from each edge the part begins (it reaches into the edges as far as the
    // fill does across them). Read from the picture when it is loaded.
    std::optional<PlainCore> plainCore(Texture& t);

    // Memory held by the mesh buffers and by the textures (mipmaps included).
    std::size_t meshBytes() const;
    std::size_t textureBytes() const;

    // Starts a frame: copies unused for a few seconds go.
    void beginFrame();
    std::uint64_t frame() const { return frame_; }

private:
    struct GpuTexture {
        GLuint id = 0;
        TextureWrapMode wrap = TextureWrapMode::Repeat;
        FilterMode filter = FilterMode::Bilinear;
        bool mipmaps = false;
        std::uint64_t lastUsed = 0;
        std::size_t bytes = 0;
        glm::vec4 middleBorder{0.f};  // the border the middle was read for
        std::optional<PlainCore> middle;
    };
    void applySampling(GpuTexture& g, const Texture& t);
    Log& log_;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::string, GpuTexture> textures_;
    GLuint white_ = 0;
    GLuint instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0;
    std::uint64_t frame_ = 0;
};

// Reads a PNG (or any picture stb reads) as RGBA8; false when it cannot.
bool loadPicture(const std::string& path, std::vector<unsigned char>& rgba, int& w, int& h);

}  // namespace tw
