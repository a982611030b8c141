#include "host/mailbox.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

bool Mailbox::Map(int fd) {
  void* p = mmap(nullptr, 1, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p == MAP_FAILED) return false;
  byte_ = static_cast<std::uint8_t*>(p);
  return true;
}

bool Mailbox::Create(const char* path) {
  Close();
  const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const unsigned char zero = 0;
  if (write(fd, &zero, 1) != 1) {
    close(fd);
    return false;
  }
  return Map(fd);
}

bool Mailbox::Open(const char* path) {
  Close();
  const int fd = open(path, O_RDWR | O_CLOEXEC);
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

std::uint8_t Mailbox::Read() const { return byte_ ? __atomic_load_n(byte_, __ATOMIC_ACQUIRE) : 0; }

void Mailbox::Write(std::uint8_t value) {
  if (byte_) __atomic_store_n(byte_, value, __ATOMIC_RELEASE);
}

bool Mailbox::Clear_If(std::uint8_t expected) {
  if (!byte_) return false;
  return __atomic_compare_exchange_n(byte_, &expected, static_cast<std::uint8_t>(0), false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE);
}
