#pragma once
// Opaque pieces that stand still and share a material but not a mesh (the floors: each has a
// mesh of its own, tiled to its size) cost one draw call each. They are merged here into one
// mesh in world space per material, drawn in one call, and the merge is kept while the same
// pieces stay where they are; a piece that moves leaves the merge until it has stood still a
// while again.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/graphics/material.h"
#include "platform/graphics/mesh.h"
#include "platform/math.h"

namespace tw {

class Renderer;

class StaticBatches {
public:
    // Frames a piece must keep its pose and mesh before it may join a merge.
    static constexpr int kSettleFrames = 3;
    // Pieces larger than this are drawn alone (copying them would cost more than the call).
    static constexpr std::size_t kMaxVertices = 2048;

    struct Piece {
        const Renderer* renderer;
        const Material* material;
        const Mesh* mesh;
        Mat4 model;
        std::uint32_t order;
    };
    struct Merged {
        const Material* material;
        const Mesh* mesh;  // in world space
        std::uint32_t order;
    };

    void beginFrame() { ++frame_, pieces_.clear(), singles_.clear(), merged_.clear(); }
    // True when the piece has stood still long enough: it is then kept for merging and the
    // caller draws it no other way this frame.
    bool offer(const Renderer& r, const Material& m, const Mesh& mesh, const Mat4& model, std::uint32_t order);
    // Works out this frame's merges; pieces left alone in their material are in singles().
    void finish();
    const std::vector<Merged>& merged() const { return merged_; }
    const std::vector<Piece>& singles() const { return singles_; }

private:
    struct Track {
        Mat4 model{1.f};
        std::uint64_t mesh = 0, revision = 0;
        int still = 0;
        std::uint64_t seen = 0;
    };
    struct Group {
        std::vector<std::uint64_t> key;  // mesh id, revision and pose of every piece, in order
        MeshPtr mesh;
        std::uint64_t seen = 0;
    };
    std::uint64_t frame_ = 0;
    std::unordered_map<const Renderer*, Track> tracks_;
    std::unordered_map<const Material*, Group> groups_;
    std::vector<Piece> pieces_, singles_;
    std::vector<Merged> merged_;
    std::vector<std::uint64_t> key_;
};

}  // namespace tw
