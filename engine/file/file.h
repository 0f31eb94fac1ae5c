// Files: 64 numbered channels for binary and text input and output, one folder search
// at a time, folder listings, file and folder housekeeping, other programs, named
// shared blocks, and whole files and folder trees through a channel.
//
// Names accept '\' as a separator and are matched without regard to case; "C:\" is "/".
// Text results follow the engine's convention: pass back the text the command returned
// last time (or nullptr); the command frees it and returns a new one.
//
// Errors: 105 OpenToRead of a missing file; 8002 FindNext past the end; 8003 SetDir on a
// folder that cannot be entered; 8203 OpenToRead on an open channel; 8204 memblock command
// on a closed channel; 8211 memblock read failed or empty file; 8212 memblock write failed;
// 8213 channel outside 1..64. Memblock commands: 5101 number outside 1..255, 5103 no such
// memblock, 5104 memblock could not be made. Everything else fails silently.
#pragma once
#include <cstdint>

namespace nk {

// Folders and searches. Times read as "Tue Dec 15 12:59:05 2026", in local time.
char* AppName(char* previous);     // the program's own path
char* WindowsDir(char* previous);  // the system folder given to programs
char* GetDir(char* previous);      // the current folder
void SetDir(const char* folder);   // makes it current; 8003
void Dir();                        // prints the current folder's entries
void DriveList();                  // prints the drives: "C:"
void PerformChecklistForFiles();   // checklist: entry names, value a 1 for folders
void PerformChecklistForDrives();  // checklist: "a:\", then "c:\"
void FindFirst();                  // starts a search of the current folder: ".", "..", then by name
void FindNext();                   // the next entry; 8002 past the end
char* GetFileName(char* previous);      // the entry's name; "" with no search
int GetFileType();                      // 1 folder, 0 file, -1 no entry
char* GetFileDate(char* previous);      // the entry's last write; "" with no search
char* GetFileCreation(char* previous);  // the entry's creation; "" with no search

// Files and folders by name.
int FileExist(const char* name);  // 1 when it can be opened for reading
int FileSize(const char* name);   // bytes; 0 when it cannot be opened
int PathExist(const char* path);  // 1 for any file or folder
void MakeFile(const char* name);  // an empty file, replacing one of that name
void DeleteFile(const char* name);
void CopyFile(const char* from, const char* to);                  // never over an existing file
void RenameFile(const char* from, const char* to);                // never over an existing file
void MoveFile(const char* from, const char* to);                  // the same as RenameFile
void WriteByteToFile(const char* name, int position, int value);  // one byte in place
int ReadByteFromFile(const char* name, int position);             // -128..127; 0 outside the file
void MakeDirectory(const char* name);                             // its parent must exist
void DeleteDirectory(const char* name);  // with everything in it; links not followed

// Other programs. Parameters are split into arguments as Windows programs split them;
// nothing goes through a shell.
void ExecuteFile(const char* file, const char* parameters, const char* folder);
// wait 1: returns when the program ends, handling window messages meanwhile.
void ExecuteFile(const char* file, const char* parameters, const char* folder, int wait);
int ExecuteExecutable(const char* file, const char* parameters, const char* folder);  // id, or 0
int ExecuteExecutable(const char* file, const char* parameters, const char* folder, int priority);
void StopExecutable(int id);    // asks a program this one started to close
int ExecutableRunning(int id);  // 1 while it runs

// Shared blocks other programs open by the same name: a number and a text of up to
// 1000 characters each.
void WriteFilemapValue(const char* name, int value);
void WriteFilemapString(const char* name, const char* text);  // nothing for longer texts
int ReadFilemapValue(const char* name);
char* ReadFilemapString(char* previous, const char* name);

// Channels 1..64. Reads past the end give 0 and set the channel's end flag.
void OpenToRead(int channel, const char* name);   // 8213, 8203, 105
void OpenToWrite(int channel, const char* name);  // a new file only; 8213
void CloseFile(int channel);
int FileOpen(int channel);  // 1 when open
int FileEnd(int channel);   // 1 once a read found no more bytes, until CloseFile
int ReadByte(int channel);  // 0..255
int ReadWord(int channel);  // 0..65535
int ReadLong(int channel);
float ReadFloat(int channel);
char* ReadString(int channel, char* previous);  // a line without its CR LF, LF or zero
// The variable forms also store the value read, in 1, 2, 4 and 4 bytes.
int ReadByte(int channel, uint8_t* variable);
int ReadWord(int channel, uint16_t* variable);
int ReadLong(int channel, int32_t* variable);
float ReadFloat(int channel, float* variable);
char* ReadString(int channel, char* previous, char** variable);  // returns the text only
void SkipBytes(int channel, int count);
void WriteByte(int channel, int value);
void WriteWord(int channel, int value);
void WriteLong(int channel, int value);
void WriteFloat(int channel, float value);
void WriteString(int channel, const char* text);      // the text, then CR LF
void ReadFileBlock(int channel, const char* name);    // a file block into the named file
void WriteFileBlock(int channel, const char* name);   // the named file as a file block
void ReadDirBlock(int channel, const char* folder);   // a folder block into the folder
void WriteDirBlock(int channel, const char* folder);  // the folder's files as a folder block
// Memblocks through channels: 8213, 8204, 5101 and the codes shown.
void ReadMemblock(int channel, int memblock);          // size, then bytes; 8211, 5104
void WriteMemblock(int channel, int memblock);         // size, then bytes; 5103, 8212
void MakeMemblockFromFile(int memblock, int channel);  // the whole file; 8211, 5104
void MakeFileFromMemblock(int channel, int memblock);  // the bytes alone; 5103, 8212

}  // namespace nk
