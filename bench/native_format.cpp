// The native object file on a large object (64 meshes of 16,384 vertices with indices and
// bones, a 200-frame animation set: about 40 MB): ReadNativeObject, WriteNativeObject and
// CloneObject in MB/s of file, beside the bare limit (a copy of every payload out of the
// block into buffers of its own) and assimp importing the same geometry from its own binary
// dump (.assbin, written once by its exporter), when "install-deps bench" has installed it.
// Runs interleaved and repeated; read the medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench/repeated_main.h"
#include "engine/core/host.h"
#include "engine/nerik.h"
#include "engine/objects/native_format.h"
#include "engine/platform/os/files.h"

#ifdef NERIK_ASSIMP
#include <assimp/scene.h>
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#endif

namespace {

using nk::objects::ObjectRecord;

// 128 × 128 = 16,384 vertices a mesh. The highest vertex number, 16,383, fits the 16-bit indices.
constexpr int kMeshes = 64, kSide = 128, kVertices = kSide * kSide, kFrames = 200, kBones = 4;
constexpr uint32_t kFormat = 0x112;  // position, normal, one set of two floats: 32 bytes

// Eight floats make 32 bytes, the stride given as vertexSize below.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

// Two triangles are emitted for each grid cell. 127 × 127 = 16,129 cells give 96,774 indices and
// 32,258 triangles.
std::vector<uint16_t> GridIndices() {
    std::vector<uint16_t> out;
    for (int y = 0; y + 1 < kSide; ++y)
        for (int x = 0; x + 1 < kSide; ++x) {
            // The largest corner, d for a = 126 × 128 + 126, is 16,254 + 129 = 16,383.
            const uint16_t a = uint16_t(y * kSide + x), b = uint16_t(a + 1),
                           c = uint16_t(a + kSide), d = uint16_t(c + 1);
            out.insert(out.end(), {a, c, b, b, c, d});
        }
    return out;
}

// Vertex numbers run row by row: i = 130 gives x 2, z 1. Height is a sine varied by mesh, the
// normal points straight up, and u, v run from 0 towards 1.
Vertex GridVertex(int mesh, int i) {
    const float x = float(i % kSide), z = float(i / kSide);
    return {x, std::sin(x * 0.1f + float(mesh)), z, 0, 1, 0, x / kSide, z / kSide};
}

// An identity matrix whose fourth row carries (frame, mesh), so every key of every track differs.
nk::math::Matrix KeyMatrix(int frame, int mesh) {
    nk::math::Matrix m = nk::math::Matrix::Identity();
    m.m[3][0] = float(frame), m.m[3][1] = float(mesh);
    return m;
}

// Mesh k on limb k: the root and 63 children of it, each followed by 4 bones of 4,096
// vertices and a track of 200 matrix keys.
const ObjectRecord& Large() {
    // Built once per process and shared by every benchmark; LargeFile writes it once.
    static const ObjectRecord object = [] {
        ObjectRecord o;
        o.animation = std::make_unique<nk::objects::AnimationSet>();
        o.animation->name = "run";
        o.animation->length = kFrames;
        const std::vector<uint16_t> indices = GridIndices();
        // slot is where the next frame is stored: first the root, then the root's child, then the
        // sibling of each frame after it.
        std::unique_ptr<nk::objects::FrameRecord>* slot = &o.root;
        for (int k = 0; k < kMeshes; ++k) {
            auto f = std::make_unique<nk::objects::FrameRecord>();
            f->name = "limb " + std::to_string(k);
            auto m = std::make_unique<nk::objects::MeshRecord>();
            m->format = kFormat;
            m->vertexSize = sizeof(Vertex);
            m->vertexCount = kVertices;
            m->vertices.resize(kVertices * sizeof(Vertex));
            for (int i = 0; i < kVertices; ++i) {
                const Vertex v = GridVertex(k, i);
                std::memcpy(m->vertices.data() + i * sizeof(Vertex), &v, sizeof v);
            }
            m->indices = indices;
            m->indexCount = uint32_t(indices.size());
            m->drawVertexCount = kVertices;
            m->drawPrimitiveCount = uint32_t(indices.size() / 3);
            for (int b = 0; b < kBones; ++b) {
                // Bone b takes every fourth vertex from b, so the four bones split the 16,384
                // vertices into 4,096 each, all at weight 1 and named after their frame.
                nk::objects::BoneRecord& bone = m->bones.emplace_back();
                bone.name = f->name;
                for (uint32_t i = uint32_t(b); i < kVertices; i += kBones) {
                    bone.vertices.push_back(i);
                    bone.weights.push_back(1);
                }
            }
            nk::objects::AnimationTrack& t = o.animation->tracks.emplace_back();
            t.name = f->name;
            for (int i = 0; i < kFrames; ++i)
                t.matrixKeys->push_back({uint32_t(i), KeyMatrix(i, k), {}});
            f->mesh = std::move(m);
            *slot = std::move(f);
            // After frame 0 the slot moves to the root's child; after each later frame it moves to
            // that frame's sibling. The result is the root plus 63 chained siblings.
            slot = k == 0 ? &o.root->child : &(*slot)->sibling;
        }
        return o;
    }();
    return object;
}

// Written once. Every rate, including the clone and assimp figures, divides by this size.
const std::vector<uint8_t>& LargeFile() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> out;
        nk::objects::WriteNativeObject(Large(), out);
        return out;
    }();
    return bytes;
}

// MB/s is always of the native file, whatever the benchmark does, so the rates compare.
void Rate(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(LargeFile().size()));
}

void BM_ReadNativeObject(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = LargeFile();
    for (auto _ : state) {
        auto o = nk::objects::ReadNativeObject(bytes.data(), bytes.size());
        if (!o) state.SkipWithError("not read");
        benchmark::DoNotOptimize(o.get());
    }
    Rate(state);
}

void BM_WriteNativeObject(benchmark::State& state) {
    std::vector<uint8_t> out;
    for (auto _ : state) {
        nk::objects::WriteNativeObject(Large(), out);
        benchmark::DoNotOptimize(out.data());
    }
    Rate(state);
}

// The bare limit of a read: every payload the reader keeps copied into a buffer of its own.
void BM_BareCopy(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = LargeFile();
    const ObjectRecord& o = Large();
    std::vector<size_t> sizes;
    // The walk follows the built shape: root, then its child, then the chain of siblings.
    for (const auto* f = o.root.get(); f;
         f = f == o.root.get() ? f->child.get() : f->sibling.get()) {
        // Per mesh: 16,384 × 32 = 524,288 vertex bytes, 96,774 × 2 = 193,548 index bytes, and two
        // 4,096 × 4 = 16,384-byte buffers a bone.
        sizes.push_back(f->mesh->vertices.size());
        sizes.push_back(f->mesh->indices.size() * 2);
        for (const auto& b : f->mesh->bones) sizes.insert(sizes.end(), 2, b.vertices.size() * 4);
    }
    // 200 keys × 132 bytes = 26,400 bytes a track.
    for (const auto& t : o.animation->tracks) sizes.push_back(t.matrixKeys->size() * 132);
    for (auto _ : state) {
        std::vector<std::vector<uint8_t>> copies;
        copies.reserve(sizes.size());
        size_t at = 0;
        for (size_t n : sizes) {
            // Slices are taken back to back from offset 0. Only the amount and number of copies
            // stand for a read, not where each payload sits in the file.
            copies.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at + n));
            at += n;
        }
        benchmark::DoNotOptimize(copies.data());
    }
    Rate(state);
}

int gErrorCell = 0;

// The engine is started and the object loaded once. A false result at any step makes the clone
// benchmark skip.
bool LoadedOnce() {
    static const bool loaded = [] {
        nk::WireModules();
        nk::SetErrorCell(&gErrorCell);
        if (nk::StartEngine(1, 640, 480, 32, nullptr, "") != 0) return false;
        nk::AutoCamOff();
        const std::string path =
            nk::os::TemporaryPath() + "/nerik_bench_" + std::to_string(getpid()) + ".nko";
        if (!nk::os::WriteFile(path, LargeFile())) return false;
        nk::LoadObject(path.c_str(), 1, 2);
        // The file is removed once loaded; object 1 now lives in the engine.
        unlink(path.c_str());
        return nk::ObjectExist(1) == 1;
    }();
    return loaded;
}

void BM_CloneObject(benchmark::State& state) {
    if (!LoadedOnce()) {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state) {
        // Object 1 is cloned into object 2. Deleting it outside timing leaves number 2 free for
        // the next iteration.
        nk::CloneObject(2, 1);
        if (!nk::ObjectExist(2)) state.SkipWithError("not cloned");
        state.PauseTiming();
        nk::DeleteObject(2);
        state.ResumeTiming();
    }
    Rate(state);
}

#ifdef NERIK_ASSIMP
// The same geometry as an assimp scene: meshes with normals and one UV set, triangles, the
// bones, and a 200-key channel a mesh; dumped once as .assbin.
const std::vector<uint8_t>& AssbinFile() {
    // Built once. Every mesh hangs on the root node, and meshes default to material 0, the single
    // material made here.
    static const std::vector<uint8_t> bytes = [] {
        aiScene scene;
        scene.mRootNode = new aiNode("root");
        scene.mNumMaterials = 1;
        scene.mMaterials = new aiMaterial* [1] { new aiMaterial() };
        scene.mNumMeshes = kMeshes;
        scene.mMeshes = new aiMesh*[kMeshes];
        scene.mRootNode->mNumMeshes = kMeshes;
        scene.mRootNode->mMeshes = new unsigned[kMeshes];
        const std::vector<uint16_t> indices = GridIndices();
        auto* animation = new aiAnimation();
        animation->mDuration = kFrames;
        animation->mNumChannels = kMeshes;
        animation->mChannels = new aiNodeAnim*[kMeshes];
        for (int k = 0; k < kMeshes; ++k) {
            scene.mRootNode->mMeshes[k] = unsigned(k);
            auto* m = new aiMesh();
            m->mNumVertices = kVertices;
            m->mVertices = new aiVector3D[kVertices];
            m->mNormals = new aiVector3D[kVertices];
            m->mTextureCoords[0] = new aiVector3D[kVertices];
            m->mNumUVComponents[0] = 2;
            for (int i = 0; i < kVertices; ++i) {
                const Vertex v = GridVertex(k, i);
                m->mVertices[i] = {v.x, v.y, v.z};
                m->mNormals[i] = {v.nx, v.ny, v.nz};
                m->mTextureCoords[0][i] = {v.u, v.v, 0};
            }
            m->mNumFaces = unsigned(indices.size() / 3);
            m->mFaces = new aiFace[m->mNumFaces];
            for (unsigned f = 0; f < m->mNumFaces; ++f) {
                m->mFaces[f].mNumIndices = 3;
                // Indices are widened from 16 to 32 bits, one aiFace a triangle.
                m->mFaces[f].mIndices =
                    new unsigned[3]{indices[f * 3], indices[f * 3 + 1], indices[f * 3 + 2]};
            }
            m->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
            m->mNumBones = kBones;
            m->mBones = new aiBone*[kBones];
            for (int b = 0; b < kBones; ++b) {
                auto* bone = new aiBone();
                bone->mName = ("limb " + std::to_string(k)).c_str();
                // 16,384 / 4 = 4,096 weights; bone b holds vertices b, b + 4, … as in the native
                // record.
                bone->mNumWeights = kVertices / kBones;
                bone->mWeights = new aiVertexWeight[bone->mNumWeights];
                for (unsigned i = 0; i < bone->mNumWeights; ++i)
                    bone->mWeights[i] = {i * kBones + unsigned(b), 1.0f};
                m->mBones[b] = bone;
            }
            scene.mMeshes[k] = m;
            auto* channel = new aiNodeAnim();
            channel->mNodeName = ("limb " + std::to_string(k)).c_str();
            channel->mNumPositionKeys = channel->mNumRotationKeys = channel->mNumScalingKeys =
                kFrames;
            channel->mPositionKeys = new aiVectorKey[kFrames];
            channel->mRotationKeys = new aiQuatKey[kFrames];
            channel->mScalingKeys = new aiVectorKey[kFrames];
            for (int i = 0; i < kFrames; ++i) {
                // The position key (frame, mesh, 0) matches KeyMatrix's translation; rotation
                // stays identity and scale 1.
                channel->mPositionKeys[i] = {double(i), {float(i), float(k), 0}};
                channel->mRotationKeys[i] = {double(i), aiQuaternion()};
                channel->mScalingKeys[i] = {double(i), {1, 1, 1}};
            }
            animation->mChannels[k] = channel;
        }
        scene.mNumAnimations = 1;
        scene.mAnimations = new aiAnimation* [1] { animation };
        Assimp::Exporter exporter;
        // A failed export gives a null blob and so an empty vector, which makes the assimp
        // benchmark skip. The blob is copied out while the exporter still owns it.
        const aiExportDataBlob* blob = exporter.ExportToBlob(&scene, "assbin");
        return blob ? std::vector<uint8_t>(static_cast<const uint8_t*>(blob->data),
                                           static_cast<const uint8_t*>(blob->data) + blob->size)
                    : std::vector<uint8_t>();
    }();
    return bytes;
}

void BM_AssimpReadAssbin(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = AssbinFile();
    if (bytes.empty()) {
        state.SkipWithError("assbin not exported");
        return;
    }
    for (auto _ : state) {
        Assimp::Importer importer;
        // A new importer each iteration frees the previous scene along with it, so the freeing is
        // timed too.
        const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, "assbin");
        if (!scene || scene->mNumMeshes != kMeshes) state.SkipWithError("not imported");
        benchmark::DoNotOptimize(scene);
    }
    // MB/s of our file for the same content, so the rates compare.
    Rate(state);
    // The size of the assbin dump itself is reported in MB beside the native rate.
    state.counters["assbin_MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_AssimpReadAssbin)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_ReadNativeObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNativeObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloneObject)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return ::bench::RunRepeated(argc, argv); }
