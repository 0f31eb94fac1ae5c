// Runtime support for programs written against the engine: dynamic arrays with list
// operations, array files, data statements, and the helpers generated code calls for
// arithmetic, conversions and texts.
//
// An array is one heap block; the program holds its element-pointer table (ArrayBlock),
// whose entry i points at element i's bytes. Functions that may replace the block return
// the block the program keeps from then on.
#pragma once
#include <cstdint>

namespace nk {

using ArrayBlock = void**;

// ---- Arrays ----------------------------------------------------------------

// A block for code = element size * 10 + element type (type 2: texts), with bound + 1
// elements in each dimension (bounds of 0 after the first end the dimension list). With an
// old block of the same code, the old elements are kept at the same indexes where they still
// fit and the old block is freed; with another code, old is returned unchanged. Null when
// the element count does not fit 32 bits or the memory cannot be had.
ArrayBlock DimArray(ArrayBlock old, int code, int bound1, int bound2 = 0, int bound3 = 0,
                    int bound4 = 0, int bound5 = 0, int bound6 = 0, int bound7 = 0, int bound8 = 0,
                    int bound9 = 0);
// Frees the block and, for a text array, its texts.
void UndimArray(ArrayBlock block);
// The highest index (count - 1); 0 for null.
int ArrayCount(ArrayBlock block);

// The current index of a list.
void ArrayIndexToTop(ArrayBlock block);     // to the first element
void ArrayIndexToBottom(ArrayBlock block);  // to the last element
void NextArrayIndex(ArrayBlock block);      // one on, at most the count
void PreviousArrayIndex(ArrayBlock block);  // one back, down to -1
int ArrayIndexValid(ArrayBlock block);      // 1 while it names an element

// List operations: one-dimensional arrays only (else 55); index errors 52.
void EmptyArray(ArrayBlock block);                                // no elements left; 55
ArrayBlock ArrayInsertAtBottom(ArrayBlock block, int count = 1);  // 55
ArrayBlock ArrayInsertAtTop(ArrayBlock block, int count = 1);     // 55
ArrayBlock ArrayInsertAtElement(ArrayBlock block, int index);     // before index; 52, 55
void ArrayDeleteElement(ArrayBlock block);                        // the current one; 52, 55
void ArrayDeleteElement(ArrayBlock block, int index);             // 52, 55
ArrayBlock AddToStack(ArrayBlock block);                          // one more at the end; 55
ArrayBlock AddToQueue(ArrayBlock block);                          // one more at the end; 55
void RemoveFromStack(ArrayBlock block);                           // the last one; 52, 55
void RemoveFromQueue(ArrayBlock block);                           // the first one; 52, 55

// Array files: lines of text for text arrays, (index, bytes) records for the others.
void SaveArray(const char* fileName, ArrayBlock block);  // 54 element type, 104 not written
void LoadArray(const char* fileName, ArrayBlock block);  // 54 element type, 105 not opened

// ---- Data statements -------------------------------------------------------

// One item of a program's data table: 10 packed bytes.
struct DataItem {
    uint8_t type;  // 1 number, 2 text
    uint8_t spare;
    uint8_t value[8];  // a double, or a text pointer
};
static_assert(sizeof(DataItem) == 10);
DataItem NumberData(double value);
DataItem TextData(const char* text);

// Registers the program's data table [start, end) and restores to its start.
void SetDataTable(const DataItem* start, const DataItem* end);
void RestoreData();
void RestoreData(const DataItem* position);
// The item at the read position (0 / "" when it is of the other kind or past the end);
// every read advances one item.
double ReadDataNumber();
int ReadDataInteger();
float ReadDataFloat();
uint8_t ReadDataByte();
uint16_t ReadDataWord();
int64_t ReadDataDoubleInteger();
char* ReadDataText(char* previous);

// ---- Helpers for generated code ----------------------------------------------

// Division and modulo by zero give 0; overflow wraps.
int DivideInteger(int a, int b);
int ModInteger(int a, int b);
int PowerInteger(int base, int exponent);
float DivideFloat(float a, float b);
float ModFloat(float a, float b);
float PowerFloat(float base, float exponent);
double DivideDouble(double a, double b);
double ModDouble(double a, double b);
int64_t AddInt64(int64_t a, int64_t b);
int64_t SubtractInt64(int64_t a, int64_t b);
int64_t MultiplyInt64(int64_t a, int64_t b);
int64_t DivideInt64(int64_t a, int64_t b);
int64_t ModInt64(int64_t a, int64_t b);

// Truncating conversions; a value outside the target's range (or not a number) gives the
// processor's "indefinite" integer, the lowest value of the type, before narrowing.
int ToInteger(double value);
int64_t ToInt64(double value);
uint32_t ToDword(double value);
uint16_t ToWord(double value);
uint8_t ToByte(double value);

// Text comparisons (1 or 0). A null text equals "" for = and <>; the ordering comparisons
// with a null operand only compare the pointers for equality.
int TextEqual(const char* a, const char* b);
int TextNotEqual(const char* a, const char* b);
int TextLess(const char* a, const char* b);
int TextGreater(const char* a, const char* b);
int TextLessEqual(const char* a, const char* b);
int TextGreaterEqual(const char* a, const char* b);

// New texts from the core's text service; previous is freed after the result is made, so it
// may be one of the operands. Null operands count as empty.
char* ConcatenateText(char* previous, const char* a, const char* b);
// A copy of text, or null for null.
char* AssignText(char* previous, const char* text);

}  // namespace nk
