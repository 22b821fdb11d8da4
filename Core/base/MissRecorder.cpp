/*
 * Passes failed lookups to one listener held as a plain pointer; installing another replaces it,
 * and null turns reporting off.
 */
#include "base/MissRecorder.h"

namespace base {

namespace {

MissRecorder* gRecorder = nullptr;

} // namespace

MissRecorder::~MissRecorder() = default;

void InstallMissRecorder(MissRecorder* recorder)
{
    gRecorder = recorder;
}

MissRecorder* InstalledMissRecorder()
{
    return gRecorder;
}

void RecordMiss(MissKind kind, const std::wstring& name)
{
    if (gRecorder != nullptr)
        gRecorder->Missed(kind, name);
}

} // namespace base
