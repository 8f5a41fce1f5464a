#pragma once
// A window without a screen: it keeps what the run sets so that tests and the
// export tool can read it back. Control names match in any case.

#include <functional>
#include <map>
#include <string>

#include "platform/window/display.h"

namespace window {

class NullDisplay : public Display {
public:
    std::string Text(std::string_view control) const override { return Get(texts_, control); }
    std::int64_t Number(std::string_view control) const override {
        const std::string digits = Get(texts_, control);
        std::int64_t n = 0;
        for (char c : digits) {
            if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
        }
        return n;
    }
    void SetText(std::string_view control, const std::string& text) override {
        texts_[Key(control)] = text;
    }
    void SetValue(std::string_view control, std::int64_t value) override {
        values_[Key(control)] = value;
    }
    void SetRange(std::string_view control, std::int64_t range) override {
        ranges_[Key(control)] = range;
    }
    std::int64_t Range(std::string_view control) const override {
        auto it = ranges_.find(Key(control));
        return it == ranges_.end() ? 100 : it->second;
    }
    std::int64_t Value(std::string_view control) const {
        auto it = values_.find(Key(control));
        return it == values_.end() ? 0 : it->second;
    }
    void SetPage(std::string_view control, int page) override { values_[Key(control)] = page; }
    void Show(std::string_view control) override {
        hidden_[Key(control)] = false;
        PROCESSMESSAGES();
    }
    void Hide(std::string_view control) override {
        hidden_[Key(control)] = true;
        PROCESSMESSAGES();
    }
    bool Visible(std::string_view control) const {
        auto it = hidden_.find(Key(control));
        return it == hidden_.end() || !it->second;
    }
    void Enable(std::string_view control) override { disabled_[Key(control)] = false; }
    void Disable(std::string_view control) override { disabled_[Key(control)] = true; }
    bool Enabled(std::string_view control) const override {
        auto it = disabled_.find(Key(control));
        return it == disabled_.end() || !it->second;
    }
    // Pending messages: a test may hook this to act "from the window".
    void PROCESSMESSAGES() override {
        if (onMessages) onMessages();
    }

    bool Closing() const override { return closing; }

    std::function<void()> onMessages;
    // Set by a test to act as a window that is being closed during a run.
    bool closing = false;

private:
    static std::string Key(std::string_view control) { return ControlKey(control); }
    template <class Map>
    static typename Map::mapped_type Get(const Map& map, std::string_view control) {
        auto it = map.find(Key(control));
        return it == map.end() ? typename Map::mapped_type{} : it->second;
    }

    std::map<std::string, std::string> texts_;
    std::map<std::string, std::int64_t> values_;
    std::map<std::string, std::int64_t> ranges_;
    std::map<std::string, bool> hidden_;
    std::map<std::string, bool> disabled_;
};

}  // namespace window
