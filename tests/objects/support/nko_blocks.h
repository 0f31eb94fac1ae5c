// Names the block of a native object file that holds a byte, as the path of codes from the
// top ("1/103/122/301"), so that two files that differ say where. Walks the layout the
// file's writers produce, with its two size quirks (120 and 138).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace nk::testing {

class NkoBlocks {
  public:
    explicit NkoBlocks(const std::vector<uint8_t>& file) : file_(file) {}

    std::string At(size_t offset) {
        if (offset < kHeader) return "header";
        offset_ = offset;
        found_.clear();
        List(kHeader, "");
        return found_.empty() ? "past the blocks" : found_;
    }

  private:
    static constexpr size_t kHeader = 24;  // magic string, version, two reserved words
    static bool Container(uint32_t code) {
        for (uint32_t c : {1u, 2u, 103u, 104u, 105u, 203u, 220u})
            if (code == c) return true;
        return false;
    }
    uint32_t Word(size_t at) const {
        uint32_t v = 0;
        if (at + 4 <= file_.size()) std::memcpy(&v, file_.data() + at, 4);
        return v;
    }
    // The position after the list that starts at `at` (after its terminator).
    size_t List(size_t at, const std::string& path) {
        while (at + 8 <= file_.size()) {
            const uint32_t code = Word(at), size = Word(at + 4);
            const size_t start = at;
            const std::string here = path + "/" + std::to_string(code);
            at += 8;
            if (code == 0) {
                if (found_.empty() && offset_ >= start && offset_ < at) found_ = path + "/end";
                return at;
            }
            size_t end = at + size;
            if (code == 122 || code == 128 || code == 139) {
                // Records, each ended by a terminator, then one more.
                for (end = at; end + 8 <= file_.size() && Word(end) != 0;) end = List(end, here);
                end = List(end, here);
            } else if (Container(code)) {
                end = List(at, here);
            } else if (code == 120) {
                end = at + 520;
            } else if (code == 138) {
                end = at + 4;
                for (uint32_t i = 0, n = Word(at); i < n && end < file_.size(); ++i)
                    end = List(end, here);
            }
            if (found_.empty() && offset_ >= start && offset_ < end) found_ = here;
            at = end;
        }
        return at;
    }

    const std::vector<uint8_t>& file_;
    size_t offset_ = 0;
    std::string found_;
};

// Empty when equal; else the first differing byte and the block that holds it in `a`.
inline std::string FirstDifferingBlock(const std::vector<uint8_t>& a,
                                       const std::vector<uint8_t>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return "";
    return "first difference at byte " + std::to_string(i) + " of " + std::to_string(a.size()) +
           " and " + std::to_string(b.size()) + ", in block " + NkoBlocks(a).At(i);
}

}  // namespace nk::testing
