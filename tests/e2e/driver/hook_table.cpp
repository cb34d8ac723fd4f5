// Reads the hook DLL's table of slots through the DLL's shared section.
#include "tests/e2e/driver/hook_table.h"

#include <cstring>
#include <map>

namespace tintwell::e2e::driver {

// The hook DLL keeps its table in its one shared section: per slot three
// 32-bit values, the owning process id, the receiving window and the watched
// window. Loading the same file maps the same section, so the driver loads
// each DLL once and reads the live values on every call.
bool readHookTable(const std::string& dllPath, std::vector<HookSlot>& table, std::string& reason) {
    static std::map<std::string, HMODULE> loaded;
    HMODULE& dll = loaded[dllPath];
    if (dll == nullptr) dll = LoadLibraryA(dllPath.c_str());
    if (dll == nullptr) {
        reason = "cannot load " + dllPath + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    const auto* base = reinterpret_cast<const unsigned char*>(dll);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD n = 0; n < nt->FileHeader.NumberOfSections; ++n, ++section) {
        if (std::strncmp(reinterpret_cast<const char*>(section->Name), ".shared",
                         IMAGE_SIZEOF_SHORT_NAME) != 0) {
            continue;
        }
        const auto* slots = reinterpret_cast<const volatile LONG*>(base + section->VirtualAddress);
        const DWORD count = section->Misc.VirtualSize / (3 * sizeof(LONG));
        table.clear();
        for (DWORD slot = 0; slot < count; ++slot) {
            if (slots[3 * slot] != 0) {
                table.push_back(
                    HookSlot{slot, slots[3 * slot], slots[3 * slot + 1], slots[3 * slot + 2]});
            }
        }
        return true;
    }
    reason = "no shared section in " + dllPath;
    return false;
}

}  // namespace tintwell::e2e::driver
