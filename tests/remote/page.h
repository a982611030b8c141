// SPDX-License-Identifier: GPL-2.0-or-later
// A guest's page as the tests play it: a WebSocket client and an HTTP client written with
// Beast, over 127.0.0.1 only, every wait bounded in time.
#pragma once

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace page {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Error = beast::error_code;
using namespace std::chrono_literals;
using Duration = std::chrono::milliseconds;

inline tcp::endpoint Local(int port) {
  return tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port));
}

// Runs the context's handlers until `done` or the time is up; whether it is done.
template <typename Done>
bool Run_Until(asio::io_context& io, Done done, Duration limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    io.restart();
    io.run_one_for(deadline - now);
  }
  return true;
}

class Page {
 public:
  // Connects and opens the WebSocket at /play; a page that does not read never looks at what
  // comes once it is open, and takes little in before the game's writes to it stall.
  explicit Page(int port, bool reads = true) : ws_(io_) {
    Error error;
    tcp::socket& socket = beast::get_lowest_layer(ws_).socket();
    socket.open(tcp::v4(), error);
    if (!reads) socket.set_option(asio::socket_base::receive_buffer_size(4096), error);
    socket.connect(Local(port), error);
    if (error) return;
    ws_.binary(true);
    ws_.async_handshake("127.0.0.1:" + std::to_string(port), "/play", [this](Error e) {
      open_ = !e;
      handshaken_ = true;
    });
    Run_Until(
        io_, [this] { return handshaken_; }, 3000ms);
    if (open_ && reads) Read_Next();
  }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  bool Open() const { return open_ && !closed_; }

  // Sends one message; false when it could not be sent (the connection is gone).
  bool Send(const std::string& bytes, bool binary = true) {
    if (!open_ || closed_ || write_failed_) return false;
    ws_.binary(binary);
    const int before = writes_;
    ws_.async_write(asio::buffer(bytes), [this](Error e, std::size_t) {
      if (e) write_failed_ = true;
      ++writes_;
    });
    Run_Until(
        io_, [&] { return writes_ != before; }, 3000ms);
    return writes_ != before && !write_failed_;
  }

  // The next message within `limit`; nothing when none came in time.
  std::optional<std::string> Next(Duration limit = 3000ms) {
    Run_Until(
        io_, [this] { return !got_.empty() || closed_; }, limit);
    if (got_.empty()) return std::nullopt;
    std::string message = std::move(got_.front());
    got_.pop_front();
    return message;
  }
  // Waits until the game has closed the connection; then how (the close frame's code, 0 for
  // none: the socket closed with nothing said).
  bool Closed(Duration limit = 3000ms) {
    return Run_Until(
        io_, [this] { return closed_; }, limit);
  }
  int Close_Code() const { return closed_by_frame_ ? static_cast<int>(ws_.reason().code) : 0; }
  std::size_t Received() const { return received_; }

  // The raw socket beneath, for a page that breaks off in the middle of a frame.
  tcp::socket& Socket() { return beast::get_lowest_layer(ws_).socket(); }
  // Lets the context run a moment, so that pings are answered.
  void Idle(Duration limit) {
    Run_Until(
        io_, [] { return false; }, limit);
  }

 private:
  void Read_Next() {
    ws_.async_read(buffer_, [this](Error e, std::size_t) {
      if (e) {
        closed_ = true;
        closed_by_frame_ = e == websocket::error::closed;
        return;
      }
      got_.push_back(beast::buffers_to_string(buffer_.data()));
      ++received_;
      buffer_.consume(buffer_.size());
      Read_Next();
    });
  }

  asio::io_context io_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::string> got_;
  std::size_t received_ = 0;
  bool handshaken_ = false, open_ = false, closed_ = false, closed_by_frame_ = false, write_failed_ = false;
  int writes_ = 0;
};

// One HTTP request on a connection of its own; a status of 0 when no answer came.
inline http::response<http::string_body> Request(int port, http::verb method, const std::string& target) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  http::response<http::string_body> response;
  response.result(0u);  // a response starts as 200
  Error error;
  stream.socket().connect(Local(port), error);
  if (error) return response;
  http::request<http::empty_body> request(method, target, 11);
  request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  bool done = false;
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.skip(method == http::verb::head);  // the answer to HEAD has a length but no body
  parser.body_limit(64 << 20);
  http::async_write(stream, request, [&](Error e, std::size_t) {
    if (e) {
      done = true;
      return;
    }
    http::async_read(stream, buffer, parser, [&](Error, std::size_t) { done = true; });
  });
  Run_Until(
      io, [&] { return done; }, 10000ms);
  stream.close();
  if (parser.is_done()) response = parser.release();
  return response;
}

inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// A picture message taken apart, its pixels inflated as the page does.
struct Picture {
  int flags = 0, width = 0, height = 0, x = 0, y = 0, w = 0, h = 0;
  std::string palette;
  std::vector<std::uint8_t> pixels;
  bool ok = false;
};
inline Picture Parse_Picture(const std::string& m) {
  Picture p;
  if (m.size() < 14 || static_cast<std::uint8_t>(m[0]) != 0x83) return p;
  auto u16 = [&](std::size_t at) {
    return static_cast<std::uint8_t>(m[at]) | static_cast<std::uint8_t>(m[at + 1]) << 8;
  };
  p.flags = static_cast<std::uint8_t>(m[1]);
  p.width = u16(2);
  p.height = u16(4);
  p.x = u16(6);
  p.y = u16(8);
  p.w = u16(10);
  p.h = u16(12);
  std::size_t at = 14;
  if (p.flags & 1) {
    if (m.size() < at + 768) return p;
    p.palette = m.substr(at, 768);
    at += 768;
  }
  p.pixels.resize(static_cast<std::size_t>(p.w) * p.h);
  uLongf size = static_cast<uLongf>(p.pixels.size());
  const int rc = uncompress(p.pixels.data(), &size, reinterpret_cast<const Bytef*>(m.data() + at),
                            static_cast<uLong>(m.size() - at));
  p.ok = rc == Z_OK && size == p.pixels.size();
  return p;
}

}  // namespace page
