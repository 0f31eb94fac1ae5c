/*
 * Turns session packets and discovery datagrams into little-endian byte vectors and back. Each
 * encoder chains Writer calls that append fields in the same order the matching decoder reads them
 * with Reader, so a field added on one side must go in the same place on the other. A Reader's
 * failure is sticky: after the first short or oversized read, every later read gives zero or
 * empty. Each decoder therefore reads every field unconditionally and checks the type and Done
 * once at the end. Discovery datagrams begin with four magic bytes and the version instead of a
 * type byte.
 */
#include "engine/platform/net/wire.h"

#include <cstring>

namespace nk::net::wire {
namespace {

constexpr uint8_t kQueryMagic[4] = {'N', 'K', 'd', 'q'};
constexpr uint8_t kAnswerMagic[4] = {'N', 'K', 'd', 'a'};

class Writer {
  public:
    explicit Writer(uint8_t type) { bytes_.push_back(type); }
    Writer() = default;
    Writer& U8(uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    // Low byte first: U16(0x1234) appends 0x34 then 0x12, and U32 writes its low half first, so
    // every multi-byte field is little-endian.
    Writer& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    Writer& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    Writer& Raw(const uint8_t* p, size_t n) {
        bytes_.insert(bytes_.end(), p, p + n);
        return *this;
    }
    Writer& Id(const Id128& id) { return Raw(id.data(), id.size()); }
    // Names longer than the limit are cut (callers refuse them before this).
    Writer& Name(const std::string& s) {
        const size_t n = std::min(s.size(), kMaxName);
        // The length prefix is the cut length, so even an overlong name gives a field whose length
        // the reader accepts.
        return U16(uint16_t(n)).Raw(reinterpret_cast<const uint8_t*>(s.data()), n);
    }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

// Reads fields front to back; any read past the end fails the whole reader.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    // True only if the first byte equals type and a byte was there; on an empty packet U8 gives 0
    // but ok_ is already false.
    bool Type(uint8_t type) { return U8() == type && ok_; }
    uint8_t U8() { return Need(1) ? bytes_[at_++] : 0; }
    uint16_t U16() {
        const uint16_t lo = U8();
        // Each U8 advances at_, so the low byte is read in its own statement; putting both reads
        // in one expression would leave their order unspecified.
        return uint16_t(lo | U8() << 8);
    }
    uint32_t U32() {
        const uint32_t lo = U16();
        return lo | uint32_t(U16()) << 16;
    }
    Id128 Id() {
        Id128 id{};
        if (Need(id.size())) std::memcpy(id.data(), bytes_.data() + at_, id.size());
        at_ += ok_ ? id.size() : 0;
        return id;
    }
    std::string Name() {
        const uint16_t n = U16();
        // A length above kMaxName is refused even when that many bytes follow, matching the
        // writer's cut; the failed read returns an empty string.
        if (n > kMaxName || !Need(n)) return Fail();
        std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), n);
        at_ += n;
        return s;
    }
    // Takes every remaining byte, possibly none, and moves to the end so Done can hold; the span
    // points into the caller's buffer.
    std::span<const uint8_t> Rest() {
        auto rest = bytes_.subspan(at_);
        at_ = bytes_.size();
        return rest;
    }
    bool Raw(const uint8_t* expected, size_t n) {
        if (!Need(n) || std::memcmp(bytes_.data() + at_, expected, n) != 0) return Fail(), false;
        at_ += n;
        return true;
    }
    // True when every byte was read and nothing was missing.
    bool Done() const { return ok_ && at_ == bytes_.size(); }

  private:
    // at_ only advances after a successful Need, so it never passes the end and the subtraction
    // cannot wrap; once ok_ is false, every later Need fails.
    bool Need(size_t n) {
        if (bytes_.size() - at_ < n) ok_ = false;
        return ok_;
    }
    std::string Fail() {
        ok_ = false;
        return {};
    }
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

// ok is worked out before the call: an argument moved from may be evaluated first.
template <typename T>
std::optional<T> If(bool ok, T value) {
    return ok ? std::optional<T>(std::move(value)) : std::nullopt;
}

}  // namespace

std::vector<uint8_t> Encode(const Hello& p) {
    return Writer(kHello).U16(p.version).Id(p.application).U16(p.listenPort).Name(p.name).Take();
}
std::vector<uint8_t> Encode(const Welcome& p) {
    return Writer(kWelcome).U32(p.you).U16(p.maxPlayers).U8(p.topology).Name(p.session).Take();
}
std::vector<uint8_t> EncodeRefuse() { return Writer(kRefuse).Take(); }
std::vector<uint8_t> Encode(const Joined& p) {
    return Writer(kJoined)
        .U32(p.id)
        .U8(p.flags)
        .U32(p.machine)
        .U16(p.port)
        .U32(p.nextId)
        .Name(p.name)
        .Take();
}
std::vector<uint8_t> EncodeLeft(uint32_t id) { return Writer(kLeft).U32(id).Take(); }
std::vector<uint8_t> EncodeAddPlayer(const std::string& name) {
    return Writer(kAddPlayer).Name(name).Take();
}
std::vector<uint8_t> EncodeRemovePlayer(uint32_t id) {
    return Writer(kRemovePlayer).U32(id).Take();
}
// The id count is one byte written before the ids, and DecodeRejoin reads exactly that many U32s
// after it.
std::vector<uint8_t> Encode(const Rejoin& p) {
    Writer w(kRejoin);
    w.U16(p.version).Id(p.application).U16(p.listenPort).U8(uint8_t(p.ids.size()));
    for (uint32_t id : p.ids) w.U32(id);
    return w.Take();
}

// out needs kDataHeader bytes: the kData type, then from and to as little-endian words; from =
// 0x01020304 puts 04 03 02 01 in out[1..4], and the payload follows.
void WriteDataHeader(uint8_t* out, uint32_t from, uint32_t to) {
    out[0] = kData;
    for (int i = 0; i < 4; ++i) {
        out[1 + i] = uint8_t(from >> (8 * i));
        out[5 + i] = uint8_t(to >> (8 * i));
    }
}

std::optional<Hello> DecodeHello(std::span<const uint8_t> packet) {
    Reader r(packet);
    Hello p;
    // The type result is kept and used only after every field is read, so a wrong type still fails
    // the decode.
    const bool typed = r.Type(kHello);
    p.version = r.U16();
    p.application = r.Id();
    p.listenPort = r.U16();
    p.name = r.Name();
    return If(typed && r.Done(), std::move(p));
}

std::optional<Welcome> DecodeWelcome(std::span<const uint8_t> packet) {
    Reader r(packet);
    Welcome p;
    const bool typed = r.Type(kWelcome);
    p.you = r.U32();
    p.maxPlayers = r.U16();
    p.topology = r.U8();
    p.session = r.Name();
    return If(typed && r.Done(), std::move(p));
}

std::optional<Joined> DecodeJoined(std::span<const uint8_t> packet) {
    Reader r(packet);
    Joined p;
    const bool typed = r.Type(kJoined);
    p.id = r.U32();
    p.flags = r.U8();
    p.machine = r.U32();
    p.port = r.U16();
    p.nextId = r.U32();
    p.name = r.Name();
    // Player id 0 is refused here, as it is in DecodeId.
    const bool ok = typed && r.Done() && p.id != 0;
    return If(ok, std::move(p));
}

std::optional<uint32_t> DecodeId(std::span<const uint8_t> packet) {
    // Both id-only packets share this decoder, so the type byte is checked by hand and then
    // skipped.
    if (packet.empty() || (packet[0] != kLeft && packet[0] != kRemovePlayer)) return {};
    Reader r(packet);
    r.U8();
    const uint32_t id = r.U32();
    return If(r.Done() && id != 0, id);
}

std::optional<std::string> DecodeAddPlayer(std::span<const uint8_t> packet) {
    Reader r(packet);
    const bool typed = r.Type(kAddPlayer);
    std::string name = r.Name();
    return If(typed && r.Done(), std::move(name));
}

std::optional<Data> DecodeData(std::span<const uint8_t> packet) {
    Reader r(packet);
    Data d;
    const bool typed = r.Type(kData);
    d.from = r.U32();
    d.to = r.U32();
    // The payload borrows from packet, so the Data is valid only while the caller's buffer lives;
    // an empty payload still decodes.
    d.bytes = r.Rest();
    return If(typed && r.Done(), d);
}

std::optional<Rejoin> DecodeRejoin(std::span<const uint8_t> packet) {
    Reader r(packet);
    Rejoin p;
    const bool typed = r.Type(kRejoin);
    p.version = r.U16();
    p.application = r.Id();
    p.listenPort = r.U16();
    const uint8_t count = r.U8();
    for (int i = 0; i < count; ++i) p.ids.push_back(r.U32());
    const bool ok = typed && r.Done() && p.ids.size() == count;
    return If(ok, std::move(p));
}

std::vector<uint8_t> EncodeQuery(const Id128& application) {
    Writer w;
    w.Raw(kQueryMagic, 4).U16(kVersion).Id(application);
    std::vector<uint8_t> bytes = w.Take();
    // Zero padding to kMaxAnswer makes a query at least as large as any answer Encode(Answer) can
    // build, since names are cut at kMaxName.
    bytes.resize(kMaxAnswer, 0);
    return bytes;
}

bool IsQuery(std::span<const uint8_t> datagram, const Id128& application) {
    // The exact size is checked first; the padding after the id is never read, so Done is not
    // required.
    if (datagram.size() != kMaxAnswer) return false;
    Reader r(datagram);
    return r.Raw(kQueryMagic, 4) && r.U16() == kVersion && r.Id() == application;
}

std::vector<uint8_t> Encode(const Answer& a) {
    Writer w;
    w.Raw(kAnswerMagic, 4).U16(kVersion).Id(a.application).Id(a.instance);
    return w.U16(a.players).U16(a.maxPlayers).U16(a.port).Name(a.name).Take();
}

std::optional<Answer> DecodeAnswer(std::span<const uint8_t> datagram) {
    Reader r(datagram);
    Answer a;
    // With the wrong magic the version is not read, but the reader has already failed, so Done is
    // false as well.
    const bool magic = r.Raw(kAnswerMagic, 4) && r.U16() == kVersion;
    a.application = r.Id();
    a.instance = r.Id();
    a.players = r.U16();
    a.maxPlayers = r.U16();
    a.port = r.U16();
    a.name = r.Name();
    return If(magic && r.Done(), std::move(a));
}

}  // namespace nk::net::wire
