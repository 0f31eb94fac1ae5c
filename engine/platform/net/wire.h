// The layer's packets. Every packet a session sends starts with its type byte; fields are
// little-endian. Readers check every length against the bytes received and refuse names
// longer than kMaxName, so a packet from a hostile peer decodes or is refused, nothing else.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/net/net.h"

namespace nk::net::wire {

inline constexpr uint16_t kVersion = 1;

enum Type : uint8_t {
    kHello = 1,     // joiner to host: version, application, listen port, player name
    kWelcome,       // host to joiner: its player id, maximum, topology, session name
    kRefuse,        // host to joiner: the join or player request is refused
    kJoined,        // host to all: a player (id, flags, machine, next id, name)
    kLeft,          // host to all: a player is gone
    kAddPlayer,     // joiner to host: a further player of that machine
    kRemovePlayer,  // joiner to host: one of its players goes
    kData,          // either way: from, to, the message bytes
    kRejoin,        // to a new host after a takeover: version, application, listen port, ids
};

struct Hello {
    uint16_t version = kVersion;
    Id128 application{};
    uint16_t listenPort = 0;
    std::string name;
};
struct Welcome {
    uint32_t you = 0;
    uint16_t maxPlayers = 0;
    uint8_t topology = 0;
    std::string session;
};
struct Joined {
    enum : uint8_t { kServer = 1, kYours = 2 };
    uint32_t id = 0;
    uint8_t flags = 0;
    uint32_t machine = 0;  // the owner's address and listen port, for a takeover
    uint16_t port = 0;
    uint32_t nextId = 0;  // the host's next player id, so a new host never reuses one
    std::string name;
};
struct Data {
    uint32_t from = 0, to = 0;
    std::span<const uint8_t> bytes;
};
struct Rejoin {
    uint16_t version = kVersion;
    Id128 application{};
    uint16_t listenPort = 0;
    std::vector<uint32_t> ids;
};

inline constexpr size_t kDataHeader = 9;

std::vector<uint8_t> Encode(const Hello& p);
std::vector<uint8_t> Encode(const Welcome& p);
std::vector<uint8_t> EncodeRefuse();
std::vector<uint8_t> Encode(const Joined& p);
std::vector<uint8_t> EncodeLeft(uint32_t id);
std::vector<uint8_t> EncodeAddPlayer(const std::string& name);
std::vector<uint8_t> EncodeRemovePlayer(uint32_t id);
std::vector<uint8_t> Encode(const Rejoin& p);
// The data header written into the first kDataHeader bytes of out.
void WriteDataHeader(uint8_t* out, uint32_t from, uint32_t to);

// Each decoder takes a whole packet, type byte included; nullopt unless the packet is
// exactly one well-formed value of that type.
std::optional<Hello> DecodeHello(std::span<const uint8_t> packet);
std::optional<Welcome> DecodeWelcome(std::span<const uint8_t> packet);
std::optional<Joined> DecodeJoined(std::span<const uint8_t> packet);
std::optional<uint32_t> DecodeId(std::span<const uint8_t> packet);  // kLeft, kRemovePlayer
std::optional<std::string> DecodeAddPlayer(std::span<const uint8_t> packet);
std::optional<Data> DecodeData(std::span<const uint8_t> packet);
std::optional<Rejoin> DecodeRejoin(std::span<const uint8_t> packet);

// Discovery datagrams. A query is padded to the largest answer, so answering never sends
// more than was received.
inline constexpr size_t kMaxAnswer = 4 + 2 + 16 + 16 + 2 + 2 + 2 + 2 + kMaxName;
struct Answer {
    Id128 application{};
    Id128 instance{};
    uint16_t players = 0, maxPlayers = 0, port = 0;
    std::string name;
};
std::vector<uint8_t> EncodeQuery(const Id128& application);
// True for a query of this version, of exactly kMaxAnswer bytes, for application.
bool IsQuery(std::span<const uint8_t> datagram, const Id128& application);
std::vector<uint8_t> Encode(const Answer& a);
std::optional<Answer> DecodeAnswer(std::span<const uint8_t> datagram);

}  // namespace nk::net::wire
