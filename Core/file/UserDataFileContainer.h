#pragma once
// The process-wide user-data container; the profiles document lives in it.
#include "base/Singletone.h"
#include "file/UserDataFileContainerOSX.h"

namespace file {

class UserDataFileContainer : public UserDataFileContainerOSX, public base::Singletone<UserDataFileContainer>
{
};

} // namespace file
