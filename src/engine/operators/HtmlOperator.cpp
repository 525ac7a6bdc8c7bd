// The html operator: names a web page after its title and an FB2 book after the values of its
// description.

#include "engine/Operators.h"
#include "engine/operators/HtmlPage.h"
#include "platform/CaseMapping.h"

namespace vantor::operators {

void Html(OperatorRun& run) {
    const Text extension = toLower(run.extension);
    const bool book = extension.find(U"fb2") != Text::npos;
    if (!(book || extension.find(U"htm") != Text::npos) || !run.fileExists()) {
        return;
    }
    // A file that cannot be read is left alone like a missing one.
    const auto bytes = run.env.fs.readFile(run.diskPath());
    if (!bytes) {
        return;
    }
    run.namePart = fillPagePlaceholders(run.expand(run.param(1)), *bytes, book);
}

} // namespace vantor::operators
