#include "engine/OperatorTable.h"

#include "engine/Operators.h"

#include <array>

namespace vantor {

namespace {

using R = AllTargetRule;
using K = OperatorKind;
using M = Message;
using T = OperatorTarget;
namespace op = operators;

constexpr TargetSet kNameExt = targetBit(T::Name) | targetBit(T::Ext);
constexpr TargetSet kNameExtVar = kNameExt | targetBit(T::Var);

// The case and character operators work on every target; their one field names the variable and
// is shown only with "Var ".
constexpr EditorLayout caseLayout(Message flag = M::None) {
    return {.enabledTargets = kAllTargets,
            .defaultTarget = T::All,
            .firstLabel = M::VariableLabel,
            .flagLabel = flag,
            .firstOnlyWithVar = true};
}

// The operators that build the name part from a template.
constexpr EditorLayout templateLayout(const char32_t* firstDefault, Message flag = M::None) {
    return {.enabledTargets = kNameExtVar,
            .defaultTarget = T::Name,
            .firstLabel = M::TemplateLabel,
            .flagLabel = flag,
            .firstDefault = firstDefault};
}

// The tag operators: a template of artist and title, and for some the version flag.
constexpr const char32_t* kTagTemplate = U"%artist% - %title%";
constexpr EditorLayout tagLayout(Message flag = M::None) {
    return templateLayout(kTagTemplate, flag);
}

// The edit operators with two fields on every target.
constexpr EditorLayout twoFieldLayout(OperatorTarget target, Message first, Message second,
                                      const char32_t* firstDefault = U"",
                                      const char32_t* secondDefault = U"") {
    return {.enabledTargets = kAllTargets,
            .defaultTarget = target,
            .firstLabel = first,
            .secondLabel = second,
            .firstDefault = firstDefault,
            .secondDefault = secondDefault};
}

constexpr EditorLayout counterLayout(const char32_t* start, const char32_t* end) {
    return {.enabledTargets = kNameExt,
            .defaultTarget = T::Name,
            .firstLabel = M::StartLabel,
            .secondLabel = M::EndLabel,
            .thirdLabel = M::CounterTemplateLabel,
            .widthField = true,
            .firstDefault = start,
            .secondDefault = end,
            .thirdDefault = U"%name%_%count%",
            .widthDefault = 3};
}

// The pattern keeps the target the user had chosen.
constexpr EditorLayout kRegShablonLayout{.enabledTargets = kAllTargets,
                                         .firstLabel = M::TemplateLabel};

constexpr EditorLayout kNameExistsLayout{.enabledTargets = kNameExt,
                                         .defaultTarget = T::Name,
                                         .firstLabel = M::TemplateLabel,
                                         .firstDefault = U"%name%[%cnt%]"};

// The tag writer works on the variable that holds the thirteen lines, and on nothing else.
constexpr EditorLayout kChangeMp3Layout{.enabledTargets = 0,
                                        .defaultTarget = T::Var,
                                        .targetFrameEnabled = false,
                                        .firstLabel = M::VariableLabel};

constexpr EditorLayout kDelMp3TagLayout{.defaultTarget = T::All};

constexpr EditorLayout kInputLayout{.enabledTargets = targetBit(T::Var),
                                    .defaultTarget = T::Var,
                                    .firstLabel = M::PromptLabel,
                                    .secondLabel = M::VariableNameLabel,
                                    .flagLabel = M::OnceLabel,
                                    .firstDefaultMessage = M::InputDefaultLabel};

constexpr std::array<OperatorInfo, kOperatorCount> kOperators = {{
    {K::RegDown, U"regdown", U"RegDown    [%s]: %s", R::WholeName, op::RegDown, caseLayout()},
    {K::RegUp, U"regup", U"RegUp      [%s]: %s", R::WholeName, op::RegUp, caseLayout()},
    {K::Capitalize, U"capitalize", U"Capitalize [%s]: %s|%d", R::Separately, op::Capitalize,
     caseLayout(M::EveryWordLabel)},
    {K::RegShablon, U"regshablon", U"RegShablon [%s]: %s", R::WholeName, op::RegShablon,
     kRegShablonLayout},
    {K::PrintQuote, U"printquote", U"PrintQuote [%s]: %s", R::Separately, op::PrintQuote,
     caseLayout()},
    {K::Translite, U"translite", U"Translite  [%s]: %s", R::Separately, op::Translite,
     caseLayout()},
    {K::Russian, U"russian", U"Russian    [%s]: %s", R::Separately, op::Russian, caseLayout()},
    {K::Add, U"add", U"Add        [%s]: %s", R::NoEffect, op::Add, templateLayout(U"%name%")},
    {K::Delete, U"delete", U"Delete     [%s]: %s|%s", R::WholeName, op::Delete,
     twoFieldLayout(T::Name, M::DeleteFromLabel, M::CountLabel, U"0", U"0")},
    {K::Insert, U"insert", U"Insert     [%s]: %s|%s", R::WholeName, op::Insert,
     twoFieldLayout(T::Name, M::InsertTextLabel, M::InsertAtLabel, U"", U"0")},
    {K::Replace, U"replace", U"Replace    [%s]: %s|%s", R::WholeName, op::Replace,
     twoFieldLayout(T::All, M::FindLabel, M::ReplaceByLabel)},
    {K::Counter123, U"counter123", U"Counter123 [%s]: %s|%s|%d|%s", R::NoEffect, op::Counter123,
     counterLayout(U"0", U"9999")},
    {K::CounterAbc, U"counterabc", U"CounterABC [%s]: %s|%s|%d|%s", R::NoEffect, op::CounterAbc,
     counterLayout(U"A", U"ZZZZ")},
    {K::OnNameExis, U"onnameexis", U"OnNameExis [%s]: %s", R::NamePart, op::OnNameExis,
     kNameExistsLayout},
    {K::PictSize, U"pictsize", U"PictSize   [%s]: %s", R::NamePart, op::PictSize,
     templateLayout(U"%name%_%width%x%height%")},
    {K::Mp3Tag, U"mp3tag", U"MP3tag     [%s]: %s|%d", R::NamePart, op::Mp3Tag,
     tagLayout(M::OnlyV2Label)},
    {K::Input, U"input", U"Input      [%s]: %s|%s|%d", R::NoName, op::Input, kInputLayout,
     VarTargetRule::OwnField},
    {K::MpegAudio, U"mpegaudio", U"MpegAudio  [%s]: %s", R::NamePart, op::MpegAudio, tagLayout()},
    {K::MpegPlus, U"mpegplus", U"MpegPlus   [%s]: %s|%d", R::NamePart, op::MpegPlus,
     tagLayout(M::OnlyV2Label)},
    {K::Monkey, U"monkey", U"Monkey     [%s]: %s|%d", R::NamePart, op::Monkey,
     tagLayout(M::OnlyV2Label)},
    {K::OggTag, U"oggtag", U"OGGtag     [%s]: %s", R::NamePart, op::OggTag, tagLayout()},
    {K::TwinVqTag, U"twinvqtag", U"TwinVQtag  [%s]: %s", R::NamePart, op::TwinVqTag,
     templateLayout(U"%author% - %title%")},
    {K::Wav, U"wav", U"WAV        [%s]: %s", R::NamePart, op::Wav,
     templateLayout(U"%name%_(%bitrate%Hz_%bps%Bps)")},
    {K::Html, U"html", U"HTML       [%s]: %s", R::NamePart, op::Html,
     templateLayout(U"%name%_(%title%)")},
    {K::JpegExif, U"jpegexif", U"JpegExif   [%s]: %s", R::NamePart, op::JpegExif,
     templateLayout(U"%name%_%datetime%")},
    {K::ChangeMp3, U"changemp3", U"ChangeMP3  [%s]: %s", R::NoName, op::ChangeMp3,
     kChangeMp3Layout},
    {K::DelMp3Tag, U"delmp3tag", U"DelMP3tag  [%s]", R::NoName, op::DelMp3Tag, kDelMp3TagLayout},
    {K::AacTag, U"aactag", U"AACtag     [%s]: %s|%d", R::NamePart, op::AacTag,
     tagLayout(M::OnlyV2Label)},
    {K::WmaTag, U"wmatag", U"WMAtag     [%s]: %s", R::NamePart, op::WmaTag, tagLayout()},
    {K::ApeTag, U"apetag", U"APEtag     [%s]: %s", R::NamePart, op::ApeTag, tagLayout()},
    {K::RegExp, U"regexp", U"RegExp     [%s]: %s|%s", R::WholeName, op::RegExp,
     twoFieldLayout(T::All, M::RegExpLabel, M::RegExpByLabel)},
    {K::Utf8, U"utf8", U"UTF8       [%s]: %s", R::Separately, op::Utf8, caseLayout()},
    {K::MusicTag, U"musictag", U"MusicTag   [%s]: %s", R::NamePart, op::MusicTag, tagLayout()},
    {K::PhotoMeta, U"photometa", U"PhotoMeta  [%s]: %s", R::NamePart, op::PhotoMeta,
     templateLayout(U"%datetimeorig% %model%")},
    {K::VideoMeta, U"videometa", U"VideoMeta  [%s]: %s", R::NamePart, op::VideoMeta,
     templateLayout(U"%recorded%")},
}};

constexpr bool eachRowHoldsItsCode() {
    for (std::size_t i = 0; i < kOperators.size(); ++i) {
        if (static_cast<std::size_t>(kOperators[i].kind) != i) {
            return false;
        }
    }
    return true;
}
static_assert(eachRowHoldsItsCode(), "row N of the operator table describes operator code N");

constexpr std::array<const char32_t*, 4> kTargetWords = {U"All ", U"Name", U"Ext ", U"Var "};

} // namespace

const OperatorInfo& operatorInfo(OperatorKind kind) {
    return kOperators[static_cast<std::size_t>(kind) % kOperatorCount];
}

std::span<const OperatorInfo> operatorTable() {
    return kOperators;
}

TextView targetWord(OperatorTarget target) {
    return kTargetWords[static_cast<std::size_t>(target) % kTargetWords.size()];
}

} // namespace vantor
