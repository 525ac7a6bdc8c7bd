// The picture operators: pictsize names a picture after its size in pixels, jpegexif a
// photograph after its Exif entries.

#include "engine/Operators.h"
#include "engine/operators/Placeholders.h"
#include "metadata/PictureSize.h"
#include "metadata/TExif.h"

namespace vantor::operators {

void PictSize(OperatorRun& run) {
    // No extension test of its own: the picture reader picks its format by the file's extension
    // and gives nothing for any other, so the operator then has no effect at all.
    if (!run.fileExists()) {
        return;
    }
    const auto size = readPictureSize(run.diskPath(), run.env.fs);
    if (!size) {
        return;
    }
    run.namePart = run.expand(run.param(1));
    fillPlaceholders(run.namePart,
                     {{U"%width%", toText(size->width)}, {U"%height%", toText(size->height)}});
}

void JpegExif(OperatorRun& run) {
    // An ExifError (a truncated file, an offset outside it) leaves every placeholder empty and
    // warns about the file (nameAfterReader).
    nameAfterReader<TExif>(run, {U"jpg", U"jpeg"}, [](Text& name, const TExif& exif) {
        fillPlaceholders(name, {{U"%imagedesk%", exif.ImageDescription()},
                                {U"%make%", exif.Make()},
                                {U"%model%", exif.Model()},
                                {U"%orient%", exif.OrientationText()},
                                {U"%copyright%", exif.Copyright()},
                                {U"%datetime%", exif.DateTime()},
                                {U"%datetimeorig%", exif.DateTimeOriginal()},
                                {U"%datetimedig%", exif.DateTimeDigitized()},
                                {U"%usercomment%", exif.UserComment()}});
    });
}

} // namespace vantor::operators
