#pragma once
// The folder picker and the save-file picker. Qt-free: the process has one
// set of pickers, the window toolkit's or, in tests, one answered from a
// script. Both give the empty text when the user cancels. Paths are UTF-8.

#include <string>
#include <vector>

namespace window {

// One entry of a save-file picker's filter list, e.g. {"Todos", "*.*"}.
struct FileFilter {
    std::string name;
    std::string pattern;
};

class Pickers {
public:
    virtual ~Pickers() = default;
    // The chosen folder's path; initialFolder is shown selected when it exists.
    virtual std::string Folder(const std::string& title, const std::string& initialFolder) = 0;
    // The chosen file's full path, taken as it is: no question about
    // replacing an existing file, no extension added, new names allowed.
    // The first filter is selected at start; an empty initialFolder leaves
    // the start folder to the dialog; keepCurrentFolder leaves the process's
    // current folder as it was.
    virtual std::string SaveFile(const std::vector<FileFilter>& filters,
                                 const std::string& title, const std::string& initialFolder,
                                 bool keepCurrentFolder) = 0;
};

namespace detail {

// Without a window nobody can choose: every picker is cancelled.
class CancelledPickers : public Pickers {
public:
    std::string Folder(const std::string&, const std::string&) override { return {}; }
    std::string SaveFile(const std::vector<FileFilter>&, const std::string&, const std::string&,
                         bool) override {
        return {};
    }
};

inline CancelledPickers cancelledPickers;
inline Pickers* currentPickers = &cancelledPickers;

}  // namespace detail

inline Pickers& pickers() { return *detail::currentPickers; }

// Replaces the process's pickers; nullptr restores the default, which cancels
// every picker. The caller keeps ownership.
inline void setPickers(Pickers* p) {
    detail::currentPickers = p ? p : &detail::cancelledPickers;
}

inline std::string GETFOLDER(const std::string& title, const std::string& initialFolder) {
    return pickers().Folder(title, initialFolder);
}

inline std::string PUTFILE(const std::vector<FileFilter>& filters, const std::string& title,
                           const std::string& initialFolder, bool keepCurrentFolder) {
    return pickers().SaveFile(filters, title, initialFolder, keepCurrentFolder);
}

}  // namespace window
