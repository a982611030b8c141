#include "screen/input.h"

#include "core/state.h"
#include "host/host.h"
#include "screen/input_hand.h"

// While a computer player is at the keys it answers these reads; the keyboard is still read
// underneath it, so that Esc leaves the round and the host sees its polls as always.
std::string Read_Key() {
  std::string key = Host_Read_Key();
  if (Computer_At_Keyboard()) return Computer_Read_Key(key);
  return key;
}

std::string Wait_Key() {
  for (;;) {
    std::string key = Read_Key();
    if (!key.empty()) return key;
  }
}

bool Pause_Until_Key(double seconds, const std::string& key) { return Host_Pause_Until_Key(seconds, key); }

void Poll_Keyboard() {
  // The host empties the queue first; Num Lock needs no handling, since the host reports the
  // keypad's arrows as arrows whatever its state.
  const int v = Host_Poll_Keyboard();
  if (Computer_At_Poll()) {
    Computer_Poll_Keyboard();  // the arrows it holds, in place of the keyboard's
    return;
  }
  if (v >= 0 && v <= 127) KeyDown(v) = 1;
  if (v >= 128 && v <= 255) KeyDown(v - 128) = 0;
}

int Reset_Mouse() { return Host_Mouse_Reset() ? -1 : 0; }
void Show_Mouse() {
  Host_Mouse_Show(true);
  Computer_Mouse_Shown(true);
}
void Hide_Mouse() {
  Host_Mouse_Show(false);
  Computer_Mouse_Shown(false);
}
int Get_Mouse_X() { return Computer_At_Mouse() ? Computer_Mouse_X() : Host_Mouse_X(); }
int Get_Mouse_Y() { return Computer_At_Mouse() ? Computer_Mouse_Y() : Host_Mouse_Y(); }
int Get_Mouse_Left() {
  if (Computer_At_Mouse()) return Computer_Mouse_Left();
  return Host_Mouse_Left() ? 1 : 0;
}
void Limit_Mouse(int x_min, int y_min, int x_max, int y_max) {
  Host_Mouse_Limit(x_min, y_min, x_max, y_max);
  Computer_Mouse_Limit(x_min, y_min, x_max, y_max);
}
