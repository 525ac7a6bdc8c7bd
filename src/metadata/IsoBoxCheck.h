#pragma once
// A check of the boxes of an ISO media file (MP4, MOV, M4V, 3GP, HEIF) before a library parses
// them: the tables of the sample boxes (stts, stsz, stco, elst, sbgp, trun, ...) say how many
// entries follow, and a library that makes room for, or walks, that many entries before it
// checks that the box holds them spends gigabytes or minutes on one damaged count. Only the
// boxes a header holds (moov, moof, mfra, meta) are read, through the file's own source.

#include "metadata/ByteReader.h"

#include <cstdint>
#include <string>

namespace vantor {

struct IsoHeader {
    // The type of the first box whose table claims more entries than the box holds ("stsz"),
    // or "moov" for a movie box that runs past the end of the file; empty when every table fits
    // or the bytes are no ISO media file.
    std::string overrunTable;
    // The type of the first box inside a header whose size is smaller than its own header (a
    // 64-bit size of 8, say): nothing after it in its parent can be found, and a library that
    // takes the size less the header as what is left spends minutes on it. Empty otherwise.
    std::string shortBox;
    // The type of the box inside a header that holds the first box claiming to run past its
    // end ("stbl" for a 64-bit size of exabytes inside a sample table, which kept MediaInfo
    // busy for most of a minute). Empty otherwise, and for a box cut short by the file's end.
    std::string longBox;
    // A track's sample table (stbl) that holds no sample description box (stsd), through which
    // every stream is read; false for a table cut short by the file's end.
    bool noDescription = false;
    // The type of the first table whose version no format defines ("stsh" of version 115): where
    // its count is, and what it counts, is not known. Empty otherwise.
    std::string unknownVersion;
    // Where the movie box ends, when the file has one that describes every sample itself (no
    // fragments follow): a reader after the streams' properties needs nothing beyond it. 0
    // otherwise.
    std::uint64_t movieEnd = 0;
};

// Looks at the top-level boxes of the file and into those of its header.
IsoHeader CheckIsoHeader(ByteSource& source);

} // namespace vantor
