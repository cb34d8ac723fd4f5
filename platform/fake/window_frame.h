// In-memory main window and tray icon that record what the program did with them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/tray_icon.h"
#include "platform/window_frame.h"

namespace tintwell::platform::fake {

// Records every call in calls ("pinOnTop", "hide", "show", "bringToFront", "beginDrag").
class FakeWindowFrame : public WindowFrame {
public:
    void pinOnTop() override { calls.push_back("pinOnTop"); }
    void setVisible(bool visible) override {
        calls.push_back(visible ? "show" : "hide");
        visible_ = visible;
    }
    bool visible() const override { return visible_; }
    void bringToFront() override { calls.push_back("bringToFront"); }
    void beginDrag() override { calls.push_back("beginDrag"); }

    std::vector<std::string> calls;

private:
    bool visible_ = true;
};

// Records every change of the shown flag; doubleClick() plays the user's double-click.
class FakeTrayIcon : public TrayIcon {
public:
    void setShown(bool shown) override {
        if (shown != shown_) changes.push_back(shown);
        shown_ = shown;
    }
    bool shown() const override { return shown_; }
    void setOnDoubleClick(std::function<void()> handler) override {
        onDoubleClick_ = std::move(handler);
    }

    void doubleClick() {
        if (onDoubleClick_) onDoubleClick_();
    }

    std::vector<bool> changes;

private:
    bool shown_ = false;
    std::function<void()> onDoubleClick_;
};

}  // namespace tintwell::platform::fake
