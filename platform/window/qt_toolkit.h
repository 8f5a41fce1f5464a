#pragma once
// The window toolkit (toolkit.h) over Qt Widgets. Needs a QApplication.

#include "platform/window/toolkit.h"

namespace window {

class QtToolkit : public Toolkit {
public:
    // Where the host lacks the face asked for, a host sans face is used at
    // the pixel size the points give on a 96-dpi screen, narrow enough that
    // captions keep to the room they were laid out for.
    void SetDefaultFont(const std::string& family, int points) override;
    std::unique_ptr<Window> NewWindow(const std::string& name, const std::string& title, int width,
                                      int height) override;
    // Should the application quit first, the window is destroyed then.
    void ActivateAndWait(std::unique_ptr<Window> window) override;
    Cursor HandCursor() const override;
};

}  // namespace window
