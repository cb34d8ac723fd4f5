// Reads the user's hook table: its named mapping, opened and checked as the hook DLL does.
#include "tests/e2e/driver/hook_table.h"

namespace tintwell::e2e::driver {

namespace hookdll = platform::win32::hookdll;

// A slot being rewritten (for a moment, by a claim or a release) is read again.
bool readHookTable(std::vector<HookSlot>& table, std::string& reason) {
    platform::win32::ScopedSharedMemory shared;
    const hookdll::Refusal refusal = hookdll::openTableForReading(shared.memory);
    const auto* view = static_cast<const hookdll::Table*>(shared.memory.view);
    if (refusal != hookdll::Refusal::kNone) {
        reason = refusal == hookdll::Refusal::kCannotMake
                     ? "no hook table of this user"
                     : "the hook table is not trusted: " + std::string(refusalName(refusal));
        return false;
    }
    bool settled = false;
    for (int attempt = 0; attempt < 100 && !settled; ++attempt) {
        if (attempt > 0) Sleep(1);
        table.clear();
        settled = true;
        for (int n = 0; n < hookdll::kSlotCount; ++n) {
            HookSlot row{n, {}};
            if (!hookdll::readSlot(*view, n, row.slot)) {
                settled = false;
            } else if (row.slot.ownerPid != 0) {
                table.push_back(row);
            }
        }
    }
    if (!settled) reason = "the hook table kept being rewritten while it was read";
    return settled;
}

}  // namespace tintwell::e2e::driver
