// Scripted file dialog for tests: answers from a queue and records each showing.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_dialog.h"

namespace tintwell::platform::fake {

class FakeFileDialog : public FileDialog {
public:
    enum class Kind { kOpen, kSave };
    struct Showing {
        Kind kind;
        std::u16string initialFolder;
        std::u16string filter;
        friend bool operator==(const Showing&, const Showing&) = default;
    };

    std::u16string showOpen(std::u16string_view initialFolder,
                            std::u16string_view filter) override {
        return show(Kind::kOpen, initialFolder, filter);
    }
    std::u16string showSave(std::u16string_view initialFolder,
                            std::u16string_view filter) override {
        return show(Kind::kSave, initialFolder, filter);
    }

    // The paths the user names, one per showing; an empty one (or none
    // left) is a cancel.
    std::deque<std::u16string> answers;
    // Every showing, in order.
    std::vector<Showing> shown;

private:
    std::u16string show(Kind kind, std::u16string_view initialFolder, std::u16string_view filter) {
        shown.push_back(Showing{kind, std::u16string(initialFolder), std::u16string(filter)});
        if (answers.empty()) return {};
        std::u16string answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
};

}  // namespace tintwell::platform::fake
