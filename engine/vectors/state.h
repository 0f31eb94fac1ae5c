// The vector bank's state and the operand check every command runs first.
#pragma once
#include <optional>
#include <tuple>
#include <variant>

#include "engine/core/bank.h"
#include "engine/core/module.h"
#include "engine/platform/math/math.h"

namespace nk::render {
class Device;
}

namespace nk::vectors {

// One number space for every kind: a number holds one item, and the variant's index + 1 is
// the item's kind code (1 2-vector, 2 3-vector, 3 4-vector, 4 matrix).
using Item = std::variant<math::Vec2, math::Vec3, math::Vec4, math::Matrix>;

constexpr int kVectorError = 7801;  // no such vector, an operand of the wrong kind, no memory
constexpr int kMatrixError = 7802;  // no such matrix, no memory

// What the module takes from the camera module: camera 0's view and projection matrices.
// Null until the camera module offers them.
struct CameraLink {
    bool (*viewMatrix)(int camera, math::Matrix* out) = nullptr;
    bool (*projectionMatrix)(int camera, math::Matrix* out) = nullptr;
};

struct State {
    NumberedBank<Item> items;
    ModuleLink link;
    bool reporting = false;  // error codes are stored once the core record has been passed
    CameraLink camera;
    render::Device* device = nullptr;  // for the current viewport
};
State& S();

// Stores code in the error cell.
void Raise(int code);
// The links to other modules, taken when the record is passed (links.cpp).
CameraLink TakeCameraLink();
render::Device* TakeDevice();
// The viewport ProjectVector3 maps to.
math::Viewport CurrentViewport();

// An operand of a command: its number, the kind it must hold and its role word in messages.
template <class T>
struct Operand {
    int number;
    const char* role;
};

struct Operation {
    const char* name;
    bool message = true;  // show "<name> - <role> does not exist"
    int missingMatrixCode = kMatrixError;
};

// Shows "<operation> - <role> does not exist" and stores the code.
void ReportMissing(const Operation& op, const char* role, int code);

// An operand looked up: its data when it holds the kind, or why not.
template <class T>
struct Found {
    T* data;
    bool wrongKind;  // the number holds another kind
    const char* role;
};

template <class T>
Found<T> Look(const Operand<T>& operand) {
    Item* item = S().items.Find(operand.number);
    T* data = item ? std::get_if<T>(item) : nullptr;
    return {data, item && !data, operand.role};
}

template <class T>
bool Present(const Operation& op, const Found<T>& found) {
    if (found.data) return true;
    ReportMissing(op, found.role,
                  std::is_same_v<T, math::Matrix> ? op.missingMatrixCode : kVectorError);
    return false;
}

// Every command's checks: first the kind of every operand (an absent number passes; one
// holding another kind fails with 7801), then the presence of each in order (the first
// missing one is reported). On success, the operands' data; several operands may name the
// same item.
template <class... T>
std::optional<std::tuple<T*...>> Take(const Operation& op, Operand<T>... operands) {
    const std::tuple<Found<T>...> found{Look(operands)...};
    return std::apply(
        [&op](const Found<T>&... f) -> std::optional<std::tuple<T*...>> {
            if ((f.wrongKind || ...)) {
                Raise(kVectorError);
                return std::nullopt;
            }
            if (!(Present(op, f) && ...)) return std::nullopt;
            return std::tuple<T*...>{f.data...};
        },
        found);
}

}  // namespace nk::vectors
