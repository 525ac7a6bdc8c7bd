#pragma once
// A check of the boxes of an ISO media file (MP4, MOV, M4V, 3GP, HEIF) before a library parses
// them: the tables of the sample boxes (stts, stsz, stco, elst, sbgp, trun, ...) say how many
// entries follow, and a library that makes room for, or walks, that many entries before it
// checks that the box holds them spends gigabytes or minutes on one damaged count. Only the
// boxes a header holds (moov, moof, mfra, meta) are read, through the file's own source.

#include "metadata/ByteReader.h"

#include <string>

namespace vantor {

// The type of the first box whose table claims more entries than the box holds ("stsz"), or
// empty when every table fits or the bytes are no ISO media file.
std::string FindOverrunTable(ByteSource& source);

// The same over boxes already in memory: the children of one container box (or a whole file).
std::string FindOverrunTable(std::string_view boxes);

} // namespace vantor
