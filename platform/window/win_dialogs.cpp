/*
 * Gives the toolkit's message boxes and pickers a Win32 form. Message boxes are system-modal and
 * owned by the active window; the folder picker opens the shell's folder browser rooted at the
 * drives list and preselects a starting folder from its callback; the save picker fills an
 * explorer-style save dialog from a list of name/pattern filters. Text crosses the API edge as
 * UTF-16 and comes back as UTF-8. A Win32Dialogs object installs its own boxes and pickers for as
 * long as it exists.
 */
#include "platform/window/win_dialogs.h"

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include "platform/files/wide.h"

namespace window {
namespace {

// Returns MessageBoxW's result (IDYES, IDOK, ...), or 0 if the box cannot be shown.
int Box(const std::string& text, const std::string& title, UINT kind) {
    return MessageBoxW(GetActiveWindow(), files::Wide(text).c_str(), files::Wide(title).c_str(),
                       kind | MB_SYSTEMMODAL);
}

// Shows the folder the browser was given as selected once it has opened.
int CALLBACK SelectInitialFolder(HWND browser, UINT message, LPARAM, LPARAM folder) {
    // lParam carries the wide initial folder from Folder; with TRUE the browser reads it as a path
    // string.
    if (message == BFFM_INITIALIZED && folder) {
        SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, folder);
    }
    return 0;
}

// The filter list as the save dialog takes it: name, NUL, pattern, NUL, ...,
// and a final NUL.
std::wstring FilterList(const std::vector<FileFilter>& filters) {
    std::wstring list;
    for (const FileFilter& f : filters) {
        // Each filter adds name, NUL, pattern, NUL: {"Text files", "*.txt"} adds "Text
        // files\0*.txt\0"; the final NUL closes the list.
        list += files::Wide(f.name) + L'\0' + files::Wide(f.pattern) + L'\0';
    }
    return list + L'\0';
}

}  // namespace

void Win32MessageBoxes::Info(const std::string& text, const std::string& title) {
    Box(text, title, MB_OK | MB_ICONINFORMATION);
}

bool Win32MessageBoxes::YesNo(const std::string& text, const std::string& title) {
    // MB_DEFBUTTON2 makes No the default button, so Enter alone answers No; only IDYES gives true.
    return Box(text, title, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void Win32MessageBoxes::Stop(const std::string& text, const std::string& title) {
    Box(text, title, MB_OK | MB_ICONSTOP);
}

std::string Win32Pickers::Folder(const std::string& title, const std::string& initialFolder) {
    const HWND owner = GetActiveWindow();
    PIDLIST_ABSOLUTE computer = nullptr;
    // If the drives location cannot be obtained, computer stays null; CoTaskMemFree at the end
    // accepts null.
    SHGetSpecialFolderLocation(owner, CSIDL_DRIVES, &computer);
    const std::wstring caption = files::Wide(title);
    const std::wstring initial = files::Wide(initialFolder);
    wchar_t name[MAX_PATH] = {};
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.pidlRoot = computer;
    browse.pszDisplayName = name;
    browse.lpszTitle = caption.c_str();
    browse.lpfn = SelectInitialFolder;
    // initial must outlive SHBrowseForFolderW, since the callback reads it while the dialog is
    // open.
    browse.lParam = reinterpret_cast<LPARAM>(initial.c_str());
    // Returns null on cancel; a chosen item that is not a file-system path also leaves path empty.
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    std::string path;
    if (chosen) {
        wchar_t buffer[MAX_PATH] = {};
        if (SHGetPathFromIDListW(chosen, buffer)) path = files::Utf8(buffer);
        CoTaskMemFree(chosen);
    }
    CoTaskMemFree(computer);
    return path;
}

// Room for a path of 511 characters; no question about replacing a file, no
// extension added, and names of files that do not exist yet are taken.
std::string Win32Pickers::SaveFile(const std::vector<FileFilter>& filters, const std::string& title,
                                   const std::string& initialFolder, bool keepCurrentFolder) {
    // list, caption and initial stay alive until GetSaveFileNameW returns, as the dialog reads
    // their buffers.
    const std::wstring list = FilterList(filters);
    const std::wstring caption = files::Wide(title);
    const std::wstring initial = files::Wide(initialFolder);
    // An empty buffer opens the dialog with no file name; nMaxFile must match this array's 512
    // characters.
    wchar_t file[512] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetActiveWindow();
    dialog.lpstrFilter = list.c_str();
    // Filter indexes count from 1, so the first filter starts selected.
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = 512;
    // An empty initial folder passes null, leaving the choice of starting folder to the dialog.
    dialog.lpstrInitialDir = initial.empty() ? nullptr : initial.c_str();
    dialog.lpstrTitle = caption.c_str();
    // OFN_NOCHANGEDIR restores the process's current directory after the dialog.
    dialog.Flags = OFN_EXPLORER | (keepCurrentFolder ? OFN_NOCHANGEDIR : 0);
    // Cancel or failure both give an empty string.
    return GetSaveFileNameW(&dialog) ? files::Utf8(file) : std::string();
}

Win32Dialogs::Win32Dialogs() {
    // Pointers to this object's own members are handed out, so they are valid only until the
    // destructor runs.
    setMessageBoxes(&boxes_);
    setPickers(&pickers_);
}

Win32Dialogs::~Win32Dialogs() {
    // Passing nullptr is what the destructor uses to withdraw the members before they are
    // destroyed.
    setMessageBoxes(nullptr);
    setPickers(nullptr);
}

}  // namespace window
