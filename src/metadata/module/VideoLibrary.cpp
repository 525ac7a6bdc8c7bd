// Videos through MediaInfo.

#include "metadata/MediaText.h"
#include "metadata/module/MediaModule.h"

#include <MediaInfo/MediaInfo.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

namespace vantor {

namespace {

namespace mi = MediaInfoLib;

// At most this much of a file is handed to MediaInfo (it asks for far less at its lowest parse
// speed), so no damaged file keeps it asking.
constexpr std::uint64_t kMostBytes = std::uint64_t{256} << 20;
constexpr std::size_t kChunk = std::size_t{64} << 10;
// The jumps MediaInfo may ask for (to the header at the end, to the index of a Matroska file):
// a damaged file that keeps sending it back to where it was is given up after these.
constexpr int kMostJumps = 64;

// MediaInfo's parser for the container an extension names; it spares MediaInfo trying each
// of its parsers in turn. Empty: let MediaInfo find it.
const wchar_t* parserFor(const Text& path) {
    const std::size_t dot = path.rfind(U'.');
    const Text extension = dot == Text::npos ? Text() : asciiLower(path.substr(dot + 1));
    for (const char32_t* e : {U"mp4", U"mov", U"m4v", U"3gp", U"3g2", U"qt"}) {
        if (extension == e) {
            return L"Mpeg4";
        }
    }
    for (const char32_t* e : {U"mkv", U"webm"}) {
        if (extension == e) {
            return L"Mk";
        }
    }
    if (extension == U"avi") {
        return L"Riff";
    }
    for (const char32_t* e : {U"mts", U"m2ts", U"ts"}) {
        if (extension == e) {
            return L"MpegTs";
        }
    }
    return L"";
}

Text fromWide(const std::wstring& text) {
    Text out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        out.push_back(static_cast<char32_t>(c));
    }
    return trim(out);
}

// Feeds the source to MediaInfo as it asks, up to the end of the header where `headerEnd` knows
// it (MediaInfo would go on to the first frames, which add nothing asked for here); false when
// the file cannot be read.
bool feed(mi::MediaInfo& info, MediaInput& source, std::uint64_t headerEnd) {
    info.Open_Buffer_Init(source.size(), 0);
    std::uint64_t position = 0;
    std::uint64_t fed = 0;
    int jumps = 0;
    while (position < source.size() && fed < kMostBytes) {
        auto block = source.read(position, kChunk);
        if (!block) {
            return false;
        }
        if (block->size() == 0) {
            break;
        }
        const std::string_view bytes = *block;
        const std::size_t status = info.Open_Buffer_Continue(
            reinterpret_cast<const ZenLib::int8u*>(bytes.data()), bytes.size());
        const bool headerDone = position < headerEnd && headerEnd <= position + bytes.size();
        position += bytes.size();
        fed += bytes.size();
        if ((status & 0x08) != 0 || headerDone) { // finished
            break;
        }
        const ZenLib::int64u jump = info.Open_Buffer_Continue_GoTo_Get();
        if (jump != static_cast<ZenLib::int64u>(-1)) {
            if (++jumps > kMostJumps) {
                break;
            }
            position = jump;
            info.Open_Buffer_Init(source.size(), position);
        }
    }
    info.Open_Buffer_Finalize();
    return true;
}

// MediaInfo's UTC times: "2022-07-08 09:10:11 UTC", or "UTC 2022-07-08 09:10:11" in older
// versions.
std::optional<CalendarTime> utcTime(Text text) {
    if (text.starts_with(U"UTC ")) {
        text = text.substr(4);
    }
    const auto time = parseDateTime(text);
    return time ? utcToLocal(*time) : std::nullopt;
}

Text recordingTime(mi::MediaInfo& info) {
    const auto general = [&](const wchar_t* field) {
        return fromWide(info.Get(mi::Stream_General, 0, field));
    };
    // QuickTime's creation date keeps the camera's wall clock and its zone: the time as taken.
    if (const auto local = parseDateTime(general(L"com.apple.quicktime.creationdate"))) {
        return exifDateTime(*local);
    }
    const Text recorded = general(L"Recorded_Date");
    if (const auto time =
            recorded.ends_with(U"UTC") ? utcTime(recorded) : parseDateTime(recorded)) {
        return exifDateTime(*time);
    }
    for (const wchar_t* field : {L"Encoded_Date", L"Tagged_Date"}) {
        if (const auto time = utcTime(general(field))) {
            return exifDateTime(*time);
        }
    }
    return {};
}

double number(const Text& text) {
    const std::string ascii = toUtf8Lossless(text);
    char* end = nullptr;
    const double value = std::strtod(ascii.c_str(), &end);
    return end != ascii.c_str() && value > 0 && value < 1e12 ? value : 0;
}

// A side of the picture in pixels; 0 for one that no picture has (a damaged size of billions).
std::uint32_t pixels(const Text& text) {
    const double value = number(text);
    return value < 1e9 ? static_cast<std::uint32_t>(value) : 0;
}

} // namespace

void readVideo(MediaInput& source, std::uint64_t headerEnd, VideoFields& fields) {
    // Whatever the library throws stays here: the file then counts as unreadable.
    try {
        const Text* path = source.path();
        const wchar_t* parser = path != nullptr ? parserFor(*path) : L"";
        for (const bool forced : {true, false}) {
            if (forced && *parser == L'\0') {
                continue;
            }
            mi::MediaInfo info;
            info.Option(L"ParseSpeed", L"0");
            info.Option(L"ReadByHuman", L"0");
            if (forced) {
                info.Option(L"File_ForceParser", parser);
            }
            if (!feed(info, source, headerEnd)) {
                fields.error = U"the file cannot be read";
                return;
            }
            if (fromWide(info.Get(mi::Stream_General, 0, L"Format")).empty()) {
                // The extension may name the wrong container: MediaInfo then looks itself.
                continue;
            }
            fields.valid = true;
            fields.recorded = recordingTime(info);
            fields.duration = number(fromWide(info.Get(mi::Stream_General, 0, L"Duration"))) / 1000;
            if (info.Count_Get(mi::Stream_Video) > 0) {
                const auto video = [&](const wchar_t* field) {
                    return fromWide(info.Get(mi::Stream_Video, 0, field));
                };
                fields.width = pixels(video(L"Width"));
                fields.height = pixels(video(L"Height"));
                fields.fps = number(video(L"FrameRate"));
                fields.codec = video(L"Format");
            }
            return;
        }
        fields.error = U"not a video that MediaInfo reads";
    } catch (const std::exception& e) {
        fields = VideoFields();
        fields.error = U"MediaInfo: " + fromUtf8Lossless(e.what());
    } catch (...) {
        fields = VideoFields();
        fields.error = U"MediaInfo failed";
    }
}

} // namespace vantor
