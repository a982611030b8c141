// SPDX-License-Identifier: GPL-2.0-or-later
// Reading and writing the files of this machine, for both hosts and the places they keep.
#pragma once

#include <cstddef>
#include <string>

#include "host/host.h"

// Writes bytes to a file by writing a new file of a unique name beside it, flushed to the disk,
// and renaming it over the old one, so the old file stays whole when the write fails and two
// writers at once never meet. The new file is made with `mode` less the umask. False with the
// reason in `error` (the new file is removed).
bool Write_File_Replacing(const std::string& path, const std::string& bytes, std::string& error, unsigned mode = 0666);
// The same for the file `name` in an open folder (its descriptor, or AT_FDCWD for the current
// directory), which is not made: the folder renamed meanwhile, the file still lands in it.
bool Write_File_Replacing_At(int folder, const std::string& name, const std::string& bytes, std::string& error,
                             unsigned mode = 0666);

// Reads the file at a path of this machine, as Host_Read_File does: only a regular file, at most
// `limit` bytes, never waiting; a link at the last component is followed only when
// `follow_link`. False with why in `error`: a folder, a FIFO, a device or a larger file is
// Not_Read, a link not followed Not_Opened.
bool Read_Regular_File(const std::string& path, std::size_t limit, bool follow_link, std::string& bytes,
                       Host_Read_Error& error);
