// Win32 SettingsStore: text values in the current user's registry under "VB and VBA Program
// Settings".
//
// Implements platform/settings_store.h. A setting lives in
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>
// as the REG_SZ value <key>, where per-user settings of this kind have always
// been kept, so a value stored by an earlier program carries over. A value
// is read up to its first zero character. Empty names, and names holding a
// zero character, address no setting: reads give the empty text, writes fail.
#pragma once

#include "platform/settings_store.h"

namespace tintwell::platform::win32 {

class SettingsStore final : public platform::SettingsStore {
public:
    std::u16string getSetting(std::u16string_view application, std::u16string_view section,
                              std::u16string_view key) override;
    bool saveSetting(std::u16string_view application, std::u16string_view section,
                     std::u16string_view key, std::u16string_view value) override;
};

}  // namespace tintwell::platform::win32
