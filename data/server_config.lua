-- Server settings: the port, the weapon records and the nine ship configurations.
-- The tables Weapon and ShipType are defined by the server before this script runs.

server_port = 8000

-- { kind, second value, energy cost, damage, refire delay in ms }; entry [k] is record k-1,
-- so a ship's weapon index i names entry [i+1]. Record 20 (the option) is built in.
weapon_data = {
  { Weapon.E_NONE,            0,   0,   0,    0 },
  { Weapon.E_EMP,            15,  50,  30,  350 },
  { Weapon.E_SHELL,           0,   0,  50,  150 },
  { Weapon.E_HOMINGMISSILE,   0,   0,  10,  300 },
  { Weapon.E_CLAYMOREPROJ,   60, 175,  20, 1000 },
  { Weapon.E_CANNONPROJ,     60,   0,  20,    0 },
  { Weapon.E_CANNON,          5,  50,  10,  500 },
  { Weapon.E_PHOTON,         10,  15,  50,  200 },
  { Weapon.E_BULLET,         15,   0,  25,  100 },
  { Weapon.E_MISSLE,         10,  75, 100,  350 },
  { Weapon.E_GRAVITYBOMB,    20, 125,  50,  500 },
  { Weapon.E_MINE,           30, 100,  60,  500 },
  { Weapon.E_ELECMINE,       45, 150, 150,  750 },
  { Weapon.E_EMPMINE,        20, 125,  60,  300 },
  { Weapon.E_MORTAR,         30, 100, 200,  700 },
  { Weapon.E_GRAVITYMINE,    35, 115,  15,  650 },
  { Weapon.E_TURRET,         30, 125,  50,  450 },
  { Weapon.E_CLUSTERBOMB,    60, 250, 100, 1500 },
  { Weapon.E_MIRV,           60, 175,  80, 1000 },
  { Weapon.E_CLAYMORE,       60, 175,  20, 1000 },
}

-- { ship type, { six weapon record indexes }, energy, armor, turn rate (degrees per tick),
--   thrust (per tick) }; entry [c] is ship configuration c-1. The loadouts are those the
-- client's weapon display shows. Every player ship moves with configuration 0's thrust and
-- turn rate; computer pilots take the whole configuration they pick.
config_data = {
  -- Raptor
  { ShipType.ST_Light,  { Weapon.E_BULLET, Weapon.E_MISSLE, Weapon.E_MINE, Weapon.E_OPTION, Weapon.E_NONE, Weapon.E_NONE },
    260,  80, 5.5, 0.40 },
  -- Falcon
  { ShipType.ST_Light,  { Weapon.E_PHOTON, Weapon.E_CANNON, Weapon.E_ELECMINE, Weapon.E_MISSLE, Weapon.E_MIRV, Weapon.E_NONE },
    280,  70, 6.0, 0.42 },
  -- Tiger
  { ShipType.ST_Light,  { Weapon.E_CANNON, Weapon.E_BULLET, Weapon.E_EMPMINE, Weapon.E_MINE, Weapon.E_MORTAR, Weapon.E_CLUSTERBOMB },
    300,  90, 5.0, 0.38 },
  -- Cobra
  { ShipType.ST_Medium, { Weapon.E_PHOTON, Weapon.E_CANNON, Weapon.E_MISSLE, Weapon.E_GRAVITYBOMB, Weapon.E_TURRET, Weapon.E_CLUSTERBOMB },
    320, 110, 4.5, 0.34 },
  -- Wolf
  { ShipType.ST_Medium, { Weapon.E_MISSLE, Weapon.E_BULLET, Weapon.E_CANNON, Weapon.E_CLAYMORE, Weapon.E_GRAVITYBOMB, Weapon.E_MORTAR },
    340, 120, 4.2, 0.32 },
  -- Mongoose
  { ShipType.ST_Medium, { Weapon.E_GRAVITYBOMB, Weapon.E_PHOTON, Weapon.E_EMPMINE, Weapon.E_TURRET, Weapon.E_CLUSTERBOMB, Weapon.E_NONE },
    330, 115, 4.8, 0.33 },
  -- Wolverine
  { ShipType.ST_Heavy,  { Weapon.E_PHOTON, Weapon.E_MISSLE, Weapon.E_ELECMINE, Weapon.E_GRAVITYMINE, Weapon.E_EMPMINE, Weapon.E_CLAYMORE },
    400, 160, 3.6, 0.28 },
  -- Gorilla
  { ShipType.ST_Heavy,  { Weapon.E_GRAVITYBOMB, Weapon.E_CANNON, Weapon.E_EMPMINE, Weapon.E_OPTION, Weapon.E_MORTAR, Weapon.E_TURRET },
    420, 180, 3.2, 0.26 },
  -- Mastadon
  { ShipType.ST_Heavy,  { Weapon.E_MISSLE, Weapon.E_GRAVITYBOMB, Weapon.E_GRAVITYMINE, Weapon.E_CLAYMORE, Weapon.E_MIRV, Weapon.E_CLUSTERBOMB },
    450, 200, 3.0, 0.25 },
}
