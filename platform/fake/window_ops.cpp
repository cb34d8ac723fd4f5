// In-memory window system for tests: implements platform/window_ops.h over a scripted tree of
// windows.
#include "platform/fake/window_ops.h"

#include <algorithm>
#include <cstring>

namespace tintwell::platform::fake {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameClassName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

FakeWindowSystem::Window* FakeWindowSystem::find(WindowHandle window) {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

const FakeWindowSystem::Window* FakeWindowSystem::find(WindowHandle window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

std::vector<WindowHandle>& FakeWindowSystem::siblingsOf(const Window& window) {
    return window.parent == 0 ? topLevel_ : find(window.parent)->children;
}

WindowHandle FakeWindowSystem::add(WindowHandle parent, const std::string& className,
                                   const std::string& text) {
    const WindowHandle handle = nextHandle_;
    nextHandle_ += 2;
    Window window;
    window.className = className;
    window.text = text;
    window.parent = parent;
    windows_.emplace(handle, std::move(window));
    siblingsOf(windows_.at(handle)).push_back(handle);
    return handle;
}

WindowHandle FakeWindowSystem::addTopLevel(const std::string& className, const std::string& text) {
    return add(0, className, text);
}

WindowHandle FakeWindowSystem::addChild(WindowHandle parent, const std::string& className,
                                        const std::string& text) {
    if (parent == 0 || find(parent) == nullptr) return 0;
    return add(parent, className, text);
}

void FakeWindowSystem::bringToFront(WindowHandle window) {
    Window* w = find(window);
    if (w == nullptr) return;
    auto& siblings = siblingsOf(*w);
    siblings.erase(std::find(siblings.begin(), siblings.end(), window));
    siblings.insert(siblings.begin(), window);
}

void FakeWindowSystem::sendToBack(WindowHandle window) {
    Window* w = find(window);
    if (w == nullptr) return;
    auto& siblings = siblingsOf(*w);
    siblings.erase(std::find(siblings.begin(), siblings.end(), window));
    siblings.push_back(window);
}

void FakeWindowSystem::close(WindowHandle window) {
    Window* w = find(window);
    if (w == nullptr) return;
    for (WindowHandle child : std::vector<WindowHandle>(w->children)) close(child);
    auto& siblings = siblingsOf(*w);
    siblings.erase(std::find(siblings.begin(), siblings.end(), window));
    windows_.erase(window);
}

bool FakeWindowSystem::exists(WindowHandle window) const { return find(window) != nullptr; }

WindowHandle FakeWindowSystem::parentOf(WindowHandle window) const {
    const Window* w = find(window);
    return w == nullptr ? 0 : w->parent;
}

std::vector<WindowHandle> FakeWindowSystem::childrenOf(WindowHandle window) const {
    const Window* w = find(window);
    return w == nullptr ? std::vector<WindowHandle>{} : w->children;
}

std::string FakeWindowSystem::text(WindowHandle window) const {
    const Window* w = find(window);
    return w == nullptr ? std::string{} : w->text;
}

void FakeWindowSystem::setText(WindowHandle window, const std::string& text) {
    if (Window* w = find(window)) w->text = text;
}

void FakeWindowSystem::setAnswer(WindowHandle window, std::uint32_t message, std::int32_t answer) {
    if (Window* w = find(window)) w->answers[message] = answer;
}

void FakeWindowSystem::setCommand(WindowHandle button, Action command) {
    if (Window* w = find(button)) w->command = std::move(command);
}

int FakeWindowSystem::clicks(WindowHandle button) const {
    const Window* w = find(button);
    return w == nullptr ? 0 : w->clicks;
}

void FakeWindowSystem::setReaction(WindowHandle window, std::uint32_t message, Action reaction) {
    if (Window* w = find(window)) w->reactions[message] = std::move(reaction);
}

std::vector<SentMessage> FakeWindowSystem::messagesTo(WindowHandle window) const {
    std::vector<SentMessage> out;
    for (const SentMessage& m : messages_) {
        if (m.window == window) out.push_back(m);
    }
    return out;
}

void FakeWindowSystem::react(WindowHandle window, std::uint32_t message) {
    const Window* w = find(window);
    if (w == nullptr) return;
    const auto it = w->reactions.find(message);
    if (it == w->reactions.end()) return;
    const Action reaction = it->second;  // the reaction may change the windows
    reaction();
}

WindowHandle FakeWindowSystem::findWindow(const std::string& className) {
    for (WindowHandle handle : topLevel_) {
        if (SameClassName(windows_.at(handle).className, className)) return handle;
    }
    return 0;
}

WindowHandle FakeWindowSystem::findChildWindow(WindowHandle parent, WindowHandle after,
                                               const std::string& className) {
    const Window* p = find(parent);
    if (parent == 0 || p == nullptr) return 0;
    auto it = p->children.begin();
    if (after != 0) {
        it = std::find(p->children.begin(), p->children.end(), after);
        if (it == p->children.end()) return 0;
        ++it;
    }
    for (; it != p->children.end(); ++it) {
        if (SameClassName(windows_.at(*it).className, className)) return *it;
    }
    return 0;
}

std::int32_t FakeWindowSystem::sendGetTextLength(WindowHandle window) {
    std::int32_t result = 0;
    if (const Window* w = find(window)) {
        const auto answer = w->answers.find(kWmGetTextLength);
        result =
            answer != w->answers.end() ? answer->second : static_cast<std::int32_t>(w->text.size());
    }
    messages_.push_back({window, kWmGetTextLength, 0, 0, {}, result});
    react(window, kWmGetTextLength);
    return result;
}

std::int32_t FakeWindowSystem::sendGetText(WindowHandle window, std::span<char> buffer) {
    std::int32_t result = 0;
    std::string copied;
    if (const Window* w = find(window); w != nullptr && !buffer.empty()) {
        const std::size_t count = std::min(w->text.size(), buffer.size() - 1);
        std::memcpy(buffer.data(), w->text.data(), count);
        buffer[count] = '\0';
        copied.assign(w->text.data(), count);
        result = static_cast<std::int32_t>(count);
        const auto answer = w->answers.find(kWmGetText);
        if (answer != w->answers.end()) result = answer->second;
    }
    messages_.push_back(
        {window, kWmGetText, static_cast<std::uint32_t>(buffer.size()), 0, copied, result});
    react(window, kWmGetText);
    return result;
}

void FakeWindowSystem::sendSetText(WindowHandle window, const std::string& text) {
    // The text travels zero-terminated: a window sees it up to its first zero.
    const std::string seen = text.substr(0, text.find('\0'));
    std::int32_t result = 0;
    if (Window* w = find(window)) {
        w->text = seen;
        result = 1;
    }
    messages_.push_back({window, kWmSetText, 0, 0, seen, result});
    react(window, kWmSetText);
}

void FakeWindowSystem::sendLButtonDown(WindowHandle window) {
    if (Window* w = find(window)) w->buttonDown = true;
    messages_.push_back({window, kWmLButtonDown, 0, 0, {}, 0});
    react(window, kWmLButtonDown);
}

void FakeWindowSystem::sendLButtonUp(WindowHandle window) {
    messages_.push_back({window, kWmLButtonUp, 0, 0, {}, 0});
    Window* w = find(window);
    if (w != nullptr && w->buttonDown) {
        w->buttonDown = false;
        ++w->clicks;
        if (w->command) {
            const Action command = w->command;  // the command may change the windows
            command();
        }
    }
    react(window, kWmLButtonUp);
}

}  // namespace tintwell::platform::fake
