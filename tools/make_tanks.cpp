// make_tanks INPUT.txt OUTPUT.DAT: turns the tank text art into the game's tank image file.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tank_art.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_tanks INPUT.txt OUTPUT.DAT\n";
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "make_tanks: cannot open " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();

  std::vector<unsigned char> bytes;
  std::string error;
  if (!Encode_Tank_Art(text.str(), bytes, error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "make_tanks: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
