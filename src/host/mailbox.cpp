// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/mailbox.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

namespace {
// Another program may cut the file short under our mapping (an older game re-creating it, a
// person emptying it): touching the byte then raises SIGBUS. Each access is made with a way
// back out, so that a missing byte reads as an idle mailbox and a write to it is lost, as a
// write to a gone server would be. The byte is back as soon as the file is one byte again.
thread_local sigjmp_buf* access_exit = nullptr;
struct sigaction earlier_bus_action;

extern "C" void On_Bus_Error(int, siginfo_t*, void*) {
  if (access_exit) siglongjmp(*access_exit, 1);
  // Not the mailbox's: put back what was there before and let the fault happen again under it.
  sigaction(SIGBUS, &earlier_bus_action, nullptr);
}

void Catch_Bus_Errors() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = On_Bus_Error;
    // SIGBUS stays unblocked after the jump out of the handler, ready for the next access.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGBUS, &action, &earlier_bus_action) == 0;
  }();
  (void)installed;
}

// Runs `access` on the mapped byte; false when the byte was not there.
template <class Access>
bool Guarded(Access&& access) {
  sigjmp_buf exit;
  if (sigsetjmp(exit, 0) != 0) {
    access_exit = nullptr;
    return false;
  }
  access_exit = &exit;
  access();
  access_exit = nullptr;
  return true;
}

// The mapping starts on a page, so the byte opens an aligned word; the rest of the word lies
// past the end of the one-byte file, which the page still holds. Shared between the programs
// (not a private futex), keyed by the file. A page gone with a cut file makes the kernel refuse
// the call rather than fault.
long Futex(std::uint8_t* byte, int op, std::uint32_t value, const timespec* limit) {
  return syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(byte), op, value, limit, nullptr, 0);
}
void Wake_Sleepers(std::uint8_t* byte) { Futex(byte, FUTEX_WAKE, INT_MAX, nullptr); }
}  // namespace

bool Mailbox::Map(int fd) {
  Catch_Bus_Errors();
  void* p = mmap(nullptr, 1, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p == MAP_FAILED) return false;
  byte_ = static_cast<std::uint8_t*>(p);
  return true;
}

bool Mailbox::Create(const char* path, int folder) {
  Close();
  // Never truncated: a server still serving another game from this file has it mapped. Never
  // through a link, which could point at any file of the player's.
  const int fd = openat(folder, path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  const unsigned char zero = 0;
  if (st.st_size < 1 && pwrite(fd, &zero, 1, 0) != 1) {
    close(fd);
    return false;
  }
  return Map(fd);
}

bool Mailbox::Open(const char* path) {
  Close();
  const int fd = open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  if (lseek(fd, 0, SEEK_END) < 1) {  // a file cut short: nothing to map
    close(fd);
    return false;
  }
  return Map(fd);
}

void Mailbox::Close() {
  if (byte_) munmap(byte_, 1);
  byte_ = nullptr;
}

std::uint8_t Mailbox::Read() const {
  if (!byte_) return 0;
  volatile std::uint8_t value = 0;
  Guarded([&] { value = __atomic_load_n(byte_, __ATOMIC_ACQUIRE); });
  return value;
}

void Mailbox::Write(std::uint8_t value) {
  if (!byte_) return;
  Guarded([&] { __atomic_store_n(byte_, value, __ATOMIC_RELEASE); });
  Wake_Sleepers(byte_);
}

bool Mailbox::Clear_If(std::uint8_t expected) {
  if (!byte_) return false;
  volatile bool cleared = false;
  Guarded([&] {
    cleared = __atomic_compare_exchange_n(byte_, &expected, static_cast<std::uint8_t>(0), false, __ATOMIC_ACQ_REL,
                                          __ATOMIC_ACQUIRE);
  });
  if (cleared) Wake_Sleepers(byte_);
  return cleared;
}

void Mailbox::Wait_For_Change(std::uint8_t seen, std::chrono::nanoseconds limit) const {
  if (!byte_ || limit <= std::chrono::nanoseconds::zero()) return;
  volatile std::uint32_t word = 0;
  const bool mapped =
      Guarded([&] { word = __atomic_load_n(reinterpret_cast<const std::uint32_t*>(byte_), __ATOMIC_ACQUIRE); });
  const std::uint32_t seen_word = word;
  if (mapped && *reinterpret_cast<const std::uint8_t*>(&seen_word) != seen) return;
  const auto To_Timespec = [](std::chrono::nanoseconds span) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(span.count() / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(span.count() % 1'000'000'000);
    return ts;
  };
  // The kernel sleeps only while the word is still what was read, so a write in between is
  // never slept through.
  const timespec span = To_Timespec(limit);
  if (mapped && (Futex(byte_, FUTEX_WAIT, seen_word, &span) == 0 || errno != EFAULT)) return;
  // The file was cut short: nothing can change it but a new byte, looked for again shortly.
  const timespec pause = To_Timespec(std::min<std::chrono::nanoseconds>(limit, std::chrono::milliseconds(10)));
  nanosleep(&pause, nullptr);
}
