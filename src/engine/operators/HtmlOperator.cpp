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
    // A file that cannot be read (also one that is no regular file, which is never opened) is
    // left alone like a missing one.
    ByteSource* source = run.fileSource();
    if (source == nullptr) {
        return;
    }
    const auto bytes = source->read(0, static_cast<std::size_t>(source->size()));
    if (!bytes || bytes->size() != source->size()) {
        return;
    }
    run.namePart = fillPagePlaceholders(run.expand(run.param(1)), bytes->all(), book);
}

} // namespace vantor::operators
