// Fields of a read mesh or track checked against each other, so that later code can index by
// them: vertex layout and size, indices, draw counts, ranges, bones, morph frames, tables.
#pragma once
#include <cstdint>

#include "engine/objects/records.h"

namespace nk::objects {

bool MeshIsSound(const MeshRecord& mesh);
// Frame-index entries name one of the matrices of an entry.
bool TrackTablesAreSound(const AnimationTrack& track);

}  // namespace nk::objects
