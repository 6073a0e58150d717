// Mesh files: the quick pass builds exactly what the general reader builds, and leaves every
// file it does not take as a plain mesh to it, so errors still name the file and field.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/graphics/mesh_file.h"
#include "test_support.h"

using namespace tw;

namespace {

// Bit for bit: the two readers must not even differ in the sign of a zero.
template <class V>
bool sameBits(const std::vector<V>& a, const std::vector<V>& b) {
    // Size is compared first, so memcmp never reads past the shorter vector. The empty check is
    // there because data() of an empty vector may be null, which memcmp must not be given even for
    // a length of 0. Comparing bytes rather than floats tells -0 from 0, which == would call
    // equal.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(V)) == 0);
}

::testing::AssertionResult sameMesh(const Mesh& a, const Mesh& b) {
    // Stops at the first part that differs and names it, so a failed EXPECT_TRUE says where two
    // meshes part instead of just "false".
    if (!sameBits(a.vertices(), b.vertices())) return ::testing::AssertionFailure() << "vertices differ";
    if (!sameBits(a.normals(), b.normals())) return ::testing::AssertionFailure() << "normals differ";
    if (!sameBits(a.uv(), b.uv())) return ::testing::AssertionFailure() << "uv differ";
    // Must come before the loop below, which runs to the count of a and asks b for the same
    // submesh numbers.
    if (a.subMeshCount() != b.subMeshCount()) return ::testing::AssertionFailure() << "submesh counts differ";
    for (int i = 0; i < a.subMeshCount(); ++i)
        if (a.getTriangles(i) != b.getTriangles(i)) return ::testing::AssertionFailure() << "submesh " << i << " differs";
    return ::testing::AssertionSuccess();
}

}  // namespace

// Reads each JSON text twice, once by readPlainMesh and once by readMeshJson, and compares the two
// meshes. A null from readPlainMesh means it left the text alone, and that counts as a failure
// here even though the general reader could still read the file.
TEST(MeshFile, EveryShippedMeshIsTakenByTheQuickPassAndReadsAsTheGeneralReaderReadsIt) {
    const std::string dir = Engine::defaultAssetDirectory() + "/meshes";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        // A fresh engine for each file, so nothing an engine holds from one file can reach the
        // next.
        Engine e;
        const std::string name = entry.path().stem().string();
        const std::string text = e.assets().readText("meshes/" + name + ".json");
        const MeshPtr quick = readPlainMesh(text, name);
        // ASSERT, not EXPECT: the next line dereferences the pointer.
        ASSERT_TRUE(quick) << name << " was left to the general reader";
        EXPECT_TRUE(sameMesh(*quick, *readMeshJson(text, name, entry.path().string()))) << name;
    }
    // An empty folder would pass the loop without checking anything, so at least six meshes must
    // have been seen.
    EXPECT_GT(files, 5);
}

// The packed files are what the levels load: each must be there, be taken, and hold to the
// bit what its JSON holds.
TEST(MeshFile, EveryShippedMeshHasAPackedFileOfItsJsonThatLoadsAsTheJsonReads) {
    const std::string dir = Engine::defaultAssetDirectory() + "/meshes";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        Engine e;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const std::string text = e.assets().readText("meshes/" + name + ".json");
        std::string packed, problem;
        // A missing packed file has to fail here, because a load through loadMeshFile would fall
        // back to the JSON and still give the right mesh.
        ASSERT_TRUE(e.assets().tryReadText("meshes/" + name + ".mesh", packed)) << "no packed file";
        const PackedMesh p = unpackMesh(packed, name, &problem);
        ASSERT_TRUE(p.mesh) << problem;
        // The packed file carries the size and hash of the JSON text it was made from. Both are
        // checked against the present text, so editing a mesh's JSON without packing it again
        // fails this test.
        EXPECT_EQ(p.sourceSize, text.size());
        EXPECT_EQ(p.sourceHash, meshSourceHash(text)) << "packed from another text: run tools/scenes/meshes.py";
        const MeshPtr general = readMeshJson(text, name, entry.path().string());
        EXPECT_TRUE(sameMesh(*p.mesh, *general));
        // The same comparison through the loader that picks between the packed file and the JSON,
        // on top of the direct unpacking above.
        EXPECT_TRUE(sameMesh(*loadMeshFile(e.assets(), name, &e.log()), *general));
        EXPECT_EQ(p.mesh->bounds().extents, general->bounds().extents);
    }
    EXPECT_GT(files, 5);
}

// A damaged packed file is refused whole, and one of an older JSON is passed over: either way
// the JSON is read and the packed file named in a warning.
TEST(MeshFile, APackedFileThatIsDamagedOrStaleGivesWayToTheJson) {
    twtest::TestEngine e;
    const std::string shipped = Engine::defaultAssetDirectory() + "/meshes/pad_plate";
    std::string json, good;
    {
        // Binary mode keeps the bytes as they are on disk; the offsets and the source hash depend
        // on them.
        std::ifstream a(shipped + ".json", std::ios::binary), b(shipped + ".mesh", std::ios::binary);
        json.assign(std::istreambuf_iterator<char>(a), {});
        good.assign(std::istreambuf_iterator<char>(b), {});
    }
    // The undamaged bytes must unpack, or the refusals below would say nothing about the damage.
    ASSERT_TRUE(unpackMesh(good, "m").mesh);
    // Three 8-byte and four 4-byte fields make 40 bytes, so the first vertex coordinate starts at
    // offset 40. The cases below also patch the flags at 28 and the count of index lists at 32.
    const std::size_t header = 8 + 8 + 8 + 4 + 4 + 4 + 4;  // one index list
    const std::size_t n = unpackMesh(good, "m").mesh->vertexCount();
    // Overwrites as many bytes as it is given in a copy of the good file. The length stays the
    // same, so the reader meets a wrong value and not a file that is cut or too long.
    auto with = [&](std::size_t at, std::string bytes) {
        std::string b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Valid indices run from 0 to n - 1, so n itself is the smallest one that must be refused.
    const std::uint32_t past = static_cast<std::uint32_t>(n), two = 2;
    // The explicit length 4 is needed: built from the literal alone, the string would end at the
    // first zero byte and hold one byte instead of four. Read as little-endian the value is 8, a
    // single bit.
    const std::string flagsBad("\x08\0\0\0", 4);
    struct Case {
        const char* what;
        std::string bytes;
        const char* problem;
    };
    // The cut at 20 bytes keeps the first 8-byte field whole but ends inside the 40-byte header.
    // The last 4 bytes of the file are its last index, so dropping them shortens the index list,
    // and replacing them with n puts one index out of range.
    const Case cases[] = {
        {"empty", "", "not a packed mesh"},
        {"another version", with(7, std::string(1, '\2')), "not a packed mesh"},
        {"cut in the header", good.substr(0, 20), "cut short"},
        {"cut in the indices", good.substr(0, good.size() - 4), "cut short"},
        {"a byte more", good + "x", "bytes past its end"},
        {"unknown flags", with(28, flagsBad), "unknown flags"},
        {"two lists without submeshes", with(32, std::string(reinterpret_cast<const char*>(&two), 4)), "bad count of index lists"},
        {"a vertex not finite", with(header, std::string(reinterpret_cast<const char*>(&nan), 4)), "numbers that are not finite"},
        {"an index past the vertices", with(good.size() - 4, std::string(reinterpret_cast<const char*>(&past), 4)),
         "an index past the vertices"},
    };
    static_assert(std::endian::native == std::endian::little, "the cases write little-endian numbers");
    e.dir.write("meshes/m.json", json);
    // All the cases keep this same JSON beside their damaged packed file, so one expected mesh
    // serves them all.
    const MeshPtr expected = readMeshJson(json, "m", "m.json");
    std::vector<std::string> warnings;
    e->log().addListener([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        EXPECT_FALSE(unpackMesh(c.bytes, "m", &problem).mesh);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // A new name per case: the engine keeps the meshes it read.
        const std::string name = "m" + std::to_string(++round);
        e.dir.write("meshes/" + name + ".json", json);
        e.dir.write("meshes/" + name + ".mesh", c.bytes);
        // The listener keeps adding to this list, so it is emptied before each load to count that
        // load's warnings alone.
        warnings.clear();
        EXPECT_TRUE(sameMesh(*loadMeshFile(e->assets(), name, &e->log()), *expected));
        // Exactly one warning, and ASSERT because the next line indexes the list.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(name + ".mesh: " + c.problem), std::string::npos) << warnings[0];
    }
    // The JSON changed after packing: the JSON's mesh, not the packed one.
    std::string edited = json;
    // Changes the first nonzero digit after "vertices" to another nonzero digit: a 2 becomes 3, a
    // 9 becomes 8. The text stays valid JSON of the same length, so its size alone cannot show
    // that the packed file is out of date.
    const std::size_t digit = edited.find_first_of("123456789", edited.find("vertices"));
    edited[digit] = edited[digit] == '9' ? '8' : static_cast<char>(edited[digit] + 1);
    e.dir.write("meshes/stale.json", edited);
    e.dir.write("meshes/stale.mesh", good);
    warnings.clear();
    const MeshPtr stale = loadMeshFile(e->assets(), "stale", &e->log());
    EXPECT_TRUE(sameMesh(*stale, *readMeshJson(edited, "stale", "stale.json")));
    // Proves that the edit really changed the mesh. Otherwise the check above would also pass if
    // the packed mesh had been used.
    EXPECT_FALSE(sameMesh(*stale, *expected));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("stale.mesh: packed from another version of stale.json"), std::string::npos) << warnings[0];
    // Without a packed file, no warning.
    warnings.clear();
    // Only m.json was written under this name, and this engine has not loaded "m" before, so this
    // is a real load from JSON and not a kept mesh.
    EXPECT_TRUE(sameMesh(*loadMeshFile(e->assets(), "m", &e->log()), *expected));
    EXPECT_TRUE(warnings.empty());
}

// Runs each text through both readers. The quick pass must take or leave it as the case says, and
// whatever it leaves must either load in the general reader or fail there with an error naming the
// file and the fault.
TEST(MeshFile, TextThatIsNotAPlainMeshIsReadTheGeneralWay) {
    // Three vertices without the enclosing braces, so each case can add its own fields. Valid
    // indices are therefore 0 to 2, which is the "below 3" in the errors.
    const char* const tri = R"("vertices": [[0,0,0],[0,1,0],[1,0,0]])";
    struct Case {
        std::string text;
        bool quick;         // the quick pass takes it
        const char* error;  // the general reader's error, or null when the mesh is good
    };
    // Two of the large numbers fail at different stages. 1e39 fits a double but is beyond the
    // largest float, about 3.4e38, so it parses and is then refused as not finite; 1e999 is too
    // large even for a double and is reported as bad JSON. The accepted 3.4028234663852886e38 sits
    // right at the float limit, and 9007199254740993 is 2^53 + 1, which a double cannot hold
    // exactly, so both readers must round it alike.
    const Case cases[] = {
        {std::string("{") + tri + R"(, "triangles": [0, 1, 2]})", true, nullptr},
        {"\n{ \"uv\" : [ [0, 1] ,[1,1],[ 1 , 0 ] ],\r\n\t\"vertices\":[[-0,0.5E-1,1e0],[0,-1.25,0],[1,0,0]],\"triangles\":[0,1,2]}\n",
         true, nullptr},
        {std::string("{") + tri + R"(, "submeshes": [[0, 1, 2], [], [2, 1, 0]]})", true, nullptr},
        // Numbers the short walk takes and those it leaves to the full scan, read alike.
        {R"({"vertices": [[-0.0,0.000000000000000000000012345,123456789012345678901234.5],)"
         R"([0.1,-0.30000000000000004,3.4028234663852886e38],[9007199254740993,-0.5,1]], "triangles": [0, 1, 2]})",
         true, nullptr},
        {std::string("{") + tri + R"(, "normals": [[0,0,1],[0,0,1],[0,0,-1]], "triangles": [0, 1, 2]})", true, nullptr},
        // The general reader takes these the same way; the quick pass leaves them to it.
        {std::string("{") + tri + R"(, "tri\u0061ngles": [0, 1, 2]})", false, nullptr},
        {std::string("{") + tri + R"(, "triangles": [0, 0, 0], "triangles": [0, 1, 2]})", false, nullptr},
        {"\xEF\xBB\xBF{" + std::string(tri) + R"(, "triangles": [0, 1, 2]})", false, nullptr},
        {std::string("{") + tri + R"(, "triangles": [0, 1, 2], "submeshes": [[2, 1, 0]]})", true, nullptr},
        {std::string("{") + tri + R"(, "triangles": "none", "submeshes": [[2, 1, 0]]})", false, nullptr},
        // Faults: each named by the general reader.
        {std::string("{") + tri + R"(, "triangles": [0, 1.0, 2]})", false, "field 'triangles': item 1: not a vertex index below 3"},
        {std::string("{") + tri + R"(, "triangles": [0, 1, 3]})", false, "field 'triangles': item 2: not a vertex index below 3"},
        {std::string("{") + tri + R"(, "triangles": [0, -1, 2]})", false, "field 'triangles': item 1: not a vertex index below 3"},
        {std::string("{") + tri + R"(, "triangles": [0, 1]})", false, "field 'triangles': the count of indices must be a multiple of 3"},
        {std::string("{") + tri + R"(, "normals": [[0,0,1]], "triangles": [0, 1, 2]})", false, "field 'normals': needs one normal per vertex"},
        {std::string("{") + tri + R"(, "uv": [[0,0],[0,1],[1]], "triangles": [0, 1, 2]})", false, "field 'uv': item 2: expected 2 numbers"},
        {std::string("{") + tri + R"(, "colors": [], "triangles": [0, 1, 2]})", false, "unknown field 'colors'"},
        {std::string("{") + tri + R"(, "submeshes": []})", false, "field 'submeshes': expected a list of index lists"},
        {std::string("{") + tri + "}", false, "needs 'triangles' or 'submeshes'"},
        {R"({"triangles": []})", false, "field 'vertices' is missing"},
        {R"({"vertices": [[0,0,1e39]], "triangles": []})", false, "field 'vertices': item 0: expected finite numbers (float)"},
        {R"({"vertices": [[0,0,1e999]], "triangles": []})", false, "bad JSON"},
        {R"({"vertices": [[0,0,01]], "triangles": []})", false, "bad JSON"},
        {R"({"vertices": [[0,0,+1]], "triangles": []})", false, "bad JSON"},
        {R"({"vertices": [[0,0,1.]], "triangles": []})", false, "bad JSON"},
        {std::string("{") + tri + R"(, "triangles": [0, 1, 2]} x)", false, "bad JSON"},
        {std::string("{") + tri + R"(, "triangles": [0, 1, 2],})", false, "bad JSON"},
        {"[1, 2, 3]", false, "a mesh must be a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MeshPtr quick = readPlainMesh(c.text, "m");
        // Checked for faulty texts too: the quick pass must return null for them and leave the
        // error to the general reader.
        EXPECT_EQ(static_cast<bool>(quick), c.quick);
        if (c.error) {
            try {
                readMeshJson(c.text, "m", "meshes/m.json");
                // Reached only if the reader did not throw; without it, a fault that was accepted
                // would pass unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const AssetError& e) {
                const std::string what = e.what();
                // rfind with position 0 can match only at the very start, so this checks that the
                // message begins with the file's path.
                EXPECT_EQ(what.rfind("meshes/m.json: ", 0), 0u) << what;
                EXPECT_NE(what.find(c.error), std::string::npos) << what;
            }
            // A faulty text has no mesh to compare, and reading it again below would throw out of
            // the test.
            continue;
        }
        const MeshPtr general = readMeshJson(c.text, "m", "meshes/m.json");
        EXPECT_EQ(general->vertexCount(), 3u);
        // Null for the good texts that the quick pass leaves alone; for those, loading in the
        // general reader is all that is asked.
        if (quick) {
            EXPECT_TRUE(sameMesh(*quick, *general));
        }
    }
}
