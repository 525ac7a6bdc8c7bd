#include "models/MainSettings.h"

#include "platform/DataFolder.h"
#include "storage/TIniFile32.h"

#include <algorithm>

namespace vantor {

namespace {

constexpr char32_t kMain[] = U"Main";
constexpr char32_t kFolderList[] = U"FolderList";

Text folderKey(std::size_t index) {
    return U"Folder" + toText(static_cast<long long>(index + 1));
}

bool readFlag(const TIniFile32& ini, TextView key, TextView fallback) {
    return ini.ReadString(kMain, key, fallback) == U"1";
}

} // namespace

MainSettings ReadMainSettings(const TIniFile32& ini, int scriptCount) {
    MainSettings s;
    s.dir1 = ini.ReadString(kMain, U"Dir1", U"");
    s.dirTo = readFlag(ini, U"DirTo", U"0");
    s.renDirs = readFlag(ini, U"RenDirs", U"0");
    s.dirMode = readFlag(ini, U"DirMode", U"1");
    s.fileRename = readFlag(ini, U"FileRename", U"1");
    s.dir2 = ini.ReadString(kMain, U"Dir2", homeFolder());
    s.masks = ini.ReadString(kMain, U"Masks", U"*.*");
    s.sortMode = ini.ReadInteger(kMain, U"SortMode", 1);
    if (s.sortMode < 0 || s.sortMode > 9) {
        s.sortMode = 1;
    }
    s.sortNumst = ini.ReadInteger(kMain, U"SortNumst", -1);
    s.lastTemplate = ini.ReadInteger(kMain, U"LastTemplate", 0);
    if (s.lastTemplate < 0 || s.lastTemplate >= scriptCount) {
        s.lastTemplate = 0;
    }
    s.showDoneMessage = readFlag(ini, U"ShowDoneMessage", U"0");
    WindowGeometry window;
    window.left = ini.ReadInteger(kMain, U"WindowLeft", 0);
    window.top = ini.ReadInteger(kMain, U"WindowTop", 0);
    window.width = ini.ReadInteger(kMain, U"WindowWidth", 0);
    window.height = ini.ReadInteger(kMain, U"WindowHeight", 0);
    window.maximized = readFlag(ini, U"WindowMaximized", U"0");
    window.previewHeight = std::max(ini.ReadInteger(kMain, U"PreviewHeight", 0), 0);
    if (window.width > 0 && window.height > 0) {
        s.window = window;
    }
    for (std::size_t i = 0; ini.ValueExists(kFolderList, folderKey(i)); ++i) {
        if (Text folder = ini.ReadString(kFolderList, folderKey(i), U""); !folder.empty()) {
            s.folderList.push_back(std::move(folder));
        }
    }
    return s;
}

void WriteMainSettings(TIniFile32& ini, const MainSettings& s) {
    const bool autoSave = ini.AutoSave;
    ini.AutoSave = false;
    auto flag = [](bool on) { return on ? U"1" : U"0"; };
    ini.WriteString(kMain, U"Dir1", s.dir1);
    ini.WriteString(kMain, U"DirMode", flag(s.dirMode));
    ini.WriteString(kMain, U"DirTo", flag(s.dirTo));
    ini.WriteString(kMain, U"RenDirs", flag(s.renDirs));
    ini.WriteString(kMain, U"FileRename", flag(s.fileRename));
    ini.WriteString(kMain, U"Dir2", s.dir2);
    ini.WriteString(kMain, U"Masks", s.masks);
    ini.WriteInteger(kMain, U"SortMode", s.sortMode);
    ini.WriteInteger(kMain, U"SortNumst", s.sortNumst);
    ini.WriteInteger(kMain, U"LastTemplate", s.lastTemplate);
    ini.WriteString(kMain, U"ShowDoneMessage", flag(s.showDoneMessage));
    if (s.window) {
        ini.WriteInteger(kMain, U"WindowLeft", s.window->left);
        ini.WriteInteger(kMain, U"WindowTop", s.window->top);
        ini.WriteInteger(kMain, U"WindowWidth", s.window->width);
        ini.WriteInteger(kMain, U"WindowHeight", s.window->height);
        ini.WriteString(kMain, U"WindowMaximized", flag(s.window->maximized));
        if (s.window->previewHeight > 0) {
            ini.WriteInteger(kMain, U"PreviewHeight", s.window->previewHeight);
        }
    }
    ini.EraseSection(kFolderList);
    for (std::size_t i = 0; i < s.folderList.size(); ++i) {
        ini.WriteString(kFolderList, folderKey(i), s.folderList[i]);
    }
    ini.AutoSave = autoSave;
    ini.UpdateFile();
}

MonthNames ReadMonthNames(const Text& settingsPath, FileSystem& fs) {
    MonthNames names = DefaultMonthNames();
    try {
        TIniFile32 ini(settingsPath, fs);
        ini.setWriteBack(false);
        for (std::size_t i = 0; i < names.size(); ++i) {
            names[i] = ini.ReadString(U"Month", U"Month" + toText(static_cast<long long>(i + 1)),
                                      names[i]);
        }
    } catch (const std::exception&) {
        // An unreadable settings file leaves the defaults.
    }
    return names;
}

} // namespace vantor
