// Resource IDs shared by the resource script and the Win32 view.
#pragma once

// The program icon (also the tray icon); ID 1 so that Explorer shows it.
#define IDI_TINTWELL 1
// The window's skin picture, 180 x 120 pixels.
#define IDB_SKIN 101
