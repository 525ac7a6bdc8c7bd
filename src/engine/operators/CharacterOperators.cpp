// Character operators: escape decoding, Cyrillic to Latin and back, and UTF-8 repair.

#include "engine/Operators.h"
#include "engine/operators/ByteUnits.h"
#include "engine/operators/Utf8Repair.h"
#include "platform/CaseMapping.h"

#include <array>
#include <optional>
#include <utility>

namespace vantor::operators {

namespace {

// ---- escape decoding -------------------------------------------------------------------------

std::optional<std::uint32_t> hexValue(std::uint32_t unit) {
    if (unit >= '0' && unit <= '9') {
        return unit - '0';
    }
    if (unit >= 'a' && unit <= 'f') {
        return unit - 'a' + 10;
    }
    if (unit >= 'A' && unit <= 'F') {
        return unit - 'A' + 10;
    }
    return std::nullopt;
}

Text decodeEscapes(const Text& text) {
    const std::vector<std::uint32_t> in = ByteUnits::fromText(text);
    std::vector<std::uint32_t> out;
    out.reserve(in.size());
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint32_t c = in[i];
        const bool escapeStart = c == '=' || c == '%' || (c == '\'' && i > 0 && in[i - 1] == '\\');
        if (escapeStart && i + 2 < n) {
            const auto hi = hexValue(in[i + 1]);
            const auto lo = hexValue(in[i + 2]);
            if (hi && lo) {
                out.push_back(*hi * 16 + *lo);
                i += 3;
                continue;
            }
        }
        if (c == '=' && i + 1 < n && (in[i + 1] == '\n' || in[i + 1] == '\r')) {
            i += 3; // a soft line break: "=" and the next two characters
            continue;
        }
        if ((c == '\\' && i + 1 < n && in[i + 1] == '\'') || c == 0) {
            ++i;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return ByteUnits::toText(out);
}

// ---- UTF-8 repair ----------------------------------------------------------------------------

Text repairUtf8Name(const Text& text) {
    return ByteUnits::toText(repairUtf8(ByteUnits::fromText(text)));
}

// ---- Cyrillic to Latin -----------------------------------------------------------------------

constexpr char32_t kTransliteSource[] =
    U"й цукенгш щ зхъ фывапролдж эя ч смитбю ё ьЙ ЦУКЕНГШ Щ ЗХЪ ФЫВАПРОЛДЖ ЭЯ Ч СМИТБЮ Ё Ь.";
constexpr char32_t kTransliteTarget[] =
    U"iycukengshshzh''fyvaproldzheiachsmitbiuie'IyCUKENGShShZh''FYVAPROLDZHEIaChSMITBIuIe'.";

// The table from translite.txt when it has two lines, else the built-in one.
std::pair<Text, Text> transliteTable(OperatorRun& run) {
    if (auto bytes = run.env.fs.readFile(run.env.dataFolder + U"translite.txt")) {
        const Text content = decodeTextFile(*bytes);
        std::vector<Text> lines;
        std::size_t start = 0;
        while (start <= content.size() && lines.size() < 2) {
            std::size_t end = content.find(U'\n', start);
            if (end == Text::npos) {
                end = content.size();
            }
            Text line = content.substr(start, end - start);
            if (!line.empty() && line.back() == U'\r') {
                line.pop_back();
            }
            lines.push_back(std::move(line));
            if (end == content.size()) {
                break;
            }
            start = end + 1;
        }
        if (lines.size() >= 2) {
            return {trim(lines[0]) + U".", trim(lines[1]) + U"."};
        }
    }
    return {kTransliteSource, kTransliteTarget};
}

Text transliterate(const Text& text, const Text& source, const Text& target) {
    Text out;
    out.reserve(text.size() * 2);
    for (char32_t c : text) {
        if (c < 128) {
            out.push_back(c);
            continue;
        }
        const std::size_t k = source.find(c);
        if (k == Text::npos) {
            out.push_back(c);
            continue;
        }
        out.push_back(target[k]);
        if (k + 1 < source.size() && source[k + 1] == U' ') {
            out.push_back(target[k + 1]);
        }
    }
    return out;
}

// ---- Latin to Cyrillic -----------------------------------------------------------------------

constexpr char32_t kPairKeys[] =
    U"_jo_y`_zh_jj_ji_i`_iy_kh_tz_ch_c`_sh_s`_hh_``_x`_''_eh_e`_ju_yu_u`_iu_ja_ya_a`_ia_j`"
    U"_JO_Y`_ZH_JJ_JI_I`_IY_KH_TZ_CH_C`_SH_S`_HH_``_X`_''_EH_E`_JU_YU_U`_IU_JA_YA_A`_IA_J`";
constexpr char32_t kPairLetters[] = U"ёёжййййхцччшшщъъъээююююяяяяжЁЁЖЙЙЙЙХЦЧЧШШЩЪЪЪЭЭЮЮЮЮЯЯЯЯЖ";
constexpr char32_t kSingleKeys[] = U"abvgdezijklmnoprstufhc`y'’qxwABVGDEZIJKLMNOPRSTUFHC`Y'’QXW";
constexpr char32_t kSingleLetters[] = U"абвгдезийклмнопрстуфхцъыьььхщАБВГДЕЗИЙКЛМНОПРСТУФХЦЪЫЬЬЬХЩ";

struct WordRule {
    const char32_t* from;
    const char32_t* to;
};
constexpr std::array<WordRule, 7> kBeginnings = {{{U"ет", U"эт"},
                                                  {U"поет", U"поэт"},
                                                  {U"дуел", U"дуэл"},
                                                  {U"екс", U"экс"},
                                                  {U"ео", U"эо"},
                                                  {U"електр", U"электр"},
                                                  {U"щаст", U"счаст"}}};
constexpr std::array<WordRule, 3> kEndings = {{{U"ыи", U"ый"}, {U"йу", U"ию"}, {U"йа", U"ия"}}};

// Corrects a lower-cased word by the first matching beginning and ending rules; false when none
// applied.
bool correctWord(Text& word) {
    bool applied = false;
    for (const auto& rule : kBeginnings) {
        const TextView from(rule.from);
        if (word.size() >= from.size() && TextView(word).substr(0, from.size()) == from) {
            word = Text(rule.to) + word.substr(from.size());
            applied = true;
            break;
        }
    }
    for (const auto& rule : kEndings) {
        const TextView from(rule.from);
        if (word.size() >= from.size() &&
            TextView(word).substr(word.size() - from.size()) == from) {
            word = word.substr(0, word.size() - from.size()) + Text(rule.to);
            applied = true;
            break;
        }
    }
    return applied;
}

Text latinToCyrillic(const Text& text) {
    const TextView pairKeys(kPairKeys);
    const TextView singleKeys(kSingleKeys);
    Text out;
    out.reserve(text.size());
    std::size_t wordStart = 0;

    auto append = [&](char32_t letter) {
        out.push_back(letter);
        if (letter >= 65) {
            return;
        }
        const std::size_t end = out.size() - 1; // the ending character
        if (end - wordStart >= 2) {
            Text word = toLower(TextView(out).substr(wordStart, end - wordStart));
            if (correctWord(word)) {
                if (wordStart == 0 && !word.empty() && out[0] != word[0]) {
                    word[0] = toUpper(word[0]);
                }
                out.replace(wordStart, end - wordStart, word);
            }
        }
        wordStart = out.size();
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\'' || (c >= 65 && c <= 122)) {
            if (i + 1 < text.size()) {
                const Text key = Text(U"_") + c + text[i + 1];
                bool paired = false;
                for (std::size_t k = 0; k + 3 <= pairKeys.size(); k += 3) {
                    if (pairKeys.substr(k, 3) == key) {
                        append(kPairLetters[k / 3]);
                        ++i;
                        paired = true;
                        break;
                    }
                }
                if (paired) {
                    continue;
                }
            }
            const std::size_t single = singleKeys.find(c);
            append(single != TextView::npos ? kSingleLetters[single] : c);
            continue;
        }
        append(c);
    }
    return out;
}

} // namespace

void PrintQuote(OperatorRun& run) {
    run.applyByTarget(decodeEscapes);
}

void Utf8(OperatorRun& run) {
    run.applyByTarget(repairUtf8Name);
}

void Translite(OperatorRun& run) {
    run.applyByTarget([&run](const Text& text) {
        const auto [source, target] = transliteTable(run);
        if (source.size() != target.size()) {
            run.showMessage(MessageKind::Error, Message::TranslitTableError);
            return text;
        }
        return transliterate(text, source, target);
    });
}

void Russian(OperatorRun& run) {
    run.applyByTarget(latinToCyrillic);
}

} // namespace vantor::operators
