#pragma once
// A listener for lookups by name that find nothing: a text key, a sprite
// group, a layout layer, an image, a font, an effect or a sound tag that the
// code asks for and the data lacks. The game goes on without the thing (it
// shows "???" or draws nothing); a data audit installs a recorder to list
// every such name. None is installed unless a test installs one.
#include <string>

namespace base {

enum class MissKind
{
    Text,
    Group,
    Layer,
    Image,
    Font,
    Effect,
    Sound,
};

class MissRecorder
{
public:
    virtual ~MissRecorder();
    virtual void Missed(MissKind kind, const std::wstring& name) = 0;
};

// The installed recorder, or null; not owned. Main thread only.
void InstallMissRecorder(MissRecorder* recorder);
MissRecorder* InstalledMissRecorder();

// Tells the installed recorder, if any.
void RecordMiss(MissKind kind, const std::wstring& name);

} // namespace base
