// Notices for tests: records every notice told, in order (implements platform/notices.h).
#pragma once

#include <string>
#include <vector>

#include "platform/notices.h"

namespace tintwell::platform::fake {

struct ToldNotice {
    std::u16string title;
    std::u16string text;
    friend bool operator==(const ToldNotice&, const ToldNotice&) = default;
};

class FakeNotices : public Notices {
public:
    void tell(const std::u16string& title, const std::u16string& text) override {
        told.push_back({title, text});
    }

    // Every notice told, in order.
    std::vector<ToldNotice> told;
};

}  // namespace tintwell::platform::fake
