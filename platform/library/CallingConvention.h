// The calling convention of the device library's exports: __stdcall on Windows, as the
// vendor's library has it; the platform's default elsewhere.
#pragma once

#ifdef _WIN32
#define INNER_DLL_CALL __stdcall
#else
#define INNER_DLL_CALL
#endif
