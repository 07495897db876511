#pragma once
#include <cstdint>

// The key map screen's work on the keyboard's bindings (g_pInput).

// Waits up to CAPTURE_MS for a physical key to go down (Tab and Esc are skipped) and binds it
// to the action of the key static. Blocks the main loop meanwhile.
constexpr uint32_t CAPTURE_MS = 3500;
void CaptureKeyBinding(int staticId);

// Binds physical key p to canonical key c; whoever had p gets c's old key, so no physical key
// is bound twice.
void RebindKey(int32_t canonicalKey, int32_t physicalKey);

// The canonical key whose binding a key static shows; -1 for any other id.
int32_t CanonicalKeyOfStatic(int staticId);

void LoadKeyBindings();
void SaveKeyBindings();
void ResetKeyBindings();
