// Clipboard text and the registry store.
#include <cstring>
#include <string_view>

#include "engine/input/input.h"
#include "engine/input/state.h"
#include "engine/platform/registry/registry.h"

namespace nk {
namespace inputmodule {
namespace {

constexpr size_t kNameLimit = 254;    // longest key path or value name accepted
constexpr size_t kStringLimit = 255;  // longest string value read back

// Key paths and value names beyond the limit are refused; a null name is the empty one.
bool NamesOk(const char* key, const char* name) {
    return (!key || std::strlen(key) <= kNameLimit) && (!name || std::strlen(name) <= kNameLimit);
}

std::string_view Text(const char* text) { return text ? text : ""; }

registry::Store Store() { return registry::Store(registry::DefaultStorePath()); }

}  // namespace
}  // namespace inputmodule

using namespace inputmodule;

void WriteToClipboard(const char* text) { input::SetClipboardText(text ? text : ""); }

char* GetClipboard(char* previous) {
    if (!input::HasClipboardText()) {
        FreeText(previous);
        return nullptr;
    }
    std::string text = input::ClipboardText();
    char* block = NewText(previous, text.size() + 2);  // zero-filled: one spare terminator
    if (block) std::memcpy(block, text.data(), text.size());
    return block;
}

void WriteToRegistry(const char* key, const char* name, int value) {
    if (NamesOk(key, name)) Store().WriteDword(Text(key), Text(name), static_cast<uint32_t>(value));
}

int GetRegistry(const char* key, const char* name) {
    if (!NamesOk(key, name)) return 0;
    return static_cast<int>(Store().ReadDword(Text(key), Text(name)).value_or(0));
}

void WriteStringToRegistry(const char* key, const char* name, const char* text) {
    if (NamesOk(key, name)) Store().WriteString(Text(key), Text(name), Text(text));
}

char* GetRegistryString(char* previous, const char* key, const char* name) {
    std::string value;
    if (NamesOk(key, name)) value = Store().ReadString(Text(key), Text(name)).value_or("");
    if (value.size() > kStringLimit) value.clear();
    return TextResult(previous, value);
}

}  // namespace nk
