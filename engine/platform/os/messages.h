// Window messages: the queue, the window procedure and the message codes the
// engine's window procedure was written against. The numeric values are the
// ones such procedures expect (key-down 0x0100, and so on), defined here.
#pragma once
#include <cstdint>

namespace nk::os {

struct Window;

// Message codes.
inline constexpr uint32_t kWmNull = 0x0000;
inline constexpr uint32_t kWmCreate = 0x0001;
inline constexpr uint32_t kWmDestroy = 0x0002;
inline constexpr uint32_t kWmMove = 0x0003;
inline constexpr uint32_t kWmSize = 0x0005;
inline constexpr uint32_t kWmActivate = 0x0006;
inline constexpr uint32_t kWmSetFocus = 0x0007;
inline constexpr uint32_t kWmKillFocus = 0x0008;
inline constexpr uint32_t kWmSetText = 0x000C;
inline constexpr uint32_t kWmPaint = 0x000F;
inline constexpr uint32_t kWmClose = 0x0010;
inline constexpr uint32_t kWmQuit = 0x0012;
inline constexpr uint32_t kWmEraseBackground = 0x0014;
inline constexpr uint32_t kWmShowWindow = 0x0018;
inline constexpr uint32_t kWmKeyDown = 0x0100;
inline constexpr uint32_t kWmKeyUp = 0x0101;
inline constexpr uint32_t kWmChar = 0x0102;
inline constexpr uint32_t kWmSysKeyDown = 0x0104;
inline constexpr uint32_t kWmSysKeyUp = 0x0105;
inline constexpr uint32_t kWmMouseMove = 0x0200;
inline constexpr uint32_t kWmLButtonDown = 0x0201;
inline constexpr uint32_t kWmLButtonUp = 0x0202;
inline constexpr uint32_t kWmRButtonDown = 0x0204;
inline constexpr uint32_t kWmRButtonUp = 0x0205;
inline constexpr uint32_t kWmMButtonDown = 0x0207;
inline constexpr uint32_t kWmMButtonUp = 0x0208;
inline constexpr uint32_t kWmMouseWheel = 0x020A;
inline constexpr uint32_t kWmXButtonDown = 0x020B;
inline constexpr uint32_t kWmXButtonUp = 0x020C;
inline constexpr uint32_t kWmSizing = 0x0214;
inline constexpr uint32_t kWmMoving = 0x0216;
inline constexpr uint32_t kWmUser = 0x0400;

// Low word of the activate message's first parameter.
inline constexpr uint32_t kActivateInactive = 0;
inline constexpr uint32_t kActivateActive = 1;
inline constexpr uint32_t kActivateClick = 2;

// Button and modifier flags in the first parameter of mouse messages.
inline constexpr uint32_t kMkLButton = 0x0001;
inline constexpr uint32_t kMkRButton = 0x0002;
inline constexpr uint32_t kMkShift = 0x0004;
inline constexpr uint32_t kMkControl = 0x0008;
inline constexpr uint32_t kMkMButton = 0x0010;
inline constexpr uint32_t kMkXButton1 = 0x0020;
inline constexpr uint32_t kMkXButton2 = 0x0040;

// One wheel notch in the high word of the wheel message's first parameter.
inline constexpr int kWheelDelta = 120;

// Virtual-key codes carried by key messages. Letters and digits are their
// upper-case ASCII codes ('A'..'Z', '0'..'9').
namespace vk {
inline constexpr uint32_t kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10, kControl = 0x11,
                          kMenu = 0x12, kPause = 0x13, kCapital = 0x14, kEscape = 0x1B,
                          kSpace = 0x20, kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24,
                          kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kSnapshot = 0x2C,
                          kInsert = 0x2D, kDelete = 0x2E, kLWin = 0x5B, kRWin = 0x5C, kApps = 0x5D,
                          kNumpad0 = 0x60, kMultiply = 0x6A, kAdd = 0x6B, kSeparator = 0x6C,
                          kSubtract = 0x6D, kDecimal = 0x6E, kDivide = 0x6F, kF1 = 0x70,
                          kNumLock = 0x90, kScroll = 0x91, kOem1 = 0xBA, kOemPlus = 0xBB,
                          kOemComma = 0xBC, kOemMinus = 0xBD, kOemPeriod = 0xBE, kOem2 = 0xBF,
                          kOem3 = 0xC0, kOem4 = 0xDB, kOem5 = 0xDC, kOem6 = 0xDD, kOem7 = 0xDE,
                          kOem102 = 0xE2;
}  // namespace vk

// Packs two 16-bit coordinates the way position messages carry them.
inline intptr_t MakePoint(int x, int y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                                 static_cast<uint32_t>(x & 0xFFFF));
}
inline int PointX(intptr_t p) { return static_cast<int16_t>(p & 0xFFFF); }
inline int PointY(intptr_t p) { return static_cast<int16_t>((p >> 16) & 0xFFFF); }

struct Message {
    Window* window = nullptr;  // null for the quit message
    uint32_t message = kWmNull;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// A window procedure. Its result goes back to whoever sent the message.
using WindowProc = intptr_t (*)(Window* window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam);

// Takes the next message. The queue is first refilled from the system's events
// (real and injected), translated into messages for the window they concern:
// keys become key-down/up messages (system-key messages while Alt is held, and
// for F10), typed text becomes character messages (one per character in
// 1..255; Return, Backspace, Tab and Escape also give their control character),
// the close box becomes a close message, focus changes become activate
// messages, exposure becomes erase+paint. The quit message comes only once the
// queue is empty, and only after PostQuitMessage. Returns false when nothing is
// waiting. Never blocks.
bool PeekMessage(Message& out);

// Calls the message's window procedure (the default procedure when it has
// none). The quit message and messages for destroyed windows are dropped (0).
intptr_t DispatchMessage(const Message& message);

// Calls the window's procedure at once and returns its result.
intptr_t SendMessage(Window* window, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);

// Appends a message to the queue.
void PostMessage(Window* window, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);

// Asks for a quit message (first parameter = code) once the queue is empty.
// Repeated calls before it is taken give one quit message.
void PostQuitMessage(int code);

// What a procedure falls back on: the close message destroys the window, the
// set-text message sets the title (returns 1); everything else returns 0.
intptr_t DefaultWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

}  // namespace nk::os
