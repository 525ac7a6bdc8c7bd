#pragma once
// The scripts a fresh install starts with: a settings file shipped as samples/Vantor.ini (in the
// current script format, so no conversion is needed) that becomes the user's Vantor.ini when the
// data folder has none.

#include "platform/DataFolder.h"
#include "platform/FileSystem.h"

namespace vantor {

// The shipped sample, relative to the folders DataFolder::shippedFile looks in.
inline constexpr char32_t kSampleScriptsFile[] = U"samples/Vantor.ini";

// When the data folder holds no Vantor.ini, writes the shipped sample there (creating the data
// folder when it is missing, in one atomic write) and returns true. Does nothing and returns
// false when there is a Vantor.ini already, when no sample is shipped, or when it cannot be read
// or written: the program then starts without scripts, as it would without the sample.
bool InstallSampleScripts(const DataFolder& folders, FileSystem& fs);

} // namespace vantor
