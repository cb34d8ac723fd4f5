// In-memory main window and tray icon that record what the program did with them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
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

// Records every change of the shown flag and every balloon shown; doubleClick() plays the user's
// double-click.
class FakeTrayIcon : public TrayIcon {
public:
    struct Balloon {
        std::u16string title;
        std::u16string text;
    };

    void setShown(bool shown) override {
        if (shown != shown_) changes.push_back(shown);
        shown_ = shown;
    }
    bool shown() const override { return shown_; }
    void setOnDoubleClick(std::function<void()> handler) override {
        onDoubleClick_ = std::move(handler);
    }

    bool showBalloon(std::u16string_view title, std::u16string_view text) override {
        if (!shown_ || refuseBalloons) return false;
        balloons.push_back(Balloon{std::u16string(title), std::u16string(text)});
        return true;
    }

    void doubleClick() {
        if (onDoubleClick_) onDoubleClick_();
    }

    std::vector<bool> changes;
    std::vector<Balloon> balloons;  // every balloon the system took, in order
    bool refuseBalloons = false;    // the system refuses balloons (an old shell, a policy)

private:
    bool shown_ = false;
    std::function<void()> onDoubleClick_;
};

}  // namespace tintwell::platform::fake
