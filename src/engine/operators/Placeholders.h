#pragma once
// What the operators that name a file after its content share: the extension test, the value
// formats, the filling of their placeholders and the rule that picks a value from the ID3v1 and
// the ID3v2 tag.

#include "engine/OperatorRun.h"
#include "metadata/TID3v1.h"
#include "metadata/TID3v2.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace vantor::operators {

// Whether the extension held during the run, lower-cased, is exactly `extension` (lower case).
bool extensionIs(const OperatorRun& run, TextView extension);

// A real number (a duration, a ratio, a peak) in the general format with up to 15 significant
// digits, as printf's "%.15g" writes it, with the decimal separator of the C library's current
// locale (localeconv): 215.5 reads "215,5" under a locale with a decimal comma. An empty
// separator counts as ".".
Text formatReal(double value);
// The same with the given separator.
Text formatReal(double value, std::string_view decimalPoint);

struct Placeholder {
    TextView name; // "%title%", lower case
    Text value;
};

// Replaces each placeholder in turn, in the order given, written in any letter case, by its
// value; an empty value removes the placeholder. A value that holds a later placeholder is
// filled by that later step.
void fillPlaceholders(Text& text, std::initializer_list<Placeholder> placeholders);

// While one lives (on this thread), fillPlaceholders gives every placeholder an empty value, so
// an operator's own fill leaves all its fields empty: those of a reader that failed on its file.
class EmptyPlaceholderValues {
public:
    EmptyPlaceholderValues();
    ~EmptyPlaceholderValues();
    EmptyPlaceholderValues(const EmptyPlaceholderValues&) = delete;
    EmptyPlaceholderValues& operator=(const EmptyPlaceholderValues&) = delete;

private:
    bool m_before;
};

// Records on the file's run that the running operator's reader failed on the file (`reason`,
// the reader's error as the user may read it), so the run warns about the file.
void warnReaderFailed(OperatorRun& run, const Text& reason);

// The values of the ID3v1 and ID3v2 tags of one file by the tag rule: the ID3v2 value when that
// tag exists and the value, trimmed, is not empty; else the ID3v1 value when ID3v1 is allowed;
// else empty.
class Id3Values {
public:
    // ID3v1 is allowed when its tag exists and `v1Wanted` is true.
    Id3Values(const TID3v1& v1, const TID3v2& v2, bool v1Wanted);

    Text title() const { return pick(m_v2.Title(), m_v1.Title()); }
    Text artist() const { return pick(m_v2.Artist(), m_v1.Artist()); }
    Text album() const { return pick(m_v2.Album(), m_v1.Album()); }
    Text year() const { return pick(m_v2.Year(), m_v1.Year()); }
    Text comment() const { return pick(m_v2.Comment(), m_v1.Comment()); }
    // The decimal texts of both track numbers, so an existing ID3v2 tag gives its number, "0"
    // when it has none.
    Text track() const;
    // The ID3v1 value is the name of its genre index.
    Text genre() const { return pick(m_v2.Genre(), m_v1.Genre()); }

private:
    Text pick(const Text& v2Value, const Text& v1Value) const;

    const TID3v1& m_v1;
    const TID3v2& m_v2;
    bool m_v1Allowed;
};

// Whether "%genreid%" belongs to the set (mp3tag only).
enum class GenreIdPlaceholder { Fill, Leave };

// Fills the ID3 placeholders in their order: title, artist, album, year, comment, track, genre
// by the tag rule, then "%genreid%" (the ID3v1 genre index, 255 without one) when asked for,
// then composer, encoder, copyright, language and link of the ID3v2 tag.
void fillId3Placeholders(Text& text, const TID3v1& v1, const TID3v2& v2, bool v1Wanted,
                         GenreIdPlaceholder genreId);

// The thirteen lines that stand for "%all%", each ended by CR LF: title, artist, album, year,
// comment and track by the tag rule (ID3v1 allowed whenever it exists), the ID3v1 genre index,
// then the ID3v2 genre, composer, encoder, copyright, language and link. changemp3 reads the
// same lines back.
Text id3Lines(const TID3v1& v1, const TID3v2& v2);

// Parameter 2 of an operator with the version flag: "1" means only the ID3v2 tag counts.
inline bool id3v1Wanted(const OperatorRun& run) {
    return run.param(2) != U"1";
}

// Loads the file on disk into a reader from the source the file's run through the script
// shares; Load's result.
template <class Reader> bool loadFile(Reader& reader, OperatorRun& run) {
    ByteSource* source = run.fileSource();
    return source != nullptr ? reader.loadFrom(*source) : reader.Load(run.diskPath());
}

// Loads the file on disk into a reader; true when the reader found a valid header.
template <class Reader> bool loadValid(Reader& reader, OperatorRun& run) {
    loadFile(reader, run);
    return reader.Valid();
}

// The operators that name a file after what a reader finds in it: when the extension is one of
// `extensions`, the file exists and `load` finds something, the name part becomes parameter 1
// expanded, and `fill` fills the reader's placeholders into it. When `load` throws (the file is
// truncated, empty, corrupt or cannot be read), the name part becomes parameter 1 expanded with
// every placeholder of the reader empty, and the file's run records a warning. Otherwise nothing
// changes.
template <class Reader, class Fill>
void nameAfterReader(OperatorRun& run, std::initializer_list<TextView> extensions, Fill fill,
                     bool (*load)(Reader&, OperatorRun&) = loadValid<Reader>) {
    const bool wanted = std::any_of(extensions.begin(), extensions.end(),
                                    [&run](TextView e) { return extensionIs(run, e); });
    if (!wanted || !run.fileExists()) {
        return;
    }
    Reader reader(run.env.fs);
    bool loaded = false;
    Text failure;
    try {
        loaded = load(reader, run);
    } catch (const std::exception& error) {
        failure = run.readerError(error);
    }
    if (failure.empty() && !loaded) {
        return;
    }
    run.namePart = run.expand(run.param(1));
    if (failure.empty()) {
        fill(run.namePart, std::as_const(reader));
        return;
    }
    warnReaderFailed(run, failure);
    const Reader empty(run.env.fs); // what a failed load left is not looked at
    const EmptyPlaceholderValues noValues;
    fill(run.namePart, empty);
}

} // namespace vantor::operators
