#include "engine/operators/ReplaceAll.h"

#include "platform/CaseMapping.h"
#include "templates/TextLimit.h"

namespace vantor {

Text ReplacePlaceholder(TextView text, TextView find, TextView replacement) {
    if (find.empty()) {
        return Text(text);
    }
    const Text upper = toUpper(find);
    auto matchesAt = [&](std::size_t at) {
        for (std::size_t k = 0; k < find.size(); ++k) {
            const char32_t c = text[at + k];
            if (c != find[k] && c != upper[k]) {
                return false;
            }
        }
        return true;
    };
    Text out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.size() - i >= find.size() && matchesAt(i)) {
            out.append(replacement);
            if (replacement.size() > find.size()) {
                CheckScriptTextSize(out.size());
            }
            i += find.size();
        } else {
            out.push_back(text[i]);
            ++i;
        }
    }
    return out;
}

} // namespace vantor
