#include "host/mailbox.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
}  // namespace

bool Mailbox::Map(int fd) {
  Catch_Bus_Errors();
  void* p = mmap(nullptr, 1, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p == MAP_FAILED) return false;
  byte_ = static_cast<std::uint8_t*>(p);
  return true;
}

bool Mailbox::Create(const char* path) {
  Close();
  // Never truncated: a server still serving another game from this file has it mapped. Never
  // through a link, which could point at any file of the player's.
  const int fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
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
  if (byte_) Guarded([&] { __atomic_store_n(byte_, value, __ATOMIC_RELEASE); });
}

bool Mailbox::Clear_If(std::uint8_t expected) {
  if (!byte_) return false;
  volatile bool cleared = false;
  Guarded([&] {
    cleared = __atomic_compare_exchange_n(byte_, &expected, static_cast<std::uint8_t>(0), false, __ATOMIC_ACQ_REL,
                                          __ATOMIC_ACQUIRE);
  });
  return cleared;
}
