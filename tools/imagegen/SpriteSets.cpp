/*
 * Holds the table of animation sets as data: names, folders, pixel sizes, timing and a callback
 * that draws a given frame. SpriteSets builds the table once on first use and hands out the same
 * one afterwards. FrameFile turns a set, an animation and a frame number into the path of that
 * frame's image. Frame counts here and the cycle lengths used by the drawing functions have to
 * agree.
 */
#include "tools/imagegen/SpriteSets.h"

#include <algorithm>
#include <cctype>

#include "tools/imagegen/SpriteArt.h"

namespace {

stSetSpec Ship(const std::string& name, const std::string& folder, EHull hull, int treadFrames) {
  // Normal loops endlessly over the tread cycle. Shield runs its 4 frames 4 times at 2 ticks per
  // frame, 32 ticks in all.
  return {name, folder, 64, 64,
          {{"Normal", 2, 0, treadFrames, [hull](CCanvas& c, int f) { DrawHull(c, hull, f); }},
           {"Shield", 2, 4, 4, [hull, treadFrames](CCanvas& c, int f) {
              // The shield has more frames than the treads, so the hull frame wraps: with 3 tread
              // frames the hull shows 0, 1, 2, 0.
              DrawHull(c, hull, f % treadFrames);
              // This 4 is the frame count given above; changing one without the other breaks the
              // shield's cycle.
              DrawShield(c, f, 4);
            }}}};
}

stSetSpec Single(const std::string& name, const std::string& folder, int w, int h, int frames, int ticks,
                 void (*draw)(CCanvas&, int)) {
  // One endless animation. The draw function gets the bare frame number and isn't told the frame
  // count.
  return {name, folder, w, h, {{"Normal", ticks, 0, frames, [draw](CCanvas& c, int f) { draw(c, f); }}}};
}

std::vector<stSetSpec> BuildSets() {
  std::vector<stSetSpec> sets;
  sets.push_back(Ship("Light", "light", EHull::Light, 2));
  sets.push_back(Ship("Medium", "medium", EHull::Medium, 3));
  sets.push_back(Ship("Heavy", "heavy", EHull::Heavy, 3));
  // Dividing by the frame count minus one makes t reach exactly 1 on the last frame: 11 / 11 and
  // 15 / 15. Both variants play once.
  sets.push_back({"Explosion", "explosion", 128, 128,
                  {{"Normal", 2, 1, 12, [](CCanvas& c, int f) { DrawExplosion(c, f / 11.0f, false); }},
                   {"Realistic", 2, 1, 16, [](CCanvas& c, int f) { DrawExplosion(c, f / 15.0f, true); }}}});
  sets.push_back(Single("Photon", "photon", 32, 32, 4, 1, DrawPhoton));
  sets.push_back(Single("Bullet", "bullet", 16, 8, 2, 1, DrawBullet));
  sets.push_back(Single("Mortar", "mortar", 32, 32, 2, 6, DrawMortar));
  sets.push_back(Single("Turret", "turret", 64, 64, 2, 10, DrawTurret));
  sets.push_back(Single("Missile", "missile", 32, 32, 3, 1, DrawMissile));
  sets.push_back(Single("Standard Mine", "standard_mine", 32, 32, 2, 10, DrawMine));
  sets.push_back(Single("Elec Mine", "elec_mine", 64, 64, 4, 1, DrawElecMine));
  sets.push_back(Single("EMP Mine", "emp_mine", 32, 32, 3, 3, DrawEmpMine));
  sets.push_back(Single("Gravity Bomb", "gravity_bomb", 32, 32, 4, 2, DrawGravityBomb));
  sets.push_back(Single("Gravity Mine", "gravity_mine", 32, 32, 4, 2, DrawGravityMine));
  sets.push_back(Single("Cluster Bomb", "cluster_bomb", 32, 32, 2, 6, DrawClusterBomb));
  sets.push_back(Single("MIRV", "mirv", 32, 32, 3, 1, DrawMirv));
  sets.push_back(Single("Homing Missile", "homing_missile", 32, 32, 3, 1, DrawHomingMissile));
  sets.push_back(Single("Claymore", "claymore", 32, 32, 2, 10, DrawClaymore));
  sets.push_back(Single("Claymore Proj", "claymore_proj", 32, 32, 2, 1, DrawClaymoreFragment));
  sets.push_back(Single("Option", "option", 32, 32, 4, 2, DrawOption));
  sets.push_back(Single("Shell", "shell", 32, 16, 2, 1, DrawShell));
  return sets;
}

}  // namespace

const std::vector<stSetSpec>& SpriteSets() {
  // Initialised on the first call and kept until the program ends, so callers may hold the
  // reference.
  static const std::vector<stSetSpec> sets = BuildSets();
  return sets;
}

// Lowercases the animation name but uses the folder as given. Frame 2 of Normal in folder light
// becomes sprites/light/normal_2.png.
std::string FrameFile(const stSetSpec& set, const stAnimSpec& anim, int frame) {
  std::string lower = anim.name;
  // Taking unsigned char matters because tolower is undefined for negative values other than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return "sprites/" + set.folder + "/" + lower + "_" + std::to_string(frame) + ".png";
}
