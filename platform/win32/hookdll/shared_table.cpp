// The hook table's name, the trust checks on its mapping and the reading of its slots (see
// shared_table.h). Linked into the hook DLL, so it uses no C++ runtime.
#include "platform/win32/hookdll/shared_table.h"

#include <aclapi.h>
#include <sddl.h>

#include "platform/win32/scoped_handles.h"

namespace tintwell::platform::win32::hookdll {

CurrentUser::CurrentUser() {
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) {
        return;
    }
    const UniqueKernelHandle token(opened);
    DWORD length = 0;
    if (GetTokenInformation(token.get(), TokenUser, buffer_, sizeof buffer_, &length)) {
        const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer_)->User.Sid;
        sid_ = IsValidSid(sid) ? sid : nullptr;
    }
}

bool tableName(PSID user, wchar_t (&name)[kTableNameSize]) {
    LPWSTR sid = nullptr;
    if (user == nullptr || !ConvertSidToStringSidW(user, &sid)) {
        return false;
    }
    const UniqueLocal sidOwner(sid);
    const int prefix = lstrlenW(kTableNamePrefix);
    const bool fits = prefix + lstrlenW(sid) < kTableNameSize;
    if (fits) {
        lstrcpyW(name, kTableNamePrefix);
        lstrcpyW(name + prefix, sid);
    }
    return fits;
}

bool ownedByUserAlone(HANDLE mapping, PSID user) {
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(mapping, SE_KERNEL_OBJECT,
                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const UniqueLocal descriptorOwner(descriptor);
    // No DACL at all would let everyone in.
    bool trusted =
        owner != nullptr && EqualSid(owner, user) && dacl != nullptr && dacl->AceCount > 0;
    for (DWORD n = 0; trusted && n < dacl->AceCount; ++n) {
        void* entry = nullptr;
        trusted = GetAce(dacl, n, &entry) &&
                  static_cast<const ACE_HEADER*>(entry)->AceType == ACCESS_ALLOWED_ACE_TYPE &&
                  EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart, user);
    }
    return trusted;
}

bool expectedLayout(const Table& table) {
    return table.magic == kTableMagic && table.layout == kLayoutVersion &&
           table.size == static_cast<LONG>(sizeof(Table)) && table.slotCount == kSlotCount;
}

bool openTableForReading(HANDLE& mapping, const Table*& view) {
    const CurrentUser user;
    wchar_t name[kTableNameSize];
    if (!tableName(user.sid(), name)) {
        return false;
    }
    mapping = OpenFileMappingW(FILE_MAP_READ | READ_CONTROL, FALSE, name);
    if (mapping == nullptr) {
        return false;
    }
    view =
        ownedByUserAlone(mapping, user.sid())
            ? static_cast<const Table*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(Table)))
            : nullptr;
    if (view == nullptr || !expectedLayout(*view)) {
        closeTable(mapping, view);
        mapping = nullptr;
        view = nullptr;
        return false;
    }
    return true;
}

void closeTable(HANDLE mapping, const volatile void* view) {
    if (view != nullptr) {
        UnmapViewOfFile(const_cast<const void*>(view));
    }
    if (mapping != nullptr) {
        CloseHandle(mapping);
    }
}

bool readSlot(const Table& table, int slot, SlotCopy& copy) {
    if (slot < 0 || slot >= kSlotCount) {
        return false;
    }
    const Slot& from = table.slots[slot];
    const LONG before = from.state;
    if ((before & 1) != 0) {
        return false;
    }
    copy.ownerPid = static_cast<DWORD>(from.ownerPid);
    copy.ownerStart.dwLowDateTime = static_cast<DWORD>(from.ownerStartLow);
    copy.ownerStart.dwHighDateTime = static_cast<DWORD>(from.ownerStartHigh);
    copy.receiver = from.receiver;
    copy.watched = from.watched;
    for (int n = 0; n < kTokenWords; ++n) {
        copy.token[n] = static_cast<std::uint32_t>(from.token[n]);
    }
    return from.state == before;
}

}  // namespace tintwell::platform::win32::hookdll
