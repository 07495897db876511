#pragma once
#include <charconv>
#include <cmath>
#include <cstdio>

// A float as printf's %g writes it, for log lines written every tick: std::to_chars in the
// general format with six significant digits is defined to give exactly what %g gives, without
// printf's arbitrary-precision path. What is not finite goes through snprintf itself.
struct stFloatText {
  char m_Text[32];

  explicit stFloatText(float value) {
    const double v = value;
    if (std::isfinite(v)) {
      const std::to_chars_result r = std::to_chars(m_Text, m_Text + sizeof(m_Text) - 1, v, std::chars_format::general, 6);
      *r.ptr = '\0';
    } else {
      std::snprintf(m_Text, sizeof(m_Text), "%g", v);
    }
  }
  const char* Get() const { return m_Text; }
};
