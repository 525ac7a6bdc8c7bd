#pragma once
// The order of names everywhere the program lists them: the user's locale collation (ICU, from
// LC_ALL, LC_COLLATE or LANG), without regard to letter case.
//
// Names may hold raw-byte characters (U+DC80..U+DCFF, bytes that are not UTF-8). The collator
// sees each as U+FFFD; names that then compare equal are ordered by their code points, so the
// order is total and deterministic.

#include "platform/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace vantor {

class Collation {
public:
    // The collation of the user's locale, created on first use.
    static const Collation& instance();

    // A collation for a given ICU locale name ("ru_RU", "en_US", "" for the root locale).
    explicit Collation(const std::string& localeName);
    ~Collation();
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;

    // <0, 0 or >0. 0 only for texts with identical code points.
    int compare(TextView a, TextView b) const;

    // A byte string whose plain byte order (std::string's <) is the order of compare(); equal
    // keys only for identical texts.
    std::string sortKey(TextView text) const;
    // The same key, appended to `out` (no text of its own is made). Safe to call from several
    // threads at once.
    void appendSortKey(TextView text, std::string& out) const;

    // Sorts by keys computed once per name; stable.
    void sort(std::vector<Text>& names) const;
    // Puts the names in the plain byte order of their keys (one per name, as sortKey() makes
    // them); stable.
    static void sortByKeys(std::vector<Text>& names, const std::vector<std::string>& keys);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The ICU locale name of the user's collation settings: the first of LC_ALL, LC_COLLATE, LANG
// that is set and not empty, without its encoding and modifier ("ru_RU.UTF-8@x" -> "ru_RU");
// "C" and "POSIX" give the root locale "".
std::string CollationLocaleFromEnvironment();

} // namespace vantor
