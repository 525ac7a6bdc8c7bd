#pragma once
// What the html operator reads from a web page or an FB2 book: the page title, or the values of
// the book's <description> as a table of keys named after the element paths
// ("author-last-name", "title-info-book-title", ...). Everything works on the file's bytes in
// memory; nothing here touches the disk.

#include "platform/Text.h"
#include "storage/Hashes.h"

#include <optional>
#include <string_view>

namespace vantor {

// The file's bytes as text, one character per byte read as Windows-1251; when the bytes hold
// `UTF-8"` (exact case, as in a charset or encoding declaration) the two-byte UTF-8 sequences
// of Cyrillic letters are first read back as those letters.
Text pageText(std::string_view fileBytes);

// The text after the first "<title>" (found in any letter case) up to the next "<", in its own
// letter case; nullopt when there is no "<title>" or no "<" after it.
std::optional<Text> pageTitle(TextView page);

// The part of a book between "<description>" (exact case) and the first "</description" after
// it (or the end), without its "<p>" and "</p>" marks; nullopt without "<description>".
std::optional<Text> bookDescription(TextView book);

// Fills `table` from an element text, keys starting with `prefix`. For every "<" with a tag
// name (up to a blank or ">" within 100 characters; not a closing tag):
// - without a closing "</name" later on, the attributes up to the first "/>" are stored as
//   prefix + name + "-" + attribute name (exact case; a repeated name overwrites);
// - a content without "<" is a leaf: its runs of blanks become one blank and it is stored
//   under prefix + name, lower-cased, or, when that key is taken, under the key followed by the
//   first free number from 2 to 100 (no free one: the value is dropped);
// - any other content is walked with the prefix prefix + name + "-".
// The scan goes on inside every element, so a value is stored under its full path and under
// every shorter path that leaves out ancestors. On hostile input (deep nesting makes the work
// grow twofold with every level) the walk stops where it is once it has scanned 256 times the
// text's length plus 2^16 characters, or 2^22 in all (each key and prefix it builds counted
// too), stored 2^18 characters of keys and values, or gone 64 elements deep; the keys stored
// until then stay. No real book comes near these bounds.
void fillBookTable(TStringHash& table, TextView text, TextView prefix = {});

// The name part the html operator makes of an expanded template and a file's bytes: for a page
// every "%title%" (any letter case) becomes the title; for a book every "%" + key + "%" becomes
// the key's value, the keys taken in the order in which they were first stored. Without a
// title or a description the template stays as it is. The filling of a book stops, keeping the
// name it has made so far, before a value would make the name longer than 2^20 characters or
// once the replacements have gone over 2^26 characters of name in all.
Text fillPagePlaceholders(TextView expandedTemplate, std::string_view fileBytes, bool book);

} // namespace vantor
