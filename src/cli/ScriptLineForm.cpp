#include "cli/ScriptLineForm.h"

#include "engine/OperatorTable.h"

#include <algorithm>
#include <vector>

namespace vantor {

namespace {

constexpr std::size_t kKeywordColumns = 11;

bool isBlank(char32_t c) {
    return c <= U' ';
}

// "[" in column 12, "]" in column 17, then nothing, ":" alone, or ": " and the parameters.
bool inColumns(const Text& line) {
    if (line.size() < 17 || line[11] != U'[' || line[16] != U']') {
        return false;
    }
    return line.size() == 17 || (line[17] == U':' && (line.size() == 18 || line[18] == U' '));
}

std::optional<TextView> targetWordFor(TextView word) {
    for (const OperatorTarget target :
         {OperatorTarget::All, OperatorTarget::Name, OperatorTarget::Ext, OperatorTarget::Var}) {
        const TextView canonical = targetWord(target);
        if (equalsAsciiNoCase(word, trimRight(canonical))) {
            return canonical;
        }
    }
    return std::nullopt;
}

// Reads the loose form; false when the line is not in it.
struct LooseLine {
    Text keyword;
    Text target;
    bool colon = false;
    Text parameters;
};
bool readLoose(const Text& line, LooseLine& loose) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && isBlank(line[i])) {
            ++i;
        }
    };
    auto word = [&](char32_t end) {
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]) && line[i] != end) {
            ++i;
        }
        return line.substr(start, i - start);
    };
    skipBlanks();
    loose.keyword = word(U'[');
    skipBlanks();
    if (loose.keyword.empty() || i >= line.size() || line[i] != U'[') {
        return false;
    }
    ++i;
    skipBlanks();
    loose.target = word(U']');
    skipBlanks();
    if (i >= line.size() || line[i] != U']') {
        return false;
    }
    ++i;
    skipBlanks();
    if (i == line.size()) {
        return true;
    }
    if (line[i] != U':') {
        return false;
    }
    loose.colon = true;
    ++i;
    if (i < line.size() && line[i] == U' ') {
        ++i;
    }
    loose.parameters = line.substr(i);
    return true;
}

std::size_t editDistance(TextView a, TextView b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The keyword as the operator editor writes it: the line format up to its first blank or "[".
Text writtenKeyword(const OperatorInfo& info) {
    const TextView format = info.lineFormat;
    return Text(format.substr(0, format.find_first_of(U" [")));
}

} // namespace

std::optional<Text> LineInColumns(const Text& line, Text& error) {
    LooseLine loose;
    if (inColumns(line) || !readLoose(line, loose) || loose.keyword.size() > kKeywordColumns) {
        return line;
    }
    const auto target = targetWordFor(loose.target);
    if (!target) {
        error = U"the target of the line \"" + line + U"\" is \"" + loose.target +
                U"\"; it must be All, Name, Ext or Var";
        return std::nullopt;
    }
    Text columns = loose.keyword;
    columns.resize(kKeywordColumns, U' ');
    columns += U"[" + Text(*target) + U"]";
    if (loose.colon || !loose.parameters.empty()) {
        columns += U": " + loose.parameters;
    }
    return columns;
}

KeywordGuess NearestKeyword(const Text& line) {
    KeywordGuess guess;
    guess.read = trim(asciiLower(TextView(line).substr(0, kKeywordColumns)));
    std::size_t best = Text::npos;
    for (const OperatorInfo& info : operatorTable()) {
        const std::size_t distance = editDistance(guess.read, info.keyword);
        if (distance < best) {
            best = distance;
            guess.nearest = writtenKeyword(info);
        }
    }
    return guess;
}

} // namespace vantor
