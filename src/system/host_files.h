// Where the system's file names meet the host's file system.
//
// Names are processed to upper-case 8.3 form (DATI.TXT, QUESTION.LIS) for
// the listing and the console, but the host distinguishes case. So the data
// file is opened under the name as typed, or, when no such file exists, under
// a name of the same directory that differs only in letter case; and the
// listing is created in the directory of the name as typed under the last
// component of the processed listing name. In names as typed "\" is read as
// "/". Host names are the host's bytes (UTF-8 as a rule).
#ifndef PROX_SYSTEM_HOST_FILES_H_
#define PROX_SYSTEM_HOST_FILES_H_

#include <string>
#include <string_view>

#include "base/runtime_error.h"
#include "system/file_system.h"

namespace prox {

// The typed name with every "\" read as "/".
std::string HostPath(std::string_view typed);

// False when the name as typed cannot name a file: its last part (after the
// last "/" or "\") is empty, "." or "..".
bool NamesAFile(std::string_view typed);

// The data file to open for the name as typed (see above). When nothing
// matches, the host path of the name as typed.
std::string ResolveDataFile(FileSystem& fs, std::string_view typed);

// The listing's host path: the directory part of the typed name (up to its
// last separator; none means the current directory) and the last component
// of the listing name (code page 437, written as UTF-8).
std::string ListingPathFor(std::string_view typed, std::string_view listing_file_name);

// The path from the root with "." and "..", and the links of its longest
// existing leading part, resolved (through fs.RealPath), so that two
// spellings of one name compare equal before the file exists. The path as
// given when not even its directory can be resolved.
std::string ResolvedPath(FileSystem& fs, const std::string& path);

// True when both paths name one existing file (same device and inode).
bool SameFile(FileSystem& fs, const std::string& a, const std::string& b);

// Opens path in fs for reading and returns the descriptor. Raises 2 when the
// file does not exist, 3 when its directory does not, 5 when access is
// refused or the path is a directory, 4 when no descriptor is left.
int OpenForReading(FileSystem& fs, const std::string& path, ErrorSite site);

}  // namespace prox

#endif  // PROX_SYSTEM_HOST_FILES_H_
