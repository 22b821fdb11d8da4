#pragma once
// Sent through base::Messenger after a screen-mode switch that changed the mode.
struct SwitchScreenModeMessage
{
    explicit SwitchScreenModeMessage(bool isWindowed = true) : mIsWindowed(isWindowed) {}

    // The window's windowed flag after the switch.
    bool mIsWindowed;
};
