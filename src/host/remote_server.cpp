// SPDX-License-Identifier: GPL-2.0-or-later
// The guests' server (host/remote.h, docs/remote.md): Boost.Beast on Asio, on one network
// thread of its own, with a second thread that renders the music the first time it is asked
// for. The game's thread reaches it only through the calls at the bottom: the latest picture
// and the input queues under a mutex each, everything else posted to the network thread, which
// alone owns the connections.
//
// A connection is first an HTTP one (the page's files, the sounds, the music). An upgrade at
// /play makes it a play connection, which must say hello with the session's key before it
// gets anything; then it is a guest (numbered by the token its browser keeps) or a watcher.
// Whatever a page sends that is not as the page sends it closes that connection alone, with
// one line on standard error.

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/random.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "host/remote.h"
#include "host/remote_decode.h"
#include "host/remote_files.h"
#include "host/remote_page.h"
#include "host/remote_sound.h"

namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using Error = beast::error_code;
using Message = std::shared_ptr<const std::string>;
using namespace std::chrono_literals;

constexpr int Most_Guests = 7;
constexpr int Most_Watchers = 64;
// Play connections that have not said hello yet, and TCP connections of any kind: past these
// a new one is closed at once, so a crowd of idle sockets cannot wear the game down.
constexpr int Most_Greeting = 32;
constexpr int Most_Sockets = 2 * (Most_Guests + Most_Watchers) + Most_Greeting;
// Small messages (the sound, the seat) waiting behind a slow write: a page that lets this many
// pile up does not read, and is dropped.
constexpr std::size_t Most_Waiting = 512;
// A guest's input waiting for the game to read it: a few seconds of typing.
constexpr std::size_t Most_Input = 256;
constexpr auto Display_Frame = std::chrono::microseconds(16667);
constexpr auto Hello_Time = 10s;
constexpr auto Request_Time = 30s;
// A page asks for its files in one burst: a connection kept alive after an answer waits this
// long for the next request, so that a crowd of pages that have loaded holds no sockets idle.
constexpr auto Keep_Alive_Time = 2s;
constexpr auto Close_Time = 5s;
constexpr auto Accept_Pause = 100ms;
// A play connection that sends nothing, not even the answer to a ping, for this long is gone.
constexpr auto Idle_Time = 20s;
constexpr std::uintmax_t Most_File_Bytes = 16 << 20;
constexpr int Music_Rate = 22050;
constexpr std::uint16_t Close_Replaced = 4001;
constexpr int Send_Buffer = 128 << 10;

using Key = std::array<std::uint8_t, Key_Bytes>;
using Token = std::array<std::uint8_t, Token_Bytes>;

// Compares in a time that tells nothing of where the first difference is.
bool Same_Key(const Key& a, const Key& b) {
  std::uint8_t differ = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differ |= a[i] ^ b[i];
  return differ == 0;
}

void Log(const std::string& line) { std::fprintf(stderr, "ordnax: %s\n", line.c_str()); }

// The whole file, if it is a regular file of a sane size.
std::optional<std::string> Read_Whole(const std::filesystem::path& path) {
  std::error_code failed;
  if (!std::filesystem::is_regular_file(path, failed)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, failed);
  if (failed || size > Most_File_Bytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return bytes;
}

// The first IPv4 address of an interface that is up and not the loopback, else 127.0.0.1: the
// address a guest on another machine reaches when the game listens on every interface.
std::string Address_Of_This_Machine() {
  std::string found = "127.0.0.1";
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
      continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    found = asio::ip::address_v4(ntohl(in->sin_addr.s_addr)).to_string();
    break;
  }
  freeifaddrs(list);
  return found;
}

bool Random_Bytes(std::uint8_t* out, std::size_t size) {
  while (size > 0) {
    const ssize_t got = getrandom(out, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

std::string Hex(const Key& key) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : key) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// The network threads leave the game's signals to the game's own thread.
class Signals_Blocked {
 public:
  Signals_Blocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~Signals_Blocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

class Server;

// One TCP connection of any kind, counted while it lives.
class Counted {
 public:
  explicit Counted(std::atomic<int>& count) : count_(count) { ++count_; }
  ~Counted() { --count_; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

 private:
  std::atomic<int>& count_;
};

class Play_Session;

class Server {
 public:
  explicit Server(const Remote_Options& options) : options_(options) {}
  ~Server() { Stop(); }

  bool Start(std::string& join_url, std::string& error);
  void Stop();

  // ---- The game's thread
  void Publish(int width, int height, const std::uint8_t* pixels, const std::uint8_t* rgb);
  void Sound(int code, const std::vector<std::string>& lines) {
    asio::post(*io_, [this, code, lines] { Broadcast(sound_.Take(code, lines)); });
  }
  void Seat(int guest, int player, const std::string& name) {
    asio::post(*io_, [this, guest, player, name] { Set_Seat(guest, player, name); });
  }
  void Listen(int guest);
  bool Next_Input(int guest, Guest_Input& input);
  std::vector<int> Connected();
  double Away_Seconds(int guest);

  // ---- The network thread
  asio::io_context& Io() { return *io_; }
  std::atomic<int>& Sockets() { return sockets_; }
  int& Greeting() { return greeting_; }
  const Remote_Options& Options() const { return options_; }
  const Key& Session_Key() const { return key_; }
  asio::thread_pool& Renderer() { return *render_; }
  // The music as the page plays it, rendered once (on the renderer's thread only); null when
  // there is no such module.
  Message Music(const std::string& name);

  // A play connection has said hello with the right key: its number (or its refusal, past the
  // watchers), its welcome and all a new page is told.
  void Join(const std::shared_ptr<Play_Session>& session, const Token& token);
  void Leave(Play_Session* session);
  void Input(int guest, const Guest_Input& input);
  // Something new to send: the next display frame's tick sends it.
  void Kick();
  std::shared_ptr<const Remote_Picture> Latest() {
    std::lock_guard lock(picture_mutex_);
    return latest_;
  }

 private:
  struct Guest {
    Token token{};
    Play_Session* session = nullptr;  // the connection that holds the number now
    std::weak_ptr<Play_Session> owner;
    int player = 0;
    std::string name;
  };
  struct Presence {  // read by the game's thread
    bool connected = false;
    Clock::time_point left{};
  };

  void Accept();
  void Tick();
  void Broadcast(const std::string& message);
  void Set_Seat(int guest, int player, const std::string& name);
  void Wake();

  Remote_Options options_;
  Key key_{};
  std::unique_ptr<asio::io_context> io_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
  std::optional<tcp::acceptor> acceptor_;
  std::optional<asio::steady_timer> tick_, accept_pause_;
  std::unique_ptr<asio::thread_pool> render_;
  std::thread thread_;

  // The network thread's own.
  std::atomic<int> sockets_{0};
  int greeting_ = 0;
  int watchers_ = 0;
  std::vector<Guest> guests_;  // number n is guests_[n - 1]
  std::vector<std::weak_ptr<Play_Session>> joined_;
  Remote_Sound_State sound_;
  bool tick_armed_ = false;
  Clock::time_point last_tick_{};
  std::map<std::string, Message> music_;  // the renderer's thread's own

  std::mutex picture_mutex_;
  std::shared_ptr<const Remote_Picture> latest_;
  std::atomic<bool> kick_posted_{false};

  std::mutex guests_mutex_;
  std::array<Presence, Most_Guests + 1> presence_{};
  int known_guests_ = 0;

  std::mutex input_mutex_;
  int listened_ = 0;
  std::array<std::deque<Guest_Input>, Most_Guests + 1> input_;
};

std::atomic<void (*)()> Wake_Function{nullptr};

// ---- A play connection: the WebSocket at /play

class Play_Session : public std::enable_shared_from_this<Play_Session> {
 public:
  Play_Session(Server& server, tcp::socket socket)
      : server_(server), counted_(server.Sockets()), ws_(std::move(socket)), hello_timer_(server.Io()),
        close_timer_(server.Io()) {
    Error ignored;
    const auto peer = beast::get_lowest_layer(ws_).socket().remote_endpoint(ignored);
    peer_ = peer.address().to_string() + ":" + std::to_string(peer.port());
  }
  ~Play_Session() {
    if (counted_greeting_) --server_.Greeting();
  }

  int guest = -1;  // -1 until the hello; then 0 for a watcher, or the guest's number

  void Start(http::request<http::string_body> request) {
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = Hello_Time;
    timeout.idle_timeout = Idle_Time;
    timeout.keep_alive_pings = true;
    beast::get_lowest_layer(ws_).expires_never();  // the WebSocket's own limits from here
    ws_.set_option(timeout);
    ws_.read_message_max(Guest_Message_Most);
    ws_.auto_fragment(false);
    ws_.binary(true);
    // What the system holds for a slow page is a queue too: kept short, so that such a page
    // soon has a write in flight and gets only the latest picture when it is done.
    Error ignored;
    beast::get_lowest_layer(ws_).socket().set_option(asio::socket_base::send_buffer_size(Send_Buffer), ignored);
    // A picture or a sound goes out as it is written, not held back for the page's last ACK.
    beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
    if (server_.Greeting() >= Most_Greeting) return Drop();
    ++server_.Greeting();
    counted_greeting_ = true;
    hello_timer_.expires_after(Hello_Time);
    hello_timer_.async_wait([self = shared_from_this()](Error error) {
      if (!error && self->guest < 0) self->Refuse("no hello");
    });
    ws_.async_accept(request, [self = shared_from_this()](Error error) {
      if (error) return self->Drop();
      self->Read();
    });
  }

  // A small message, sent in turn after those before it.
  void Queue(const std::string& message) {
    if (closing_ || dropped_ || message.empty()) return;
    if (waiting_.size() >= Most_Waiting) return Refuse("the page reads nothing");
    waiting_.push_back(std::make_shared<const std::string>(message));
    Send_Next();
  }

  // From the display frame's tick: the latest picture, if this page has none of it in flight.
  void Offer_Picture(const std::shared_ptr<const Remote_Picture>& latest,
                     std::map<const Remote_Picture*, Message>& made) {
    if (guest < 0 || writing_ || closing_ || dropped_ || !latest || latest == shown_) return;
    auto& message = made[shown_.get()];
    if (!message) message = std::make_shared<const std::string>(Picture_Message(shown_.get(), *latest));
    shown_ = latest;
    if (!message->empty()) Write(message);
  }

  // The whole picture, in turn with the small messages, for a page that has just joined.
  void Queue_Whole_Picture(const std::shared_ptr<const Remote_Picture>& latest) {
    if (!latest) return;
    shown_ = latest;
    Queue(Picture_Message(nullptr, *latest));
  }

  // Closes with a WebSocket close frame, once what is being written is out.
  void Close(std::uint16_t code, const std::string& reason) {
    if (closing_ || dropped_) return;
    closing_ = true;
    reason_ = websocket::close_reason(code);
    reason_.reason = reason;
    close_timer_.expires_after(Close_Time);
    close_timer_.async_wait([self = shared_from_this()](Error error) {
      if (!error) self->Drop();
    });
    Send_Next();
  }

 private:
  // A connection refused with one line on standard error: before the hello, closed with
  // nothing sent; after it, with a close frame saying the page broke the rules.
  void Refuse(const std::string& why) {
    if (closing_ || dropped_) return;
    Log("guest connection from " + peer_ + " closed: " + why);
    if (guest < 0) return Drop();
    Close(static_cast<std::uint16_t>(websocket::close_code::policy_error), why);
  }

  void Drop() {
    if (dropped_) return;
    dropped_ = true;
    Error ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
    hello_timer_.cancel();
    close_timer_.cancel();
    Ended();
  }

  void Ended() {
    if (ended_) return;
    ended_ = true;
    server_.Leave(this);
  }

  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](Error error, std::size_t) { self->On_Read(error); });
  }

  void On_Read(Error error) {
    if (error) {
      // A page that breaks the WebSocket's own rules (a message too big, a bad frame) or goes
      // silent is told of; one that closes or simply goes away is not.
      if (!dropped_ && !closing_ && error != websocket::error::closed && error != asio::error::eof &&
          error != asio::error::connection_reset && error != asio::error::operation_aborted &&
          error != asio::error::not_connected && error != asio::error::broken_pipe)
        Log("guest connection from " + peer_ + " closed: " + error.message());
      return Drop();
    }
    const auto data = buffer_.cdata();
    Guest_Message message;
    std::string why;
    const bool good = checker_.Check(ws_.got_binary(), static_cast<const std::uint8_t*>(data.data()), data.size(),
                                     Clock::now(), message, why);
    buffer_.consume(buffer_.size());
    if (!good) return Refuse(why);
    if (message.kind == Guest_Message::Hello) {
      if (!Same_Key(message.key, server_.Session_Key())) return Refuse("a wrong key");
      hello_timer_.cancel();
      --server_.Greeting();
      counted_greeting_ = false;
      server_.Join(shared_from_this(), message.token);
    } else if (guest > 0) {
      server_.Input(guest, message.input);
    }
    if (!closing_ && !dropped_) Read();
  }

  void Send_Next() {
    if (writing_ || dropped_) return;
    if (!waiting_.empty()) {
      Message next = std::move(waiting_.front());
      waiting_.pop_front();
      return Write(next);
    }
    if (!closing_) return;
    writing_ = true;
    ws_.async_close(reason_, [self = shared_from_this()](Error) { self->Drop(); });
  }

  void Write(const Message& message) {
    writing_ = true;
    ws_.async_write(asio::buffer(*message), [self = shared_from_this(), message](Error error, std::size_t) {
      self->writing_ = false;
      if (error) return self->Drop();
      self->Send_Next();
      if (self->shown_ != self->server_.Latest()) self->server_.Kick();  // a picture waited for this write
    });
  }

  Server& server_;
  Counted counted_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  asio::steady_timer hello_timer_, close_timer_;
  std::string peer_;
  Guest_Checker checker_;
  std::deque<Message> waiting_;
  std::shared_ptr<const Remote_Picture> shown_;  // what the page has, or has in flight
  websocket::close_reason reason_;
  bool counted_greeting_ = false;
  bool writing_ = false, closing_ = false, dropped_ = false, ended_ = false;
};

// ---- An HTTP connection: the page's files, the sounds and the music

class Http_Session : public std::enable_shared_from_this<Http_Session> {
 public:
  Http_Session(Server& server, tcp::socket socket)
      : server_(server), counted_(server.Sockets()), stream_(std::move(socket)) {}

  void Read(bool first = true) {
    parser_.emplace();
    parser_->header_limit(8192);
    parser_->body_limit(4096);
    stream_.expires_after(first ? Request_Time : Keep_Alive_Time);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](Error error, std::size_t) { self->On_Read(error); });
  }

 private:
  using Response = http::response<http::string_body>;

  void On_Read(Error error) {
    if (error) return Close();
    http::request<http::string_body> request = parser_->release();
    const Remote_Route route = Route_Request(std::string_view(request.target().data(), request.target().size()));
    if (route.kind == Remote_Route::Play) {
      if (!websocket::is_upgrade(request)) return Answer(request, http::status::bad_request, "");
      std::make_shared<Play_Session>(server_, stream_.release_socket())->Start(std::move(request));
      return;
    }
    if (request.method() != http::verb::get && request.method() != http::verb::head)
      return Answer(request, http::status::method_not_allowed, "");
    const Remote_Options& options = server_.Options();
    std::optional<std::string> body;
    // An empty folder would be the current directory: nothing is served from there.
    switch (route.kind) {
      case Remote_Route::Page_File:
        if (!options.web_dir.empty()) body = Read_Whole(std::filesystem::path(options.web_dir) / route.name);
        break;
      case Remote_Route::Sound:
        if (!options.data_dir.empty())
          body = Read_Whole(std::filesystem::path(options.data_dir) / "SOUNDS" / (route.name + ".WAV"));
        break;
      case Remote_Route::Music: return Answer_Music(std::move(request), route.name);
      default: break;
    }
    if (!body) return Answer(request, http::status::not_found, "");
    Answer(request, http::status::ok, route.kind == Remote_Route::Page_File ? Content_Type(route.name) : "audio/wav",
           std::move(*body));
  }

  // Rendered on the renderer's thread, so that the pictures go on meanwhile; answered here.
  void Answer_Music(http::request<http::string_body> request, const std::string& name) {
    stream_.expires_never();
    asio::post(server_.Renderer(), [self = shared_from_this(), request = std::move(request), name]() mutable {
      Message wav = self->server_.Music(name);
      Server& server = self->server_;
      asio::post(server.Io(), [self = std::move(self), request = std::move(request), wav] {
        if (!wav) return self->Answer(request, http::status::not_found, "");
        self->Answer(request, http::status::ok, "audio/wav", *wav);
      });
    });
  }

  void Answer(const http::request<http::string_body>& request, http::status status, const char* type,
              std::string body = "") {
    auto response = std::make_shared<Response>(status, request.version());
    response->set(http::field::content_type, *type ? type : "text/plain; charset=utf-8");
    response->set("X-Content-Type-Options", "nosniff");
    response->set(http::field::cache_control, "no-cache");
    response->set("Content-Security-Policy", Policy(request));
    if (status == http::status::method_not_allowed) response->set(http::field::allow, "GET, HEAD");
    if (status != http::status::ok) body = std::string(http::obsolete_reason(status)) + "\n";
    response->keep_alive(request.keep_alive());
    response->content_length(body.size());
    if (request.method() != http::verb::head) response->body() = std::move(body);
    stream_.expires_after(Request_Time);
    http::async_write(stream_, *response, [self = shared_from_this(), response](Error error, std::size_t) {
      if (error || !response->keep_alive()) return self->Close();
      self->Read(false);
    });
  }

  // Only the page's own origin, and the WebSocket to it by the name the browser used.
  static std::string Policy(const http::request<http::string_body>& request) {
    const auto host = request[http::field::host];
    const bool plain = !host.empty() && host.size() < 256 && std::all_of(host.begin(), host.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == ':' || c == '-' || c == '[' || c == ']';
    });
    std::string connect = "'self'";
    if (plain) {
      const std::string name(host.data(), host.size());
      connect += " ws://" + name + " wss://" + name;
    }
    return "default-src 'self'; connect-src " + connect +
           "; object-src 'none'; base-uri 'none'; frame-ancestors 'none'";
  }

  void Close() {
    Error ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  Server& server_;
  Counted counted_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

// ---- The server

bool Server::Start(std::string& join_url, std::string& error) {
  std::string address = options_.address == "localhost" ? "127.0.0.1" : options_.address;
  const std::string where = options_.address + ":" + std::to_string(options_.port);
  Error failed;
  const auto ip = asio::ip::make_address_v4(address, failed);
  if (failed || options_.port < 0 || options_.port > 65535) {
    error = "cannot listen on " + where + ": not an IPv4 address and port";
    return false;
  }
  if (!Random_Bytes(key_.data(), key_.size())) {
    error = std::string("cannot make the session's key: ") + std::strerror(errno);
    return false;
  }
  io_ = std::make_unique<asio::io_context>(1);
  acceptor_.emplace(*io_);
  const tcp::endpoint endpoint(ip, static_cast<unsigned short>(options_.port));
  acceptor_->open(endpoint.protocol(), failed);
  if (!failed) acceptor_->set_option(asio::socket_base::reuse_address(true), failed);
  if (!failed) acceptor_->bind(endpoint, failed);
  if (!failed) acceptor_->listen(asio::socket_base::max_listen_connections, failed);
  if (failed) {
    error = "cannot listen on " + where + ": " + failed.message();
    acceptor_.reset();
    io_.reset();
    return false;
  }
  const unsigned short port = acceptor_->local_endpoint().port();
  const std::string shown = ip.is_unspecified() ? Address_Of_This_Machine() : ip.to_string();
  join_url = "http://" + shown + ":" + std::to_string(port) + "/#" + Hex(key_);

  tick_.emplace(*io_);
  accept_pause_.emplace(*io_);
  work_.emplace(io_->get_executor());
  Accept();
  const Signals_Blocked blocked;  // the threads made now inherit it
  render_ = std::make_unique<asio::thread_pool>(1);
  // Named, so that top, perf and the benchmark can tell the guests' cost from the game's.
  asio::post(*render_, [] { pthread_setname_np(pthread_self(), "ordnax-music"); });
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "ordnax-guests");
    for (;;) {
      try {
        io_->run();
        return;
      } catch (const std::exception& e) {
        Log(std::string("guests' server: ") + e.what());
      }
    }
  });
  return true;
}

void Server::Stop() {
  if (!io_) return;
  io_->stop();
  if (thread_.joinable()) thread_.join();
  // The connections go with the handlers that hold them: a music request's in the renderer,
  // then the rest in the context, whose sockets they are.
  render_->stop();
  render_->join();
  render_.reset();
  work_.reset();
  tick_.reset();
  accept_pause_.reset();
  acceptor_.reset();
  io_.reset();
}

void Server::Accept() {
  acceptor_->async_accept([this](Error error, tcp::socket socket) {
    if (error == asio::error::operation_aborted) return;
    if (error) {
      // Out of file descriptors, say: the next try in a moment, not in a loop that spins.
      accept_pause_->expires_after(Accept_Pause);
      accept_pause_->async_wait([this](Error e) {
        if (!e) Accept();
      });
      return;
    }
    if (sockets_ >= Most_Sockets) {
      Error ignored;
      socket.close(ignored);
    } else {
      std::make_shared<Http_Session>(*this, std::move(socket))->Read();
    }
    Accept();
  });
}

void Server::Publish(int width, int height, const std::uint8_t* pixels, const std::uint8_t* rgb) {
  const std::size_t size = static_cast<std::size_t>(width) * height;
  // Only this thread changes the latest picture: it may look at it without the lock.
  if (latest_ && latest_->width == width && latest_->height == height &&
      std::equal(rgb, rgb + 768, latest_->rgb.begin()) && std::equal(pixels, pixels + size, latest_->pixels.begin()))
    return;
  auto picture = std::make_shared<Remote_Picture>();
  picture->width = width;
  picture->height = height;
  picture->pixels.assign(pixels, pixels + size);
  std::copy(rgb, rgb + 768, picture->rgb.begin());
  {
    std::lock_guard lock(picture_mutex_);
    latest_ = std::move(picture);
  }
  if (!kick_posted_.exchange(true))
    asio::post(*io_, [this] {
      kick_posted_ = false;
      Kick();
    });
}

// Every wake-up of this thread costs more than the work of a frame: a tick that is due runs at
// once, one that is not waits on the timer, and a page that is up to date asks for none.
void Server::Kick() {
  if (tick_armed_) return;
  const auto due = last_tick_ + Display_Frame;
  if (Clock::now() >= due) return Tick();
  tick_armed_ = true;
  tick_->expires_at(due);
  tick_->async_wait([this](Error error) {
    tick_armed_ = false;
    if (!error) Tick();
  });
}

void Server::Tick() {
  last_tick_ = Clock::now();
  const auto latest = Latest();
  std::map<const Remote_Picture*, Message> made;  // one message for the pages that have the same picture
  for (const auto& weak : joined_)
    if (const auto session = weak.lock()) session->Offer_Picture(latest, made);
}

void Server::Broadcast(const std::string& message) {
  if (message.empty()) return;
  for (const auto& weak : joined_)
    if (const auto session = weak.lock()) session->Queue(message);
}

void Server::Join(const std::shared_ptr<Play_Session>& session, const Token& token) {
  int number = 0;
  for (std::size_t i = 0; i < guests_.size(); ++i)
    if (guests_[i].token == token) number = static_cast<int>(i) + 1;
  if (number == 0 && guests_.size() < Most_Guests) {
    guests_.emplace_back();
    guests_.back().token = token;
    number = static_cast<int>(guests_.size());
  }
  if (number == 0 && watchers_ >= Most_Watchers) {
    session->guest = -2;  // never counted among the watchers
    session->Close(static_cast<std::uint16_t>(websocket::close_code::try_again_later), "too many watching");
    return;
  }
  session->guest = number;
  std::string name;
  int player = 0;
  if (number > 0) {
    Guest& guest = guests_[static_cast<std::size_t>(number) - 1];
    if (const auto old = guest.owner.lock(); old && old != session) {
      old->guest = -2;  // no longer this guest's: its end changes nothing
      old->Close(Close_Replaced, "opened again elsewhere");
    }
    guest.session = session.get();
    guest.owner = session;
    player = guest.player;
    name = guest.name;
    {
      std::lock_guard lock(guests_mutex_);
      presence_[static_cast<std::size_t>(number)].connected = true;
      known_guests_ = static_cast<int>(guests_.size());
    }
    Wake();
  } else {
    ++watchers_;
  }
  std::erase_if(joined_, [](const std::weak_ptr<Play_Session>& weak) { return weak.expired(); });
  joined_.push_back(session);
  session->Queue(Welcome_Message(number, number == 0));
  session->Queue(Seat_Message(player, name));
  session->Queue_Whole_Picture(Latest());
  for (const std::string& message : sound_.Join_Messages()) session->Queue(message);
}

void Server::Leave(Play_Session* session) {
  std::erase_if(joined_, [session](const std::weak_ptr<Play_Session>& weak) {
    const auto held = weak.lock();
    return !held || held.get() == session;
  });
  if (session->guest == 0) --watchers_;
  if (session->guest <= 0) return;
  Guest& guest = guests_[static_cast<std::size_t>(session->guest) - 1];
  if (guest.session != session) return;
  guest.session = nullptr;
  {
    std::lock_guard lock(guests_mutex_);
    auto& presence = presence_[static_cast<std::size_t>(session->guest)];
    presence.connected = false;
    presence.left = Clock::now();
  }
  Wake();
}

void Server::Set_Seat(int guest, int player, const std::string& name) {
  if (guest < 1 || guest > static_cast<int>(guests_.size())) return;
  Guest& g = guests_[static_cast<std::size_t>(guest) - 1];
  g.player = player;
  g.name = name;
  if (const auto session = g.owner.lock(); session && g.session == session.get())
    session->Queue(Seat_Message(player, name));
}

void Server::Input(int guest, const Guest_Input& input) {
  {
    std::lock_guard lock(input_mutex_);
    // Input while the game waits on someone else is dropped, never kept for later.
    if (guest == listened_) {
      auto& queue = input_[static_cast<std::size_t>(guest)];
      if (queue.size() >= Most_Input) queue.pop_front();
      queue.push_back(input);
    }
  }
  Wake();
}

void Server::Wake() {
  if (auto wake = Wake_Function.load()) wake();
}

Message Server::Music(const std::string& name) {
  if (const auto found = music_.find(name); found != music_.end()) return found->second;
  const auto path = std::filesystem::path(options_.data_dir) / "MUSIC" / (name + ".MOD");
  const auto bytes = options_.render_music && !options_.data_dir.empty() ? Read_Whole(path) : std::nullopt;
  if (!bytes) return nullptr;  // not kept: only the modules there are take room
  Message made;
  std::string wav, why;
  if (options_.render_music(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), Music_Rate, wav, why))
    made = std::make_shared<const std::string>(std::move(wav));
  else
    Log("no music for the guests from " + path.string() + ": " + why);
  music_[name] = made;
  return made;
}

void Server::Listen(int guest) {
  std::lock_guard lock(input_mutex_);
  listened_ = guest;
  if (guest >= 1 && guest <= Most_Guests) input_[static_cast<std::size_t>(guest)].clear();
}

bool Server::Next_Input(int guest, Guest_Input& input) {
  std::lock_guard lock(input_mutex_);
  if (guest != listened_ || guest < 1 || guest > Most_Guests) return false;
  auto& queue = input_[static_cast<std::size_t>(guest)];
  if (queue.empty()) return false;
  input = std::move(queue.front());
  queue.pop_front();
  return true;
}

std::vector<int> Server::Connected() {
  std::lock_guard lock(guests_mutex_);
  std::vector<int> numbers;
  for (int n = 1; n <= known_guests_; ++n)
    if (presence_[static_cast<std::size_t>(n)].connected) numbers.push_back(n);
  return numbers;
}

double Server::Away_Seconds(int guest) {
  std::lock_guard lock(guests_mutex_);
  if (guest < 1 || guest > known_guests_) return 0;
  const Presence& p = presence_[static_cast<std::size_t>(guest)];
  return p.connected ? 0 : std::chrono::duration<double>(Clock::now() - p.left).count();
}

std::unique_ptr<Server> Running;
}  // namespace

bool Remote_Start(const Remote_Options& options, std::string& join_url, std::string& error) {
  Remote_Stop();
  auto server = std::make_unique<Server>(options);
  if (!server->Start(join_url, error)) return false;
  Running = std::move(server);
  return true;
}

void Remote_Stop() { Running.reset(); }

bool Remote_Running() { return Running != nullptr; }

void Remote_Set_Wake(void (*wake)()) { Wake_Function = wake; }

void Remote_Publish_Picture(int width, int height, const std::uint8_t* pixels, const std::uint8_t* rgb) {
  if (Running) Running->Publish(width, height, pixels, rgb);
}

void Remote_Sound(int code, const std::vector<std::string>& command_lines) {
  if (Running) Running->Sound(code, command_lines);
}

void Remote_Listen(int guest) {
  if (Running) Running->Listen(guest);
}

bool Remote_Next_Input(int guest, Guest_Input& input) { return Running && Running->Next_Input(guest, input); }

std::vector<int> Remote_Connected_Guests() { return Running ? Running->Connected() : std::vector<int>{}; }

double Remote_Away_Seconds(int guest) { return Running ? Running->Away_Seconds(guest) : 0; }

void Remote_Seat(int guest, int player, const std::string& name) {
  if (Running) Running->Seat(guest, player, name);
}
