// Mesh files: the quick pass builds exactly what the general reader builds, and leaves every
// file it does not take as a plain mesh to it, so errors still name the file and field.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/graphics/mesh_file.h"

using namespace tw;

namespace {

// Bit for bit: the two readers must not even differ in the sign of a zero.
template <class V>
bool sameBits(const std::vector<V>& a, const std::vector<V>& b) {
    // The emptiness test comes before memcmp because data() of an empty vector may be null, and
    // memcmp must not be given a null pointer even for zero bytes. Two empty lists count as the
    // same.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(V)) == 0);
}

::testing::AssertionResult sameMesh(const Mesh& a, const Mesh& b) {
    // The parts are compared in a fixed order and the first difference is returned, so the failure
    // text names one part even when several differ.
    if (!sameBits(a.vertices(), b.vertices())) return ::testing::AssertionFailure() << "vertices differ";
    if (!sameBits(a.normals(), b.normals())) return ::testing::AssertionFailure() << "normals differ";
    if (!sameBits(a.uv(), b.uv())) return ::testing::AssertionFailure() << "uv differ";
    // The counts must match before the loop below, which uses the count of a to index the
    // submeshes of both.
    if (a.subMeshCount() != b.subMeshCount()) return ::testing::AssertionFailure() << "submesh counts differ";
    for (int i = 0; i < a.subMeshCount(); ++i)
        if (a.getTriangles(i) != b.getTriangles(i)) return ::testing::AssertionFailure() << "submesh " << i << " differs";
    return ::testing::AssertionSuccess();
}

}  // namespace

// Parses every .json file in the shipped mesh folder both ways. The quick pass has to accept each
// one, not just agree where it does, or a shipped mesh could slip to the general reader unnoticed.
TEST(MeshFile, EveryShippedMeshIsTakenByTheQuickPassAndReadsAsTheGeneralReaderReadsIt) {
    const std::string dir = Engine::defaultAssetDirectory() + "/meshes";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        Engine e;
        // The name is the file name without its extension, so cube.json would give "cube". It
        // rebuilds the asset path here and is handed to both readers.
        const std::string name = entry.path().stem().string();
        const std::string text = e.assets().readText("meshes/" + name + ".json");
        const MeshPtr quick = readPlainMesh(text, name);
        // Must be an ASSERT: the next line dereferences the pointer, which is null when the quick
        // pass declines the text.
        ASSERT_TRUE(quick) << name << " was left to the general reader";
        EXPECT_TRUE(sameMesh(*quick, *readMeshJson(text, name, entry.path().string()))) << name;
    }
    // An empty or wrong folder would let the loop pass without checking anything, so at least six
    // files are demanded.
    EXPECT_GT(files, 5);
}

// Every row goes through the quick pass first and then the general reader. Rows with an error must
// fail in the second with that message; the others must load there and, if the quick pass took
// them too, give the same mesh.
TEST(MeshFile, TextThatIsNotAPlainMeshIsReadTheGeneralWay) {
    // Three vertices make 0, 1 and 2 the valid indices, which is why index 3 in a fault row is the
    // first one out of range.
    const char* const tri = R"("vertices": [[0,0,0],[0,1,0],[1,0,0]])";
    struct Case {
        std::string text;
        bool quick;         // the quick pass takes it
        const char* error;  // the general reader's error, or null when the mesh is good
    };
    // The flag and the error are independent columns, but no row has both true and an error: the
    // quick pass must never accept what the general reader rejects. False with a null error marks
    // text that is valid but not plain, such as an escaped key or a byte order mark.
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
        // A declined text is a null pointer rather than an exception, so fault rows get past this
        // line and on to the general reader.
        EXPECT_EQ(static_cast<bool>(quick), c.quick);
        if (c.error) {
            try {
                readMeshJson(c.text, "m", "meshes/m.json");
                // Reached only if the call above returned, since a throw jumps straight to the
                // handler.
                ADD_FAILURE() << "no error";
            } catch (const AssetError& e) {
                const std::string what = e.what();
                // Searching backwards from position 0 can only match at the very start, so this
                // checks that the message begins with the path passed in.
                EXPECT_EQ(what.rfind("meshes/m.json: ", 0), 0u) << what;
                // The expected text may stand anywhere in the message, so a "bad JSON" row leaves
                // the rest of the wording open.
                EXPECT_NE(what.find(c.error), std::string::npos) << what;
            }
            continue;
        }
        const MeshPtr general = readMeshJson(c.text, "m", "meshes/m.json");
        // Every good row, whichever way it is written, describes three vertices.
        EXPECT_EQ(general->vertexCount(), 3u);
        // Rows the quick pass left alone have no second mesh to compare.
        if (quick) {
            EXPECT_TRUE(sameMesh(*quick, *general));
        }
    }
}
