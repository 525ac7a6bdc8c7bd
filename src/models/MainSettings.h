#pragma once
// The main window's settings in section [Main] of the settings file: read when the window is
// first shown, written when it closes (never by the automatic mode).

#include "collect/Sorting.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vantor {

class TIniFile32;

// Where the main window was and how large, in screen pixels (its inside, without the frame).
struct WindowGeometry {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool maximized = false;
    std::int32_t previewHeight = 0; // the preview's share of the splitter (0: none stored)

    friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

struct MainSettings {
    Text dir1;                   // Dir1: the single folder
    bool dirTo = false;          // DirTo: "Куда переименовываем"
    bool renDirs = false;        // RenDirs: "Переим. папок"
    bool dirMode = true;         // DirMode: "Одна папка:" (else the folder list)
    bool fileRename = true;      // FileRename: "Переносить" (else "Копировать")
    Text dir2;                   // Dir2: the target folder (default: the home folder)
    Text masks = U"*.*";         // Masks
    std::int32_t sortMode = 1;   // SortMode: item index 0..9
    std::int32_t sortNumst = -1; // SortNumst
    std::int32_t lastTemplate = 0; // LastTemplate: index of the selected script
    bool showDoneMessage = false;  // ShowDoneMessage: "Сказать "Done""
    // WindowLeft, WindowTop, WindowWidth, WindowHeight, WindowMaximized, PreviewHeight: none in
    // a file written before the window could be resized.
    std::optional<WindowGeometry> window;
    // Section [FolderList], keys Folder1, Folder2, ...: the folder list.
    std::vector<Text> folderList;
};

// Reads the keys in their order. A flag is true exactly when its text is "1"; a sort mode
// outside 0..8 becomes 1; a script index outside 0..scriptCount-1 becomes 0. The window's place
// counts only with a width and a height above 0 (else it is none). The folder list is read from
// Folder1 on up to the first key that is missing; empty values are skipped.
MainSettings ReadMainSettings(const TIniFile32& ini, int scriptCount);

// Writes Dir1, DirMode, DirTo, RenDirs, FileRename, Dir2, Masks, SortMode, SortNumst,
// LastTemplate and ShowDoneMessage in this order, flags as 1 or 0, then the window's place when
// there is one, replaces section [FolderList] with the folder list (none for an empty list), and
// saves the file once. Throws what the settings file throws when it cannot be written.
void WriteMainSettings(TIniFile32& ini, const MainSettings& settings);

// The month names of the date sort from section [Month] (defaults for missing keys). The file is
// only read, never written back; an unreadable file gives the defaults.
MonthNames ReadMonthNames(const Text& settingsPath, FileSystem& fs);

} // namespace vantor
