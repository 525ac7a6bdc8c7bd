#include "models/HistoryView.h"

#include <cstring>

namespace vantor {

std::vector<HistoryRow> HistoryRows(const UndoHistory::Listing& listing,
                                    const MessageTable& messages) {
    const Text& words = messages.text(Message::HistoryStates);
    const std::size_t bar = words.find(U'|');
    const Text undoneWord = words.substr(0, bar);
    const Text stoppedWord = bar == Text::npos ? Text() : words.substr(bar + 1);
    std::vector<HistoryRow> rows;
    rows.reserve(listing.runs.size());
    for (const HistoryEntry& run : listing.runs) {
        HistoryRow row;
        row.number = run.header.number;
        row.started = run.header.started;
        if (!run.header.folders.empty()) {
            row.folder = run.header.folders.front();
            if (run.header.folders.size() > 1) {
                row.folder += U" (+" +
                              toText(static_cast<std::int64_t>(run.header.folders.size() - 1)) +
                              U")";
            }
        }
        row.files = run.items;
        row.undone = run.undone;
        if (run.undone) {
            row.state = undoneWord;
        }
        if (run.stopped) {
            row.state += (row.state.empty() ? U"" : U", ") + stoppedWord;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool NewestRunUndoable(const UndoHistory::Listing& listing) {
    return !listing.runs.empty() && !listing.runs.front().undone;
}

Text UndoReportText(const UndoOutcome& outcome, const MessageTable& messages) {
    Text text;
    const auto add = [&text](const Text& part) {
        if (!part.empty()) {
            text += (text.empty() ? U"" : U"\n\n") + part;
        }
    };
    for (const auto& [path, defect] : outcome.skipped) {
        add(HistoryDefectMessage(messages, path, defect));
    }
    switch (outcome.status) {
    case UndoOutcome::Status::NothingToUndo:
        add(messages.text(Message::NothingToUndo));
        return text;
    case UndoOutcome::Status::NoSuchRun:
        add(messages.format(Message::NoSuchRun,
                            {toText(static_cast<std::int64_t>(outcome.number))}));
        return text;
    case UndoOutcome::Status::AlreadyUndone:
        add(messages.format(Message::RunAlreadyUndone, {outcome.number}));
        return text;
    case UndoOutcome::Status::Unreadable:
        return text;
    case UndoOutcome::Status::Refused:
        add(outcome.error);
        return text;
    case UndoOutcome::Status::DryRun:
    case UndoOutcome::Status::Undone:
        break;
    }
    add(messages.format(Message::RunUndone, {outcome.number, outcome.restored}));
    if (!outcome.left.empty()) {
        Text list;
        std::size_t shown = 0;
        for (const UndoLeft& left : outcome.left) {
            if (++shown > 20) {
                list += U"…\n";
                break;
            }
            list += left.path + U": " + UndoObstacleText(messages, left.why) + U"\n";
        }
        add(messages.format(Message::UndoLeftList,
                            {static_cast<long long>(outcome.left.size()), trimRight(list)}));
    }
    for (const RunFailure& failure : outcome.failures) {
        add(failure.path + U" → " + failure.wanted + U": " +
            fromUtf8Lossless(std::strerror(failure.error)));
    }
    add(outcome.error);
    return text;
}

} // namespace vantor
