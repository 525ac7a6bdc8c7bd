#pragma once
// The optional language file: an INI file whose section Messages replaces messages of the
// message table ("Lang01" .. "Lang55", and "Lang56" on for the program's own additions), whose
// section Tips holds the operator descriptions ("Tip1" .. "Tip42") and whose other sections are
// named after windows, keyed by control name.
//
// The file is only read: it is never written back. A missing file, or one that cannot be read,
// leaves every built-in text in place; missing sections and keys do the same.

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "storage/MessageTable.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vantor {

class TIniFile32;

// One window's section: key/value pairs in file order, one per key (a key given twice keeps its
// first value). Keys are looked up with ASCII letter case ignored.
class LanguageSection {
public:
    LanguageSection() = default;
    explicit LanguageSection(std::vector<std::pair<Text, Text>> entries);

    // The value of a key as written, or nullopt when it is missing.
    std::optional<Text> value(TextView key) const;
    // The value with every "\n" (backslash, n) turned into a line break, or nullopt.
    std::optional<Text> valueWithBreaks(TextView key) const;
    // The value, or `current` when the key is missing (the usual way a window applies a text).
    Text valueOr(TextView key, TextView current) const;

    const std::vector<std::pair<Text, Text>>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }

private:
    std::vector<std::pair<Text, Text>> m_entries;
};

class LanguageFile {
public:
    // Tip1 .. Tip39 describe the nodes of the operator tree as it first was; the nodes added
    // since take the numbers after them.
    static constexpr int kTipCount = 42;

    // Reads the file at `path` (typically Vantor.lng in the data folder).
    explicit LanguageFile(const Text& path, FileSystem& fs);
    ~LanguageFile();
    LanguageFile(LanguageFile&&) noexcept;
    LanguageFile& operator=(LanguageFile&&) noexcept;

    // Whether there was a file to read.
    bool exists() const { return m_ini != nullptr; }

    // Replaces every message for which section Messages has a key, and turns "\n" into line
    // breaks in all texts (also in those the file leaves alone). Does nothing without a file.
    void ApplyLanguage(MessageTable& messages) const;

    // The description number `index` (1 .. kTipCount) from section Tips with "\n" turned
    // into line breaks; nullopt when missing or out of range.
    std::optional<Text> tip(int index) const;

    // The section of a window ("Form1", ...); empty when there is none.
    LanguageSection section(TextView windowName) const;

private:
    std::unique_ptr<TIniFile32> m_ini;
};

// Every "\n" (backslash, n) turned into a line feed.
Text withLineBreaks(TextView text);

} // namespace vantor
