// Resource IDs shared by the resource script and the Win32 view.
#pragma once

// The program icon (also the tray icon); ID 1 so that Explorer shows it.
#define IDI_TINTWELL 1
// The window's skin picture at 100 % (96 DPI), 180 x 120 pixels.
#define IDB_SKIN 101
// The skin drawn at 125, 150 and 200 % (120, 144 and 192 DPI), as PNG files (RCDATA).
#define IDR_SKIN_125 102
#define IDR_SKIN_150 103
#define IDR_SKIN_200 104
