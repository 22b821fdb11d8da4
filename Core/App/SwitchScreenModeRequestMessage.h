#pragma once
// Sent through base::Messenger when the player asks to toggle full screen.
struct SwitchScreenModeRequestMessage
{
};
