#include "engine/OperatorTable.h"

#include <array>

namespace vantor {

namespace {

using R = AllTargetRule;
using K = OperatorKind;

constexpr std::array<OperatorInfo, kOperatorCount> kOperators = {{
    {K::RegDown, U"regdown", U"RegDown    [%s]: %s", R::WholeName},
    {K::RegUp, U"regup", U"RegUp      [%s]: %s", R::WholeName},
    {K::Capitalize, U"capitalize", U"Capitalize [%s]: %s|%d", R::Separately},
    {K::RegShablon, U"regshablon", U"RegShablon [%s]: %s", R::WholeName},
    {K::PrintQuote, U"printquote", U"PrintQuote [%s]: %s", R::Separately},
    {K::Translite, U"translite", U"Translite  [%s]: %s", R::Separately},
    {K::Russian, U"russian", U"Russian    [%s]: %s", R::Separately},
    {K::Add, U"add", U"Add        [%s]: %s", R::NoEffect},
    {K::Delete, U"delete", U"Delete     [%s]: %s|%s", R::WholeName},
    {K::Insert, U"insert", U"Insert     [%s]: %s|%s", R::WholeName},
    {K::Replace, U"replace", U"Replace    [%s]: %s|%s", R::WholeName},
    {K::Counter123, U"counter123", U"Counter123 [%s]: %s|%s|%d|%s", R::NoEffect},
    {K::CounterAbc, U"counterabc", U"CounterABC [%s]: %s|%s|%d|%s", R::NoEffect},
    {K::OnNameExis, U"onnameexis", U"OnNameExis [%s]: %s", R::NamePart},
    {K::PictSize, U"pictsize", U"PictSize   [%s]: %s", R::NamePart},
    {K::Mp3Tag, U"mp3tag", U"MP3tag     [%s]: %s|%d", R::NamePart},
    {K::Input, U"input", U"Input      [%s]: %s|%s|%d", R::NoName},
    {K::MpegAudio, U"mpegaudio", U"MpegAudio  [%s]: %s", R::NamePart},
    {K::MpegPlus, U"mpegplus", U"MpegPlus   [%s]: %s|%d", R::NamePart},
    {K::Monkey, U"monkey", U"Monkey     [%s]: %s|%d", R::NamePart},
    {K::OggTag, U"oggtag", U"OGGtag     [%s]: %s", R::NamePart},
    {K::TwinVqTag, U"twinvqtag", U"TwinVQtag  [%s]: %s", R::NamePart},
    {K::Wav, U"wav", U"WAV        [%s]: %s", R::NamePart},
    {K::Html, U"html", U"HTML       [%s]: %s", R::NamePart},
    {K::JpegExif, U"jpegexif", U"JpegExif   [%s]: %s", R::NamePart},
    {K::ChangeMp3, U"changemp3", U"ChangeMP3  [%s]: %s", R::NoName},
    {K::DelMp3Tag, U"delmp3tag", U"DelMP3tag  [%s]", R::NoName},
    {K::AacTag, U"aactag", U"AACtag     [%s]: %s|%d", R::NamePart},
    {K::WmaTag, U"wmatag", U"WMAtag     [%s]: %s", R::NamePart},
    {K::ApeTag, U"apetag", U"APEtag     [%s]: %s", R::NamePart},
    {K::RegExp, U"regexp", U"RegExp     [%s]: %s|%s", R::WholeName},
    {K::Utf8, U"utf8", U"UTF8       [%s]: %s", R::Separately},
}};

constexpr const OperatorInfo* at(K kind) {
    return &kOperators[static_cast<std::size_t>(kind)];
}

// The numbering is not the order of the keyword tests.
constexpr std::array<const OperatorInfo*, kOperatorCount> kTestOrder = {
    at(K::RegDown),    at(K::RegUp),    at(K::Capitalize), at(K::RegShablon), at(K::PrintQuote),
    at(K::Translite),  at(K::Russian),  at(K::Utf8),       at(K::Add),        at(K::Delete),
    at(K::Insert),     at(K::Replace),  at(K::RegExp),     at(K::Counter123), at(K::CounterAbc),
    at(K::OnNameExis), at(K::PictSize), at(K::Mp3Tag),     at(K::ChangeMp3),  at(K::DelMp3Tag),
    at(K::MpegAudio),  at(K::MpegPlus), at(K::Monkey),     at(K::OggTag),     at(K::AacTag),
    at(K::WmaTag),     at(K::ApeTag),   at(K::TwinVqTag),  at(K::Wav),        at(K::Html),
    at(K::JpegExif),   at(K::Input),
};

constexpr std::array<const char32_t*, 4> kTargetWords = {U"All ", U"Name", U"Ext ", U"Var "};

} // namespace

const OperatorInfo& operatorInfo(OperatorKind kind) {
    return kOperators[static_cast<std::size_t>(kind) % kOperatorCount];
}

std::span<const OperatorInfo* const> keywordTestOrder() {
    return kTestOrder;
}

TextView targetWord(OperatorTarget target) {
    return kTargetWords[static_cast<std::size_t>(target) % kTargetWords.size()];
}

} // namespace vantor
