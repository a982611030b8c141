// SPDX-License-Identifier: GPL-2.0-or-later
// The game's side of a file command, as the sound server reads it: the lines of SNDSRV.DAT
// and the names in them. The server's loop calls these after it has taken a file command.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/sound_protocol.h"

// The lines of the file's bytes, each without its CR LF (or a lone LF); a last line without an
// ending counts too.
std::vector<std::string> Split_Command_Lines(std::string_view bytes);

// All lines of the command file; nullopt when it cannot be read. A file larger than any command
// the game writes is cut at 64 KiB rather than read whole.
std::optional<std::vector<std::string>> Read_Command_File(const char* path = Command_File);

// An integer line as the game writes it (" 50 ", "-3 "): blanks around an optional sign and
// digits. nullopt for anything else, or a value past +-99999.
std::optional<int> Parse_Integer_Line(std::string_view line);

// The game's name of a sound or module file ("DATA\SOUNDS\BOOM.WAV") as a path relative to the
// current directory ("DATA/SOUNDS/BOOM.WAV"). Only names inside the DATA directory are
// accepted: nullopt for an absolute path, a drive, a ".." component, a control character or a
// name that does not start with DATA.
std::optional<std::string> Local_Data_Path(std::string_view game_name);

// Local_Data_Path, and then the file that name leads to on this machine, in the data tree
// `data` (the game's DATA, wherever it is): every link on the way followed, it must still lie
// inside that tree (which may itself be a link). The result is that file's path without links
// below `data`; nullopt for a name refused above or a link that leads out. A name whose file
// does not exist (in a folder that does) is kept: loading it fails and says so.
std::optional<std::string> Data_File_Path(std::string_view game_name, const std::string& data = "DATA");
