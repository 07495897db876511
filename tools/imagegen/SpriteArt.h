#pragma once
#include "tools/imagegen/Canvas.h"

// Every piece of entity art draws in local units centred on the origin, facing +x, spanning
// the entity's own width and height; the caller's transform places and scales it.
enum class EHull { Light, Medium, Heavy };

void DrawHull(CCanvas& c, EHull hull, int frame);
void DrawShield(CCanvas& c, int frame, int frames);

void DrawPhoton(CCanvas& c, int frame);
void DrawBullet(CCanvas& c, int frame);
void DrawShell(CCanvas& c, int frame);
void DrawMortar(CCanvas& c, int frame);
void DrawMissile(CCanvas& c, int frame);
void DrawHomingMissile(CCanvas& c, int frame);
void DrawMirv(CCanvas& c, int frame);
void DrawClusterBomb(CCanvas& c, int frame);
void DrawMine(CCanvas& c, int frame);
void DrawElecMine(CCanvas& c, int frame);  // 64 x 64
void DrawEmpMine(CCanvas& c, int frame);
void DrawGravityBomb(CCanvas& c, int frame);
void DrawGravityMine(CCanvas& c, int frame);
void DrawTurret(CCanvas& c, int frame);  // 64 x 64
void DrawClaymore(CCanvas& c, int frame);
void DrawClaymoreFragment(CCanvas& c, int frame);
void DrawOption(CCanvas& c, int frame);

// Explosions span -64..64; t runs from 0 (flash) to 1 (gone).
void DrawExplosion(CCanvas& c, float t, bool large);
