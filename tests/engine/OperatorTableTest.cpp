// The operator table: one row per operator code, read by the compiler and the interpreter.

#include "engine/OperatorTable.h"
#include "ScriptFixture.h"
#include "engine/ScriptCompiler.h"

#include <gtest/gtest.h>

#include <set>

namespace vantor {
namespace {

using test::u8;

TEST(OperatorTable, RowNDescribesCodeNWithAFunctionOfItsOwn) {
    ASSERT_EQ(operatorTable().size(), kOperatorCount);
    std::set<OperatorFunction> functions;
    for (std::uint8_t code = 0; code < kOperatorCount; ++code) {
        const OperatorInfo& row = operatorTable()[code];
        EXPECT_EQ(static_cast<int>(row.kind), code);
        EXPECT_EQ(&operatorInfo(static_cast<OperatorKind>(code)), &row);
        ASSERT_NE(row.run, nullptr) << u8(row.keyword);
        // A row copied from its neighbour would run the neighbour's operator.
        EXPECT_TRUE(functions.insert(row.run).second) << u8(row.keyword);
    }
}

// The line a format gives with the target word and, for its fields, "f1", "f2"... for "%s" and
// "1", "2"... for "%d", numbered by position; `fields` receives the values in order.
Text fillLineFormat(TextView format, OperatorTarget target, std::vector<Text>& fields) {
    Text line;
    bool targetWord = true;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const bool conversion = format[i] == U'%' && i + 1 < format.size() &&
                                (format[i + 1] == U's' || format[i + 1] == U'd');
        if (!conversion) {
            line.push_back(format[i]);
            continue;
        }
        if (targetWord) {
            line += vantor::targetWord(target);
            targetWord = false;
        } else {
            const Text number = toText(static_cast<int>(fields.size()) + 1);
            fields.push_back(format[i + 1] == U'd' ? number : U"f" + number);
            line += fields.back();
        }
        ++i;
    }
    return line;
}

// Every row's line format, filled with a target word and distinct field values, compiles back to
// that row with the target and the fields in order.
TEST(OperatorTable, EveryLineFormatRoundTripsThroughTheCompiler) {
    for (const OperatorInfo& row : operatorTable()) {
        for (std::uint8_t target = 0; target < 4; ++target) {
            std::vector<Text> fields;
            const Text line =
                fillLineFormat(row.lineFormat, static_cast<OperatorTarget>(target), fields);
            ASSERT_LE(fields.size(), 4u) << u8(line);
            CompiledOperator record;
            ASSERT_TRUE(CompileLine(line, record)) << u8(line);
            EXPECT_EQ(record.kind(), row.kind) << u8(line);
            EXPECT_EQ(record.target, target) << u8(line);
            fields.resize(4);
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(u8(record.params[i]), u8(fields[i])) << u8(line) << " field " << i + 1;
            }
        }
    }
}

TEST(OperatorTable, LineFormatsMatchTheirKeywords) {
    for (std::uint8_t code = 0; code < kOperatorCount; ++code) {
        const auto& info = operatorInfo(static_cast<OperatorKind>(code));
        const Text format = info.lineFormat;
        // Column 12 holds "[" and the keyword fits in eleven columns with column 11 blank.
        ASSERT_GT(format.size(), 12u);
        EXPECT_EQ(format[11], U'[') << u8(format);
        EXPECT_EQ(format[10], U' ') << u8(format);
        EXPECT_EQ(asciiLower(trim(format.substr(0, 11))), Text(info.keyword)) << u8(format);
    }
    EXPECT_EQ(operatorTable().size(), kOperatorCount);
    EXPECT_EQ(targetWord(OperatorTarget::Ext), U"Ext ");
}

} // namespace
} // namespace vantor
