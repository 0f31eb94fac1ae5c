// The X layer's reading: headers, both token forms and the compressed bodies over the cube
// make_x.py writes five ways, templates and references, lexing details, and failures (every
// truncation, corrupt counts and indices, nesting).
#include <gtest/gtest.h>

#include "engine/platform/xfile/mesh.h"
#include "engine/platform/xfile/xfile.h"
#include "tests/platform/xfile/support.h"

namespace nk::testing {
namespace {

using namespace xfile;

// Each header is "xof ", a two-digit major and minor, a four-character format ("txt ", "bin ",
// "tzip", "bzip") and a four-digit float width. The refused rows cover a 16-bit float width, an
// upper-case format, a non-digit version, an upper-case magic and a header one byte short. Fields
// a refused row leaves out are zero-initialised and never compared.
TEST(XHeader, Table) {
    struct Case {
        const char* bytes;
        bool ok;
        Encoding encoding;
        bool compressed;
        int floatBits, major, minor;
    } cases[] = {
        {"xof 0303txt 0032", true, Encoding::kText, false, 32, 3, 3},
        {"xof 0302bin 0064", true, Encoding::kBinary, false, 64, 3, 2},
        {"xof 0303tzip0032", true, Encoding::kText, true, 32, 3, 3},
        {"xof 0303bzip0064", true, Encoding::kBinary, true, 64, 3, 3},
        {"xof 0303txt 0016", false},
        {"xof 0303TXT 0032", false},
        {"xof 03a3txt 0032", false},
        {"XOF 0303txt 0032", false},
        {"xof 0303txt 003", false},
    };
    for (const Case& c : cases) {
        std::string s = c.bytes;
        Header h;
        EXPECT_EQ(ReadHeader(TextBytes(s), h), c.ok) << s;
        // A refused header has no expected fields, so h is not inspected.
        if (!c.ok) continue;
        EXPECT_EQ(h.encoding, c.encoding) << s;
        EXPECT_EQ(h.compressed, c.compressed) << s;
        EXPECT_EQ(h.floatBits, c.floatBits) << s;
        EXPECT_EQ(h.major, c.major) << s;
        EXPECT_EQ(h.minor, c.minor) << s;
    }
}

// Reals equal to `tolerance` (0: to the bit): a text file writes six decimals where the
// binary form keeps the float.
void ExpectReals(const float* a, const float* b, size_t n, float tolerance,
                 const std::string& what) {
    // With a tolerance of 0 the comparison uses exact ==. Any other value allows that much
    // difference per real.
    for (size_t i = 0; i < n; ++i)
        if (tolerance == 0)
            EXPECT_EQ(a[i], b[i]) << what << " real " << i;
        else
            EXPECT_NEAR(a[i], b[i], tolerance) << what << " real " << i;
}
void ExpectReals(const std::vector<float>& a, const std::vector<float>& b, float tolerance,
                 const std::string& what) {
    // The sizes are asserted first, so the pointer overload never reads past the shorter vector.
    // The ASSERT returns only from this helper, so the caller goes on checking.
    ASSERT_EQ(a.size(), b.size()) << what;
    ExpectReals(a.data(), b.data(), a.size(), tolerance, what);
}

// Compares every field the reader fills. The default tolerance of 0 makes the cube's other forms
// match its text form exactly, while the assimp cube passes 1e-6.
void ExpectSameMesh(const MeshData& a, const MeshData& b, const std::string& what,
                    float tolerance = 0) {
    EXPECT_EQ(a.name, b.name) << what;
    ExpectReals(a.positions, b.positions, tolerance, what);
    EXPECT_EQ(a.faceCount, b.faceCount) << what;
    EXPECT_EQ(a.triangles, b.triangles) << what;
    EXPECT_EQ(a.triangleFaces, b.triangleFaces) << what;
    ExpectReals(a.normals, b.normals, tolerance, what);
    EXPECT_EQ(a.normalTriangles, b.normalTriangles) << what;
    ExpectReals(a.textureCoords, b.textureCoords, tolerance, what);
    ASSERT_EQ(a.colours.size(), b.colours.size()) << what;
    for (size_t i = 0; i < a.colours.size(); ++i) {
        EXPECT_EQ(a.colours[i].vertex, b.colours[i].vertex) << what;
        ExpectReals(a.colours[i].rgba, b.colours[i].rgba, 4, tolerance, what);
    }
    ASSERT_EQ(a.materials.size(), b.materials.size()) << what;
    for (size_t i = 0; i < a.materials.size(); ++i) {
        const Material &x = a.materials[i], &y = b.materials[i];
        ExpectReals(x.face, y.face, 4, tolerance, what);
        ExpectReals(x.specular, y.specular, 3, tolerance, what);
        ExpectReals(x.emissive, y.emissive, 3, tolerance, what);
        // Power gets a hundred times the tolerance, so 1e-6 becomes 1e-4 for a value of a larger
        // magnitude than the colour channels.
        ExpectReals(&x.power, &y.power, 1, tolerance * 100, what);
        EXPECT_EQ(x.texture, y.texture) << what;
    }
    EXPECT_EQ(a.faceMaterials, b.faceMaterials) << what;
}

// Reads and converts a file, recording any failure as a non-fatal expectation, so the caller still
// gets whatever out holds. When keep is given, it receives the Document after ReadMeshes is done
// with it, so tests can inspect its templates and objects.
std::vector<PlacedMesh> Meshes(const std::string& path, Document* keep = nullptr) {
    Document d;
    std::string why;
    std::vector<PlacedMesh> out;
    EXPECT_TRUE(Read(FileBytes(path), d, &why)) << path << ": " << why;
    EXPECT_TRUE(ReadMeshes(d, out, &why)) << path << ": " << why;
    if (keep) *keep = std::move(d);
    return out;
}

TEST(XRead, CubeInEveryFormIsOneMesh) {
    auto text = Meshes(XFixture("cube_text.x"));
    ASSERT_EQ(text.size(), 1u);
    const MeshData& m = text[0].mesh;
    EXPECT_EQ(m.name, "Box");
    EXPECT_EQ(m.VertexCount(), 8u);
    EXPECT_EQ(m.faceCount, 6u);
    // Quad (0 1 2 3) fans into (0 1 2) (0 2 3); every face gives two triangles.
    ASSERT_EQ(m.triangles.size(), 36u);
    // Face 0 is the quad 0 1 2 3 and face 1 fans from its first corner 7, giving (7 6 5) (7 5 4).
    EXPECT_EQ(std::vector<uint32_t>(m.triangles.begin(), m.triangles.begin() + 12),
              (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 7, 6, 5, 7, 5, 4}));
    // Each triangle records the face it came from, two per quad.
    EXPECT_EQ(m.triangleFaces, (std::vector<uint32_t>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    EXPECT_TRUE(m.NormalsFit());
    // Normals hold three floats each (see the writer test), so 18 floats are six normals.
    EXPECT_EQ(m.normals.size(), 18u);
    // Two floats per vertex: 8 vertices give 16.
    EXPECT_EQ(m.textureCoords.size(), 16u);
    ASSERT_EQ(m.colours.size(), 2u);
    EXPECT_EQ(m.colours[1].vertex, 5u);
    // ColourToArgb packs 0xAARRGGBB, so this colour has alpha FF, red 80, green 40 and blue 00.
    EXPECT_EQ(ColourToArgb(m.colours[1].rgba), 0xFF804000u);
    ASSERT_EQ(m.materials.size(), 2u);
    EXPECT_EQ(m.materials[0].face[0], 1.0f);
    EXPECT_EQ(m.materials[0].emissive[2], 0.25f);
    EXPECT_EQ(m.materials[1].texture, "steel.png");  // by reference to a top-level Material
    EXPECT_EQ(m.materials[1].power, 20.0f);
    // Four face materials for six faces: the list goes on with its last value.
    EXPECT_EQ(m.faceMaterials, (std::vector<uint32_t>{0, 1, 1, 0, 0, 0}));
    // Inside Root (identity) inside Holder (moved by 1, 2, 3).
    EXPECT_EQ(text[0].matrix[12], 1.0f);
    EXPECT_EQ(text[0].matrix[13], 2.0f);
    EXPECT_EQ(text[0].matrix[14], 3.0f);

    // Every other encoding must give the same mesh at tolerance 0 and the same sixteen matrix
    // entries.
    for (const char* form : {"cube_binary.x", "cube_binary64.x", "cube_tzip.x", "cube_bzip.x"}) {
        auto other = Meshes(XFixture(form));
        ASSERT_EQ(other.size(), 1u) << form;
        ExpectSameMesh(other[0].mesh, m, form);
        for (int k = 0; k < 16; ++k) EXPECT_EQ(other[0].matrix[k], text[0].matrix[k]) << form;
    }
}

TEST(XRead, TemplatesAndDataObjectsInBothForms) {
    for (const char* form : {"cube_text.x", "cube_binary.x", "cube_bzip.x"}) {
        Document d;
        Meshes(XFixture(form), &d);
        ASSERT_EQ(d.templates.size(), 3u) << form;
        const Template* tag = d.FindTemplate("Tag");
        ASSERT_NE(tag, nullptr) << form;
        // The template's GUID is kept as parsed; data4[7] is its last byte.
        EXPECT_EQ(tag->id.data1, 0x8f1c2a55u) << form;
        EXPECT_EQ(tag->id.data4[7], 0x9du) << form;
        ASSERT_EQ(tag->members.size(), 3u) << form;
        EXPECT_EQ(tag->members[0].type, "STRING") << form;
        EXPECT_EQ(tag->members[2].name, "counts") << form;
        // Array dimensions stay strings: either a member name such as "nCounts" or a literal such
        // as "3".
        EXPECT_EQ(tag->members[2].dimensions, std::vector<std::string>{"nCounts"}) << form;
        // Closed, open and restricted templates are told apart. Only a restricted one lists the
        // templates allowed as children.
        EXPECT_EQ(tag->restriction, Template::kClosed) << form;
        EXPECT_EQ(d.FindTemplate("Shelf")->restriction, Template::kOpen) << form;
        const Template* crate = d.FindTemplate("Crate");
        EXPECT_EQ(crate->restriction, Template::kRestricted) << form;
        EXPECT_EQ(crate->allowed, (std::vector<std::string>{"Tag", "Shelf"})) << form;
        EXPECT_EQ(crate->members[1].dimensions, std::vector<std::string>{"3"}) << form;

        ASSERT_EQ(d.objects.size(), 4u) << form;
        const DataObject& spare = *d.objects[2];
        EXPECT_EQ(spare.templateName, "Crate") << form;
        EXPECT_EQ(spare.name, "Spare") << form;
        // ValueReader consumes an object's values in order. After one real and three reals, Left()
        // reports none remaining.
        ValueReader r(spare);
        float weight, sides[3];
        ASSERT_TRUE(r.Real(weight) && r.Reals(sides, 3)) << form;
        EXPECT_EQ(weight, 2.5f);
        EXPECT_EQ(sides[2], 3.0f);
        EXPECT_EQ(r.Left(), 0u);
        ASSERT_EQ(spare.children.size(), 1u) << form;
        const DataObject& label = *spare.children[0].object;
        ValueReader t(label);
        std::string text;
        uint32_t n, counts[3];
        // Count(n, 1) reads a count and succeeds only if n values of one element each follow.
        ASSERT_TRUE(t.String(text) && t.Count(n, 1) && t.Integer(counts[0]) &&
                    t.Integer(counts[1]) && t.Integer(counts[2]))
            << form;
        EXPECT_EQ(text, "fragile");
        EXPECT_EQ(n, 3u);
        EXPECT_EQ(counts[2], 9u);
        // All five values are consumed, so one more read fails.
        EXPECT_FALSE(t.Integer(n));  // the end of the list
    }
}

// Prefixes a text header so a body holds only objects. ok is the expected result, and the reason
// is printed when it differs.
Document ReadText(const std::string& body, bool ok = true) {
    Document d;
    std::string why;
    EXPECT_EQ(Read(TextBytes("xof 0303txt 0032\n" + body), d, &why), ok) << body << ": " << why;
    return d;
}

TEST(XRead, TextDetails) {
    // Comments of both kinds, numbers in every spelling, a name that looks like a number, an
    // object's own GUID, references by name, by name and GUID, by GUID alone, and to a name
    // and a GUID the file does not hold.
    Document d = ReadText(
        "# a comment {\n"
        "Thing 1 { <12345678-9abc-def0-1234-56789abcdef0> // another }\n"
        "  -2; +3; 1e3, -0.5,.25;\"a b;{\"; 7 ;;\n"
        "  { 1 } { 1 <12345678-9abc-def0-1234-56789abcdef0> } { Nobody }\n"
        "  { <12345678-9ABC-DEF0-1234-56789ABCDEF0> } { <12345678-9abc-def0-1234-56789abcdef1> }\n"
        "  Inner { 4294967295; }\n"
        "}\n");
    // The "# a comment {" line is skipped whole, so its brace opens nothing and only Thing
    // remains.
    ASSERT_EQ(d.objects.size(), 1u);
    const DataObject& o = *d.objects[0];
    // "1" stands before the brace, so it becomes the object's name even though it looks like a
    // number.
    EXPECT_EQ(o.name, "1");
    // Five numbers, the string and 7 make seven values; the empty ";;" adds nothing.
    ASSERT_EQ(o.values.size(), 7u);
    const double numbers[] = {-2, 3, 1000, -0.5, 0.25};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(o.values[size_t(i)].number, numbers[i]) << i;
    // -2 is an integer, but 1e3 is a real although it is whole.
    EXPECT_EQ(o.values[0].kind, Value::kInteger);
    EXPECT_EQ(o.values[2].kind, Value::kReal);
    EXPECT_EQ(o.values[5].kind, Value::kString);
    // Inside quotes, ';' and '{' neither end the value nor open a block.
    EXPECT_EQ(o.strings[0], "a b;{");
    ASSERT_TRUE(o.hasId);
    EXPECT_EQ(o.id.data1, 0x12345678u);
    EXPECT_EQ(o.id.data4[7], 0xf0u);
    ASSERT_EQ(o.children.size(), 6u);
    // The references by name "1" and by name and GUID both resolve to the object itself.
    EXPECT_EQ(o.children[0].target, &o);
    EXPECT_EQ(o.children[1].target, &o);
    EXPECT_EQ(o.children[2].reference, "Nobody");
    EXPECT_EQ(o.children[2].target, nullptr);
    // The upper-case GUID still finds the object, so hex case is ignored.
    EXPECT_TRUE(o.children[3].byId);
    EXPECT_EQ(o.children[3].target, &o);
    // This GUID differs only in its last digit and resolves to nothing, yet the file still reads.
    EXPECT_EQ(o.children[4].target, nullptr);
    // Children[5] is a nested object, not a reference, so object is set.
    ValueReader inner(*o.children[5].object);
    uint32_t big;
    ASSERT_TRUE(inner.Integer(big));
    // The largest 32-bit value reads as an integer.
    EXPECT_EQ(big, 4294967295u);
    // A negative number or a real is no count, and a count needs its values present.
    ValueReader r(o);
    uint32_t n;
    // The first value is -2.
    EXPECT_FALSE(r.Integer(n));
    // C's count of 2 has its two values present. D's count of 3 has only two, so Count fails.
    Document counted = ReadText("C { 2; 1.0; 2.0; }\nD { 3; 1.0; 2.0; }\n");
    ValueReader two(*counted.objects[0]), three(*counted.objects[1]);
    EXPECT_TRUE(two.Count(n, 1));
    EXPECT_FALSE(three.Count(n, 1));
}

TEST(XRead, MalformedTextFails) {
    // Each body is refused whole: an unclosed block, a missing brace, a reference of three names,
    // an unterminated string, a short GUID, a template without a name, an array member without
    // dimensions, a stray close and an object with no template name.
    for (const char* body :
         {"Mesh { 1; ", "Mesh 1; }", "Mesh { { A B C } }", "Mesh { \"open; }", "Mesh { <1234> }",
          "template { <12345678-9abc-def0-1234-56789abcdef0> }",
          "template T { <12345678-9abc-def0-1234-56789abcdef0> array DWORD a; }", "}", "{ Mesh }"})
        ReadText(body, false);
}

TEST(XRead, FacesOfAnyArity) {
    for (const char* form : {"arity.x", "arity_binary.x"}) {
        auto meshes = Meshes(XFixture(form));
        ASSERT_EQ(meshes.size(), 1u) << form;
        const MeshData& m = meshes[0].mesh;
        EXPECT_EQ(m.faceCount, 4u) << form;
        // 5 corners: three triangles; 2 corners: none; 3: one; 4: two.
        EXPECT_EQ(m.triangles,
                  (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 3, 4, 5, 5, 4, 1, 5, 1, 2}))
            << form;
        // Face 1 appears nowhere because it yields no triangle.
        EXPECT_EQ(m.triangleFaces, (std::vector<uint32_t>{0, 0, 0, 2, 3, 3})) << form;
        // The normal faces here use the same indices as the position faces.
        EXPECT_EQ(m.normalTriangles, m.triangles) << form;
        EXPECT_TRUE(m.NormalsFit()) << form;
    }
    auto mismatch = Meshes(XFixture("normals_mismatch.x"));
    ASSERT_EQ(mismatch.size(), 1u);
    // The file and its mesh read successfully; only NormalsFit reports the mismatch.
    EXPECT_FALSE(mismatch[0].mesh.NormalsFit());
}

TEST(XRead, MeshesOutsideAndInsideFrames) {
    auto meshes = Meshes(XFixture("two_meshes.x"));
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].mesh.name, "Bare");
    // A mesh outside any frame keeps a zero translation.
    EXPECT_EQ(meshes[0].matrix[12], 0.0f);
    EXPECT_EQ(meshes[1].mesh.name, "Placed");
    EXPECT_EQ(meshes[1].matrix[12], 10.0f);
    EXPECT_EQ(meshes[1].matrix[13], 5.0f);
    // A file without a mesh converts to an empty list rather than failing.
    EXPECT_TRUE(Meshes(XFixture("no_mesh.x")).empty());
}

// Each fails whole: either the file or its meshes.
TEST(XRead, CorruptFilesFail) {
    struct Case {
        const char* file;
        bool fileReads;
    } cases[] = {
        {"bad_face_index.x", true},     {"bad_normal_index.x", true},
        {"bad_material_index.x", true}, {"bad_colour_index.x", true},
        {"short_coords.x", true},       {"huge_vertex_count.x", true},
        {"huge_list_binary.x", false},  {"too_deep.x", false},
        {"unclosed.x", false},          {"bad_header.x", false},
        {"compressed_short.x", false},
    };
    for (const Case& c : cases) {
        Document d;
        std::vector<PlacedMesh> meshes;
        // The ASSERT stops the loop at the first case whose Read result differs.
        ASSERT_EQ(Read(FileBytes(XFixture(c.file)), d), c.fileReads) << c.file;
        // For a file that reads, the failure must come from the mesh conversion.
        if (c.fileReads) EXPECT_FALSE(ReadMeshes(d, meshes)) << c.file;
    }
}

// A file cut anywhere short of its end is refused unless the cut falls between top-level
// objects, and then only the whole objects before it are there: nothing half read is kept,
// and nothing reads past the cut. A compressed file is refused cut anywhere.
TEST(XRead, EveryTruncationFails) {
    for (const char* name : {"cube_text.x", "cube_binary.x", "cube_binary64.x", "cube_tzip.x",
                             "cube_bzip.x", "arity.x"}) {
        const std::vector<uint8_t> bytes = FileBytes(XFixture(name));
        Document whole;
        ASSERT_TRUE(Read(bytes, whole)) << name;
        // Byte 11 is the last character of the format, 'p' only for "tzip" and "bzip".
        const bool compressed = bytes[11] == 'p';
        size_t end = bytes.size();
        while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == ' ')) --end;
        // The cuts start at zero bytes, so empty input and partial headers are covered too.
        for (size_t n = 0; n < end; ++n) {
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
            Document d;
            // A refused cut is the expected result and needs no further check.
            if (!Read(cut, d)) continue;
            EXPECT_FALSE(compressed) << name << " cut at " << n;
            // An accepted cut must hold fewer top-level templates and objects than the whole file.
            EXPECT_LT(d.objects.size() + d.templates.size(),
                      whole.objects.size() + whole.templates.size())
                << name << " cut at " << n;
            // Each object kept must match the whole file's object at the same index in its value
            // count and child count.
            for (size_t i = 0; i < d.objects.size(); ++i) {
                EXPECT_EQ(d.objects[i]->values.size(), whole.objects[i]->values.size())
                    << name << " cut at " << n;
                EXPECT_EQ(d.objects[i]->children.size(), whole.objects[i]->children.size())
                    << name << " cut at " << n;
            }
        }
    }
}

// Channels are clamped to 0..1, scaled by 255 and rounded. For example, 0.5 gives 0x80, 0.2 gives
// 0x33, 0.25 gives 0x40, 0.999 gives FF, 0.001 gives 00, 1.5 gives FF and -1 gives 00.
TEST(XRead, ColourChannels) {
    struct Case {
        float rgba[4];
        uint32_t argb;
    } cases[] = {
        {{1, 0, 0, 1}, 0xFFFF0000u},
        {{1.5f, -1, 0.5f, 0.2f}, 0x33FF0080u},
        {{0.25f, 0.999f, 0.001f, 0}, 0x0040FF00u},
    };
    for (const Case& c : cases) EXPECT_EQ(ColourToArgb(c.rgba), c.argb) << std::hex << c.argb;
}

// assimp's test models: one cube three ways, and two larger models.
TEST(XRead, RealFiles) {
    // FileBytes returns nothing for a missing file, which marks the models as not installed.
    if (FileBytes(AssimpX("test_cube_text.x")).empty())
        GTEST_SKIP() << "no assimp-testmodels (scripts/install-deps)";
    auto text = Meshes(AssimpX("test_cube_text.x"));
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].mesh.VertexCount(), 24u);
    EXPECT_EQ(text[0].mesh.triangles.size(), 36u);
    EXPECT_TRUE(text[0].mesh.NormalsFit());
    EXPECT_EQ(text[0].mesh.textureCoords.size(), 48u);
    EXPECT_EQ(text[0].mesh.materials.size(), 1u);
    for (const char* form : {"test_cube_binary.x", "test_cube_compressed.x"}) {
        auto other = Meshes(AssimpX(form));
        ASSERT_EQ(other.size(), 1u) << form;
        // The text form writes rounded reals, so the binary and compressed forms match only within
        // 1e-6.
        ExpectSameMesh(other[0].mesh, text[0].mesh, form, 1e-6f);
    }
    struct Model {
        const char* file;
        uint32_t meshes, vertices, triangles;
    } models[] = {
        {"fromtruespace_bin32.x", 1, 4132, 6656},
        {"Testwuson.X", 1, 3205, 3732},
        {"BCN_Epileptic.X", 3, 1170, 1966},
        {"kwxport_test_cubewithvcolors.x", 1, 24, 12},
    };
    // Only the first mesh of each model is checked, and each triangle counts three indices.
    for (const Model& m : models) {
        auto meshes = Meshes(AssimpX(m.file));
        ASSERT_EQ(meshes.size(), m.meshes) << m.file;
        EXPECT_EQ(meshes[0].mesh.VertexCount(), m.vertices) << m.file;
        EXPECT_EQ(meshes[0].mesh.triangles.size(), 3u * m.triangles) << m.file;
        EXPECT_TRUE(meshes[0].mesh.NormalsFit()) << m.file;
    }
    auto kw = Meshes(AssimpX("kwxport_test_cubewithvcolors.x"));
    // One colour per vertex: 24 colours for 24 vertices.
    EXPECT_EQ(kw[0].mesh.colours.size(), 24u);
    EXPECT_EQ(kw[0].mesh.materials.size(), 3u);
}

}  // namespace
}  // namespace nk::testing
