// SPDX-License-Identifier: GPL-2.0-or-later
// The one-byte mailbox between the game and its sound server: the file SNDSRV.MBX in the run's
// sound channel (or the current directory), mapped shared by both programs. Reads and writes
// are atomic, and safe when another program cuts the file short: the missing byte reads as 0
// (idle). The mapped word the byte opens is also a futex, so that neither program has to poll
// the other: each change wakes a sleeper at once.
#pragma once

#include <fcntl.h>

#include <chrono>
#include <cstdint>

#include "host/sound_protocol.h"

class Mailbox {
 public:
  Mailbox() = default;
  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;
  ~Mailbox() { Close(); }

  // The game creates the file (one zero byte), or takes the one left by an earlier run as it
  // is, never emptying it; the server opens the one the game made. Neither follows a link.
  // The game's path is taken in `folder` (a descriptor of the folder, or AT_FDCWD). False,
  // with errno set, when it cannot be mapped.
  bool Create(const char* path = Mailbox_File, int folder = AT_FDCWD);
  bool Open(const char* path = Mailbox_File);
  void Close();
  bool Is_Open() const { return byte_ != nullptr; }

  std::uint8_t Read() const;
  // Every change wakes the other program if it sleeps in Wait_For_Change.
  void Write(std::uint8_t value);
  // Sets the mailbox to 0 only if it still holds `expected` (the server, after acting on it).
  bool Clear_If(std::uint8_t expected);
  // Sleeps while the mailbox still holds `seen`, at most `limit`; a write or clear by either
  // program, or a signal, ends it at once. Returns at once when the mailbox is not mapped.
  void Wait_For_Change(std::uint8_t seen, std::chrono::nanoseconds limit) const;

 private:
  bool Map(int fd);
  std::uint8_t* byte_ = nullptr;
};
