#pragma once
#include <string>

struct stFonts {
  std::string regular;
  std::string bold;
};

// Heads-up display, weapon icons, logos and the particle image, written below `dataDir`.
bool WriteHudImages(const std::string& dataDir, const stFonts& fonts);
bool WriteWeaponIcons(const std::string& dataDir);
bool WriteLogos(const std::string& dataDir, const stFonts& fonts);
bool WriteParticle(const std::string& dataDir);
