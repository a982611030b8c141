// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>

bool Read_Regular_File(const std::string& path, std::size_t limit, bool follow_link, std::string& bytes,
                       Host_Read_Error& error) {
  bytes.clear();
  // Never waits: a FIFO with no writer would hold the open for ever, and is refused below.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    const int code = errno;
    if (code == ELOOP && !follow_link) {
      error = {Host_Read_Error::Not_Opened, "it is a link, which is not followed there"};
      return false;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    const bool no_folder = code == ENOENT && !folder.empty() && !std::filesystem::is_directory(folder, ignored);
    error = {code != ENOENT ? Host_Read_Error::Not_Opened
             : no_folder    ? Host_Read_Error::No_Folder
                            : Host_Read_Error::No_File,
             std::strerror(code)};
    return false;
  }
  // Only a regular file has an end: a device (/dev/zero) or a FIFO could feed the game without
  // one, so nothing is read from either.
  struct stat st {};
  std::string reason;
  if (fstat(fd, &st) != 0)
    reason = std::strerror(errno);
  else if (S_ISDIR(st.st_mode))
    reason = std::strerror(EISDIR);
  else if (!S_ISREG(st.st_mode))
    reason = "not a regular file";
  else if (static_cast<std::uint64_t>(st.st_size) > limit)
    reason = "larger than " + std::to_string(limit) + " bytes";
  char buffer[4096];
  while (reason.empty()) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) reason = std::strerror(errno);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // A file still growing while it is read stops at the limit all the same.
    if (bytes.size() > limit) reason = "larger than " + std::to_string(limit) + " bytes";
  }
  close(fd);
  if (reason.empty()) return true;
  bytes.clear();
  error = {Host_Read_Error::Not_Read, reason};
  return false;
}

namespace {
// A name beside `path` that no other writer uses: the process, a count, and a few letters
// that differ from one try to the next.
std::string Temporary_Name(const std::string& path, unsigned attempt) {
  static std::atomic<unsigned> count{0};
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t mix = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      (static_cast<std::uint64_t>(attempt) << 40);
  std::string name = path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(count++) + "-";
  for (int i = 0; i < 6; ++i, mix /= 62) name += letters[mix % 62];
  return name;
}

bool Write_All(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

bool Write_File_Replacing(const std::string& path, const std::string& bytes, std::string& error, unsigned mode) {
  // A data tree shipped without the folder (an empty folder does not survive every copy).
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code made;
  if (!folder.empty() && !std::filesystem::create_directories(folder, made) && made) {
    error = made.message();
    return false;
  }
  return Write_File_Replacing_At(AT_FDCWD, path, bytes, error, mode);
}

bool Write_File_Replacing_At(int folder, const std::string& name, const std::string& bytes, std::string& error,
                             unsigned mode) {
  // Into a new file of its own beside it, then renamed over the old one: the rename is atomic,
  // so a reader, or another game saving at the same time, sees the old file or the new one,
  // whole. The new file is made afresh (never an existing file, never through a link) and is
  // on the disk before its name is.
  std::string temporary;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = Temporary_Name(name, attempt);
    fd = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                static_cast<mode_t>(mode));
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = Write_All(fd, bytes) && fsync(fd) == 0;
  const int write_errno = errno;
  if (close(fd) != 0 || !written) {
    error = std::strerror(written ? errno : write_errno);
    unlinkat(folder, temporary.c_str(), 0);
    return false;
  }
  if (renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
    error = std::strerror(errno);
    unlinkat(folder, temporary.c_str(), 0);
    return false;
  }
  return true;
}
