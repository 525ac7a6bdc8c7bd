#include "models/RunTally.h"

#include <algorithm>

namespace vantor {

void RunTally::add(const RunEvent& event) {
    m_last[event.oldPath] = event.kind;
}

int RunTally::count(RunEvent::Kind kind) const {
    return static_cast<int>(std::count_if(
        m_last.begin(), m_last.end(), [kind](const auto& entry) { return entry.second == kind; }));
}

int RunTally::renamed() const {
    return count(RunEvent::Kind::Renamed) + count(RunEvent::Kind::Copied);
}

Text RunSummaryText(const RunTally& tally, const MessageTable& messages) {
    return messages.format(Message::RunSummary, {tally.renamed(), tally.kept(), tally.failed()});
}

} // namespace vantor
