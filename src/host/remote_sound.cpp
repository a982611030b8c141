// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/remote_sound.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "host/command_line.h"
#include "host/remote_page.h"

namespace {
// Turns the game's numeric sound codes and their text lines into short binary messages for the
// remote page. Take handles one code at a time: it updates the stored effect list, volumes and
// music, and returns the message to send, or "" when there is nothing to send. Join_Messages
// rebuilds messages from that stored state alone, so single effects, which leave no trace in it,
// are not repeated there.
enum : char { Load = 1, Effect = 2, Music = 3, Music_Stops = 4, Volumes = 5 };

// "DATA\FOLDER\NAME.EXTENSION" with NAME of [A-Z0-9_]+: the NAME, else "".
std::string Name_In(const std::string& game_name, std::string_view folder, std::string_view extension) {
  const std::string head = "DATA\\" + std::string(folder) + "\\";
  // With <= an empty name fails too: "DATA\SOUNDS\.WAV" is 16 characters, exactly head (12) plus
  // extension (4).
  if (game_name.size() <= head.size() + extension.size() || !game_name.starts_with(head) ||
      !game_name.ends_with(extension))
    return "";
  const std::string name = game_name.substr(head.size(), game_name.size() - head.size() - extension.size());
  // No dot, slash or backslash gets through, so the name can go into a URL path unescaped.
  const bool plain = std::all_of(name.begin(), name.end(),
                                 [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
  return plain ? name : "";
}

// A number line as the game writes it (" 50 "): blanks around a whole number.
std::optional<int> Number_Line(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' '), last = line.find_last_not_of(' ');
  // An empty or all-blank line ends here; substr would throw on npos.
  if (first == std::string_view::npos) return std::nullopt;
  const auto value = Parse_Number(line.substr(first, last - first + 1), 99999);
  return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

// The kind byte, the sound message byte, then the payload, which may hold zero bytes (volume 0, no
// loop), so use its length.
std::string Message(char what, std::string rest = "") {
  return std::string{static_cast<char>(Page_Kind::Sound), what} + rest;
}
}  // namespace

std::string Effect_Url(const std::string& game_name) {
  const std::string name = Name_In(game_name, "SOUNDS", ".WAV");
  return name.empty() ? "" : "/sound/" + name + ".WAV";
}

std::string Music_Url(const std::string& game_name) {
  const std::string name = Name_In(game_name, "MUSIC", ".MOD");
  return name.empty() ? "" : "/music/" + name + ".wav";
}

std::string Remote_Sound_State::Take(int code, const std::vector<std::string>& lines) {
  if (code >= Sound_Code::First_Effect && code <= Sound_Code::Last_Effect)
    return Message(Effect, std::string(1, static_cast<char>(Effect_Slot(static_cast<std::uint8_t>(code)))));
  switch (code) {
    case Sound_Code::Load_Sounds:
      // Slots without a line are emptied, so a shorter list leaves no old effects behind.
      for (std::size_t slot = 0; slot < effects_.size(); ++slot)
        effects_[slot] = slot < lines.size() ? Effect_Url(lines[slot]) : "";
      loaded_ = true;
      // The front is the Load message only because loaded_ is now set and Join_Messages puts it
      // first.
      return Join_Messages().front();
    case Sound_Code::Set_Volume: {
      const auto music = lines.size() > 0 ? Number_Line(lines[0]) : std::nullopt;
      const auto sound = lines.size() > 1 ? Number_Line(lines[1]) : std::nullopt;
      // One unreadable number leaves both old volumes in force.
      if (!music || !sound) return "";
      volumes_ = true;
      // Capped at 100, so "250" is stored as 100 and fits in one char.
      music_volume_ = std::min(*music, 100);
      sound_volume_ = std::min(*sound, 100);
      return Message(Volumes, {static_cast<char>(music_volume_), static_cast<char>(sound_volume_)});
    }
    case Sound_Code::Play_Music: {
      // As the server: music that cannot be had stops the old one all the same; the first
      // number loops it unless it is 0.
      music_ = lines.empty() ? "" : Music_Url(lines[0]);
      const auto loop = lines.size() > 1 ? Number_Line(lines[1]) : std::nullopt;
      // A missing or unreadable number also loops.
      music_loops_ = !loop || *loop != 0;
      if (music_.empty()) return Message(Music_Stops);
      return Message(Music, std::string(1, music_loops_ ? 1 : 0) + music_);
    }
    case Sound_Code::Stop_Music: music_.clear(); return Message(Music_Stops);
    default: return "";
  }
}

std::vector<std::string> Remote_Sound_State::Join_Messages() const {
  std::vector<std::string> out;
  if (loaded_) {
    std::string urls;
    // Empty slots keep their separator, so a line's position remains its slot number.
    for (std::size_t slot = 0; slot < effects_.size(); ++slot) urls += (slot ? "\n" : "") + effects_[slot];
    out.push_back(Message(Load, urls));
  }
  if (volumes_) out.push_back(Message(Volumes, {static_cast<char>(music_volume_), static_cast<char>(sound_volume_)}));
  if (!music_.empty()) out.push_back(Message(Music, std::string(1, music_loops_ ? 1 : 0) + music_));
  return out;
}
