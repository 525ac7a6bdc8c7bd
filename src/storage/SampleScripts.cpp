#include "storage/SampleScripts.h"

namespace vantor {

bool InstallSampleScripts(const DataFolder& folders, FileSystem& fs) {
    const Text settings = folders.dataFile(U"Vantor.ini");
    if (fs.stat(settings)) {
        return false;
    }
    const auto sample = folders.shippedFile(kSampleScriptsFile, fs);
    if (!sample) {
        return false;
    }
    const auto bytes = fs.readFile(*sample);
    return bytes && fs.createFolders(folders.data()) && fs.writeFileAtomic(settings, *bytes);
}

} // namespace vantor
