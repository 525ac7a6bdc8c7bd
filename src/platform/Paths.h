#pragma once
// Paths as texts: a folder path ends in "/", a name without extension is carried through a run
// with a final "." that its file on disk does not have. None of these touches the file system.

#include "platform/Text.h"

namespace vantor {

// Appends a "/" to a folder path that does not end in one (an empty path stays empty).
Text withTrailingSlash(TextView folder);

// One final "/" removed ("/" gives the empty text).
Text withoutFinalSlash(TextView path);

// Every final "/" removed, except a "/" that is all the path is ("a//" -> "a", "//" -> "/").
Text withoutFinalSlashes(TextView path);

// One final "." removed.
Text withoutFinalDot(TextView name);

// The text after the last "/" (the whole path when it has none; empty when it ends in "/").
Text lastComponent(TextView path);

// The folder the last component is in, ending in "/": the path up to and including its last
// "/"; empty when it has none.
Text parentFolder(TextView path);

// The folder the last component is in, as a path without a final "/": everything before the
// last "/", "/" itself for an entry of the root; empty when the path has no "/".
Text parentPath(TextView path);

// The path with "." and empty components gone and each ".." taking the component before it
// away ("/a/./b//../c/" -> "/a/c"), without a final "/" (the root stays "/"). Names only:
// links are not known here. A relative path stays relative ("./" -> ".").
Text lexicallyNormal(TextView path);

} // namespace vantor
