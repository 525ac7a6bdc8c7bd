#include "models/RunTally.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using Kind = RunEvent::Kind;

// A rename undone later in the run (its old name was needed back) is told again as failed: the
// file counts once, as failed.
TEST(RunTally, EachFileCountsOnceAsWhatItWasToldLast) {
    RunTally tally;
    const RunEvent events[] = {
        {Kind::Renamed, U"/f/a.txt", U"/f/A.txt"},    {Kind::Kept, U"/f/b.txt", U"/f/x.txt"},
        {Kind::Copied, U"/f/c.txt", U"/t/c.txt"},     {Kind::Renamed, U"/f/d.txt", U"/f/e.txt"},
        {Kind::Unchanged, U"/f/e.txt", U"/f/e.txt"},  {Kind::Failed, U"/f/d.txt", U"/f/e.txt", 17},
        {Kind::Failed, U"/f/g.txt", U"/f/h.txt", 13},
    };
    for (const RunEvent& event : events) {
        tally.add(event);
    }
    EXPECT_EQ(tally.renamed(), 2);
    EXPECT_EQ(tally.unchanged(), 1);
    EXPECT_EQ(tally.kept(), 1);
    EXPECT_EQ(tally.failed(), 2);
    const MessageTable messages;
    EXPECT_EQ(RunSummaryText(tally, messages),
              U"Переименовано файлов: 2, оставлено: 1, не удалось: 2");

    tally.clear();
    EXPECT_EQ(RunSummaryText(tally, messages),
              U"Переименовано файлов: 0, оставлено: 0, не удалось: 0");
}

} // namespace
} // namespace vantor
