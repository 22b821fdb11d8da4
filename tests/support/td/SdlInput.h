#pragma once
// Input for the whole game running in this process, pushed into SDL's event
// queue as SDL delivers a player's mouse and keys, addressed to the key
// window; the platform layer reads it at its next pump.
#include "App/OSX/MacWindow.h"
#include "App/OSX/PlatformApplication.h"

#include <SDL.h>

#include <cstring>

namespace td_test {

inline Uint32 KeyWindowID()
{
    MacWindow* window = app::PlatformApplication::Shared().GetKeyWindow();
    return window != nullptr ? window->GetWindowID() : 0;
}

// A motion, or a left-button press or release, at the window pixel.
inline void PushMouse(Uint32 type, int x, int y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = KeyWindowID();
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = KeyWindowID();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

inline void PushKeyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.windowID = KeyWindowID();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

// The key goes down and up.
inline void PushKey(SDL_Scancode scancode, SDL_Keycode sym)
{
    PushKeyEvent(SDL_KEYDOWN, scancode, sym);
    PushKeyEvent(SDL_KEYUP, scancode, sym);
}

// Text as an input method hands it over, UTF-8, cut to SDL's text size.
inline void PushText(const char* utf8)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    e.text.windowID = KeyWindowID();
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

} // namespace td_test
