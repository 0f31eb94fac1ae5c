// System: memory figures, Escape and system keys, the exit message, checklist queries and
// calls into user libraries.
#pragma once

namespace nk {

// Memory, in megabytes rounded up.
int TotalPhysicalMemory();
int AvailablePhysicalMemory();
// Memory of the first display device, 0 when none is known.
int TotalVideoMemory();

// Escape closes the window only while enabled (it is at start).
void DisableEscapeKey();
void EnableEscapeKey();
// While disabled, the main window grabs the keyboard so the desktop's own shortcuts reach
// the program instead.
void DisableSystemKeys();
void EnableSystemKeys();
// Message and caption shown when the program ends; a null text keeps the one set before.
void SetExitPrompt(const char* text, const char* caption);

// The result list of enumeration commands. Indexes count from 1.
int ChecklistQuantity();
int ChecklistValueA(int index);
int ChecklistValueB(int index);
int ChecklistValueC(int index);
int ChecklistValueD(int index);
float ChecklistFValueA(int index);
float ChecklistFValueB(int index);
char* ChecklistString(char* previous, int index);
void EmptyChecklist();

// User libraries in slots 1 to 255. Arguments and results are 32-bit integers.
void LoadDll(const char* fileName, int slot);
void DeleteDll(int slot);
int DllExist(int slot);
int DllCallExist(int slot, const char* functionName);
int CallDll(int slot, const char* functionName);
int CallDll(int slot, const char* functionName, int a1);
int CallDll(int slot, const char* functionName, int a1, int a2);
int CallDll(int slot, const char* functionName, int a1, int a2, int a3);
int CallDll(int slot, const char* functionName, int a1, int a2, int a3, int a4);
int CallDll(int slot, const char* functionName, int a1, int a2, int a3, int a4, int a5);
int CallDll(int slot, const char* functionName, int a1, int a2, int a3, int a4, int a5, int a6);
int CallDll(int slot, const char* functionName, int a1, int a2, int a3, int a4, int a5, int a6,
            int a7);
int CallDll(int slot, const char* functionName, int a1, int a2, int a3, int a4, int a5, int a6,
            int a7, int a8);
int CallDll(int slot, const char* functionName, int a1, int a2, int a3, int a4, int a5, int a6,
            int a7, int a8, int a9);
int CallDll(int slot, const char* functionName, int a1, int a2, int a3, int a4, int a5, int a6,
            int a7, int a8, int a9, int a10);
// The general form: count arguments from args. A count below 1 passes none; a count above
// kMaxDllArguments calls nothing and reports 9706.
inline constexpr int kMaxDllArguments = 32;
int CallDll(int slot, const char* functionName, const int* args, int count);

}  // namespace nk
