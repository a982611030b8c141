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

bool Host_Read_File(std::string_view game_path, std::string& bytes, Host_Read_Error& error) {
  const std::string path = Host_Path(game_path);
  bytes.clear();
  bool ok = false;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    ok = !std::ferror(f);
    if (!ok) error = {Host_Read_Error::Not_Read, std::strerror(errno)};
    std::fclose(f);
  } else {
    const int code = errno;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    const bool no_folder = code == ENOENT && !folder.empty() && !std::filesystem::is_directory(folder, ignored);
    error = {code != ENOENT ? Host_Read_Error::Not_Opened : no_folder ? Host_Read_Error::No_Folder : Host_Read_Error::No_File,
             std::strerror(code)};
  }
  if (!ok) bytes.clear();
  if (Host_Read_Observer) Host_Read_Observer(path, ok ? nullptr : &error);
  return ok;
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
