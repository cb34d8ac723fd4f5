// In-memory settings store for tests: keeps values in a map and records every write.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/settings_store.h"

namespace tintwell::platform::fake {

class FakeSettingsStore : public SettingsStore {
public:
    struct Address {
        std::u16string application, section, key;
        friend auto operator<=>(const Address&, const Address&) = default;
    };
    struct Write {
        Address address;
        std::u16string value;
        friend bool operator==(const Write&, const Write&) = default;
    };

    std::u16string getSetting(std::u16string_view application, std::u16string_view section,
                              std::u16string_view key) override {
        const auto it = values.find(
            Address{std::u16string(application), std::u16string(section), std::u16string(key)});
        return it == values.end() ? std::u16string() : it->second;
    }

    bool saveSetting(std::u16string_view application, std::u16string_view section,
                     std::u16string_view key, std::u16string_view value) override {
        Address address{std::u16string(application), std::u16string(section), std::u16string(key)};
        writes.push_back(Write{address, std::u16string(value)});
        values[address] = std::u16string(value);
        return true;
    }

    std::map<Address, std::u16string> values;  // what is stored now
    std::vector<Write> writes;                 // every write, in order
};

}  // namespace tintwell::platform::fake
