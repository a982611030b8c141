#include "screen/input.h"

#include "core/state.h"
#include "host/host.h"

std::string Read_Key() { return Host_Read_Key(); }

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
  if (v >= 0 && v <= 127) KeyDown(v) = 1;
  if (v >= 128 && v <= 255) KeyDown(v - 128) = 0;
}

int Reset_Mouse() { return Host_Mouse_Reset() ? -1 : 0; }
void Show_Mouse() { Host_Mouse_Show(true); }
void Hide_Mouse() { Host_Mouse_Show(false); }
int Get_Mouse_X() { return Host_Mouse_X(); }
int Get_Mouse_Y() { return Host_Mouse_Y(); }
int Get_Mouse_Left() { return Host_Mouse_Left() ? 1 : 0; }
void Limit_Mouse(int x_min, int y_min, int x_max, int y_max) { Host_Mouse_Limit(x_min, y_min, x_max, y_max); }
