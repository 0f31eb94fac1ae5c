/*
 * Covers SaveArray and LoadArray. Int arrays are stored as 32-bit words (two header words,
 * index-value records and a -1 end marker) and text arrays as CRLF-ended lines. A load writes
 * nothing when the file's shape differs from the array's, skips records whose index is out of
 * range, and finds a file written under another letter case or separator. Failures are reported
 * through TakeError, and mutated files must never be written past the array. Write and Read move
 * raw bytes, and Ints packs values as the file's words.
 */
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "tests/runtime/fixture.h"
#include "tests/support/not_files.h"

namespace nk::test {
namespace {

using V = std::vector<int>;

class ArrayFileTest : public RuntimeTest {
  protected:
    void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream s;
        s << file.rdbuf();
        return s.str();
    }
    // Four bytes per value in the machine's own byte order, which is how the expected files are
    // spelled out here.
    static std::string Ints(std::initializer_list<int32_t> values) {
        std::string out;
        for (int32_t v : values) out.append(reinterpret_cast<const char*>(&v), 4);
        return out;
    }
};

TEST_F(ArrayFileTest, BinaryRoundTrip) {
    std::string path = TempFile("ints.arr");
    ArrayBlock a = ArrayInsertAtTop(IntList({10, -20, 30}));  // table order is index order
    Int(a, 0) = 99;
    SaveArray(path.c_str(), a);
    EXPECT_EQ(TakeError(), 0);
    // The file holds 1 and the element count 4, then an index-value record for each element in
    // index order, e.g. 0 and 99, then -1. The earlier insert at the top must not change that
    // order.
    EXPECT_EQ(Read(path), Ints({1, 4, 0, 99, 1, 10, 2, -20, 3, 30, -1}));

    // A bound of 3 gives the same four elements as the file, so the load fills them all and
    // overwrites the 5.
    ArrayBlock b = DimArray(nullptr, 41, 3);
    Int(b, 2) = 5;
    LoadArray(path.c_str(), b);
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(Values(b), (V{99, 10, -20, 30}));
    UndimArray(a);
    UndimArray(b);
}

TEST_F(ArrayFileTest, BinaryFileOfAnotherShapeLoadsNothing) {
    std::string path = TempFile("shape.arr");
    // The file claims three int elements; a two-element list and a code-43 array both differ from
    // it and are left untouched, without an error code.
    Write(path, Ints({1, 3, 0, 7, -1}));
    ArrayBlock a = IntList({1, 2});           // other count
    ArrayBlock f = DimArray(nullptr, 43, 2);  // other type
    LoadArray(path.c_str(), a);
    LoadArray(path.c_str(), f);
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(Values(a), (V{1, 2}));
    EXPECT_EQ(Int(f, 0), 0);
    UndimArray(a);
    UndimArray(f);
}

TEST_F(ArrayFileTest, RecordsOutsideTheArrayAreSkipped) {
    std::string path = TempFile("outside.arr");
    // After the header 1, 3 come the records (3, 111), (-2, 222), (1, 5), (2147483647, 333) and
    // (0, 6), then -1. The record (2, 999) lies past that marker and is never read.
    Write(path, Ints({1, 3, 3, 111, -2, 222, 1, 5, 2147483647, 333, 0, 6, -1, 2, 999}));
    // A neighbour block right after the array shows any write past its end.
    ArrayBlock a = IntList({1, 2, 3});
    ArrayBlock neighbour = IntList({42, 42, 42});
    LoadArray(path.c_str(), a);
    EXPECT_EQ(TakeError(), 0);
    // Indexes 3, -2 and 2147483647 fall outside 0 to 2, so only indexes 1 and 0 are written.
    // Element 2 loses its 3 to the zeroing and stays 0.
    EXPECT_EQ(Values(a), (V{6, 5, 0}));  // zeroed, then only the in-range records
    EXPECT_EQ(Values(neighbour), (V{42, 42, 42}));
    UndimArray(a);
    UndimArray(neighbour);
}

TEST_F(ArrayFileTest, TextRoundTrip) {
    std::string path = TempFile("texts.txt");
    ArrayBlock a = DimArray(nullptr, 42, 3);
    Text(a, 0) = AssignText(nullptr, "alpha");
    Text(a, 2) = AssignText(nullptr, "gamma delta");
    SaveArray(path.c_str(), a);
    // A null element is written as an empty line, and each line ends with CRLF.
    EXPECT_EQ(Read(path), "alpha\r\n\r\ngamma delta\r\n\r\n");

    ArrayBlock b = DimArray(nullptr, 42, 3);
    Text(b, 1) = AssignText(nullptr, "old");
    // The file's empty line replaces "old" with an empty text instead of leaving it.
    LoadArray(path.c_str(), b);
    EXPECT_EQ(TakeError(), 0);
    EXPECT_STREQ(Text(b, 0), "alpha");
    EXPECT_STREQ(Text(b, 1), "");
    EXPECT_STREQ(Text(b, 2), "gamma delta");
    EXPECT_STREQ(Text(b, 3), "");
    UndimArray(a);
    UndimArray(b);
}

TEST_F(ArrayFileTest, NamesWrittenForWindows) {
    std::string folder = TempFile("Saved");
    std::filesystem::create_directories(folder);
    ArrayBlock a = IntList({4, 5});
    SaveArray((folder + "/Scores.ARR").c_str(), a);
    ArrayBlock b = DimArray(nullptr, 41, 1);
    // The load names the folder in lower case and uses a backslash, yet finds the file saved as
    // Saved/Scores.ARR.
    LoadArray((TempFile("saved") + "\\scores.arr").c_str(), b);
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(Values(b), (V{4, 5}));
    UndimArray(a);
    UndimArray(b);
}

TEST_F(ArrayFileTest, TextLineEnds) {
    std::string path = TempFile("lines.txt");
    // The 30 bytes include an embedded NUL, and each of CRLF, LF and NUL ends a line. Six lines
    // meet five elements, so "six" is dropped.
    Write(path, std::string("one\r\ntwo\nthree\0four\r\nfive\r\nsix", 30));
    ArrayBlock a = DimArray(nullptr, 42, 4);  // lines beyond the count are ignored
    LoadArray(path.c_str(), a);
    const char* expected[] = {"one", "two", "three", "four", "five"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(Text(a, i), expected[i]);
    UndimArray(a);

    // A final line without a line end still loads.
    Write(path, "last line without an end");
    ArrayBlock b = DimArray(nullptr, 42, 1);
    LoadArray(path.c_str(), b);
    EXPECT_STREQ(Text(b, 0), "last line without an end");
    EXPECT_EQ(Text(b, 1), nullptr);  // no line for it: left as it was
    UndimArray(b);
}

TEST_F(ArrayFileTest, Errors) {
    ArrayBlock ints = IntList({1});
    ArrayBlock nines = DimArray(nullptr, 49, 1);  // type 9 has no file form
    SaveArray(TempFile("nine.arr").c_str(), nines);
    EXPECT_EQ(TakeError(), 54);
    LoadArray(TempFile("nine.arr").c_str(), nines);
    EXPECT_EQ(TakeError(), 54);
    // Saving to a folder that does not exist gives 104; the failed loads below all give 105,
    // whether the file is missing, the name is 300 characters long or the name is something other
    // than a file.
    SaveArray(TempFile("no-such-folder/x.arr").c_str(), ints);
    EXPECT_EQ(TakeError(), 104);
    LoadArray(TempFile("missing.arr").c_str(), ints);
    EXPECT_EQ(TakeError(), 105);
    LoadArray(std::string(300, 'x').c_str(), ints);
    EXPECT_EQ(TakeError(), 105);
    for (const std::string& name : ::NotFiles()) {
        LoadArray(name.c_str(), ints);
        EXPECT_EQ(TakeError(), 105) << name;
    }
    SaveArray(::NotFiles()[0].c_str(), ints);  // a folder in the way
    EXPECT_EQ(TakeError(), 104);
    // A null array is ignored and leaves no error.
    SaveArray(TempFile("null.arr").c_str(), nullptr);
    EXPECT_EQ(TakeError(), 0);
    UndimArray(ints);
    UndimArray(nines);
}

// Truncated and mutated array files: loading them must stay inside the array (the suite's
// sanitizer run watches every access).
TEST_F(ArrayFileTest, BrokenFilesStayInsideTheArray) {
    // A valid file for the four-element arrays below: header 1, 4, then the records (0, 1) to (3,
    // 4), then -1.
    std::string good = Ints({1, 4, 0, 1, 1, 2, 2, 3, 3, 4, -1});
    std::string path = TempFile("broken.arr");
    std::mt19937 random(1234);
    // The first rounds load every prefix of the good file, from 0 bytes up to one byte short; the
    // rest load the whole file with three random bytes overwritten. The fixed seed makes the same
    // files on each run.
    for (size_t round = 0; round < good.size() + 150; ++round) {
        std::string bytes = good.substr(0, round % (good.size() + 1));
        if (round >= good.size()) {
            bytes = good;
            for (int k = 0; k < 3; ++k) bytes[random() % bytes.size()] = char(random());
        }
        Write(path, bytes);
        // Each broken file is loaded into arrays of three codes, one of which the file's header
        // does not describe, and every load must end with no error code and the bound unchanged.
        for (int code : {41, 42, 11}) {
            ArrayBlock a = DimArray(nullptr, code, 3);
            LoadArray(path.c_str(), a);
            EXPECT_EQ(TakeError(), 0);
            EXPECT_EQ(ArrayCount(a), 3);
            UndimArray(a);
        }
    }
}

}  // namespace
}  // namespace nk::test
