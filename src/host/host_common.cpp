// Host calls that do the same on every backend.

#include "host/host_common.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "host/host.h"

void Host_End(int status) { throw Host_End_Request{status}; }

void Host_Report_Error(std::string_view message) { std::cerr << message << std::endl; }

std::string Host_Path(std::string_view game_path) {
  std::string p(game_path);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

bool Write_File_Replacing(const std::string& path, const std::string& bytes, std::string& error) {
  // A data tree shipped without the folder (an empty folder does not survive every copy).
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  // Into a new file beside it, then renamed over the old one: the rename is atomic.
  const std::string temporary = path + ".new";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const int saved_errno = errno;
  if (std::fclose(f) != 0 || !written) {
    error = std::strerror(written ? errno : saved_errno);
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
