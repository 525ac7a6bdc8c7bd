#include "engine/operators/Placeholders.h"

#include "engine/operators/ReplaceAll.h"
#include "platform/CaseMapping.h"

#include <array>
#include <charconv>
#include <clocale>

namespace vantor::operators {

bool extensionIs(const OperatorRun& run, TextView extension) {
    return toLower(run.extension) == extension;
}

Text formatReal(double value) {
    const std::lconv* conventions = std::localeconv();
    const char* point = conventions != nullptr ? conventions->decimal_point : nullptr;
    return formatReal(value, point != nullptr ? std::string_view(point) : std::string_view());
}

Text formatReal(double value, std::string_view decimalPoint) {
    // 15 significant digits, a sign, a point and an exponent of three digits fit easily.
    std::array<char, 64> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::general, 15);
    if (error != std::errc()) {
        return Text();
    }
    const Text point = decimalPoint.empty() ? Text(U".") : fromUtf8Lossless(decimalPoint);
    Text out;
    for (const char* c = digits.data(); c != end; ++c) {
        if (*c == '.') {
            out += point;
        } else {
            out.push_back(static_cast<char32_t>(static_cast<unsigned char>(*c)));
        }
    }
    return out;
}

namespace {

thread_local bool t_emptyValues = false;

} // namespace

void fillPlaceholders(Text& text, std::initializer_list<Placeholder> placeholders) {
    for (const Placeholder& p : placeholders) {
        text = ReplacePlaceholder(text, p.name, t_emptyValues ? Text() : p.value);
    }
}

EmptyPlaceholderValues::EmptyPlaceholderValues() : m_before(t_emptyValues) {
    t_emptyValues = true;
}

EmptyPlaceholderValues::~EmptyPlaceholderValues() {
    t_emptyValues = m_before;
}

void warnReaderFailed(OperatorRun& run, const Text& reason) {
    const TextView format = operatorInfo(run.op->kind()).lineFormat;
    run.warn(run.env.messages.format(Message::ReaderFailed,
                                     {Text(format.substr(0, format.find(U' '))), reason}));
}

Id3Values::Id3Values(const TID3v1& v1, const TID3v2& v2, bool v1Wanted)
    : m_v1(v1), m_v2(v2), m_v1Allowed(v1.Exists() && v1Wanted) {}

Text Id3Values::pick(const Text& v2Value, const Text& v1Value) const {
    if (m_v2.Exists() && !trim(v2Value).empty()) {
        return v2Value;
    }
    return m_v1Allowed ? v1Value : Text();
}

Text Id3Values::track() const {
    return pick(toText(m_v2.Track()), toText(m_v1.Track()));
}

void fillId3Placeholders(Text& text, const TID3v1& v1, const TID3v2& v2, bool v1Wanted,
                         GenreIdPlaceholder genreId) {
    const Id3Values values(v1, v2, v1Wanted);
    fillPlaceholders(text, {{U"%title%", values.title()},
                            {U"%artist%", values.artist()},
                            {U"%album%", values.album()},
                            {U"%year%", values.year()},
                            {U"%comment%", values.comment()},
                            {U"%track%", values.track()},
                            {U"%genre%", values.genre()}});
    if (genreId == GenreIdPlaceholder::Fill) {
        fillPlaceholders(text, {{U"%genreid%", toText(v1.GenreID())}});
    }
    fillPlaceholders(text, {{U"%composer%", v2.Composer()},
                            {U"%encoder%", v2.Encoder()},
                            {U"%copyright%", v2.Copyright()},
                            {U"%language%", v2.Language()},
                            {U"%link%", v2.Link()}});
}

Text id3Lines(const TID3v1& v1, const TID3v2& v2) {
    const Id3Values values(v1, v2, true);
    Text out;
    for (const Text& line :
         {values.title(), values.artist(), values.album(), values.year(), values.comment(),
          values.track(), toText(v1.GenreID()), v2.Genre(), v2.Composer(), v2.Encoder(),
          v2.Copyright(), v2.Language(), v2.Link()}) {
        out += line;
        out += U"\r\n";
    }
    return out;
}

} // namespace vantor::operators
