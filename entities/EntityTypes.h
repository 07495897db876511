#pragma once
#include <cstdint>

// Entity type ids: the same numbers in both deliverables and on the wire.
enum EntityType : int32_t {
  ET_PLAYER = 1,
  ET_AISHIP = 2,
  ET_CANNON = 3,
  ET_BULLET = 4,
  ET_MORTAR = 5,
  ET_TURRET = 6,
  ET_MISSILE = 7,
  ET_MINE = 8,
  ET_ELECMINE = 9,
  ET_EMPMINE = 10,
  ET_GRAVITYBOMB = 11,
  ET_GRAVITYMINE = 12,
  ET_CLUSTERBOMB = 13,
  ET_MIRV = 14,
  ET_HOMINGMISSILE = 15,
  ET_CLAYMORE = 16,
  ET_CLAYMOREPROJ = 17,
  ET_OPTION = 18,
  ET_SHELL = 19,
  ET_PHOTON = 20,
  ET_CANNONPROJ = 21,
  ET_UNKNOWN = 22,
};

inline bool IsShipType(int32_t type) { return type == ET_PLAYER || type == ET_AISHIP; }
