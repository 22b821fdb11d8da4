#pragma once

namespace file {

enum EFileAccess
{
    FILE_ACCESS_READ = 0,
    FILE_ACCESS_WRITE = 1,
    // Read and write.
    FILE_ACCESS_UPDATE = 2,
};

// Passed along with the access by every opener; the local file handle does
// not use it (it never creates or truncates).
enum EFileCreateDisposition
{
    // What writers pass.
    FILE_DISPOSITION_WRITE = 0,
    FILE_DISPOSITION_1 = 1,
    // What readers pass.
    FILE_DISPOSITION_READ = 2,
};

} // namespace file
