// SPDX-License-Identifier: GPL-2.0-or-later
// The guests' server end to end, over 127.0.0.1: the page's files, the key, the welcome and
// the seat, the pictures as what changed, the sound, the input the game reads, and pages that
// break the rules, each closed alone while an honest one goes on.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/places.h"
#include "host/remote.h"
#include "host/sound_protocol.h"
#include "page.h"
#include "sndsrv/module_wav.h"

namespace fs = std::filesystem;
using page::Bytes;
using page::Page;
namespace http = page::http;
using namespace std::chrono_literals;

namespace {
std::atomic<int> Wakes{0};
void Count_Wake() { ++Wakes; }

std::string Read_File(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Token(int n) { return std::string(16, static_cast<char>('A' + n)); }

// A picture of the game's size, every pixel `fill`, the palette a grey ramp.
struct Shown {
  int width = 320, height = 200;
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(320 * 200, 0);
  std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(768, 0);
  Shown() {
    for (int i = 0; i < 768; ++i) rgb[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i / 3);
  }
  void Publish() const { Remote_Publish_Picture(width, height, pixels.data(), rgb.data()); }
};

class Remote : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    web_ = fs::path(ORDNAX_TEST_RUNS) / "remote" / (std::string(info->test_suite_name()) + "." + info->name()) / "web";
    fs::remove_all(web_.parent_path());
    fs::create_directories(web_ / "sub");
    std::ofstream(web_ / "index.html") << "<!doctype html><title>guests</title>";
    std::ofstream(web_ / "app.js") << "// the page";
    std::ofstream(web_ / ".hidden") << "secret";
    std::ofstream(web_ / "sub" / "deep.js") << "secret";
    std::ofstream(web_.parent_path() / "outside.txt") << "secret";
    Remote_Options options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.web_dir = web_.string();
    options.data_dir = ORDNAX_DATA_DIR;
    options.render_music = Render_Module_Wav;
    Remote_Set_Wake(Count_Wake);
    std::string error;
    ASSERT_TRUE(Remote_Start(options, url_, error)) << error;
    // http://127.0.0.1:PORT/#KEY
    const std::size_t colon = url_.rfind(':'), slash = url_.find("/#");
    ASSERT_EQ(url_.rfind("http://127.0.0.1:", 0), 0u) << url_;
    port_ = std::stoi(url_.substr(colon + 1, slash - colon - 1));
    const std::string hex = url_.substr(slash + 2);
    ASSERT_EQ(hex.size(), 32u);
    for (std::size_t i = 0; i < 16; ++i) key_ += static_cast<char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  }
  void TearDown() override {
    Remote_Stop();
    Remote_Set_Wake(nullptr);
    if (!HasFailure()) fs::remove_all(web_.parent_path());
  }

  std::string Hello(int token) const { return "\x01" + key_ + Token(token); }

  // A page that has said hello and read its welcome and seat (and the picture, if there is one).
  std::unique_ptr<Page> Join(int token, bool reads = true, int* number = nullptr) {
    auto p = std::make_unique<Page>(port_, reads);
    EXPECT_TRUE(p->Open());
    EXPECT_TRUE(p->Send(Hello(token)));
    if (!reads) return p;
    const auto welcome = p->Next();
    EXPECT_TRUE(welcome && welcome->size() == 3 && (*welcome)[0] == '\x81');
    if (number && welcome) *number = static_cast<std::uint8_t>((*welcome)[1]);
    const auto seat = p->Next();
    EXPECT_TRUE(seat && (*seat)[0] == '\x82');
    return p;
  }

  // Waits until the network thread has taken `count` more messages of the guests.
  void Wait_Wakes(int before, int count = 1) {
    for (int i = 0; i < 300 && Wakes < before + count; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_GE(Wakes, before + count);
  }

  fs::path web_;
  std::string url_, key_;
  int port_ = 0;
};

TEST_F(Remote, ServesOnlyTheFilesItsPatternsName) {
  struct Row {
    http::verb method;
    const char* target;
    int status;
    std::string body;  // for 200: the file's bytes
  };
  const std::string index = Read_File(web_ / "index.html");
  const std::string boom = Read_File(fs::path(ORDNAX_DATA_DIR) / "SOUNDS" / "BOOM.WAV");
  const Row rows[] = {
      {http::verb::get, "/", 200, index},
      {http::verb::get, "/app.js", 200, "// the page"},
      {http::verb::get, "/app.js?v=2", 200, "// the page"},
      {http::verb::get, "/sound/BOOM.WAV", 200, boom},
      {http::verb::head, "/", 200, ""},
      {http::verb::get, "/missing.js", 404, ""},
      {http::verb::get, "/.hidden", 404, ""},
      {http::verb::get, "/sub/deep.js", 404, ""},
      {http::verb::get, "/sub", 404, ""},
      {http::verb::get, "/../outside.txt", 404, ""},
      {http::verb::get, "/%2e%2e/outside.txt", 404, ""},
      {http::verb::get, "//etc/passwd", 404, ""},
      {http::verb::get, "/App.js", 404, ""},
      {http::verb::get, "/sound/../../web/app.js", 404, ""},
      {http::verb::get, "/sound/boom.wav", 404, ""},
      {http::verb::get, "/sound/NONE.WAV", 404, ""},
      {http::verb::get, "/sound/BOOM.WAV/", 404, ""},
      {http::verb::get, "/music/MUS1.MOD", 404, ""},
      {http::verb::get, "/music/NONE.wav", 404, ""},
      {http::verb::get, "/music/../SOUNDS/BOOM.wav", 404, ""},
      {http::verb::get, "/play", 400, ""},
      {http::verb::post, "/", 405, ""},
      {http::verb::delete_, "/app.js", 405, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(http::to_string(row.method)) + " " + row.target);
    const auto response = page::Request(port_, row.method, row.target);
    EXPECT_EQ(response.result_int(), static_cast<unsigned>(row.status));
    EXPECT_EQ(response["X-Content-Type-Options"], "nosniff");
    EXPECT_EQ(response[http::field::cache_control], "no-cache");
    EXPECT_NE(response["Content-Security-Policy"].find("default-src 'self'"), std::string::npos);
    if (row.status == 200 && row.method == http::verb::get) {
      EXPECT_TRUE(response.body() == row.body);
    }
    if (row.method == http::verb::head) {
      EXPECT_EQ(response[http::field::content_length], std::to_string(index.size()));
      EXPECT_TRUE(response.body().empty());
    }
  }
  EXPECT_EQ(page::Request(port_, http::verb::get, "/")[http::field::content_type], "text/html; charset=utf-8");
  EXPECT_EQ(page::Request(port_, http::verb::get, "/sound/BOOM.WAV")[http::field::content_type], "audio/wav");
}

TEST_F(Remote, MusicIsTheModuleRenderedOnceThroughAsMonoWav) {
  const auto first = page::Request(port_, http::verb::get, "/music/MUS2.wav");
  ASSERT_EQ(first.result_int(), 200u);
  const std::string& wav = first.body();
  ASSERT_GT(wav.size(), 44u);
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(wav[at]) | static_cast<std::uint8_t>(wav[at + 1]) << 8 |
                                      static_cast<std::uint8_t>(wav[at + 2]) << 16 |
                                      static_cast<std::uint32_t>(static_cast<std::uint8_t>(wav[at + 3])) << 24);
  };
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(20) & 0xFFFF, 1u);  // PCM
  EXPECT_EQ(u32(22) & 0xFFFF, 1u);  // mono
  EXPECT_EQ(u32(24), 22050u);
  EXPECT_EQ(u32(34) & 0xFFFF, 16u);
  EXPECT_EQ(u32(40), wav.size() - 44);
  // What the module player itself makes of the file, and the same bytes again from what was kept.
  std::string expected, why;
  const std::string mod = Read_File(fs::path(ORDNAX_DATA_DIR) / "MUSIC" / "MUS2.MOD");
  ASSERT_TRUE(Render_Module_Wav(std::vector<std::uint8_t>(mod.begin(), mod.end()), 22050, expected, why));
  EXPECT_TRUE(wav == expected);
  EXPECT_GT(wav.size(), 44u + 2 * 22050 * 10);  // a song, not a click
  EXPECT_TRUE(page::Request(port_, http::verb::get, "/music/MUS2.wav").body() == expected);
}

TEST_F(Remote, AWrongOrMissingKeyClosesTheSocketBeforeAnythingIsSent) {
  std::string wrong_key = key_;
  wrong_key[7] ^= 1;
  const std::string wrong = "\x01" + wrong_key + Token(0);
  const std::string openings[] = {wrong, Bytes({2, 72}), "hello", std::string("\x01") + key_};
  for (const std::string& first : openings) {
    Page p(port_);
    ASSERT_TRUE(p.Open());
    p.Send(first, first != "hello");
    EXPECT_TRUE(p.Closed());
    EXPECT_EQ(p.Received(), 0u);
    EXPECT_EQ(p.Close_Code(), 0);  // no close frame either: nothing at all
  }
  EXPECT_TRUE(Remote_Connected_Guests().empty());
}

TEST_F(Remote, AJoiningPageGetsItsWelcomeSeatWholePictureAndTheSoundInOrder) {
  Shown shown;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      shown.pixels[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint8_t>(x ^ y);
  shown.Publish();
  Remote_Sound(Sound_Code::Load_Sounds, {"DATA\\SOUNDS\\BOOM.WAV", "DATA\\SOUNDS\\BOOM2.WAV", "DATA\\SOUNDS\\..\\X.WAV",
                                         "C:\\BOOM.WAV", "DATA\\SOUNDS\\boom.wav", "", "DATA\\SOUNDS\\TICK.WAV"});
  Remote_Sound(Sound_Code::Set_Volume, {" 40 ", " 75 ", " 40 "});
  Remote_Sound(Sound_Code::Play_Music, {"DATA\\MUSIC\\MUS3.MOD", " 1 ", " 1 ", " 1 ", " 0 "});
  Remote_Seat(1, 3, "ALICE");

  Page p(port_);
  ASSERT_TRUE(p.Send(Hello(0)));
  std::vector<std::string> got;
  for (int i = 0; i < 6; ++i) got.push_back(p.Next().value_or(""));
  EXPECT_EQ(got[0], Bytes({0x81, 1, 0}));
  // The seat was given before the guest first came: it has none yet.
  EXPECT_EQ(got[1], Bytes({0x82, 0}));
  const page::Picture picture = page::Parse_Picture(got[2]);
  ASSERT_TRUE(picture.ok);
  EXPECT_EQ(picture.flags, 3);
  EXPECT_EQ(std::vector<int>({picture.width, picture.height, picture.x, picture.y, picture.w, picture.h}),
            std::vector<int>({320, 200, 0, 0, 320, 200}));
  EXPECT_TRUE(picture.pixels == shown.pixels);
  EXPECT_TRUE(picture.palette == std::string(shown.rgb.begin(), shown.rgb.end()));
  EXPECT_EQ(got[3], Bytes({0x84, 1}) + "/sound/BOOM.WAV\n/sound/BOOM2.WAV\n\n\n\n\n/sound/TICK.WAV\n");
  EXPECT_EQ(got[4], Bytes({0x84, 5, 40, 75}));
  EXPECT_EQ(got[5], Bytes({0x84, 3, 1}) + "/music/MUS3.wav");
  EXPECT_FALSE(p.Next(200ms));

  Remote_Seat(1, 3, "ALICE");
  EXPECT_EQ(p.Next().value_or(""), Bytes({0x82, 3}) + "ALICE");
  // Every page hears the sound as it comes: an effect by its slot, the music stopping, and
  // music the guests cannot be given stops the old one all the same.
  const struct {
    int code;
    std::vector<std::string> lines;
    std::string message;
  } sounds[] = {
      {Effect_Code(Sound_Id::Boom_2), {}, Bytes({0x84, 2, 2})},
      {Effect_Code(Sound_Id::Dud), {}, Bytes({0x84, 2, 8})},
      {Sound_Code::Stop_Music, {" 1 "}, Bytes({0x84, 4})},
      {Sound_Code::Play_Music, {"DATA\\MUSIC\\MUS1.MOD", " 0 "}, Bytes({0x84, 3, 0}) + "/music/MUS1.wav"},
      {Sound_Code::Play_Music, {"DATA\\MUSIC\\..\\MUS1.MOD", " 1 "}, Bytes({0x84, 4})},
      {Sound_Code::Set_Volume, {" 100 ", " 0 ", " 100 "}, Bytes({0x84, 5, 100, 0})},
      {Sound_Code::Set_Volume, {" 100 "}, ""},
      {Sound_Code::Idle, {}, ""},
      {Sound_Code::Quit, {}, ""},
  };
  for (const auto& sound : sounds) {
    SCOPED_TRACE(sound.code);
    Remote_Sound(sound.code, sound.lines);
    if (!sound.message.empty()) {
      EXPECT_EQ(p.Next().value_or(""), sound.message);
    }
  }
  EXPECT_FALSE(p.Next(200ms));
}

TEST_F(Remote, PicturesSendOnlyWhatChangedAndNothingWhileNothingDoes) {
  Shown shown;
  shown.Publish();
  auto p = Join(0);
  const page::Picture whole = page::Parse_Picture(p->Next().value_or(""));
  ASSERT_TRUE(whole.ok);
  EXPECT_EQ(whole.flags, 3);

  shown.Publish();  // the same picture again: nothing new
  EXPECT_FALSE(p->Next(300ms));

  shown.pixels[static_cast<std::size_t>(123 * 320 + 45)] = 9;
  shown.Publish();
  const std::string one_pixel = p->Next().value_or("");
  const page::Picture change = page::Parse_Picture(one_pixel);
  ASSERT_TRUE(change.ok);
  EXPECT_EQ(change.flags, 0);
  EXPECT_EQ(std::vector<int>({change.x, change.y, change.w, change.h}), std::vector<int>({45, 123, 1, 1}));
  EXPECT_EQ(change.pixels, std::vector<std::uint8_t>{9});
  RecordProperty("one_pixel_change_bytes", static_cast<int>(one_pixel.size()));

  // Two pixels far apart: their bounding rectangle.
  shown.pixels[static_cast<std::size_t>(10 * 320 + 300)] = 1;
  shown.pixels[static_cast<std::size_t>(20 * 320 + 5)] = 2;
  shown.Publish();
  const page::Picture band = page::Parse_Picture(p->Next().value_or(""));
  ASSERT_TRUE(band.ok);
  EXPECT_EQ(std::vector<int>({band.x, band.y, band.w, band.h}), std::vector<int>({5, 10, 296, 11}));
  EXPECT_EQ(band.pixels[295], 1);
  EXPECT_EQ(band.pixels[10 * 296], 2);

  // The palette alone: its colours and one pixel.
  shown.rgb[30] = 255;
  shown.Publish();
  const page::Picture flash = page::Parse_Picture(p->Next().value_or(""));
  ASSERT_TRUE(flash.ok);
  EXPECT_EQ(flash.flags, 1);
  EXPECT_EQ(flash.w * flash.h, 1);
  EXPECT_EQ(static_cast<std::uint8_t>(flash.palette[30]), 255);

  // The text console's size: the whole picture, with its palette.
  Shown text;
  text.width = 640;
  text.height = 400;
  text.pixels.assign(640 * 400, 7);
  text.Publish();
  const page::Picture console = page::Parse_Picture(p->Next().value_or(""));
  ASSERT_TRUE(console.ok);
  EXPECT_EQ(console.flags, 3);
  EXPECT_EQ(std::vector<int>({console.width, console.height, console.w, console.h}),
            std::vector<int>({640, 400, 640, 400}));
  EXPECT_TRUE(console.pixels == text.pixels);
  EXPECT_FALSE(p->Next(300ms));

  // Many pictures in a moment: at most one a display frame, the last one always arriving.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 40; ++i) {
    text.pixels[static_cast<std::size_t>(i)] = 1;
    text.Publish();
  }
  int pictures = 0;
  page::Picture last;
  while (auto m = p->Next(300ms)) {
    ++pictures;
    last = page::Parse_Picture(*m);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - 0.3;
  EXPECT_LE(pictures, 2 + static_cast<int>(seconds * 60));
  ASSERT_TRUE(last.ok);
  EXPECT_EQ(last.x + last.w, 40);
}

TEST_F(Remote, GuestsAreNumberedByTokenAndKeepTheirNumber) {
  int one = -1, two = -1, again = -1;
  auto first = Join(0, true, &one);
  auto second = Join(1, true, &two);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(two, 2);
  EXPECT_EQ(Remote_Connected_Guests(), std::vector<int>({1, 2}));
  EXPECT_EQ(Remote_Away_Seconds(1), 0.0);

  second.reset();  // the browser goes away
  for (int i = 0; i < 200 && Remote_Connected_Guests().size() != 1; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(Remote_Connected_Guests(), std::vector<int>({1}));
  std::this_thread::sleep_for(100ms);
  EXPECT_GT(Remote_Away_Seconds(2), 0.05);
  EXPECT_EQ(Remote_Away_Seconds(5), 0.0);  // no such guest

  // The first browser opens the link again: its number back, the older page closed.
  Remote_Seat(1, 4, "BO");
  EXPECT_EQ(first->Next().value_or(""), Bytes({0x82, 4}) + "BO");
  auto reopened = Join(0, true, &again);
  EXPECT_EQ(again, 1);
  EXPECT_TRUE(first->Closed());
  EXPECT_EQ(first->Close_Code(), 4001);
  EXPECT_EQ(Remote_Connected_Guests(), std::vector<int>({1}));
  // Guest 2 comes back as 2, and later browsers are 3..7, then watchers.
  auto back = Join(1, true, &two);
  EXPECT_EQ(two, 2);
  std::vector<std::unique_ptr<Page>> more;
  for (int token = 2; token < 8; ++token) {
    int number = -1;
    more.push_back(Join(token, true, &number));
    EXPECT_EQ(number, token < 7 ? token + 1 : 0);
  }
  EXPECT_EQ(Remote_Connected_Guests(), std::vector<int>({1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Remote, InputCountsOnlyForTheGuestListenedTo) {
  auto one = Join(0);
  auto two = Join(1);
  Guest_Input input;

  Remote_Listen(0);
  int before = Wakes;
  ASSERT_TRUE(one->Send(Bytes({2, 72})));
  Wait_Wakes(before);
  EXPECT_FALSE(Remote_Next_Input(1, input));

  Remote_Listen(1);
  before = Wakes;
  ASSERT_TRUE(two->Send(Bytes({3, 'x'})));  // not the guest listened to
  ASSERT_TRUE(one->Send(Bytes({3, 'a'})));
  ASSERT_TRUE(one->Send(Bytes({3, 0, 'H'})));
  ASSERT_TRUE(one->Send(Bytes({2, 72 + 128})));
  ASSERT_TRUE(one->Send(Bytes({4, 0x7F, 0x02, 199, 0, 1})));
  Wait_Wakes(before, 5);
  EXPECT_FALSE(Remote_Next_Input(2, input));
  ASSERT_TRUE(Remote_Next_Input(1, input));
  EXPECT_EQ(input.kind, Guest_Input::Typed);
  EXPECT_EQ(input.typed, "a");
  ASSERT_TRUE(Remote_Next_Input(1, input));
  EXPECT_EQ(input.typed, std::string("\0H", 2));
  ASSERT_TRUE(Remote_Next_Input(1, input));
  EXPECT_EQ(input.kind, Guest_Input::Key_Event);
  EXPECT_EQ(input.code, 72 + 128);
  ASSERT_TRUE(Remote_Next_Input(1, input));
  EXPECT_EQ(input.kind, Guest_Input::Mouse);
  EXPECT_EQ(std::vector<int>({input.x, input.y, input.left}), std::vector<int>({639, 199, 1}));
  EXPECT_FALSE(Remote_Next_Input(1, input));

  // Listening again starts empty.
  before = Wakes;
  ASSERT_TRUE(one->Send(Bytes({3, 'b'})));
  Wait_Wakes(before);
  Remote_Listen(1);
  EXPECT_FALSE(Remote_Next_Input(1, input));
}

// Pages that break the rules after a good hello, each beside an honest guest: the bad one is
// closed with one line on standard error, the honest one still gets what changes.
TEST_F(Remote, ABadPageIsClosedAloneWithOneLine) {
  const struct Row {
    const char* what;
    std::vector<std::string> messages;
    bool text = false;
    int code = 1008;
  } rows[] = {
      {"junk kind", {Bytes({0x07, 1, 2})}},
      {"empty", {std::string()}},
      {"text", {"\x02H"}, true},
      {"oversized", {std::string(4097, '\x02')}, false, 1009},
      {"key too short", {Bytes({0x02})}},
      {"key too long", {Bytes({0x02, 72, 0})}},
      {"typed too long", {Bytes({0x03, 'a', 'b', 'c'})}},
      {"mouse too short", {Bytes({0x04, 0, 0, 0, 0})}},
      {"key not an arrow", {Bytes({0x02, 73})}},
      {"typed control", {Bytes({0x03, 0x7F})}},
      {"typed zero alone", {Bytes({0x03, 0})}},
      {"typed extended", {Bytes({0x03, 0, 'Q'})}},
      {"mouse past x", {Bytes({0x04, 0x80, 0x02, 0, 0, 0})}},
      {"mouse past y", {Bytes({0x04, 0, 0, 200, 0, 0})}},
      {"second hello", {"\x01" + key_ + Token(5)}},
      {"flood", std::vector<std::string>(2500, Bytes({0x02, 72}))},
  };
  Shown shown;
  shown.Publish();
  auto honest = Join(0);
  ASSERT_TRUE(honest->Next());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto bad = Join(1);
    ASSERT_TRUE(bad->Next());  // its picture
    ::testing::internal::CaptureStderr();
    for (const std::string& m : row.messages)
      if (!bad->Send(m, !row.text)) break;
    EXPECT_TRUE(bad->Closed());
    EXPECT_EQ(bad->Close_Code(), row.code);
    std::this_thread::sleep_for(20ms);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("guest connection from 127.0.0.1:"), std::string::npos) << err;

    ++shown.pixels[0];
    shown.Publish();
    EXPECT_TRUE(page::Parse_Picture(honest->Next().value_or("")).ok);
  }
  EXPECT_TRUE(honest->Open());
}

TEST_F(Remote, AGuestVanishingMidMessageLeavesTheOthersPlaying) {
  Shown shown;
  shown.Publish();
  auto honest = Join(0);
  ASSERT_TRUE(honest->Next());
  {
    auto vanishing = Join(1);
    // A binary frame's header for 100 masked bytes, and 10 of them.
    const std::string partial = Bytes({0x82, 0x80 | 100, 1, 2, 3, 4}) + std::string(10, 'x');
    page::Error ignored;
    page::asio::write(vanishing->Socket(), page::asio::buffer(partial), ignored);
    vanishing->Socket().close(ignored);
  }
  for (int i = 0; i < 200 && Remote_Connected_Guests().size() != 1; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(Remote_Connected_Guests(), std::vector<int>({1}));
  ++shown.pixels[0];
  shown.Publish();
  EXPECT_TRUE(page::Parse_Picture(honest->Next().value_or("")).ok);
}

// Seven guests and sixty-four watchers at most; all but one of them never read, while the
// pictures change faster than any of them could take: the one that reads still gets every
// latest picture, and a page past the watchers is refused politely.
TEST_F(Remote, PagesThatNeverReadCannotHoldUpAnHonestOne) {
  Shown shown;
  std::mt19937 noise(7);
  auto scramble = [&] {
    for (auto& p : shown.pixels) p = static_cast<std::uint8_t>(noise());
  };
  scramble();
  shown.Publish();
  auto honest = Join(0);
  ASSERT_TRUE(honest->Next());
  std::vector<std::unique_ptr<Page>> silent;
  for (int token = 1; token < 7 + 64; ++token) silent.push_back(Join(token, false));
  for (int i = 0; i < 300 && Remote_Connected_Guests().size() < 7; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(Remote_Connected_Guests(), std::vector<int>({1, 2, 3, 4, 5, 6, 7}));
  std::this_thread::sleep_for(100ms);  // the watchers' hellos taken too

  Page refused(port_);
  ASSERT_TRUE(refused.Send(Hello(100)));
  EXPECT_TRUE(refused.Closed());
  EXPECT_EQ(refused.Close_Code(), 1013);
  EXPECT_EQ(refused.Received(), 0u);

  for (int round = 0; round < 30; ++round) {
    scramble();
    shown.Publish();
    std::this_thread::sleep_for(20ms);
  }
  // The last one, whole, as the honest page took what came.
  page::Picture last;
  while (auto m = honest->Next(300ms)) last = page::Parse_Picture(*m);
  ASSERT_TRUE(last.ok);
  EXPECT_EQ(last.w * last.h, 320 * 200);
  EXPECT_TRUE(last.pixels == shown.pixels);
  EXPECT_TRUE(honest->Open());
}

// Browsers keep the connections a page loaded over open for more: a crowd of pages that have
// loaded (more connections than the game takes at once) holds none of them for long, and the
// next page loads.
TEST_F(Remote, PagesThatHaveLoadedDoNotKeepTheNextOneOut) {
  std::vector<int> kept;
  for (int i = 0; i < 200; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    timeval wait{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port_));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    const std::string get = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(send(fd, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
    char answer[64];
    recv(fd, answer, sizeof answer, 0);  // an answer, or nothing from past the limit
    kept.push_back(fd);
  }
  EXPECT_EQ(page::Request(port_, http::verb::get, "/").result_int(), 0u) << "the crowd did not fill the game";
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(page::Request(port_, http::verb::get, "/").result_int(), 200u);
  for (int fd : kept) close(fd);
}

// The page the entry hands the server: web/ beside whichever data the game found.
TEST(RemotePlaces, ThePageIsBesideTheDataFound) {
  const fs::path root = fs::path(ORDNAX_TEST_RUNS) / "remote" / "RemotePlaces";
  fs::remove_all(root);
  for (const char* data : {"build/run/DATA", "installed/share/games/ordnax/DATA", "beside/DATA"})
    fs::create_directories(root / data);
  fs::create_directories(root / "installed/lib/games/ordnax");
  const struct {
    fs::path program;
    std::string installed, web;
  } rows[] = {
      {root / "build", "nowhere", (root / "build/run/web").string()},
      {root / "beside", "nowhere", (root / "beside/web").string()},
      {root / "installed/lib/games/ordnax", "../../../share/games/ordnax/DATA",
       (root / "installed/share/games/ordnax/web").string()},
  };
  for (const auto& row : rows) {
    std::string error;
    ASSERT_TRUE(Find_Places(row.program.string(), row.installed, error)) << error;
    EXPECT_EQ(Web_Folder(), row.web);
  }
  Forget_Places();
  EXPECT_EQ(Web_Folder(), "web");
  fs::remove_all(root);
}

TEST(RemoteStart, AnAddressInUseIsSaidAndNothingRuns) {
  Remote_Options options;
  options.address = "127.0.0.1";
  options.port = 0;
  std::string url, error;
  ASSERT_TRUE(Remote_Start(options, url, error));
  const int port = std::stoi(url.substr(url.rfind(':') + 1));
  Remote_Options again = options;
  again.port = port;
  // The port is taken by the running server; starting again stops that one first, so take it
  // with a plain socket instead.
  Remote_Stop();
  page::asio::io_context io;
  page::tcp::acceptor taken(io, page::Local(port));
  EXPECT_FALSE(Remote_Start(again, url, error));
  EXPECT_EQ(error.rfind("cannot listen on 127.0.0.1:" + std::to_string(port) + ": ", 0), 0u) << error;
  EXPECT_FALSE(Remote_Running());
  again.address = "example";
  EXPECT_FALSE(Remote_Start(again, url, error));
  EXPECT_FALSE(Remote_Running());
  // Without a server every call is harmless.
  Guest_Input input;
  Remote_Listen(1);
  EXPECT_FALSE(Remote_Next_Input(1, input));
  EXPECT_TRUE(Remote_Connected_Guests().empty());
  EXPECT_EQ(Remote_Away_Seconds(1), 0.0);
}
}  // namespace
