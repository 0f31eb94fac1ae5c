// Connections, sessions and players.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/host.h"
#include "engine/multiplayer/multiplayer.h"
#include "engine/multiplayer/state.h"

namespace nk {
namespace multiplayer {
namespace {

// One checklist line: its text and values a..d; rows built with fewer values leave the rest at 0.
struct Row {
    std::string text;
    int a = 0, b = 0, c = 0, d = 0;
};

// Fills the core checklist with texts and values a..d.
void FillChecklist(const std::vector<Row>& rows) {
    CoreData* core = State().link.core;
    if (!core) return;
    // The flags are cleared before filling and set to 1 afterwards, even when rows is empty or
    // filling stopped early, so an empty result is still a valid list.
    core->checklistValid = core->checklistHasValues = core->checklistHasStrings = 0;
    core->checklistQuantity = 0;
    for (const Row& row : rows) {
        const int index = core->checklistQuantity;
        EnsureChecklistEntry(index, int(row.text.size()) + 1);
        // Filling stops at the first row whose entry or string could not be had; checklistQuantity
        // then counts only the rows copied before it.
        if (!core->checklist || index >= core->checklistCapacity) break;
        ChecklistEntry& e = core->checklist[index];
        if (!e.string || e.stringCapacity < int(row.text.size()) + 1) break;
        std::memcpy(e.string, row.text.c_str(), row.text.size() + 1);
        e.valueA = row.a, e.valueB = row.b, e.valueC = row.c, e.valueD = row.d;
        ++core->checklistQuantity;
    }
    core->checklistValid = 1;
    core->checklistHasValues = 1;
    core->checklistHasStrings = 1;
}

void FindSessions() {
    MultiplayerState& s = State();
    s.sessions.clear();
    // Only provider 1 searches; any other provider, including -1 from SetNetConnection, leaves the
    // list empty.
    if (s.provider == 1) s.sessions = net::Discover(s.address, s.settings, s.findWaitMs);
}

std::string Text(const char* text) { return text ? text : ""; }

bool Connected() { return State().connection != Connection::kNone; }

// The checks common to hosting: 8509, 8508, 8507 in that order.
bool HostArguments(const char* gameName, const char* playerName, int maxPlayers) {
    // Callers pass non-null names. The comma expression reports the code and then returns false.
    if (!*gameName) return Error(kGameNameEmpty), false;
    if (!*playerName) return Error(kPlayerNameEmpty), false;
    if (maxPlayers < 2 || maxPlayers > kSlots) return Error(kMaxPlayersOutOfRange), false;
    return true;
}

void Started(std::unique_ptr<net::Session> session, Connection connection) {
    MultiplayerState& s = State();
    // EndSession runs before the new session is stored, so what it ends is the previous one.
    EndSession();
    s.session = std::move(session);
    s.connection = connection;
    // The roster as it stands is what this machine sees first: slots in id order.
    std::vector<net::Player> players = s.session->Players();
    std::sort(players.begin(), players.end(), [](auto& a, auto& b) { return a.id < b.id; });
    for (const net::Player& p : players) SlotOf(p.id);
}

net::Topology TopologyOf(int type) {
    return type == 1   ? net::Topology::kMigrating
           : type == 2 ? net::Topology::kServer
                       : net::Topology::kEnds;
}

bool Host(const char* gameName, const char* playerName, int maxPlayers, int type) {
    MultiplayerState& s = State();
    if (!EnsureConnection()) return false;
    auto session = net::Session::Host(s.address, Text(gameName), Text(playerName), maxPlayers,
                                      TopologyOf(type), s.settings);
    if (!session) return false;
    Started(std::move(session), Connection::kHosting);
    return true;
}

bool Join(int index, const char* playerName) {
    MultiplayerState& s = State();
    // index is 0-based into the last search; an index out of range fails with no error code.
    if (index < 0 || index >= int(s.sessions.size())) return false;
    const net::Found& found = s.sessions[size_t(index)];
    auto session = net::Session::Join(found.address, found.port, Text(playerName), s.settings);
    if (!session) return false;
    Started(std::move(session), Connection::kJoined);
    return true;
}

}  // namespace

bool EnsureConnection() {
    MultiplayerState& s = State();
    // A chosen provider is kept. The answer is true only for provider 1, so provider 2 or -1 keeps
    // returning false without another scan.
    if (s.provider != 0) return s.provider == 1;
    // The first available provider (TCP/IP here), with no address.
    const auto providers = net::Providers();
    for (size_t i = 0; i < providers.size(); ++i)
        if (providers[i].available) {
            // Example: if the first provider is unavailable and the second is available, the
            // provider becomes 2 and the call returns false.
            s.provider = int(i) + 1;
            s.address.clear();
            return s.provider == 1;
        }
    return false;
}

}  // namespace multiplayer

using namespace multiplayer;

void PerformChecklistForNetConnections() {
    std::vector<Row> rows;
    // Rows carry names only, so values a..d are 0.
    for (const net::Provider& p : net::Providers()) rows.push_back({p.name});
    FillChecklist(rows);
}

void SetNetConnection(int connection) { SetNetConnection(connection, ""); }

void SetNetConnection(int connection, const char* address) {
    MultiplayerState& s = State();
    if (connection < 1 || connection > kConnections) return Error(kConnectionOutOfRange);
    const auto providers = net::Providers();
    // A listed provider that is not available here leaves the module with none: it does nothing.
    s.provider = connection <= int(providers.size()) && providers[size_t(connection - 1)].available
                     ? connection
                     : -1;
    s.address = Text(address);
    // The session list is refreshed at once for the new provider and address.
    FindSessions();
}

void PerformChecklistForNetSessions() {
    MultiplayerState& s = State();
    if (!EnsureConnection()) return FillChecklist({});
    FindSessions();
    std::vector<Row> rows;
    for (const net::Found& f : s.sessions) {
        char text[net::kMaxName + 32];
        std::snprintf(text, sizeof text, "%s (%d/%d)", f.name.c_str(), f.players, f.maxPlayers);
        // Example: a session named Arena with 3 of 8 players is listed as "Arena (3/8)", with a =
        // 3 and b = 8.
        rows.push_back({text, f.players, f.maxPlayers});
    }
    FillChecklist(rows);
}

void CreateNetGame(const char* gameName, const char* playerName, int maxPlayers) {
    // Type 1 makes a migrating host.
    CreateNetGame(gameName, playerName, maxPlayers, 1);
}

void CreateNetGame(const char* gameName, const char* playerName, int maxPlayers, int type) {
    // If already connected, or if a name is null, the call returns with no code; only empty names
    // and a bad player count are reported.
    if (Connected() || !gameName || !playerName) return;
    if (!HostArguments(gameName, playerName, maxPlayers)) return;
    Host(gameName, playerName, maxPlayers, type);
}

void JoinNetGame(int session, const char* playerName) {
    if (Connected() || !playerName) return;
    if (!EnsureConnection()) return;
    // The list is refreshed before the number is checked. Session 1 is the first entry, and a
    // number within 1..kSessions but past the found list fails silently in Join.
    FindSessions();
    if (session < 1 || session > kSessions) return Error(kSessionOutOfRange);
    if (!*playerName) return Error(kPlayerNameEmpty);
    Join(session - 1, playerName);
}

int DefaultNetGame(const char* gameName, const char* playerName, int maxPlayers, int type) {
    if (!Connected() && gameName && playerName) {
        if (!HostArguments(gameName, playerName, maxPlayers)) return 0;
        if (EnsureConnection()) FindSessions();
        // Joins the first found session, and hosts when there is none or the join fails.
        if (!Join(0, playerName)) Host(gameName, playerName, maxPlayers, type);
    }
    MultiplayerState& s = State();
    // Returns the own player's slot, with a negative slot mapped to 0, or 0 when not connected.
    return s.session && Connected() ? std::max(SlotOf(s.session->OwnPlayer()), 0) : 0;
}

void FreeNetGame() {
    EndSession();
    State().sessions.clear();
}

void PerformChecklistForNetPlayers() {
    MultiplayerState& s = State();
    std::vector<Row> rows;
    if (s.session) {
        // Pump runs before the roster is read. At most kSlots rows are listed, each with the slot,
        // the id, 1 for this machine's player and the server flag.
        Pump();
        for (const net::Player& p : s.session->Players()) {
            if (int(rows.size()) == kSlots) break;
            rows.push_back(
                {p.name, SlotOf(p.id), int(p.id), p.id == s.session->OwnPlayer(), p.server});
        }
    }
    FillChecklist(rows);
}

int CreateNetPlayer(const char* name) {
    MultiplayerState& s = State();
    if (!s.session || !Connected() || !name) return 0;
    const uint32_t id = s.session->CreatePlayer(name);
    // An id of 0 means the layer made no player.
    return id ? std::max(SlotOf(id), 0) : 0;
}

void FreeNetPlayer(int slot) {
    MultiplayerState& s = State();
    // The slot is checked before the session, so a bad slot number is reported even when no game
    // is running.
    if (slot < 1 || slot > kSlots + 1) return Error(kPlayerOutOfRange);
    const uint32_t id = IdOf(slot);
    if (!s.session || !Connected() || id == 0) return;
    // The layer refuses the server player and other machines' players.
    if (s.session->DestroyPlayer(id)) s.slots[slot] = {};
}

}  // namespace nk
