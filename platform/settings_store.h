// The per-user settings store: text values kept under an application, a section and a key.
//
// The program keeps two values in it, both under application "col", section
// "col": the colour count (key "col"), written on every change of the count
// and read once at start-up, and "1" under key "balloon" once the tray's one
// balloon was shown (read at each hide to the tray until then). Values are
// plain text; the store does not interpret them.
#pragma once

#include <string>
#include <string_view>

namespace tintwell::platform {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The text stored under application, section and key. The empty text
    // when nothing is stored there or the store cannot be read: a missing
    // value and an empty one are not told apart.
    virtual std::u16string getSetting(std::u16string_view application, std::u16string_view section,
                                      std::u16string_view key) = 0;

    // Stores value under application, section and key, creating the section
    // when needed and replacing any earlier value. True when the value was
    // stored; the program goes on either way.
    virtual bool saveSetting(std::u16string_view application, std::u16string_view section,
                             std::u16string_view key, std::u16string_view value) = 0;
};

}  // namespace tintwell::platform
