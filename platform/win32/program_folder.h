// The folder of the running program's executable, and the path of a file beside it.
//
// The program finds its hook DLL and its sample palettes there, never on
// the search path or in the current folder. Paths of any length the system
// allows come back whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tintwell::platform::win32 {

// The folder that holds the running executable, without a trailing
// separator ("C:\Tools\Tintwell"); no value when the system cannot tell.
std::optional<std::wstring> programFolder();

// The path of the file named fileName in the program's folder; no value when
// the folder is unknown.
std::optional<std::wstring> besideProgram(std::wstring_view fileName);

}  // namespace tintwell::platform::win32
