#pragma once
// The value types that travel with input events: engine key codes, mouse
// buttons, the rotation asked of a coordinate converter and a touch point.
#include "math/Point2.h"

namespace input {

// Engine key codes. Printable keys carry the ASCII code of the key as on an
// unshifted US keyboard ('a', '1', ';', ...), so only the control and the
// special keys are named here.
enum KeyboardButton
{
    KeyNone = 0,
    KeyBackspace = 8,
    KeyTab = 9,
    KeyReturn = 13,
    KeyEscape = 27,
    KeySpace = 32,
    // The quote key reports the double quote, not the apostrophe.
    KeyQuote = 34,
    KeyDelete = 127,
    KeyPad0 = 256, // keypad digits run 256-265
    KeyPad9 = 265,
    KeyPadPoint = 266,
    KeyPadDivide = 267,
    KeyPadMultiply = 268,
    KeyPadMinus = 269,
    KeyPadPlus = 270,
    KeyPadEnter = 271,
    KeyArrowUp = 273,
    KeyArrowDown = 274,
    KeyArrowRight = 275,
    KeyArrowLeft = 276,
    KeyHome = 278,
    KeyEnd = 279,
    KeyPageUp = 280,
    KeyPageDown = 281,
    KeyF1 = 282, // F1-F8 run 282-289; F9 and above have no code
    KeyF2 = 283,
    KeyF3 = 284,
    KeyF4 = 285,
    KeyF5 = 286,
    KeyF6 = 287,
    KeyF7 = 288,
    KeyF8 = 289,
    KeyPrint = 316,
};

enum MouseButton
{
    MouseButtonLeft = 1,
    MouseButtonRight = 3,
};

// Only 1 and 3 change a point; every other value leaves it as it is.
enum ERotateCoordAng
{
    RotateAng0 = 0,
    RotateAng1 = 1,
    RotateAng2 = 2,
    RotateAng3 = 3,
};

// A touch point; the desktop never produces one.
struct Touch
{
    math::Point2<float> mPos;
};

} // namespace input
