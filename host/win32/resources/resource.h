#pragma once

// Resource ids of the host program, shared by Runner.rc and the code.

// The application icon, used by the main window's class.
#define IDI_APP_ICON 101
