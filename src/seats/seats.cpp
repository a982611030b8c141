// SPDX-License-Identifier: GPL-2.0-or-later
#include "seats/seats.h"

#include <algorithm>
#include <vector>

#include "ai/computer.h"
#include "ai/kinds.h"
#include "ai/planner.h"
#include "core/numeric.h"
#include "core/state.h"
#include "host/extended_keys.h"
#include "host/host.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/hand.h"
#include "screen/input.h"

namespace {
const std::string Key_Esc = "\x1b";

// A guest away this long gets a stand-in: a computer of this level plays the seat until the
// guest is back.
constexpr double Stand_In_Seconds = 60;
constexpr int Stand_In_Level = 2;

// One choice on the name-entry screen: a person, a guest by number, or a computer level.
struct Seat {
  int kind = 0;
  int guest = 0;
  bool operator==(const Seat&) const = default;
};

Seat Seat_Of(int player) { return {PlayerKind(player), PlayerGuest(player)}; }

// The choices for a player, in the order Left and Right step through them.
std::vector<Seat> Choices(int player) {
  std::vector<Seat> out{{0, 0}};
  for (int g : Host_Guests()) {
    bool held = false;
    for (int q = 1; q < player; ++q) held = held || PlayerGuest(q) == g;
    if (!held) out.push_back({0, g});
  }
  for (int level = 1; level <= Computer_Levels; ++level) out.push_back({level, 0});
  return out;
}

std::string Choice_Text(const Seat& s) {
  if (s.guest > 0) return "GUEST" + Number_Text(s.guest);
  if (s.kind > 0) return std::string("COMPUTER: ") + Level_Rules_Of(s.kind).name;
  return "PERSON";
}

// ---- The guests' hand

struct Guest_Hand_State {
  Hand_Place place = Hand_Place::Name_Entry;
  int player = 0;
  int guest = 0;                          // whose input counts now
  const Player_Hand* stand_in = nullptr;  // the computer's hand, while it plays the seat
  Mouse_Limit limit;
  std::string waiting_for;
};
Guest_Hand_State guest_hand;

void Listen(int guest) {
  if (guest == guest_hand.guest) return;
  guest_hand.guest = guest;
  Host_Guest_Listen(guest);
}

void Say_Waiting(const std::string& who) {
  if (who == guest_hand.waiting_for) return;
  guest_hand.waiting_for = who;
  Host_Waiting_For(who);
}

bool Connected(int guest) {
  const std::vector<int> now = Host_Guests();
  return std::find(now.begin(), now.end(), guest) != now.end();
}

// The computer takes the seat of a guest who is away: from now until the guest is back at the
// start of one of its waits.
void Stand_In() {
  const int p = guest_hand.player;
  PlayerKind(p) = static_cast<Integer>(Stand_In_Level);
  Say_Waiting("");
  Listen(0);
  const Player_Hand& computer = Computer_Hand();
  if (!computer.take(guest_hand.place, p)) return;
  guest_hand.stand_in = &computer;
  if (guest_hand.place == Hand_Place::Target) {  // the prompt's try has begun: the hand begins its own
    computer.mouse_limit(guest_hand.limit);
    computer.mouse_shown(true);
  }
}

// Asked at every read of a wait on an away guest: after its grace, or at F10 from the host's
// keyboard, the computer plays; until then the wait holds the game, and the title says for whom.
bool Away(const std::string& keyboard_key) {
  const int g = PlayerGuest(guest_hand.player);
  if (Connected(g)) {
    Say_Waiting("");
    return false;
  }
  if (keyboard_key == Key_F10 || Host_Guest_Away_Seconds(g) >= Stand_In_Seconds) {
    Stand_In();
    return false;
  }
  Say_Waiting("GUEST" + Number_Text(g));
  return true;
}

bool Take(Hand_Place place, int player) {
  // The name entry is taken for every player: Left and Right may step to a guest at any time.
  if (place != Hand_Place::Name_Entry && PlayerGuest(player) == 0) return false;
  guest_hand.place = place;
  guest_hand.player = player;
  guest_hand.stand_in = nullptr;
  guest_hand.limit = Mouse_Limit{};
  if (place == Hand_Place::Name_Entry) return true;
  const int g = PlayerGuest(player);
  if (PlayerKind(player) > 0) {  // a stand-in played the seat: the guest takes it back if it is here
    if (!Connected(g)) {
      const Player_Hand& computer = Computer_Hand();
      if (!computer.take(place, player)) return false;
      guest_hand.stand_in = &computer;
      return true;
    }
    PlayerKind(player) = 0;
  }
  if (place == Hand_Place::Aiming) Release_Held_Arrows();  // the arrows are the guest's now
  Listen(g);
  return true;
}

void Release(Hand_Place place) {
  if (guest_hand.stand_in) guest_hand.stand_in->release(place);
  guest_hand.stand_in = nullptr;
  if (place == Hand_Place::Aiming) Release_Held_Arrows();  // nothing the guest held outlasts its turn
  Listen(0);
  Say_Waiting("");
}

// The name entry: the host's Left and Right step the seat; when it is a guest's, that guest
// types the name (its own arrows step nothing) and the host's other keys are dropped.
std::string Name_Entry_Key(const std::string& keyboard_key) {
  const int g = PlayerGuest(guest_hand.player);
  Listen(g);
  if (g == 0) return keyboard_key;
  if (keyboard_key == Key_Left || keyboard_key == Key_Right) return keyboard_key;
  if (!Connected(g)) {
    Say_Waiting("GUEST" + Number_Text(g));
    return "";
  }
  Say_Waiting("");
  const std::string key = Host_Guest_Read_Key(g);
  return !key.empty() && key[0] == '\0' ? "" : key;
}

std::string Read_Key(const std::string& keyboard_key) {
  if (guest_hand.place == Hand_Place::Name_Entry) return Name_Entry_Key(keyboard_key);
  if (guest_hand.stand_in) return guest_hand.stand_in->read_key(keyboard_key);
  const bool leaves = guest_hand.place == Hand_Place::Aiming || guest_hand.place == Hand_Place::Target;
  if (leaves && keyboard_key == Key_Esc) return Key_Esc;  // the host can always leave the round
  if (Away(keyboard_key)) return "";
  if (guest_hand.stand_in) return guest_hand.stand_in->read_key("");
  return Host_Guest_Read_Key(guest_hand.guest);
}

void Hold_Keys() {
  if (guest_hand.stand_in) return guest_hand.stand_in->hold_keys();
  const int v = Host_Guest_Poll_Keyboard(guest_hand.guest);
  if (v >= 0 && v <= 127) KeyDown(v) = 1;
  if (v >= 128 && v <= 255) KeyDown(v - 128) = 0;
}

void Mouse_Shown(bool visible) {
  if (guest_hand.stand_in) guest_hand.stand_in->mouse_shown(visible);
}

void Mouse_Limit_To(const Mouse_Limit& limit) {
  guest_hand.limit = limit;
  if (guest_hand.stand_in) guest_hand.stand_in->mouse_limit(limit);
}

int Mouse_X() {
  if (guest_hand.stand_in) return guest_hand.stand_in->mouse_x();
  return guest_hand.limit.Clamp_X(Host_Guest_Mouse_X(guest_hand.guest));
}

int Mouse_Y() {
  if (guest_hand.stand_in) return guest_hand.stand_in->mouse_y();
  return guest_hand.limit.Clamp_Y(Host_Guest_Mouse_Y(guest_hand.guest));
}

// The host's button is read underneath, for its wait, and counts for nothing.
int Mouse_Left() {
  if (guest_hand.stand_in) return guest_hand.stand_in->mouse_left();
  Host_Mouse_Left();
  if (Away("")) return 0;
  if (guest_hand.stand_in) return guest_hand.stand_in->mouse_left();
  return Host_Guest_Mouse_Left(guest_hand.guest) ? 1 : 0;
}

constexpr Player_Hand Guest_Hand = {Take,           Release, Read_Key, Hold_Keys, Mouse_Shown,
                                    Mouse_Limit_To, Mouse_X, Mouse_Y,  Mouse_Left};
}  // namespace

void Install_Seat_Hands() {
  Install_Hand(Guest_Hand);
  Install_Hand(Computer_Hand());
}

std::string Seat_Text(int player) {
  if (player < 1 || player > 8) return "";
  const std::vector<Seat> choices = Choices(player);
  const auto at = std::find(choices.begin(), choices.end(), Seat_Of(player));
  std::string text = Choice_Text(Seat_Of(player));
  if (at != choices.begin()) text = "< " + text;
  if (at == choices.end() || at + 1 != choices.end()) text += " >";
  return text;
}

void Reset_Seat(int player) {
  if (player < 1 || player > 8) return;
  if (PlayerGuest(player) > 0) Host_Guest_Seat(PlayerGuest(player), 0, "");
  PlayerKind(player) = 0;
  PlayerGuest(player) = 0;
  Forget_Computer_Turns();
}

void Step_Seat(int player, const std::string& key, int y) {
  if (player < 1 || player > 8) return;
  const std::vector<Seat> choices = Choices(player);
  const Seat now = Seat_Of(player);
  auto at = std::find(choices.begin(), choices.end(), now);
  if (at == choices.end()) at = choices.begin();  // a guest gone since: from the person's place
  auto next = at;
  if (key == Key_Left && at != choices.begin()) --next;
  if (key == Key_Right && at + 1 != choices.end()) ++next;
  if (*next == now) return;
  Draw_Text_Centred(Seat_Text(player), y, Colour_Panel_Face);
  PlayerKind(player) = static_cast<Integer>(next->kind);
  PlayerGuest(player) = static_cast<Integer>(next->guest);
  Draw_Text_Centred(Seat_Text(player), y, Colour_Text);
}

void Seat_Named(int player) {
  if (player >= 1 && player <= 8 && PlayerGuest(player) > 0)
    Host_Guest_Seat(PlayerGuest(player), player, PlayerName(player));
}

bool Only_Computers_Seated() {
  if (!All_Computers()) return false;
  for (int p = 1; p <= std::min<int>(NumPlayers, 8); ++p)
    if (PlayerGuest(p) > 0) return false;
  return true;
}
