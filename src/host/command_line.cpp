// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/command_line.h"

#include <algorithm>

// Holds the help text and turns the game's arguments into a Game_Options without printing or
// starting anything: the outcome, a refusal included, travels in the returned value.
// Parse_Game_Options leaves the value of --host= to Parse_Host_Address, which reads the port and
// each part of the address with Parse_Number. Both helpers answer nullopt for text they do not
// accept, and the caller words the message.
const char* const Game_Help =
    "Usage: ordnax [--fullscreen | --window] [--nosound] [--host[=[ADDRESS:]PORT]]\n"
    "              [--record FILE] [--replay FILE | --resume]\n"
    "Turn-based tank artillery for two to eight players sharing one computer.\n"
    "\n"
    "  --fullscreen  start in full screen, for this run only\n"
    "  --window      start in a window, for this run only\n"
    "  --nosound     play without sound effects and music (no sound server is started)\n"
    "  --host        let friends on other computers watch and play seats in a web browser:\n"
    "                prints the link to send them (join: http://...), serving it on port\n"
    "                28645 of every network interface\n"
    "  --host=PORT, --host=ADDRESS:PORT\n"
    "                the same on another port (0: any free one), or on one IPv4 address\n"
    "                only (localhost: this computer alone)\n"
    "  --record FILE record the game into FILE as it is played, for --replay\n"
    "  --replay FILE play a recording back in the window at the pace it was played:\n"
    "                Space pauses and goes on, Tab held plays eight times as fast, Esc ends\n"
    "  --resume      take the last tournament up where it was left (Esc, a closed window,\n"
    "                a crash): its recording is played unseen, then the game goes on\n"
    "  --help        print this help and exit\n"
    "  --version     print the game's version and exit\n"
    "\n"
    "Without --fullscreen or --window the game starts as it was last left: Alt+Enter or F11\n"
    "toggles full screen, and the choice is kept beside the settings. Installed, the settings\n"
    "are in $XDG_CONFIG_HOME/ordnax/ (~/.config/ordnax/); see ordnax(6). The last tournament\n"
    "played is kept as a recording, $XDG_STATE_HOME/ordnax/last.ordnax-replay\n"
    "(~/.local/state/ordnax/).\n";

// Goes through the arguments once, and the first bad one ends the parse. Help and version are only
// noted on the way, so "--help --bogus" is refused rather than answered with the help.
Game_Options Parse_Game_Options(int argc, const char* const* argv) {
  Game_Options options;
  bool help = false, version = false;
  // Marks the options as refused and returns a copy of them, so a caller can return the result
  // directly. Fields set by earlier arguments stay filled in, which is why action has to be looked
  // at first.
  auto refuse = [&](const std::string& line) {
    options.action = Game_Options::Action::Refuse;
    options.refusal = "ordnax: " + line + " (ordnax --help lists the options)";
    return options;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--fullscreen") {
      options.full_screen = true;
    } else if (arg == "--window") {
      options.full_screen = false;
    } else if (arg == "--nosound") {
      options.sound = false;
    } else if (arg == "--host") {
      // A fresh value, so the last --host wins whole: "--host=5000 --host" is back at port 28645.
      options.host = Host_Address{};
    } else if (arg == "--resume") {
      options.resume = true;
    } else if (arg == "--record" || arg == "--replay" || arg.rfind("--record=", 0) == 0 ||
               arg.rfind("--replay=", 0) == 0) {
      // Splits at the first '=', so a file name may hold others: "--record=a=b" records into
      // "a=b". Without one, equals is npos and substr yields the whole argument as the name.
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(0, equals);
      std::string value;
      if (equals != std::string::npos)
        value = arg.substr(equals + 1);
      else if (i + 1 < argc)
        value = argv[++i];
      // Catches both "--record=" and a --record that ends the line.
      if (value.empty()) return refuse(name + " needs a FILE");
      (name == "--record" ? options.record : options.replay) = value;
    } else if (arg.rfind("--host=", 0) == 0) {
      const std::string value = arg.substr(7);
      options.host = Parse_Host_Address(value);
      if (!options.host)
        return refuse("--host takes PORT or ADDRESS:PORT (an IPv4 address or localhost, a port from 0 to 65535), not " +
                      (value.empty() ? std::string("\"\"") : value));
    } else if (const std::size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      const std::string name = arg.substr(0, equals);
      // "--window=1" gets this far because the comparisons above want the exact word. An option
      // without a value that is added above belongs in this list too, or its "=" form is reported
      // as unknown.
      for (const char* known : {"--help", "--version", "--fullscreen", "--window", "--nosound", "--resume"}) {
        if (name == known) return refuse(name + " takes no value, not " + arg.substr(equals + 1));
      }
      return refuse("unknown option " + name);
    } else if (!arg.empty() && arg[0] == '-') {
      return refuse("unknown option " + arg);
    } else {
      return refuse("unexpected argument " + (arg.empty() ? std::string("\"\"") : arg));
    }
  }
  if (!options.replay.empty() && options.resume) return refuse("--replay and --resume cannot go together");
  // Help wins when both were given.
  if (help) {
    options.action = Game_Options::Action::Help;
  } else if (version) {
    options.action = Game_Options::Action::Version;
  }
  return options;
}

std::optional<Host_Address> Parse_Host_Address(std::string_view text) {
  Host_Address host;
  const std::size_t colon = text.rfind(':');
  const auto port = Parse_Number(colon == std::string_view::npos ? text : text.substr(colon + 1), 65535);
  if (!port) return std::nullopt;
  host.port = static_cast<int>(*port);
  if (colon == std::string_view::npos) return host;
  const std::string_view address = text.substr(0, colon);
  if (address == "localhost") {
    host.address = "127.0.0.1";
    return host;
  }
  // Written again from its numbers, so that "010" is 10 as it reads and not as the system might.
  std::string_view rest = address;
  host.address.clear();
  for (int part = 0; part < 4; ++part) {
    // The first three parts must end at a dot, and the last takes all that is left. So "1.2.3"
    // fails for want of a dot, and "1.2.3.4.5" fails because "4.5" is not a number.
    const std::size_t dot = part < 3 ? rest.find('.') : rest.size();
    const auto number = dot == std::string_view::npos ? std::nullopt : Parse_Number(rest.substr(0, dot), 255);
    if (!number) return std::nullopt;
    // Appended piece by piece: GCC 12 warns falsely of `"." + std::string` (-Wrestrict).
    if (part) host.address += '.';
    host.address += std::to_string(*number);
    // For the last part dot + 1 is one past the end, and remove_prefix must not be given more than
    // the size.
    rest.remove_prefix(std::min(dot + 1, rest.size()));
  }
  return host;
}

std::optional<std::uint64_t> Parse_Number(std::string_view text, std::uint64_t max) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests value * 10 + digit > max without computing it, so nothing can overflow. With max 255
    // and value 25, digit 5 passes (250 / 10 = 25) and digit 6 does not (249 / 10 = 24). The first
    // test keeps max - digit from wrapping below zero.
    if (digit > max || value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}
