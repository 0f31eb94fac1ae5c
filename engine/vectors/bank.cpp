// The bank itself: state, error reporting, creation and deletion, and the services.
#include <new>
#include <string>

#include "engine/core/host.h"
#include "engine/vectors/services.h"
#include "engine/vectors/state.h"
#include "engine/vectors/vectors.h"

namespace nk {
namespace vectors {

State& S() {
    static State state;
    return state;
}

// Errors reach the module link only while reporting is set; otherwise a failure shows only in the
// return value.
void Raise(int code) {
    if (S().reporting) S().link.Error(code);
}

void ReportMissing(const Operation& op, const char* role, int code) {
    Raise(code);
    // The message joins the operation's name and the missing role, as in "name - vector does not
    // exist", and appears only when the operation asks for one.
    if (op.message)
        ReportRuntimeMessage((std::string(op.name) + " - " + role + " does not exist").c_str());
}

namespace {

template <class T>
int Make(int number) {
    constexpr bool matrix = std::is_same_v<T, math::Matrix>;
    try {
        // Removing first lets a number be made again as another kind: making a Vec3 over a matrix
        // number replaces the matrix instead of failing.
        S().items.Remove(number);
        S().items.Emplace(number, T{});
        return 1;
    } catch (const std::bad_alloc&) {
        // An allocation failure raises the matrix or the vector error depending on the kind, and
        // returns 0, while success returns 1.
        Raise(matrix ? kMatrixError : kVectorError);
        ReportRuntimeMessage(matrix ? "Failed to create matrix" : "Failed to create vector");
        return 0;
    }
}

// Deleting removes the number whatever kind it holds: the kinds share one number space.
int Delete(int number) {
    S().items.Remove(number);
    return 1;
}

template <class T>
bool Read(const Operation& op, int number, T* out) {
    const char* role = std::is_same_v<T, math::Matrix> ? "matrix" : "vector";
    if (auto item = Take<T>(op, {number, role})) {
        *out = *std::get<0>(*item);
        return true;
    }
    *out = T{};
    return false;
}

}  // namespace

bool VectorExists(int number) { return S().items.Exists(number); }
bool ReadVector2(int number, math::Vec2* out) { return Read({"GetVector2"}, number, out); }
bool ReadVector3(int number, math::Vec3* out) { return Read({"GetVector3"}, number, out); }
bool ReadVector4(int number, math::Vec4* out) { return Read({"GetVector4"}, number, out); }
bool ReadMatrix(int number, math::Matrix* out) {
    return Read({"GetMatrix", false, kVectorError}, number, out);
}
bool WriteVector3(int number, math::Vec3 value) {
    if (auto item = Take<math::Vec3>({"SetVector3", false}, {number, "vector"})) {
        *std::get<0>(*item) = value;
        return true;
    }
    // When the lookup fails, false is returned and the bank is left unchanged.
    return false;
}

}  // namespace vectors

using namespace vectors;

int MakeVector2(int vector) { return Make<math::Vec2>(vector); }
int MakeVector3(int vector) { return Make<math::Vec3>(vector); }
int MakeVector4(int vector) { return Make<math::Vec4>(vector); }
int MakeMatrix4(int matrix) { return Make<math::Matrix>(matrix); }
// All four deletes share Delete, so DeleteVector2 on a matrix number removes that matrix too.
int DeleteVector2(int vector) { return Delete(vector); }
int DeleteVector3(int vector) { return Delete(vector); }
int DeleteVector4(int vector) { return Delete(vector); }
int DeleteMatrix4(int matrix) { return Delete(matrix); }

}  // namespace nk
