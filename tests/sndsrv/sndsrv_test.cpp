// SPDX-License-Identifier: GPL-2.0-or-later
// The sound server: its reading of the command file, and the real program driven through the
// mailbox as the game drives it, heard through SDL's disk audio driver.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <fstream>
#include <string>
#include <vector>

#include "sndsrv/command_file.h"
#include "sndsrv/server.h"
#include "sndsrv_support.h"

using namespace sndsrv_test;
using namespace Sound_Code;

namespace {

// Quiet is digital silence (a little room for rounding); loud is a tone at a quarter of full
// scale or more, over a window that may start a few buffers before it.
constexpr double Silent = 20;
constexpr double Loud = 2000;

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

const std::vector<std::string> Module_Command = {"DATA\\MUSIC\\TEST.MOD", " 1 ", " 1 ", " 1 ", " 0 "};

class SoundServer : public ::testing::Test {
 protected:
  void SetUp() override {
    Write_Sine_Wav(Dir() / "DATA/SOUNDS/SHORT.WAV", 0.15);
    Write_Sine_Wav(Dir() / "DATA/SOUNDS/LOW.WAV", 1.0, 440, 0.3);
    Write_Sine_Wav(Dir() / "DATA/SOUNDS/HIGH.WAV", 1.0, 620, 0.3);
    Write_Test_Module(Dir() / "DATA/MUSIC/TEST.MOD");
  }
  const fs::path& Dir() const { return temp_.Path(); }

  void Start(const std::string& driver = "disk") {
    ASSERT_TRUE(server_.Start(Dir(), {std::to_string(getpid())}, Audio_Env(driver)));
  }
  std::vector<std::string> Audio_Env(const std::string& driver = "disk") const {
    return {"SDL_AUDIODRIVER=" + driver, "SDL_DISKAUDIOFILE=" + out_.Path().string()};
  }
  // The game's own start: its eight effects, both volumes full.
  void Load_Standard() {
    ASSERT_TRUE(game_.Send(
        Load_Sounds,
        {"DATA\\SOUNDS\\SHORT.WAV", "DATA\\SOUNDS\\LOW.WAV", "DATA\\SOUNDS\\HIGH.WAV", "DATA\\SOUNDS\\SHORT.WAV",
         "DATA\\SOUNDS\\SHORT.WAV", "DATA\\SOUNDS\\SHORT.WAV", "DATA\\SOUNDS\\SHORT.WAV", "DATA\\SOUNDS\\SHORT.WAV"}));
    ASSERT_TRUE(game_.Send(Set_Volume, {" 100 ", " 100 ", " 100 "}));
  }
  std::string Log() const { return Read_File(Dir() / "stderr.txt"); }
  void Quit_And_Expect_Exit() {
    game_.Box().Write(Quit);
    EXPECT_EQ(server_.Wait_Exit(1000ms), std::optional<int>(0)) << Log();
  }

  Temp_Dir temp_;
  Game_Side game_{temp_.Path()};
  Disk_Output out_{temp_.Path() / "out.raw"};
  Server_Process server_;
};

TEST_F(SoundServer, EffectsOverlapAndThenFallSilent) {
  Start();
  Load_Standard();
  EXPECT_LT(out_.Rms_Ahead(0, 0.2), Silent) << "nothing asked for yet";

  ASSERT_TRUE(game_.Send(Effect_Code(2)));
  const double one = out_.Rms_Ahead(0.1, 0.3);
  EXPECT_GT(one, Loud);
  std::this_thread::sleep_for(800ms);
  ASSERT_TRUE(game_.Send(Effect_Code(2)));
  ASSERT_TRUE(game_.Send(Effect_Code(3)));
  // Two tones of the same strength together: sqrt(2) times one, not one cut off by the other.
  const double two = out_.Rms_Ahead(0.1, 0.3);
  EXPECT_GT(two, 1.25 * one);
  std::this_thread::sleep_for(800ms);
  EXPECT_LT(out_.Rms_Ahead(0, 0.2), Silent) << "the effects are over";

  ASSERT_TRUE(game_.Send(Effect_Code(1)));
  EXPECT_GT(out_.Rms_Ahead(0, 0.12), Loud);
  EXPECT_LT(out_.Rms_Ahead(0.2, 0.2), Silent);
  Quit_And_Expect_Exit();
  EXPECT_EQ(Count(Log(), "sndsrv:"), 0) << Log();
}

TEST_F(SoundServer, MusicPlaysUntilStopped) {
  Start();
  Load_Standard();
  ASSERT_TRUE(game_.Send(Play_Music, Module_Command));
  EXPECT_GT(out_.Rms_Ahead(0.1, 0.3), Loud);
  // The same module asked for again goes on; a stop ends it.
  ASSERT_TRUE(game_.Send(Play_Music, Module_Command));
  EXPECT_GT(out_.Rms_Ahead(0, 0.3), Loud);
  ASSERT_TRUE(game_.Send(Stop_Music, {" 1 "}));
  EXPECT_LT(out_.Rms_Ahead(0.1, 0.3), Silent);

  ASSERT_TRUE(game_.Send(Set_Volume, {" 0 ", " 100 ", " 0 "}));
  ASSERT_TRUE(game_.Send(Play_Music, Module_Command));
  EXPECT_LT(out_.Rms_Ahead(0.1, 0.3), Silent) << "music volume 0";
  ASSERT_TRUE(game_.Send(Set_Volume, {" 100 ", " 0 ", " 100 "}));
  EXPECT_GT(out_.Rms_Ahead(0.1, 0.3), Loud) << "music volume back up";
  Quit_And_Expect_Exit();
}

// The loudness of the output in windows of 50 ms over the next `seconds`; how often it goes from
// quiet to loud.
int Onsets(const Disk_Output& out, double seconds) {
  const std::size_t from = out.Size(), window = Output_Bytes(0.05);
  int onsets = 0;
  bool loud = false;
  for (std::size_t at = from; at + window <= from + Output_Bytes(seconds); at += window) {
    const double rms = out.Rms(at, at + window);
    if (rms > Loud && !loud) ++onsets;
    if (rms > Loud) loud = true;
    if (rms < Silent) loud = false;
  }
  return onsets;
}

TEST_F(SoundServer, MusicLoopsOrPlaysOnceAsAsked) {
  Write_Blip_Module(Dir() / "DATA/MUSIC/BLIP.MOD");
  Start();
  Load_Standard();
  // 0.3 s of tone, 0.3 s of silence, over and over: four times in 2.4 s (one may fall at the
  // edge of the span).
  ASSERT_TRUE(game_.Send(Play_Music, {"DATA\\MUSIC\\BLIP.MOD", " 1 ", " 1 ", " 1 ", " 0 "}));
  EXPECT_GE(Onsets(out_, 2.4), 3);
  // Once: the tone, then silence for good. Played to its end, the same module starts again.
  ASSERT_TRUE(game_.Send(Stop_Music, {" 1 "}));
  ASSERT_TRUE(game_.Send(Play_Music, {"DATA\\MUSIC\\BLIP.MOD", " 0 ", " 1 ", " 1 ", " 0 "}));
  EXPECT_EQ(Onsets(out_, 1.8), 1);
  EXPECT_LT(out_.Rms_Ahead(0, 0.5), Silent);
  ASSERT_TRUE(game_.Send(Play_Music, {"DATA\\MUSIC\\BLIP.MOD", " 0 ", " 1 ", " 1 ", " 0 "}));
  EXPECT_GT(out_.Rms_Ahead(0.05, 0.2), Loud) << "over, so started again";
  Quit_And_Expect_Exit();
}

TEST_F(SoundServer, EffectsSoundOverTheMusicEachAtItsOwnVolume) {
  Start();
  Load_Standard();
  ASSERT_TRUE(game_.Send(Play_Music, Module_Command));
  const double music = out_.Rms_Ahead(0.1, 0.3);
  EXPECT_GT(music, Loud);
  ASSERT_TRUE(game_.Send(Effect_Code(2)));  // LOW.WAV, a second long
  EXPECT_GT(out_.Rms_Ahead(0.05, 0.3), 1.3 * music) << "the effect on top of the music";
  std::this_thread::sleep_for(1000ms);
  EXPECT_NEAR(out_.Rms_Ahead(0, 0.3), music, 0.1 * music) << "the music alone again";

  ASSERT_TRUE(game_.Send(Set_Volume, {" 100 ", " 0 ", " 100 "}));
  ASSERT_TRUE(game_.Send(Effect_Code(2)));
  EXPECT_NEAR(out_.Rms_Ahead(0.05, 0.3), music, 0.1 * music) << "effects at volume 0";
  std::this_thread::sleep_for(1000ms);
  ASSERT_TRUE(game_.Send(Set_Volume, {" 0 ", " 100 ", " 0 "}));
  ASSERT_TRUE(game_.Send(Effect_Code(2)));
  EXPECT_GT(out_.Rms_Ahead(0.05, 0.3), Loud) << "the effect alone, the music at volume 0";
  std::this_thread::sleep_for(1000ms);
  EXPECT_LT(out_.Rms_Ahead(0, 0.3), Silent);
  Quit_And_Expect_Exit();
}

TEST_F(SoundServer, ASlotReloadedOrEmptiedSilencesItsVoices) {
  Write_Sine_Wav(Dir() / "DATA/SOUNDS/MID.WAV", 1.0, 530, 0.3);
  Start();
  std::vector<std::string> names = {"DATA\\SOUNDS\\SHORT.WAV", "DATA\\SOUNDS\\LOW.WAV",   "DATA\\SOUNDS\\HIGH.WAV",
                                    "DATA\\SOUNDS\\SHORT.WAV", "DATA\\SOUNDS\\SHORT.WAV", "DATA\\SOUNDS\\SHORT.WAV",
                                    "DATA\\SOUNDS\\SHORT.WAV", "DATA\\SOUNDS\\MID.WAV"};
  ASSERT_TRUE(game_.Send(Load_Sounds, names));
  ASSERT_TRUE(game_.Send(Set_Volume, {" 100 ", " 100 ", " 100 "}));
  // Three tones of a second each, in slots 2, 3 and 8.
  for (std::uint8_t code : {Effect_Code(2), Effect_Code(3), Effect_Code(8)}) ASSERT_TRUE(game_.Send(code));
  const double three = out_.Rms_Ahead(0, 0.1);
  EXPECT_GT(three, Loud);
  names[1] = "DATA\\SOUNDS\\HIGH.WAV";
  names[2] = "";
  ASSERT_TRUE(game_.Send(Load_Sounds, names));  // slot 2 takes another file, slot 3 is emptied
  const double one = out_.Rms_Ahead(0.05, 0.3);
  EXPECT_GT(one, Loud) << "slot 8 kept its file and plays on";
  EXPECT_LT(one, 0.75 * three) << "slots 2 and 3 fell silent";
  std::this_thread::sleep_for(1000ms);
  ASSERT_TRUE(game_.Send(Effect_Code(2)));
  EXPECT_GT(out_.Rms_Ahead(0, 0.2), Loud) << "slot 2 plays its new file";
  Quit_And_Expect_Exit();
}

TEST_F(SoundServer, RefusedNamesAndBrokenFilesCostOnlyTheirSound) {
  Start();
  Write_File(Dir() / "DATA/SOUNDS/BROKEN.WAV", "RIFF\x10\x00\x00\x00WAVEnonsense");
  const std::string here = Dir().filename().string();
  const std::vector<std::string> names = {
      (Dir() / "DATA/SOUNDS/SHORT.WAV").string(),          // absolute, though it exists
      "DATA\\..\\DATA\\SOUNDS\\SHORT.WAV",                 // through ..
      "..\\" + here + "\\DATA\\SOUNDS\\SHORT.WAV",         // out and back in
      "C:\\DATA\\SOUNDS\\SHORT.WAV",                       // a drive
      "DATA\\SOUNDS\\NONE.WAV",                            // missing
      "DATA\\SOUNDS\\BROKEN.WAV",                          // not a sound
      "",                                                  // no name
      "DATA\\SOUNDS\\SHORT.WAV"};
  ASSERT_TRUE(game_.Send(Load_Sounds, names));
  ASSERT_TRUE(game_.Send(Load_Sounds, names));
  ASSERT_TRUE(game_.Send(Set_Volume, {" 100 ", " 100 ", " 100 "}));
  for (int slot = 1; slot <= 7; ++slot) ASSERT_TRUE(game_.Send(Effect_Code(slot))) << slot;
  EXPECT_LT(out_.Rms_Ahead(0, 0.3), Silent);
  ASSERT_TRUE(game_.Send(Effect_Code(8)));
  EXPECT_GT(out_.Rms_Ahead(0, 0.12), Loud) << "slot 8 is unharmed";

  const std::string test_module = Read_File(Dir() / "DATA/MUSIC/TEST.MOD");
  Write_File(Dir() / "DATA/MUSIC/BROKEN.MOD", test_module.substr(0, test_module.size() - 1));
  for (const std::string& module :
       {(Dir() / "DATA/MUSIC/TEST.MOD").string(), std::string("DATA\\MUSIC\\NONE.MOD"),
        std::string("DATA\\MUSIC\\..\\MUSIC\\TEST.MOD"), std::string("DATA\\MUSIC\\BROKEN.MOD")}) {
    ASSERT_TRUE(game_.Send(Play_Music, {module, " 1 ", " 1 ", " 1 ", " 0 "}));
    EXPECT_LT(out_.Rms_Ahead(0.1, 0.2), Silent) << module;
  }
  ASSERT_TRUE(game_.Send(Play_Music, Module_Command));
  EXPECT_GT(out_.Rms_Ahead(0.1, 0.2), Loud);

  // Each problem told once, though the list came twice.
  const std::string log = Log();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Count(log, "refused the sound name \"" + names[i] + "\""), 1) << names[i] << log;
  EXPECT_EQ(Count(log, "cannot load the sound DATA/SOUNDS/NONE.WAV"), 1) << log;
  EXPECT_EQ(Count(log, "cannot load the sound DATA/SOUNDS/BROKEN.WAV"), 1) << log;
  EXPECT_EQ(Count(log, "no sound named for slot 7"), 1) << log;
  EXPECT_EQ(Count(log, "cannot load the music DATA/MUSIC/NONE.MOD"), 1) << log;
  EXPECT_EQ(Count(log, "cannot load the music DATA/MUSIC/BROKEN.MOD: sample 1 runs past the end of the file"), 1) << log;
  Quit_And_Expect_Exit();
}

namespace {
// A WAV's bytes with one header field (little-endian, `bytes` long, at `offset`) set to `value`.
std::string With_Field(std::string wav, std::size_t offset, int bytes, std::uint32_t value) {
  for (int i = 0; i < bytes; ++i) wav[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return wav;
}

// The most memory a process has held, in kB.
long Peak_Kilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}
}  // namespace

TEST_F(SoundServer, AbsurdWavHeadersAreRefusedBeforeLoadingAtTheCostOfThatSoundOnly) {
  Start();
  // LOW.WAV: mono, 16 bits, 22050 Hz, 1 s. Fields: channels at 22, rate at 24, bytes a
  // second at 28, block size at 32, bits at 34.
  const std::string good = Read_File(Dir() / "DATA/SOUNDS/LOW.WAV");
  const std::string slow = With_Field(With_Field(good, 24, 4, 8000), 28, 4, 16000);  // low, but a real rate
  Write_File(Dir() / "DATA/SOUNDS/SLOW.WAV", slow);
  std::string long_wav = slow;  // 8000 Hz for 61 s: 488 000 samples
  long_wav.resize(44 + 488000 * 2, '\0');
  long_wav = With_Field(With_Field(long_wav, 4, 4, 36 + 488000 * 2), 40, 4, 488000 * 2);
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  // A header that claims nearly 4 GB of samples in a file of a kilobyte.
  std::string claims = good.substr(0, 1024);
  claims = With_Field(claims, 40, 4, 0xFFFFFFF0u);
  const std::vector<Case> cases = {
      {"CLAIMS", claims, "sound data of 4294967280 bytes in a file of 1024"},
      {"HERTZ1", With_Field(With_Field(good, 24, 4, 1), 28, 4, 2), "a sample rate of 1 Hz"},
      {"HERTZ0", With_Field(good, 24, 4, 0), "a sample rate of 0 Hz"},
      {"GIGAHERTZ", With_Field(good, 24, 4, 4000000000u), "a sample rate of 4000000000 Hz"},
      {"MUTE", With_Field(good, 22, 2, 0), "0 channels"},
      {"CROWD", With_Field(good, 22, 2, 200), "200 channels"},
      {"NOBITS", With_Field(good, 34, 2, 0), "0 bits a sample"},
      {"NOBLOCK", With_Field(good, 32, 2, 0), "a block size of 0"},
      {"MINUTE", long_wav, "a sound of 61 seconds"},
      {"NOFORMAT", "RIFF" + good.substr(4, 8) + good.substr(36), "sound data before its format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write_File(Dir() / "DATA/SOUNDS" / (std::string(c.name) + ".WAV"), c.bytes);
    const std::string name = std::string("DATA\\SOUNDS\\") + c.name + ".WAV";
    // The refused sound in slot 1, the others fine; the answer comes at once.
    game_.Write_Command_File({name, "DATA\\SOUNDS\\SLOW.WAV", "DATA\\SOUNDS\\HIGH.WAV", "DATA\\SOUNDS\\SHORT.WAV",
                              "DATA\\SOUNDS\\SHORT.WAV", "DATA\\SOUNDS\\SHORT.WAV", "DATA\\SOUNDS\\SHORT.WAV",
                              "DATA\\SOUNDS\\SHORT.WAV"});
    const auto sent = Clock::now();
    ASSERT_TRUE(game_.Send(Load_Sounds, 1000ms));
    EXPECT_LT(Clock::now() - sent, 500ms);
    const std::string log = Log();
    EXPECT_EQ(Count(log, "cannot load the sound DATA/SOUNDS/" + std::string(c.name) + ".WAV: its header is refused (" +
                             c.says + ")"),
              1)
        << log;
  }
  EXPECT_LT(Peak_Kilobytes(server_.Pid()), 100 * 1024) << "kB at the most";
  ASSERT_TRUE(game_.Send(Set_Volume, {" 100 ", " 100 ", " 100 "}));
  ASSERT_TRUE(game_.Send(Effect_Code(1)));
  EXPECT_LT(out_.Rms_Ahead(0, 0.3), Silent) << "the slot of the refused sound is empty";
  ASSERT_TRUE(game_.Send(Effect_Code(2)));
  EXPECT_GT(out_.Rms_Ahead(0, 0.12), Loud) << "8000 Hz is a rate an effect may have";
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(game_.Send(Effect_Code(3)));
  EXPECT_GT(out_.Rms_Ahead(0, 0.12), Loud) << "the other slots are unharmed";
  EXPECT_EQ(Count(Log(), "SLOW.WAV"), 0) << Log();
  // Sounds of one byte and of none pass the header and are empty: refused without a fault.
  for (const char* tiny : {"ONEBYTE", "NOBYTE"}) {
    const std::uint32_t bytes = std::string(tiny) == "ONEBYTE" ? 1 : 0;
    Write_File(Dir() / "DATA/SOUNDS" / (std::string(tiny) + ".WAV"),
               With_Field(With_Field(good.substr(0, 44), 4, 4, 36 + bytes), 40, 4, bytes) + std::string(bytes, '\x7f'));
    game_.Write_Command_File({std::string("DATA\\SOUNDS\\") + tiny + ".WAV"});
    ASSERT_TRUE(game_.Send(Load_Sounds, 1000ms));
    EXPECT_EQ(Count(Log(), "cannot load the sound DATA/SOUNDS/" + std::string(tiny) + ".WAV: it holds no sound"), 1)
        << Log();
  }
  Quit_And_Expect_Exit();
}

TEST_F(SoundServer, VolumeCommandsTakeWhatTheyCanAndIgnoreTheRest) {
  Start();
  Load_Standard();
  const struct {
    const char* what;
    std::string bytes;
    bool effects_heard;
  } cases[] = {
      {"blanks around the numbers", "   0  \r\n   0  \r\n   0  \r\n", false},
      {"LF endings, no third line", "100\n100\n", true},
      {"garbage for a number", " 0 \r\nloud\r\n 0 \r\n", true},
      {"one line only", " 0 \r\n", true},
      {"empty", "", true},
      {"binary", std::string("\0\xff\x80\r\n\r\n", 6), true},
      {"out of range, clamped", " 900 \r\n -5 \r\n 900 \r\n", false},
      {"back to normal, last line unended", " 50 \r\n 100 ", true},
  };
  for (const auto& c : cases) {
    Write_File(Dir() / Command_File, c.bytes);
    ASSERT_TRUE(game_.Send(Set_Volume)) << c.what;
    ASSERT_TRUE(game_.Send(Effect_Code(1))) << c.what;
    const double rms = out_.Rms_Ahead(0, 0.12);
    if (c.effects_heard) {
      EXPECT_GT(rms, Loud) << c.what;
    } else {
      EXPECT_LT(rms, Silent) << c.what;
    }
    std::this_thread::sleep_for(250ms);  // the effect is over before the next case
  }
  EXPECT_EQ(Count(Log(), "volume command without two numbers ignored"), 1) << Log();
  Quit_And_Expect_Exit();
}

TEST_F(SoundServer, BadCommandsAreClearedAndToldOnce) {
  Start();
  game_.Remove_Command_File();
  for (std::uint8_t code : {Play_Music, Stop_Music, Load_Sounds, Set_Volume, Load_Sounds})
    EXPECT_TRUE(game_.Send(code)) << "no command file, code " << int(code);
  for (std::uint8_t code : {5, 54, 64, 200, 255, 200}) EXPECT_TRUE(game_.Send(code)) << "unknown code " << int(code);
  EXPECT_TRUE(game_.Send(Play_Music, std::vector<std::string>{})) << "no module name";
  EXPECT_TRUE(game_.Send(Play_Music, {"\x01\x02garbage"}));

  Load_Standard();
  ASSERT_TRUE(game_.Send(Effect_Code(1)));
  EXPECT_GT(out_.Rms_Ahead(0, 0.12), Loud) << "still serving";
  const std::string log = Log();
  EXPECT_EQ(Count(log, "cannot read SNDSRV.DAT"), 1) << log;
  EXPECT_EQ(Count(log, "unknown code 200"), 1) << log;
  EXPECT_EQ(Count(log, "unknown code"), 5) << log;
  Quit_And_Expect_Exit();
}

// SDL's dummy driver, asked for or fallen back on: nobody hears it, so no device is opened and
// no audio thread mixes for nobody; every command is still answered.
TEST_F(SoundServer, WithoutAnAudioDeviceStillAnswers) {
  for (const char* driver : {"no-such-driver", "dummy"}) {
    SCOPED_TRACE(driver);
    fs::remove(Dir() / "stderr.txt");
    Start(driver);
    Load_Standard();
    ASSERT_TRUE(game_.Send(Effect_Code(1)));
    ASSERT_TRUE(game_.Send(Play_Music, Module_Command));
    EXPECT_EQ(std::distance(fs::directory_iterator("/proc/" + std::to_string(server_.Pid()) + "/task"),
                            fs::directory_iterator{}),
              1)
        << "threads";
    ASSERT_TRUE(game_.Send(Play_Music, {"DATA\\MUSIC\\NONE.MOD", " 1 ", " 1 ", " 1 ", " 0 "}));
    ASSERT_TRUE(game_.Send(Stop_Music, {" 1 "}));
    Quit_And_Expect_Exit();
    EXPECT_EQ(Log().find("dummy") != std::string::npos, std::string(driver) != "dummy") << Log();
    EXPECT_EQ(Count(Log(), "cannot load the music DATA/MUSIC/NONE.MOD"), 1) << Log();
  }
}

// The mailbox file is shared with whatever else runs in the directory: another game starting
// there (an older one re-created it empty, then wrote its byte), or someone emptying it.
TEST_F(SoundServer, AMailboxCutShortOrMadeAgainUnderItCostsNothing) {
  Start();
  Load_Standard();
  const fs::path mbx = Dir() / Mailbox_File;
  const struct {
    const char* what;
    void (*change)(const fs::path&);
  } cases[] = {
      {"cut to nothing for a while, then its byte back",
       [](const fs::path& path) {
         fs::resize_file(path, 0);
         std::this_thread::sleep_for(30ms);  // the busy server reads it some thirty times
         fs::resize_file(path, 1);
       }},
      {"a second game starts in the same directory",
       [](const fs::path& path) {
         Mailbox second;
         ASSERT_TRUE(second.Create(path.c_str()));
         EXPECT_EQ(fs::file_size(path), 1u);
       }},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 5; ++i) {
      game_.Box().Write(Effect_Code(1));  // keeps the server busy, reading every millisecond
      c.change(mbx);
      ASSERT_TRUE(server_.Running()) << c.what << ": " << Log();
      ASSERT_TRUE(game_.Send(Set_Volume, {" 100 ", " 100 ", " 100 "})) << c.what;
    }
  }
  // The game's own side reads through its mapping too, and is no worse off.
  fs::resize_file(mbx, 0);
  EXPECT_EQ(game_.Box().Read(), 0);
  game_.Box().Write(Effect_Code(2));
  fs::resize_file(mbx, 1);
  EXPECT_TRUE(game_.Send(Effect_Code(2)));
  Quit_And_Expect_Exit();
}

// A link planted at the mailbox's name could lead either program to write into any file.
TEST_F(SoundServer, NeitherSideOpensTheMailboxThroughALink) {
  game_.Box().Close();
  const fs::path mbx = Dir() / Mailbox_File;
  Write_File(Dir() / "victim", "precious");
  fs::remove(mbx);
  fs::create_symlink("victim", mbx);
  Mailbox game;
  EXPECT_FALSE(game.Create(mbx.c_str()));
  Start();
  EXPECT_EQ(server_.Wait_Exit(1000ms), std::optional<int>(1)) << Log();
  EXPECT_NE(Log().find("cannot open the mailbox SNDSRV.MBX"), std::string::npos) << Log();
  EXPECT_EQ(Read_File(Dir() / "victim"), "precious");
}

// A link under DATA may lead elsewhere under DATA, never out of it.
TEST_F(SoundServer, ALinkOutOfDataIsRefused) {
  Write_Sine_Wav(Dir() / "outside/LOUD.WAV", 1.0);
  Write_Test_Module(Dir() / "outside/OUT.MOD");
  fs::create_symlink("../../outside/LOUD.WAV", Dir() / "DATA/SOUNDS/OUT.WAV");
  fs::create_symlink(Dir() / "outside", Dir() / "DATA/SOUNDS/AWAY");
  fs::create_symlink("../../outside/OUT.MOD", Dir() / "DATA/MUSIC/OUT.MOD");
  fs::create_symlink("../SOUNDS/LOW.WAV", Dir() / "DATA/MUSIC/BACK.WAV");
  Start();
  const std::vector<std::string> names = {"DATA\\SOUNDS\\OUT.WAV", "DATA\\SOUNDS\\AWAY\\LOUD.WAV", "DATA\\MUSIC\\BACK.WAV",
                                          "DATA\\SOUNDS\\SHORT.WAV", "DATA\\SOUNDS\\SHORT.WAV", "DATA\\SOUNDS\\SHORT.WAV",
                                          "DATA\\SOUNDS\\SHORT.WAV", "DATA\\SOUNDS\\SHORT.WAV"};
  ASSERT_TRUE(game_.Send(Load_Sounds, names));
  ASSERT_TRUE(game_.Send(Set_Volume, {" 100 ", " 100 ", " 100 "}));
  for (std::uint8_t code : {Effect_Code(1), Effect_Code(2)}) {
    ASSERT_TRUE(game_.Send(code));
    EXPECT_LT(out_.Rms_Ahead(0, 0.3), Silent) << int(code);
  }
  ASSERT_TRUE(game_.Send(Effect_Code(3)));
  EXPECT_GT(out_.Rms_Ahead(0, 0.3), Loud) << "a link that stays inside DATA is followed";
  std::this_thread::sleep_for(800ms);
  ASSERT_TRUE(game_.Send(Play_Music, {"DATA\\MUSIC\\OUT.MOD", " 1 ", " 1 ", " 1 ", " 0 "}));
  EXPECT_LT(out_.Rms_Ahead(0.1, 0.3), Silent);
  const std::string log = Log();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Count(log, "refused the sound name \"" + names[i] + "\""), 1) << names[i] << log;
  EXPECT_EQ(Count(log, "refused the module name \"DATA\\MUSIC\\OUT.MOD\""), 1) << log;
  Quit_And_Expect_Exit();
}

// An installed game: the server runs in the player's directory, with the run's own channel
// folder and the installed data tree named on its command line. It serves through that
// channel, plays from that tree only (not from a DATA where it runs), and keeps its refusals
// there: a link out of the tree, .., an absolute name.
TEST_F(SoundServer, ChannelAndDataNamedOnTheCommandLine) {
  const fs::path data = Dir() / "share" / "DATA", channel = Dir() / "channel", player = Dir() / "player";
  fs::create_directories(channel);
  fs::create_directories(data.parent_path());
  fs::rename(Dir() / "DATA", data);
  Write_Sine_Wav(player / "DATA/SOUNDS/HERE.WAV", 1.0);  // where it runs: never to be played
  Write_Sine_Wav(Dir() / "outside/LOUD.WAV", 1.0);
  fs::create_symlink("../../../outside/LOUD.WAV", data / "SOUNDS/OUT.WAV");
  Game_Side game(channel);
  Server_Process server;
  ASSERT_TRUE(server.Start(player, {std::to_string(getpid()), "--channel", channel.string(), "--data", data.string()},
                           Audio_Env()));
  const std::vector<std::string> names = {"DATA\\SOUNDS\\HERE.WAV",
                                          "DATA\\SOUNDS\\OUT.WAV",
                                          "DATA\\..\\DATA\\SOUNDS\\SHORT.WAV",
                                          (data / "SOUNDS/SHORT.WAV").string(),
                                          "DATA\\SOUNDS\\SHORT.WAV",
                                          "DATA\\SOUNDS\\SHORT.WAV",
                                          "DATA\\SOUNDS\\SHORT.WAV",
                                          "DATA\\SOUNDS\\LOW.WAV"};
  ASSERT_TRUE(game.Send(Load_Sounds, names));
  ASSERT_TRUE(game.Send(Set_Volume, {" 100 ", " 100 ", " 100 "}));
  for (std::uint8_t code : {Effect_Code(1), Effect_Code(2), Effect_Code(3), Effect_Code(4)}) {
    ASSERT_TRUE(game.Send(code));
    EXPECT_LT(out_.Rms_Ahead(0, 0.3), Silent) << int(code);
  }
  ASSERT_TRUE(game.Send(Effect_Code(8)));
  EXPECT_GT(out_.Rms_Ahead(0, 0.12), Loud) << "a sound of the data tree named on the command line";
  std::this_thread::sleep_for(1000ms);
  ASSERT_TRUE(game.Send(Play_Music, Module_Command));
  EXPECT_GT(out_.Rms_Ahead(0.1, 0.2), Loud) << "its music too";
  const std::string log = Read_File(player / "stderr.txt");
  EXPECT_EQ(Count(log, "cannot load the sound " + (data / "SOUNDS/HERE.WAV").string()), 1) << log;
  for (int i = 1; i < 4; ++i) EXPECT_EQ(Count(log, "refused the sound name \"" + names[i] + "\""), 1) << names[i] << log;
  game.Box().Write(Quit);
  EXPECT_EQ(server.Wait_Exit(1000ms), std::optional<int>(0)) << log;
  EXPECT_FALSE(fs::exists(player / Mailbox_File));
  EXPECT_FALSE(fs::exists(player / Command_File));
}

// A stand-in game that starts the server itself, as the game does, then waits to be killed.
pid_t Start_Game_That_Spawns(const fs::path& dir, const std::vector<std::string>& env, pid_t& server) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  const pid_t game = fork();
  if (game == 0) {
    const pid_t spawned = Server_Process::Spawn(dir, {std::to_string(getpid())}, env);
    (void)!write(pipe_fds[1], &spawned, sizeof spawned);
    for (;;) pause();
  }
  close(pipe_fds[1]);
  server = -1;
  if (read(pipe_fds[0], &server, sizeof server) != sizeof server) server = -1;
  close(pipe_fds[0]);
  return game;
}

TEST_F(SoundServer, EndsWithinASecondOfTheGame) {
  // Orphans of this test come back to it, so that the server the stand-in started can be waited for.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  enum class How { Parent_Killed, Named_Game_Reaped, Named_Game_Left_A_Zombie };
  for (How how : {How::Parent_Killed, How::Named_Game_Reaped, How::Named_Game_Left_A_Zombie}) {
    SCOPED_TRACE(static_cast<int>(how));
    Server_Process server;
    pid_t game = -1;
    if (how == How::Parent_Killed) {
      pid_t spawned = -1;
      game = Start_Game_That_Spawns(Dir(), Audio_Env(), spawned);
      ASSERT_GT(spawned, 0);
      server.Adopt(spawned);
    } else {
      game = fork();
      if (game == 0) {
        for (;;) pause();
      }
      ASSERT_TRUE(server.Start(Dir(), {std::to_string(game)}, Audio_Env()));
    }
    ASSERT_GT(game, 0);
    ASSERT_TRUE(game_.Send(Set_Volume, {" 50 ", " 50 ", " 50 "})) << "the server is up";
    kill(game, SIGKILL);
    if (how != How::Named_Game_Left_A_Zombie) waitpid(game, nullptr, 0);
    EXPECT_EQ(server.Wait_Exit(1000ms), std::optional<int>(0)) << Log();
    if (how == How::Named_Game_Left_A_Zombie) waitpid(game, nullptr, 0);
  }
}

TEST_F(SoundServer, RefusesToStartWithoutAGameOrAMailbox) {
  const struct {
    std::vector<std::string> args;
    bool mailbox;
    int status;
    const char* says;
  } cases[] = {
      {{}, true, 2, "usage: sndsrv GAME_PID"},
      {{"abc"}, true, 2, "usage: sndsrv GAME_PID"},
      {{"0"}, true, 2, "usage: sndsrv GAME_PID"},
      {{"-5"}, true, 2, "usage: sndsrv GAME_PID"},
      {{"12x"}, true, 2, "usage: sndsrv GAME_PID"},
      {{""}, true, 2, "usage: sndsrv GAME_PID"},
      {{"1", "2"}, true, 2, "usage: sndsrv GAME_PID"},
      {{"99999999999999999999"}, true, 2, "usage: sndsrv GAME_PID"},
      {{"1", "--channel"}, true, 2, "usage: sndsrv GAME_PID"},
      {{"1", "--channel", ""}, true, 2, "usage: sndsrv GAME_PID"},
      {{"1", "--data", "a", "--data", "b"}, true, 2, "usage: sndsrv GAME_PID"},
      {{"1", "--volume", "3"}, true, 2, "usage: sndsrv GAME_PID"},
      {{"--channel", ".", "1"}, true, 2, "usage: sndsrv GAME_PID"},
      {{"1073741000"}, true, 0, "is not running"},
      {{std::to_string(getpid())}, false, 1, "cannot open the mailbox SNDSRV.MBX"},
  };
  for (const auto& c : cases) {
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    if (!c.mailbox) fs::remove(Dir() / Mailbox_File);
    fs::remove(Dir() / "stderr.txt");
    Server_Process server;
    ASSERT_TRUE(server.Start(Dir(), c.args, Audio_Env())) << what;
    EXPECT_EQ(server.Wait_Exit(1000ms), std::optional<int>(c.status)) << what;
    EXPECT_NE(Log().find(c.says), std::string::npos) << what << ": " << Log();
  }
}

TEST(SoundServerNames, OnlyRelativeNamesUnderData) {
  const struct {
    const char* game;
    std::optional<std::string> local;
  } cases[] = {
      {"DATA\\SOUNDS\\BOOM.WAV", "DATA/SOUNDS/BOOM.WAV"},
      {"DATA\\MUSIC\\MUS2.MOD", "DATA/MUSIC/MUS2.MOD"},
      {"DATA/SOUNDS/TICK.WAV", "DATA/SOUNDS/TICK.WAV"},
      {"DATA\\\\SOUNDS\\.\\TICK.WAV ", "DATA/SOUNDS/TICK.WAV"},
      {"/etc/passwd", std::nullopt},
      {"\\DATA\\SOUNDS\\BOOM.WAV", std::nullopt},
      {"..\\x", std::nullopt},
      {"DATA\\..\\..\\x", std::nullopt},
      {"DATA\\SOUNDS\\..", std::nullopt},
      {"C:\\x", std::nullopt},
      {"C:DATA\\x", std::nullopt},
      {"SOUNDS\\BOOM.WAV", std::nullopt},
      {"data\\sounds\\boom.wav", std::nullopt},
      {"DATA", std::nullopt},
      {"DATA\\", std::nullopt},
      {"", std::nullopt},
      {"DATA\\SOUNDS\\BO\x07OM.WAV", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Local_Data_Path(c.game), c.local) << c.game;
}

TEST(SoundServerNames, IntegerLinesAndLineEndings) {
  const struct {
    const char* line;
    std::optional<int> value;
  } numbers[] = {{" 50 ", 50}, {"-3 ", -3}, {"0", 0}, {"  100\t", 100}, {"+7", 7}, {"", std::nullopt},
                 {" ", std::nullopt}, {"-", std::nullopt}, {"5 0", std::nullopt}, {"50%", std::nullopt},
                 {"123456", std::nullopt}, {"0x10", std::nullopt}};
  for (const auto& n : numbers) EXPECT_EQ(Parse_Integer_Line(n.line), n.value) << '"' << n.line << '"';

  using Lines = std::vector<std::string>;
  EXPECT_EQ(Split_Command_Lines(" 1 \r\n 2 \r\n"), (Lines{" 1 ", " 2 "}));
  EXPECT_EQ(Split_Command_Lines("a\nb\r\n\r\nc"), (Lines{"a", "b", "", "c"}));
  EXPECT_EQ(Split_Command_Lines(""), Lines{});
}

}  // namespace
