#pragma once
// Message boxes answered from a script. Installed for the life of the object;
// records every box shown (kind, text, title) and, when asked, the aliases of
// the tables open at that moment, so that a test can tell whether a table was
// closed before or after its message. Questions take their answers from a
// queue; an empty queue answers No, the default button.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/tables/tables.h"
#include "platform/window/display.h"

namespace testing_support {

struct ShownBox {
    enum class Kind { Info, YesNo };
    Kind kind = Kind::Info;
    std::string text;
    std::string title;
    std::vector<std::string> openAliases;  // filled only while recording tables
};

class ScriptedBoxes : public window::MessageBoxes {
public:
    ScriptedBoxes() { window::setMessageBoxes(this); }
    ~ScriptedBoxes() override { window::setMessageBoxes(nullptr); }
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    void Info(const std::string& text, const std::string& title) override {
        Record(ShownBox::Kind::Info, text, title);
    }
    bool YesNo(const std::string& text, const std::string& title) override {
        Record(ShownBox::Kind::YesNo, text, title);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // From now on each box also records the open tables of the process's engine.
    void recordOpenTables() {
        openAliases = [] { return tables::engine().OpenAliases(); };
    }

    std::deque<bool> answers;
    std::vector<ShownBox> shown;
    std::function<std::vector<std::string>()> openAliases;

private:
    void Record(ShownBox::Kind kind, const std::string& text, const std::string& title) {
        ShownBox box{kind, text, title, {}};
        if (openAliases) box.openAliases = openAliases();
        shown.push_back(std::move(box));
    }
};

}  // namespace testing_support
