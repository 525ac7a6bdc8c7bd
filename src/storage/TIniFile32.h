#pragma once
// The INI engine for the settings file, the language file and script files.
//
// The whole file is kept as a list of lines; every operation scans them, edits them in place and
// writes the whole list back, so comments and the order of lines survive an edit.
//
// Reading rules. A line's clean form is the line without leading and trailing blanks (characters
// up to U+0020, and U+FEFF). A clean form that is empty or begins with ";" is a comment. A clean
// form that begins with "[" and has a ";" after its first "]" is cut before that ";" and trimmed
// again (a comment after a header). A header is a clean form that begins with "[" and ends with
// "]". Any other line with a "=" is a key line: the key is the trimmed text before the first "=",
// the value the trimmed text after it, without one enclosing pair of double quotes. Section and key
// names compare with ASCII letter case ignored (other letters must match exactly). When a header
// occurs twice the last one is the section; when a key occurs twice in a section the first one
// counts. Lines before the first header belong to no section.
//
// Writing rules. Every write first normalises the lines: exactly empty lines are removed and one
// empty line is put before every header that is not the first line (lines of blanks stay). Each
// line is written followed by CR LF, as UTF-8, to a temporary file in the same folder, which then
// replaces the file in one rename, so a crash leaves the old or the new file. A U+FEFF at the
// start of the first line is dropped (it would read back as a byte-order mark).
//
// Errors. A file that exists but cannot be read makes the constructor throw IniFileError (so a
// settings file that merely could not be read is never replaced by an empty one). A failed write
// throws IniFileError from the operation that wrote (UpdateFile, or a Write/Erase with AutoSave
// on); the lines in memory keep the change, so a later write can still succeed.

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantor {

class IniFileError : public std::runtime_error {
public:
    enum class Operation { Read, Write };
    IniFileError(Operation operation, const Text& path, int error);

    Operation operation() const { return m_operation; }
    const Text& path() const { return m_path; }
    int error() const { return m_error; }
    // The message for the user, as Text ("Cannot write file /path: Permission denied"; the
    // reason is left out when it is not known).
    Text text() const;

private:
    Operation m_operation;
    Text m_path;
    int m_error;
};

class TIniFile32 {
public:
    // Loads the file when it exists; a missing file gives an empty list of lines. Throws
    // IniFileError when the file exists but cannot be read.
    explicit TIniFile32(Text fileName, FileSystem& fs);

    // Writes the file (UpdateFile) unless write-back was switched off or the lines were written
    // by UpdateFile and have not changed since; so an object made for a missing file creates it.
    // A destructor must not throw: a failure of this last write is ignored. Callers that must
    // know call UpdateFile first.
    ~TIniFile32();

    TIniFile32(const TIniFile32&) = delete;
    TIniFile32& operator=(const TIniFile32&) = delete;

    // When set, every change is written at once. Set at creation; bulk writers clear it.
    bool AutoSave = true;

    // Off for files that are only read (the language file, a file chosen for import): the object
    // then never writes the file, neither in UpdateFile nor at destruction; changes stay in
    // memory.
    void setWriteBack(bool on) { m_writeBack = on; }

    const Text& fileName() const { return m_fileName; }
    const std::vector<Text>& lines() const { return m_lines; }

    // The key's value, or `defaultValue` when the section or the key is missing.
    Text ReadString(TextView section, TextView key, TextView defaultValue) const;

    // The value as a signed 32-bit integer: decimal, or hexadecimal after "0x"/"0X" (or "$");
    // `defaultValue` when it is missing, not an integer or out of range ("12abc", "0x").
    std::int32_t ReadInteger(TextView section, TextView key, std::int32_t defaultValue) const;

    // Sets a key. Ignored when section or key is empty. A value of two or more characters that
    // begins or ends with a blank or a double quote is written
    // between double quotes, so it reads back exactly. A missing section is appended at the end;
    // an existing key line is replaced whole; a new key goes before the next header. CR and LF
    // in a name or value are written as blanks, so one write can never add a line. With AutoSave
    // on, the file is written (and may throw IniFileError).
    void WriteString(TextView section, TextView key, TextView value);
    void WriteInteger(TextView section, TextView key, std::int64_t value);

    // Deletes the section's header and every line up to the next header. With AutoSave on, the
    // file is written (and may throw IniFileError).
    void EraseSection(TextView section);

    // The keys of the section's key lines in file order, duplicates included (empty keys and keys
    // beginning with ";" are left out); empty when the section is missing.
    std::vector<Text> ReadSection(TextView section) const;

    // The names of all headers in file order, trimmed, duplicates included.
    std::vector<Text> ReadSections() const;

    bool SectionExists(TextView section) const;
    bool ValueExists(TextView section, TextView key) const;

    // Normalises the lines and replaces the file with them. Throws IniFileError on failure.
    // Does nothing with write-back off.
    void UpdateFile();

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::size_t findSection(TextView section) const;
    std::size_t sectionEnd(std::size_t header) const;
    std::size_t findKey(TextView section, TextView key) const;
    void normalise();
    void changed();
    // Finds the header lines and the name of every line again, after lines were removed.
    void indexLines();
    // Notes the name of the line at `i`, just set or inserted (indices already shifted).
    void indexLine(std::size_t i);

    Text m_fileName;
    FileSystem& m_fs;
    std::vector<Text> m_lines;
    // The indices of the header lines, in order: a lookup goes through the headers, not through
    // every line (a settings file of a thousand scripts has tens of thousands of lines).
    std::vector<std::size_t> m_headers;
    // For each line, a hash of its name with ASCII letters lowered: the key of a key line, the
    // section of a header; 0 for any other line. A lookup compares these and parses only the
    // lines whose hash matches, so reading every key of a section of a thousand keys does not
    // parse a million lines.
    std::vector<std::uint32_t> m_names;
    bool m_writeBack = true;
    bool m_written = false; // the file holds exactly m_lines, written by this object
};

} // namespace vantor
