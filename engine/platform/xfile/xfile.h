// X model files read from memory: the 16-byte header, the text and binary forms and their
// compressed variants, the templates a file declares and the tree of data objects.
//
// Data objects keep their data as one flat list of values in file order (nested members and
// arrays flattened), which is how both forms lay it out; readers that know a template walk
// the list with a ValueReader. Every failure is a false return with a short reason: nothing
// here crashes on bad bytes, and no count allocates more than the bytes present can fill.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nk::xfile {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0, data3 = 0;
    uint8_t data4[8] = {};
    bool operator==(const Guid&) const = default;
};

enum class Encoding { kText, kBinary };

struct Header {
    int major = 0, minor = 0;
    Encoding encoding = Encoding::kText;
    bool compressed = false;
    int floatBits = 32;  // size of reals in binary lists: 32 or 64
};

// One value of a data object's data.
struct Value {
    enum Kind : uint8_t { kInteger, kReal, kString } kind = kInteger;
    double number = 0;  // a string's index in its object's strings
};

// A template member: "array DWORD faceIndices[nFaceIndices];" has type DWORD, name
// faceIndices and one dimension, the member nFaceIndices (or a count written as digits).
struct Member {
    std::string type, name;
    std::vector<std::string> dimensions;
};

struct Template {
    enum Restriction { kClosed, kOpen, kRestricted };
    std::string name;
    Guid id;
    std::vector<Member> members;
    Restriction restriction = kClosed;
    std::vector<std::string> allowed;  // the child templates of a restricted one, by name
};

struct DataObject;

// A child of a data object: an object of its own, or a reference to an object elsewhere in
// the file, by name ("{ Name }", "{ Name <GUID> }") or by GUID alone ("{ <GUID> }").
// `target` is the object either way; null for a reference to nothing the file holds.
struct Child {
    std::unique_ptr<DataObject> object;
    std::string reference;
    Guid referenceId;
    bool byId = false;  // no name: the GUID names the object
    const DataObject* target = nullptr;
};

struct DataObject {
    std::string templateName;
    std::string name;  // empty when the file gives none
    Guid id;           // the object's own GUID, when it has one
    bool hasId = false;
    std::vector<Value> values;
    std::vector<std::string> strings;
    std::vector<Child> children;
};

struct Document {
    Header header;
    std::vector<Template> templates;                   // declared by the file, in order
    std::vector<std::unique_ptr<DataObject>> objects;  // top level, in file order

    const Template* FindTemplate(std::string_view name) const;
};

// The header alone: "xof ", major and minor version (two digits each), "txt ", "bin ",
// "tzip" or "bzip", and "0032" or "0064".
bool ReadHeader(std::span<const uint8_t> bytes, Header& out);

// The whole file. False, with a reason in `why` when given, for anything that is not a
// complete, well-formed file (a missing brace, a count past the end, a broken compressed
// block, nesting deeper than kMaxDepth) and when memory runs out.
bool Read(std::span<const uint8_t> bytes, Document& out, std::string* why = nullptr);

constexpr int kMaxDepth = 256;

// Walks a data object's values in order. Each read fails at the end of the list or on a
// value of the wrong kind (an integer passes for a real; a real never for an integer).
class ValueReader {
  public:
    explicit ValueReader(const DataObject& object) : object_(object) {}
    bool Integer(uint32_t& out);
    bool Real(float& out);
    bool Reals(float* out, int count);
    bool String(std::string& out);
    // An integer count whose `valuesEach` values per item must still be in the list.
    bool Count(uint32_t& out, uint32_t valuesEach);
    size_t Left() const { return object_.values.size() - next_; }

  private:
    const DataObject& object_;
    size_t next_ = 0;
};

}  // namespace nk::xfile
