#pragma once
// Script lines and compiled operator records.

#include "platform/Text.h"

#include <array>
#include <cstdint>

namespace vantor {

// One operator line, in fixed columns: keyword in 1-11, target word in 13-16, parameters from 20.
using ScriptLine = Text;

enum class OperatorKind : std::uint8_t {
    RegDown = 0,
    RegUp = 1,
    Capitalize = 2,
    RegShablon = 3,
    PrintQuote = 4,
    Translite = 5,
    Russian = 6,
    Add = 7,
    Delete = 8,
    Insert = 9,
    Replace = 10,
    Counter123 = 11,
    CounterAbc = 12,
    OnNameExis = 13,
    PictSize = 14,
    Mp3Tag = 15,
    Input = 16,
    MpegAudio = 17,
    MpegPlus = 18,
    Monkey = 19,
    OggTag = 20,
    TwinVqTag = 21,
    Wav = 22,
    Html = 23,
    JpegExif = 24,
    ChangeMp3 = 25,
    DelMp3Tag = 26,
    AacTag = 27,
    WmaTag = 28,
    ApeTag = 29,
    RegExp = 30,
    Utf8 = 31,
    MusicTag = 32,
    PhotoMeta = 33,
    VideoMeta = 34,
};

inline constexpr std::uint8_t kOperatorCount = 35;
// The operator code of the first record after a failed compilation.
inline constexpr std::uint8_t kCompileFailed = 255;

enum class OperatorTarget : std::uint8_t {
    All = 0,
    Name = 1,
    Ext = 2,
    Var = 3,
};

struct CompiledOperator {
    std::uint8_t code = 0;   // OperatorKind, or kCompileFailed in the first record
    std::uint8_t target = 0; // OperatorTarget
    std::array<Text, 4> params;

    OperatorKind kind() const { return static_cast<OperatorKind>(code); }
    OperatorTarget targetKind() const { return static_cast<OperatorTarget>(target); }
};

// The result of a script that the user cancelled or an error stopped.
inline constexpr char32_t kStopResult[] = U"%stop%.%now%";

} // namespace vantor
