#include "platform/Format.h"

namespace vantor {

Text FormatArg::toText() const {
    if (const auto* text = std::get_if<Text>(&m_value)) {
        return *text;
    }
    return vantor::toText(std::get<std::int64_t>(m_value));
}

Text formatMessage(TextView format, std::initializer_list<FormatArg> args) {
    Text out;
    out.reserve(format.size());
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char32_t c = format[i];
        if (c == U'%' && i + 1 < format.size() &&
            (format[i + 1] == U's' || format[i + 1] == U'd') && next != args.end()) {
            out += next->toText();
            ++next;
            ++i;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

} // namespace vantor
