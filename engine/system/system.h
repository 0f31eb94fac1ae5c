// System: memory figures, Escape and system keys, the exit message, checklist queries and
// calls into user libraries.
//
// Errors: checklist queries 9001 index below 1, 9002 index above the quantity, 9003 the
// list holds no texts, 9004 no values, 9005 no valid list; libraries 9702 empty slot, 9703
// slot taken, 9704 no such function, 9705 slot outside 1..255, 9706 too many arguments.
// Memory and key commands raise none.
#pragma once

namespace nk {

// Memory, in megabytes rounded up.
int TotalPhysicalMemory();      // the machine's memory
int AvailablePhysicalMemory();  // memory free now
// Memory of the first display device, 0 when none is known.
int TotalVideoMemory();

// Escape closes the window only while enabled (it is at start).
void DisableEscapeKey();  // Escape no longer ends the program
void EnableEscapeKey();   // it does again
// While disabled, the main window grabs the keyboard so the desktop's own shortcuts reach
// the program instead.
void DisableSystemKeys();  // the program gets the desktop's shortcuts
void EnableSystemKeys();   // the desktop does again
// Message and caption shown when the program ends; a null text keeps the one set before.
void SetExitPrompt(const char* text, const char* caption);

// The result list of enumeration commands. Indexes count from 1.
int ChecklistQuantity();            // entries in the list; no errors
int ChecklistValueA(int index);     // entry index's value a; 9001, 9002, 9004, 9005
int ChecklistValueB(int index);     // entry index's value b; 9001, 9002, 9004, 9005
int ChecklistValueC(int index);     // entry index's value c; 9001, 9002, 9004, 9005
int ChecklistValueD(int index);     // entry index's value d; 9001, 9002, 9004, 9005
float ChecklistFValueA(int index);  // entry index's f value a; 9001, 9002, 9004, 9005
float ChecklistFValueB(int index);  // entry index's f value b; 9001, 9002, 9004, 9005
char* ChecklistString(char* previous, int index);  // entry index's string; 9001, 9002, 9003, 9005
void EmptyChecklist();                             // empties the list; no errors

// User libraries in slots 1 to 255. Arguments and results are 32-bit integers.
// Loads the library; one that cannot be loaded leaves the slot empty. Raises 9703, 9705.
void LoadDll(const char* fileName, int slot);
void DeleteDll(int slot);                              // deletes it; 9702, 9705
int DllExist(int slot);                                // 1 when it exists; 9705
int DllCallExist(int slot, const char* functionName);  // the function is there; 9705
// Calls the function with the arguments given, returns its result. Raise 9702, 9704, 9705.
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
// kMaxDllArguments calls nothing and reports 9706. Raises 9702, 9704..9706.
inline constexpr int kMaxDllArguments = 32;
int CallDll(int slot, const char* functionName, const int* args, int count);

}  // namespace nk
