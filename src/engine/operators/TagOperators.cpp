// The MP3 tag operators: mp3tag names a file after its ID3 tags, changemp3 writes the thirteen
// lines of "%all%" back into the tags, delmp3tag removes them.

#include "engine/Operators.h"
#include "engine/operators/Placeholders.h"

#include <vector>

namespace vantor::operators {

namespace {

// The lines of a text broken at CR LF, CR or LF; a break at the very end starts no further
// line, and an empty text has none.
std::vector<Text> splitLines(const Text& text) {
    std::vector<Text> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(U"\r\n", start);
        if (end == Text::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == U'\r' && start < text.size() && text[start] == U'\n') {
            ++start;
        }
    }
    return lines;
}

// The operators that write a file never run in preview or while a run is only looked at, and
// like every reading operator only on an existing file with the extension "mp3".
bool mayWriteMp3(OperatorRun& run) {
    return !run.preview && run.env.writeFiles && extensionIs(run, U"mp3") && run.fileExists();
}

// An integer line kept in the width of its tag field (its low bits: track 300 is 44 in ID3v1).
template <class Field> Field integerLine(const Text& line, std::int32_t fallback) {
    return static_cast<Field>(static_cast<std::uint32_t>(parseInt32Or(line, fallback)));
}

// The lines both tags hold: title, artist, album, year, comment and track.
template <class Track, class Tag> void setSharedLines(Tag& tag, const std::vector<Text>& lines) {
    tag.setTitle(lines[0]);
    tag.setArtist(lines[1]);
    tag.setAlbum(lines[2]);
    tag.setYear(lines[3]);
    tag.setComment(lines[4]);
    tag.setTrack(integerLine<Track>(lines[5], 0));
}

} // namespace

void Mp3Tag(OperatorRun& run) {
    if (!extensionIs(run, U"mp3") || !run.fileExists()) {
        return;
    }
    // Both tags from one open file.
    TID3v1 v1(run.env.fs);
    TID3v2 v2(run.env.fs);
    loadFile(v1, run);
    loadFile(v2, run);

    // The template applies whether or not a tag was found.
    run.namePart = run.expand(run.param(1));
    if ((v1.Exists() || v2.Exists()) && run.namePart.find(U"%all%") != Text::npos) {
        run.namePart = id3Lines(v1, v2);
    }
    fillId3Placeholders(run.namePart, v1, v2, id3v1Wanted(run), GenreIdPlaceholder::Fill);
}

void ChangeMp3(OperatorRun& run) {
    if (!mayWriteMp3(run)) {
        return;
    }
    const std::vector<Text> lines = splitLines(run.namePart);
    if (lines.size() != 13) {
        return;
    }
    TID3v1 v1(run.env.fs);
    TID3v2 v2(run.env.fs);
    setSharedLines<std::uint8_t>(v1, lines);
    setSharedLines<std::uint16_t>(v2, lines);
    v1.setGenreID(integerLine<std::uint8_t>(lines[6], TID3v1::kNoGenre));
    v2.setGenre(lines[7]);
    v2.setComposer(lines[8]);
    v2.setEncoder(lines[9]);
    v2.setCopyright(lines[10]);
    v2.setLanguage(lines[11]);
    v2.setLink(lines[12]);

    // The writers report a failure by their result and leave the file as it was; the operator
    // says nothing about it.
    const Text path = run.diskPath();
    if (run.env.tagWrites && !run.env.tagWrites(path, false)) {
        return;
    }
    v1.Save(path);
    v2.Save(path);
    run.fileWritten();
    if (run.env.tagWrites) {
        run.env.tagWrites(path, true);
    }
}

void DelMp3Tag(OperatorRun& run) {
    if (!mayWriteMp3(run)) {
        return;
    }
    const Text path = run.diskPath();
    if (run.env.tagWrites && !run.env.tagWrites(path, false)) {
        return;
    }
    TID3v1(run.env.fs).Remove(path);
    TID3v2(run.env.fs).Remove(path);
    run.fileWritten();
    if (run.env.tagWrites) {
        run.env.tagWrites(path, true);
    }
}

} // namespace vantor::operators
