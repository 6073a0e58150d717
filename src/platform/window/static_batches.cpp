/*
 * Joins pieces that hold still and share a material into one mesh, and reuses that mesh while its
 * key is unchanged. A frame runs beginFrame(), then offer() for the pieces, then finish(), whose
 * results last until the next beginFrame(). They hold plain pointers, so offered meshes and
 * materials must outlive their use. Between frames, tracks_ keeps how long a renderer has been
 * still and groups_ keeps the merges.
 */
#include "platform/window/static_batches.h"

#include <algorithm>
#include <cstring>

namespace tw {

bool StaticBatches::offer(const Renderer& r, const Material& m, const Mesh& mesh, const Mat4& model, std::uint32_t order) {
    Track& t = tracks_[&r];
    // A skipped frame restarts the count, as does a changed pose or mesh. A piece first offered in
    // frame 10 counts 0, 1, 2, 3 and joins in frame 13.
    if (t.seen + 1 != frame_ || t.model != model || t.mesh != mesh.id() || t.revision != mesh.revision()) {
        t.model = model, t.mesh = mesh.id(), t.revision = mesh.revision(), t.still = 0;
    } else if (t.still < kSettleFrames) {
        ++t.still;
    }
    t.seen = frame_;
    if (t.still < kSettleFrames || mesh.vertexCount() > kMaxVertices) return false;
    pieces_.push_back({&r, &m, &mesh, model, order});
    return true;
}

void StaticBatches::finish() {
    // Equal materials must be neighbours for the run count below, and a fixed order within them
    // gives the same key each frame.
    std::sort(pieces_.begin(), pieces_.end(), [](const Piece& a, const Piece& b) {
        return a.material->id() != b.material->id() ? a.material->id() < b.material->id() : a.order < b.order;
    });
    for (std::size_t i = 0; i < pieces_.size();) {
        std::size_t n = 1;
        while (i + n < pieces_.size() && pieces_[i + n].material == pieces_[i].material) ++n;
        if (n == 1) {
            singles_.push_back(pieces_[i]);
            i += n;
            continue;
        }
        // What the merge is made of; the same as last frame, the merge serves again.
        key_.clear();
        // Each piece adds 18 numbers: id, revision and the bits of 16 floats, so the slightest
        // move forces a new merge.
        for (std::size_t k = i; k < i + n; ++k) {
            const Piece& p = pieces_[k];
            key_.push_back(p.mesh->id());
            key_.push_back(p.mesh->revision());
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) {
                    std::uint32_t bits = 0;
                    std::memcpy(&bits, &p.model[c][r], sizeof bits);
                    key_.push_back(bits);
                }
        }
        Group& g = groups_[pieces_[i].material];
        g.seen = frame_;
        if (!g.mesh || g.key != key_) {
            std::vector<CombineInstance> parts(n);
            for (std::size_t k = 0; k < n; ++k) {
                // The merge only lives for the draw; the piece's own mesh outlives it.
                parts[k].mesh = MeshPtr(std::shared_ptr<Mesh>(), const_cast<Mesh*>(pieces_[i + k].mesh));
                parts[k].transform = pieces_[i + k].model;
            }
            g.mesh = std::make_shared<Mesh>("static batch");
            g.mesh->combineMeshes(parts, true, true, false);
            g.key = key_;
        }
        // The run is sorted by order, so its first piece gives the merge the lowest one.
        merged_.push_back({pieces_[i].material, g.mesh.get(), pieces_[i].order});
        i += n;
    }
    // Pieces and materials gone from the scene let go of what was kept for them.
    if (frame_ % 60 == 0) {
        // In frame 60, an entry last seen in 59 stays and one from 58 goes.
        std::erase_if(tracks_, [&](const auto& kv) { return kv.second.seen + 1 < frame_; });
        std::erase_if(groups_, [&](const auto& kv) { return kv.second.seen + 1 < frame_; });
    }
}

}  // namespace tw
