#pragma once
// Pickers answered from a script. Installed for the life of the object;
// records every picker opened with what it was given. Each picker takes its
// answers from a queue; an empty queue cancels ("").

#include <deque>
#include <string>
#include <vector>

#include "platform/window/pickers.h"

namespace window_test {

struct OpenedPicker {
    enum class Kind { Folder, SaveFile };
    Kind kind = Kind::Folder;
    std::string title;
    std::string initialFolder;
    std::vector<window::FileFilter> filters;  // save-file picker only
    bool keepCurrentFolder = false;           // save-file picker only
};

class ScriptedPickers : public window::Pickers {
public:
    ScriptedPickers() { window::setPickers(this); }
    ~ScriptedPickers() override { window::setPickers(nullptr); }
    ScriptedPickers(const ScriptedPickers&) = delete;
    ScriptedPickers& operator=(const ScriptedPickers&) = delete;

    std::string Folder(const std::string& title, const std::string& initialFolder) override {
        opened.push_back({OpenedPicker::Kind::Folder, title, initialFolder, {}, false});
        return Next();
    }
    std::string SaveFile(const std::vector<window::FileFilter>& filters, const std::string& title,
                         const std::string& initialFolder, bool keepCurrentFolder) override {
        opened.push_back(
            {OpenedPicker::Kind::SaveFile, title, initialFolder, filters, keepCurrentFolder});
        return Next();
    }

    std::deque<std::string> answers;
    std::vector<OpenedPicker> opened;

private:
    std::string Next() {
        if (answers.empty()) return {};
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace window_test
