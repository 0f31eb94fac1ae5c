// Multiplayer: host or join a session over the network, add and remove players on this
// machine, and exchange integers, floats, strings, memblocks, images, bitmaps, sounds and
// meshes with one player (slot 1..255) or all (slot 0). Received messages queue and are
// read one at a time; joins, leaves, a lost session and taking over as host queue as events.
//
// Errors: 8507 maximum players outside 2..255, 8508 player name empty, 8509 game name empty,
// 8510 connection outside 1..64, 8511 session outside 1..256, 8512 player outside 1..256;
// the memblock, image, bitmap and sound and mesh codes of the conversions (5101, 5103, 5104,
// 501, 502, 1001, 1002, 3001, 3004, 7001, 7003), 7000 or 3000 when memblock 257 cannot be
// made. A connection, host, join, send or player failure raises nothing: nothing happens.
//
// Sessions are hosted on and found at the connection's address, "host[:port]" (port 27100
// by default); an empty address finds sessions by broadcast. There is no encryption and no
// NAT traversal: a host needs its UDP port open.
#pragma once

namespace nk {

// Lists the connections (providers) by name; only the first, TCP/IP, is available here.
void PerformChecklistForNetConnections();
// Chooses connection 1..64 with an address ("host[:port]") and finds its sessions.
void SetNetConnection(int connection);
void SetNetConnection(int connection, const char* address);
// Lists the sessions found: "name (players/maximum)", value a players, value b maximum.
void PerformChecklistForNetSessions();
// Hosts a session; type 1 (the default) moves it to another machine when this one goes,
// type 2 lets the others reach only the server player, other types end with the host.
void CreateNetGame(const char* gameName, const char* playerName, int maxPlayers);
void CreateNetGame(const char* gameName, const char* playerName, int maxPlayers, int type);
void JoinNetGame(int session, const char* playerName);  // session 1.. of the last listing
// Joins session 1 if there is one, else hosts; the own player's slot (0 when neither worked).
int DefaultNetGame(const char* gameName, const char* playerName, int maxPlayers, int type);
void FreeNetGame();  // leaves and forgets everything

// Lists the players: name; a slot, b id, c 1 for the own player, d 1 for the server player.
void PerformChecklistForNetPlayers();
int CreateNetPlayer(const char* name);  // a further player on this machine; its slot or 0
// Removes a player of this machine; never the server player. 8512.
void FreeNetPlayer(int slot);

// Sending to a slot (0: all players but the sender). Guaranteed messages arrive, in order.
void SendNetMessageInteger(int slot, int value);
void SendNetMessageFloat(int slot, float value);
void SendNetMessageString(int slot, const char* text);
void SendNetMessageMemblock(int slot, int memblock);  // 5101, 5103
void SendNetMessageMemblock(int slot, int memblock, int guaranteed);
void SendNetMessageImage(int slot, int image, int guaranteed);    // 501, 502
void SendNetMessageBitmap(int slot, int bitmap, int guaranteed);  // 1001, 1002
void SendNetMessageSound(int slot, int sound, int guaranteed);    // 3001, 3004
void SendNetMessageMesh(int slot, int mesh, int guaranteed);      // 7001, 7003

// Receiving: GetNetMessage makes the oldest message current (none: exists 0).
void GetNetMessage();
int NetMessageExists();
int NetMessageType();  // 1 integer, 2 float, 3 string, 4 memblock, 5 image, 6 bitmap, 7 sound, 8
                       // mesh
int NetMessagePlayerFrom();  // the sender's slot
int NetMessagePlayerTo();    // the receiver's slot (0: sent to all)
int NetMessageInteger();     // kind 1's value, else 0
float NetMessageFloat();     // kind 2's value, else 0
// Kind 3's text, else ""; the message's data is let go. Pass back the text returned last.
char* NetMessageString(char* previous);
void NetMessageMemblock(int memblock);  // kind 4 into memblock 1..255; 5101, 5104
void NetMessageImage(int image);        // kind 5 through memblock 257; 501, 7000
void NetMessageBitmap(int bitmap);      // kind 6; 1001, 7000
void NetMessageSound(int sound);        // kind 7; 3001, 3000
void NetMessageMesh(int mesh);          // kind 8; 7001, 7000

// Session state and events; each poll returns the oldest of its kind.
int NetGameExists();       // 1 while hosting or joined
int NetGameLost();         // 1 once for each time the session was lost
int NetPlayerCreated();    // the slot of a player who joined, 0 when none
int NetPlayerDestroyed();  // the slot of a player who left, 0 when none
int NetGameNowHosting();   // 1 once when this machine took the session over

}  // namespace nk
