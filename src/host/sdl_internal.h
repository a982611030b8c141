// Pieces of the SDL host that its tests reach directly: key translation and the view
// geometry. Only host_sdl.cpp and the SDL host tests include this.
#pragma once

#include <SDL.h>

#include <string>

namespace sdl_host {

// PC set-1 make code of an SDL scancode (layout-independent, as scan codes are), or -1.
// The keypad's digit keys give the arrow and navigation codes whatever Num Lock says.
int Set1_Code(SDL_Scancode scancode);

// The typed-queue entry a key-down makes by itself: control keys, extended keys ("\0" and a
// code), Alt+letter and Ctrl+letter. Empty when the key's character comes from text input.
// `swallow_text` is set when a text event may follow for the same key and must be dropped
// (Alt+letter, the keypad with Num Lock on), so one key press gives one entry.
std::string Keydown_Entry(SDL_Scancode scancode, Uint16 modifiers, bool& swallow_text);

// Text input (UTF-8) as characters of the DOS code page; characters it lacks are dropped.
std::string Dos_Text(const char* utf8);

enum class Aspect { Four_Three, Square };

struct View {
  int x, y, w, h;  // where the picture goes in the renderer's output, letterboxed
};
View Compute_View(int output_w, int output_h, Aspect aspect);

// A point of the renderer's output to mouse units: x 0..639 (half pixels), y 0..199.
void Output_To_Mouse(const View& view, double ox, double oy, int& mx, int& my);
// The output rectangle whose points map into the mouse rectangle x0..x1, y0..y1.
SDL_Rect Mouse_To_Output_Rect(const View& view, int x0, int y0, int x1, int y1);

}  // namespace sdl_host
