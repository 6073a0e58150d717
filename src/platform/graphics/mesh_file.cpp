/*
 * Turns a mesh name into a Mesh, trying a packed binary copy first, then a strict one-pass JSON
 * reader, and last a general JSON reader whose errors name the file and field. The JSON text is
 * loaded in every case, because a packed copy counts only while the size and hash stored in it
 * match that text. The three readers fill the same MeshArrays and end in makeMesh, so a mesh has
 * to come out the same whichever one took it. The first two answer with a null mesh when they
 * cannot take the input, and the general one throws AssetError.
 */
#include "platform/graphics/mesh_file.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/json_checks.h"
#include "platform/json_quick.h"

namespace tw {

namespace {

using Json = nlohmann::json;

// What a mesh file gives, before it becomes a mesh (both readers fill it).
struct MeshArrays {
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uv;
    std::vector<std::vector<int>> triangles;  // one list, or one per submesh
    // Kept apart from the lists being empty: a mesh with no vertices may still give an empty
    // "normals". hasSubmeshes picks how makeMesh hands over `triangles`, even when there is one
    // list.
    bool hasNormals = false, hasUv = false, hasSubmeshes = false;
};

// Expects arrays that were already checked: normals and uv, where given, match the vertex count,
// and `triangles` holds at least one list. The count is taken first because the vertices are moved
// out below.
MeshPtr makeMesh(MeshArrays a, const std::string& name) {
    auto m = std::make_shared<Mesh>(name);
    const std::size_t n = a.vertices.size();
    if (a.hasNormals) m->setNormals(std::move(a.normals));
    if (a.hasUv) m->setUv(std::move(a.uv));
    m->setVertices(std::move(a.vertices));
    if (a.hasSubmeshes) {
        // The position in the list is the sub-mesh number, so an empty list still keeps its place
        // and later numbers do not shift.
        for (std::size_t i = 0; i < a.triangles.size(); ++i) m->setTriangles(std::move(a.triangles[i]), static_cast<int>(i));
    } else {
        m->setTriangles(std::move(a.triangles.front()));
    }
    // Has to come after both the vertices and the triangles are set, as the normals are worked out
    // from them.
    if (!a.hasNormals) m->recalculateNormals();
    if (!a.hasUv) m->setUv(std::vector<Vec2>(n, Vec2(0.f)));
    return m;
}

// ---- the quick pass ----

class PlainMeshReader {
public:
    // Keeps pointers into the text and copies nothing, so the text must outlive the reader and the
    // names key() returns.
    explicit PlainMeshReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // False means "not plain enough", not "wrong": it gives no reason, and `out` may be half
    // filled and must be dropped. Fields may come in any order, so checks between them (counts,
    // index range) wait until the whole object is read.
    bool read(MeshArrays& out) {
        enum : unsigned { kVertices = 1, kNormals = 2, kUv = 4, kTriangles = 8, kSubmeshes = 16 };
        unsigned seen = 0;
        // Held apart from out.triangles because a file may give both fields, in either order; with
        // "submeshes" present this list is parsed and then dropped, as readMeshJson prefers
        // "submeshes" too.
        std::vector<int> triangles;
        if (!take('{')) return false;
        if (!take('}')) {
            do {
                std::string_view k;
                if (!key(k) || !take(':')) return false;
                unsigned bit = 0;
                bool ok = false;
                if (k == "vertices") bit = kVertices, ok = vectors(out.vertices);
                else if (k == "normals") bit = kNormals, ok = vectors(out.normals);
                else if (k == "uv") bit = kUv, ok = vectors(out.uv);
                else if (k == "triangles") bit = kTriangles, ok = indices(triangles);
                else if (k == "submeshes") bit = kSubmeshes, ok = submeshes(out.triangles);
                // An unknown name leaves `ok` false, so the general reader gets to name it. A name
                // seen before is refused as well, since the second list would have been appended
                // to the first.
                if (!ok || (seen & bit)) return false;
                seen |= bit;
            } while (take(','));
            if (!take('}')) return false;
        }
        skipSpace();
        // Text after the closing brace is refused, as is an object without vertices; an empty
        // vertex list passes, because the bit records the field and not its size.
        if (p_ != end_ || !(seen & kVertices)) return false;
        out.hasNormals = seen & kNormals;
        out.hasUv = seen & kUv;
        out.hasSubmeshes = seen & kSubmeshes;
        if (!out.hasSubmeshes) {
            if (!(seen & kTriangles)) return false;
            out.triangles.assign(1, std::move(triangles));
        } else if (out.triangles.empty()) {
            return false;
        }
        const std::size_t n = out.vertices.size();
        if ((out.hasNormals && out.normals.size() != n) || (out.hasUv && out.uv.size() != n)) return false;
        for (const auto& list : out.triangles) {
            if (list.size() % 3 != 0) return false;
            // index() lets through values from 0 to INT_MAX, so the cast cannot turn a negative
            // number into a large one here.
            for (int i : list)
                if (static_cast<std::size_t>(i) >= n) return false;
        }
        return true;
    }

private:
    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    // Skips white space before the character, and leaves it skipped on a mismatch, so a failed
    // take() can be followed by a try for another character.
    bool take(char c) {
        skipSpace();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    // A field name without escapes.
    bool key(std::string_view& out) {
        if (!take('"')) return false;
        const char* start = p_;
        while (p_ != end_ && *p_ != '"') {
            // JSON allows no raw control characters in a string, and a backslash would need
            // decoding, which a view into the text cannot hold.
            if (*p_ == '\\' || static_cast<unsigned char>(*p_) < 0x20) return false;
            ++p_;
        }
        if (p_ == end_) return false;
        out = std::string_view(start, static_cast<std::size_t>(p_ - start));
        ++p_;
        return true;
    }
    // One JSON number.
    bool numberToken(const char*& start, JsonNumber& n) {
        skipSpace();
        start = p_;
        const char* next = scanJsonNumber(p_, end_, n);
        if (!next) return false;
        p_ = next;
        return true;
    }
    // The common case of a mesh's numbers, -?digits[.digits] of at most 19 digits, in one walk;
    // false leaves the number (at p_) to the full scan.
    bool shortDecimal(float& out) {
        // Walks on a copy of p_, which is stored back on success alone, so the full scan can start
        // again at the sign. For "-0.125" the digits give m = 125 and fraction = 3, so v = 125 /
        // 1000 = 0.125, then negated.
        const char* p = p_;
        const bool negative = p != end_ && *p == '-';
        p += negative;
        const char* first = p;
        std::uint64_t m = 0;
        // More than 19 digits can wrap m around; that is harmless, as the digit count is tested
        // before m is used. The cast to unsigned char makes characters below '0' large, so one
        // comparison covers both ends.
        for (; p != end_ && static_cast<unsigned char>(*p - '0') < 10; ++p) m = m * 10 + static_cast<std::uint64_t>(*p - '0');
        const auto whole = p - first;
        // JSON wants at least one digit before the point and no leading zero: "0.5" goes on, ".5"
        // and "05" do not.
        if (whole == 0 || (whole > 1 && *first == '0')) return false;
        std::ptrdiff_t fraction = 0;
        if (p != end_ && *p == '.') {
            const char* f = ++p;
            for (; p != end_ && static_cast<unsigned char>(*p - '0') < 10; ++p) m = m * 10 + static_cast<std::uint64_t>(*p - '0');
            fraction = p - f;
            if (fraction == 0) return false;
        }
        // Up to 2^53 each whole number is exact as a double, and so are the powers of ten up to
        // 1e22; the single division below relies on both.
        if ((p != end_ && (*p == 'e' || *p == 'E')) || whole + fraction > 19 || fraction > 22 || m > (std::uint64_t{1} << 53))
            return false;
        static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        // Both exact as doubles: the one rounding of the divide is the correct one.
        double v = static_cast<double>(m) / kTens[fraction];
        // A whole number is read as an integer first, so "-0" is plain zero.
        if (negative && !(fraction == 0 && m == 0)) v = -v;
        if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
        out = static_cast<float>(v);
        p_ = p;
        return true;
    }
    // A number as a float field takes it: finite and within float's range.
    bool floatNumber(float& out) {
        skipSpace();
#if FLT_EVAL_METHOD == 0
        // Compiled in only where doubles are computed at their own precision; with wider registers
        // the quotient could be rounded twice and differ from the full conversion.
        if (shortDecimal(out)) return true;
#endif
        const char* start = nullptr;
        JsonNumber n;
        double v = 0;
        if (!numberToken(start, n) || !jsonNumberToDouble(start, p_, n, v) ||
            std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
            return false;
        // A whole number is read as an integer first, so "-0" is plain zero.
        if (n.whole && v == 0) v = 0;
        out = static_cast<float>(v);
        return true;
    }
    // Refuses fractions, negative values and those too big for int. "-0" passes as index 0.
    bool index(int& out) {
        const char* start = nullptr;
        JsonNumber n;
        if (!numberToken(start, n) || !n.whole || !n.exact || (n.negative && n.digits != 0) || n.digits > INT_MAX) return false;
        out = static_cast<int>(n.digits);
        return true;
    }
    template <int N>
    bool vectors(std::vector<glm::vec<N, float, glm::defaultp>>& out) {
        if (!take('[')) return false;
        if (take(']')) return true;
        // A trailing comma fails here, because another '[' must follow each comma.
        do {
            glm::vec<N, float, glm::defaultp> v;
            if (!take('[')) return false;
            for (int k = 0; k < N; ++k)
                if ((k > 0 && !take(',')) || !floatNumber(v[k])) return false;
            if (!take(']')) return false;
            out.push_back(v);
        } while (take(','));
        return take(']');
    }
    bool indices(std::vector<int>& out) {
        if (!take('[')) return false;
        if (take(']')) return true;
        do {
            int i = 0;
            if (!index(i)) return false;
            out.push_back(i);
        } while (take(','));
        return take(']');
    }
    bool submeshes(std::vector<std::vector<int>>& out) {
        if (!take('[')) return false;
        if (take(']')) return true;
        do {
            // The list is added before it is read, so an empty one counts as a sub-mesh.
            out.emplace_back();
            if (!indices(out.back())) return false;
        } while (take(','));
        return take(']');
    }

    const char* p_;
    const char* end_;
};

// ---- the general reader ----

template <int N>
std::vector<glm::vec<N, float, glm::defaultp>> readVectors(const Json& j, const std::string& where) {
    using V = glm::vec<N, float, glm::defaultp>;
    // Errors carry `where` (file and field) plus the item number counted from 0, so the author of
    // the mesh can find the entry.
    if (!j.is_array()) throw AssetError(where + ": expected a list of " + std::to_string(N) + "-number arrays");
    std::vector<V> out;
    out.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        if (!e.is_array() || e.size() != N)
            throw AssetError(where + ": item " + std::to_string(i) + ": expected " + std::to_string(N) + " numbers");
        V v;
        for (int k = 0; k < N; ++k) {
            if (!jsonFloat(e[static_cast<std::size_t>(k)], v[k]))
                throw AssetError(where + ": item " + std::to_string(i) + ": expected finite numbers (float)");
        }
        out.push_back(v);
    }
    return out;
}

std::vector<int> readIndices(const Json& j, std::size_t vertexCount, const std::string& where) {
    if (!j.is_array()) throw AssetError(where + ": expected a list of vertex indices");
    if (j.size() % 3 != 0) throw AssetError(where + ": the count of indices must be a multiple of 3");
    std::vector<int> out;
    out.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        // The sign is tested before the cast to size_t, which would turn -1 into a huge number.
        // With 4 vertices, 0 to 3 pass and 4 throws.
        if (!j[i].is_number_integer() || j[i].get<long long>() < 0 ||
            static_cast<std::size_t>(j[i].get<long long>()) >= vertexCount)
            throw AssetError(where + ": item " + std::to_string(i) + ": not a vertex index below " +
                             std::to_string(vertexCount));
        out.push_back(j[i].get<int>());
    }
    return out;
}

}  // namespace

// Null when the text is not in the plain form; the caller then needs readMeshJson to load it or to
// say what is wrong.
MeshPtr readPlainMesh(std::string_view text, const std::string& name) {
    MeshArrays a;
    if (!PlainMeshReader(text).read(a)) return nullptr;
    return makeMesh(std::move(a), name);
}

// Checks field names first, so a misspelt optional field is an error and not silently skipped.
// Vertices are read before the rest, because their count bounds the normals, uv and indices.
MeshPtr readMeshJson(const std::string& text, const std::string& name, const std::string& file) {
    const Json j = parseJsonText(text, file);
    if (!j.is_object()) throw AssetError(file + ": a mesh must be a JSON object");
    for (const auto& [k, v] : j.items())
        if (k != "vertices" && k != "normals" && k != "uv" && k != "triangles" && k != "submeshes")
            throw AssetError(file + ": unknown field '" + k + "'");
    if (!j.contains("vertices")) throw AssetError(file + ": field 'vertices' is missing");
    MeshArrays a;
    a.vertices = readVectors<3>(j["vertices"], file + ": field 'vertices'");
    const std::size_t n = a.vertices.size();
    // The assignment inside the condition is meant: it records that the field is there and guards
    // reading it.
    if ((a.hasNormals = j.contains("normals"))) {
        a.normals = readVectors<3>(j["normals"], file + ": field 'normals'");
        if (a.normals.size() != n) throw AssetError(file + ": field 'normals': needs one normal per vertex");
    }
    if ((a.hasUv = j.contains("uv"))) {
        a.uv = readVectors<2>(j["uv"], file + ": field 'uv'");
        if (a.uv.size() != n) throw AssetError(file + ": field 'uv': needs one coordinate per vertex");
    }
    // Wins over "triangles" when both are there, and "triangles" is then not looked at.
    if (j.contains("submeshes")) {
        const Json& s = j["submeshes"];
        if (!s.is_array() || s.empty()) throw AssetError(file + ": field 'submeshes': expected a list of index lists");
        a.hasSubmeshes = true;
        for (std::size_t i = 0; i < s.size(); ++i)
            a.triangles.push_back(readIndices(s[i], n, file + ": field 'submeshes': item " + std::to_string(i)));
    } else if (j.contains("triangles")) {
        a.triangles.push_back(readIndices(j["triangles"], n, file + ": field 'triangles'"));
    } else {
        throw AssetError(file + ": needs 'triangles' or 'submeshes'");
    }
    return makeMesh(std::move(a), name);
}

// Mixes by xor and multiply as FNV-1a does, but over words of 8 bytes, so its values differ from
// the bytewise hash. Packed files store this result, so changing it makes the existing ones count
// as out of date.
std::uint64_t meshSourceHash(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        // Words count as little-endian on every machine, so a packed file made on one matches on
        // another.
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        h = (h ^ w) * 0x100000001b3ull;
    }
    // The last 1 to 7 bytes form one word padded with zeros, in the same byte order: "abc" gives
    // 0x636261. The padding hides how long the tail was, which is why the text's size is stored
    // and compared beside the hash.
    if (i < text.size()) {
        std::uint64_t w = 0;
        for (std::size_t k = 0; i + k < text.size(); ++k)
            w |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i + k])) << (8 * k);
        h = (h ^ w) * 0x100000001b3ull;
    }
    return h;
}

namespace {

constexpr char kPackedMagic[8] = {'T', 'W', 'M', 'E', 'S', 'H', 0, 1};
// Which optional parts follow in the file. A new part needs a new bit here, as unpackMesh refuses
// bits it does not know.
enum : std::uint32_t { kPackedNormals = 1, kPackedUv = 2, kPackedSubmeshes = 4 };

// A forward cursor over packed bytes. A read that would pass the end returns false and moves
// nothing; values are copied with memcpy, as the bytes need not be aligned for their type.
class PackedReader {
public:
    explicit PackedReader(std::string_view bytes) : p_(bytes.data()), left_(bytes.size()) {}
    template <class T>
    bool scalar(T& out) {
        if (left_ < sizeof(T)) return false;
        std::memcpy(&out, p_, sizeof(T));
        if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) out = swapped(out);
        p_ += sizeof(T);
        left_ -= sizeof(T);
        return true;
    }
    // `count` items of 4 bytes each into `out`, resized to hold them.
    template <class V>
    bool items(std::vector<V>& out, std::size_t count) {
        static_assert(sizeof(V) % 4 == 0);
        // Divides instead of multiplying, so a huge count cannot overflow, and tests before
        // resizing, so a damaged count does not claim memory. With 30 bytes left and 12-byte
        // items, 2 fit and 3 fail.
        if (count > left_ / sizeof(V)) return false;
        out.resize(count);
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (count) std::memcpy(out.data(), p_, count * sizeof(V));
        if constexpr (std::endian::native == std::endian::big) {
            auto* w = reinterpret_cast<std::uint32_t*>(out.data());
            for (std::size_t i = 0; i < count * sizeof(V) / 4; ++i) w[i] = __builtin_bswap32(w[i]);
        }
        p_ += count * sizeof(V);
        left_ -= count * sizeof(V);
        return true;
    }
    std::size_t left() const { return left_; }

private:
    template <class T>
    static T swapped(T v) {
        if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(static_cast<std::uint32_t>(v)));
        else return static_cast<T>(__builtin_bswap64(static_cast<std::uint64_t>(v)));
    }
    const char* p_;
    std::size_t left_;
};

// By the bits (an all-ones exponent is an infinity or a NaN), so the loop vectorises.
template <class V>
bool allFinite(const std::vector<V>& v) {
    // Treats the items as a flat run of floats, three for a Vec3. An empty list passes, so absent
    // normals or uv need no special case.
    const std::size_t n = v.size() * (sizeof(V) / sizeof(float));
    const char* bytes = reinterpret_cast<const char*>(v.data());
    std::uint32_t bad = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t w;
        std::memcpy(&w, bytes + 4 * i, 4);
        // Collects into `bad` without leaving the loop early. 1.0f is 0x3f800000 and passes;
        // infinity is 0x7f800000 and is caught.
        bad |= static_cast<std::uint32_t>((w & 0x7f800000u) == 0x7f800000u);
    }
    return bad == 0;
}

}  // namespace

// The order of the reads is the file layout: magic, source size and hash, vertex count, flags,
// list count, the size of each list, vertices, normals, uv, then the indices. Does not compare the
// source size and hash, which are returned for the caller to check.
PackedMesh unpackMesh(std::string_view packed, const std::string& name, std::string* problem) {
    PackedMesh out;
    // Returns a fresh result, so a failure after the header was read gives no mesh and no
    // half-filled fields. `problem` may be null.
    auto fail = [&](const char* why) {
        if (problem) *problem = why;
        return PackedMesh{};
    };
    if (packed.size() < sizeof kPackedMagic || std::memcmp(packed.data(), kPackedMagic, sizeof kPackedMagic) != 0)
        return fail("not a packed mesh of this version");
    PackedReader r(packed.substr(sizeof kPackedMagic));
    std::uint32_t n = 0, flags = 0, lists = 0;
    if (!r.scalar(out.sourceSize) || !r.scalar(out.sourceHash) || !r.scalar(n) || !r.scalar(flags) || !r.scalar(lists))
        return fail("cut short");
    // An unknown bit could mean a part this reader would take for the next one, so the file is
    // refused before the arrays are read.
    if (flags & ~std::uint32_t{kPackedNormals | kPackedUv | kPackedSubmeshes}) return fail("unknown flags");
    const bool submeshes = flags & kPackedSubmeshes;
    // makeMesh takes the first list when there are no sub-meshes, so zero lists must not get that
    // far.
    if (lists == 0 || (!submeshes && lists != 1)) return fail("bad count of index lists");
    // Makes sure the read of the counts succeeds, which is why its result is not tested.
    if (lists > r.left() / 4) return fail("cut short");
    std::vector<std::uint32_t> counts;
    r.items(counts, lists);
    MeshArrays a;
    a.hasNormals = flags & kPackedNormals;
    a.hasUv = flags & kPackedUv;
    a.hasSubmeshes = submeshes;
    // Every array is read with the same n, so normals and uv match the vertices without a size
    // check. The || order is also the file order.
    if (!r.items(a.vertices, n) || (a.hasNormals && !r.items(a.normals, n)) || (a.hasUv && !r.items(a.uv, n)))
        return fail("cut short");
    if (!allFinite(a.vertices) || !allFinite(a.normals) || !allFinite(a.uv)) return fail("numbers that are not finite");
    a.triangles.resize(lists);
    for (std::uint32_t i = 0; i < lists; ++i) {
        if (counts[i] % 3 != 0) return fail("an index count that is not a multiple of 3");
        if (!r.items(a.triangles[i], counts[i])) return fail("cut short");
        std::uint32_t past = 0;
        // Read as unsigned, a negative index becomes very large (-1 is 4294967295), so one
        // comparison catches both ends.
        for (int v : a.triangles[i]) past |= static_cast<std::uint32_t>(static_cast<std::uint32_t>(v) >= n);
        if (past) return fail("an index past the vertices");
    }
    // Leftover bytes mean the counts do not describe this file, so it is refused even though each
    // part could be read.
    if (r.left() != 0) return fail("bytes past its end");
    out.mesh = makeMesh(std::move(a), name);
    return out;
}

// A missing packed file is normal and goes unlogged; one that is damaged or out of date gives a
// warning if there is a log, and the JSON is used.
MeshPtr loadMeshFile(const Assets& assets, const std::string& name, Log* log) {
    const std::string rel = "meshes/" + name + ".json";
    const std::string text = assets.readText(rel);
    if (std::string packed; assets.tryReadText("meshes/" + name + ".mesh", packed)) {
        std::string problem;
        PackedMesh p = unpackMesh(packed, name, &problem);
        // The sizes are compared first, so the text is hashed only when they agree.
        if (p.mesh && (p.sourceSize != text.size() || p.sourceHash != meshSourceHash(text))) {
            p.mesh = nullptr;
            problem = "packed from another version of " + name + ".json";
        }
        if (p.mesh) return p.mesh;
        if (log)
            log->warning(assets.path("meshes/" + name + ".mesh") + ": " + problem +
                         "; reading the JSON (the mesh tools in tools/scenes write it again)");
    }
    if (MeshPtr m = readPlainMesh(text, name)) return m;
    // Reached for valid JSON outside the plain form, such as a field name written with escapes,
    // and for broken files, where it throws the error that explains them.
    return readMeshJson(text, name, assets.path(rel));
}

}  // namespace tw
