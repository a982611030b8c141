#include "core/state.h"

#include <charconv>
#include <cstdio>

#include "core/numeric.h"
#include "host/host.h"

void Assign_Defaults() {
  NumPlayers = 2;
  InitialCash = 2500;
  NumGames = 10;
  Gravity = 9.8f;
  WindChanges = 0;
  DirtFalls = 1;
  ExplosionSize = 15;
  ShootSpeed = 6.0;
  LandSteepness = 5;
  LandBumpiness = 10;
  MusicVolume = 50;
  SoundVolume = 75;

  DelayCount = 15000;
  VersionText = "Version 1.1";
  SkyColour = 20L * 65536L;
  MaxWind = 10;
  ShieldRadius = 9.0;
  MusicTrackCount = 3;
  BarrageWidth = 75;
  BarrageShells = 8;
  TrailLength = 8;

  GameNumber = 1;
  QuitFlag = 0;
  MusicTrack = 0;
  CurrentPlayer = 1;
  TanksAlive = NumPlayers;
  Wind = -3;
  CurrentWeapon = 0;
  WinnerName = "Error";
  KeepTurn = 0;
  PreviewActive = 0;
  PreviewMarkColour = 255;
  PreviewMarkX = 0;
  PreviewMarkY = 0;

  ShotStartX = ShotStartY = 0;
  VelX = VelY = 0.0;
  FlightTime = 0.0;
  ShotX = ShotY = 0;

  TauntCount = DeathTauntCount = NameCount = WeaponCount = 0;

  TankSprite.Fill(0);
  TankX.Fill(0);
  TankY.Fill(0);
  TankModel.Fill(0);
  FontGlyph.Fill(0);
  PlayerName.Fill("");
  TankUnderBuffer.Fill(0);
  TankAngle.Fill(0);
  TankPower.Fill(0);
  TauntText.Fill("");
  StatusBarSave.Fill(0);
  NameList.Fill("");
  RoundRanking.Fill("");
  Cash.Fill(0);
  RankCash.Fill(0);
  RankName.Fill("");
  Inventory.Fill(0);
  WeaponName.Fill("");
  WeaponPrice.Fill(0);
  ShieldStrength.Fill(0);
  ShieldKind.Fill(0);
  ChosenWeapon.Fill(0);
  DeathTaunt.Fill("");
  ShellVelX.Fill(0.0);
  ShellVelY.Fill(0.0);
  ShellX0.Fill(0);
  ShellY0.Fill(0);
  ShellTime.Fill(0.0);
  KeyDown.Fill(0);
  PlayerKind.Fill(0);
}

void Wait_Delay(double factor) {
  Host_Wait_Counts(To_Long(static_cast<double>(DelayCount) * factor), DelayCount);
}

void Start_Preview() {
  KeepTurn = 1;
  PreviewActive = 1;
}

namespace {
std::string Value(Integer v) { return std::to_string(v); }
std::string Value(Long v) { return std::to_string(v); }

template <class F>
std::string Float_Value(F v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
std::string Value(float v) { return Float_Value(v); }
std::string Value(double v) { return Float_Value(v); }

std::string Value(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

template <class T>
void Line(std::string& out, const char* name, const T& v) {
  out += name;
  out += '=';
  out += Value(v);
  out += '\n';
}

template <class A>
void Lines(std::string& out, const char* name, const A& a, int first, int last) {
  for (int i = first; i <= last; ++i)
    out += std::string(name) + "(" + std::to_string(i) + ")=" + Value(a(i)) + "\n";
}
}  // namespace

std::string Format_Game_State() {
  std::string o;
#define ORDNAX_SCALAR(name) Line(o, #name, name);
  ORDNAX_SCALAR(NumPlayers) ORDNAX_SCALAR(InitialCash) ORDNAX_SCALAR(NumGames)
  ORDNAX_SCALAR(Gravity) ORDNAX_SCALAR(WindChanges) ORDNAX_SCALAR(DirtFalls)
  ORDNAX_SCALAR(ExplosionSize) ORDNAX_SCALAR(ShootSpeed) ORDNAX_SCALAR(LandSteepness)
  ORDNAX_SCALAR(LandBumpiness) ORDNAX_SCALAR(MusicVolume) ORDNAX_SCALAR(SoundVolume)
  ORDNAX_SCALAR(DelayCount) ORDNAX_SCALAR(VersionText) ORDNAX_SCALAR(SkyColour)
  ORDNAX_SCALAR(MaxWind) ORDNAX_SCALAR(ShieldRadius) ORDNAX_SCALAR(MusicTrackCount)
  ORDNAX_SCALAR(BarrageWidth) ORDNAX_SCALAR(BarrageShells) ORDNAX_SCALAR(TrailLength)
  ORDNAX_SCALAR(GameNumber) ORDNAX_SCALAR(QuitFlag) ORDNAX_SCALAR(MusicTrack)
  ORDNAX_SCALAR(CurrentPlayer) ORDNAX_SCALAR(TanksAlive) ORDNAX_SCALAR(Wind)
  ORDNAX_SCALAR(CurrentWeapon) ORDNAX_SCALAR(WinnerName) ORDNAX_SCALAR(KeepTurn)
  ORDNAX_SCALAR(PreviewActive) ORDNAX_SCALAR(PreviewMarkColour) ORDNAX_SCALAR(PreviewMarkX)
  ORDNAX_SCALAR(PreviewMarkY) ORDNAX_SCALAR(ShotStartX) ORDNAX_SCALAR(ShotStartY)
  ORDNAX_SCALAR(VelX) ORDNAX_SCALAR(VelY) ORDNAX_SCALAR(FlightTime) ORDNAX_SCALAR(ShotX)
  ORDNAX_SCALAR(ShotY) ORDNAX_SCALAR(TauntCount) ORDNAX_SCALAR(DeathTauntCount)
  ORDNAX_SCALAR(NameCount) ORDNAX_SCALAR(WeaponCount)
#undef ORDNAX_SCALAR
#define ORDNAX_PLAYERS(name) Lines(o, #name, name, 1, 8);
  ORDNAX_PLAYERS(TankX) ORDNAX_PLAYERS(TankY) ORDNAX_PLAYERS(TankModel)
  ORDNAX_PLAYERS(ShieldStrength) ORDNAX_PLAYERS(ShieldKind) ORDNAX_PLAYERS(ChosenWeapon)
  ORDNAX_PLAYERS(PlayerName) ORDNAX_PLAYERS(Cash) ORDNAX_PLAYERS(RankCash)
  ORDNAX_PLAYERS(RankName) ORDNAX_PLAYERS(RoundRanking) ORDNAX_PLAYERS(TankAngle)
  ORDNAX_PLAYERS(TankPower) ORDNAX_PLAYERS(PlayerKind)
#undef ORDNAX_PLAYERS
  const int weapons = WeaponCount < 0 ? 0 : (WeaponCount > 32 ? 32 : WeaponCount);
  for (int p = 1; p <= 8; ++p)
    for (int w = 1; w <= weapons; ++w)
      o += "Inventory(" + std::to_string(p) + "," + std::to_string(w) + ")=" + Value(Inventory(p, w)) + "\n";
  Lines(o, "WeaponName", WeaponName, 1, weapons);
  Lines(o, "WeaponPrice", WeaponPrice, 1, weapons);
  return o;
}
