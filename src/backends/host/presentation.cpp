/*
 * Chooses between software and accelerated presentation by comparing strings, without touching a
 * GL driver. A recognised override wins; otherwise a missing render node, forced software GL or a
 * software Gallium driver selects the software path, and accelerated is what remains.
 */
#include "backends/host/presentation.h"

#include <algorithm>
#include <cctype>

namespace trevola::backends {

namespace {

std::string lowerCase(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative char values, hence the unsigned char parameter.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Mesa reads LIBGL_ALWAYS_SOFTWARE as true unless it is empty, "0" or "false".
bool setAndTrue(std::string_view value) {
  const std::string v = lowerCase(value);
  return !v.empty() && v != "0" && v != "false" && v != "no";
}

}  // namespace

// A misspelt value yields kUnknown rather than kNone, so a caller can tell the two apart;
// choosePresentation treats both as no override.
Override parseOverride(std::string_view value) {
  const std::string v = lowerCase(value);
  if (v.empty() || v == "auto") return Override::kNone;
  if (v == "software") return Override::kSoftware;
  if (v == "accelerated") return Override::kAccelerated;
  return Override::kUnknown;
}

Presentation choosePresentation(const GraphicsHost& host) {
  switch (parseOverride(host.override)) {
    case Override::kSoftware:
      return Presentation::kSoftware;
    case Override::kAccelerated:
      return Presentation::kAccelerated;
    case Override::kNone:
    case Override::kUnknown:
      break;
  }
  if (!host.hasRenderNode || setAndTrue(host.libglAlwaysSoftware)) return Presentation::kSoftware;
  // An empty driver name contains none of the known names, so an unset variable does not force
  // software.
  if (isSoftwareRasterizer(host.galliumDriver)) return Presentation::kSoftware;
  return Presentation::kAccelerated;
}

bool isSoftwareRasterizer(std::string_view glRenderer) {
  const std::string name = lowerCase(glRenderer);
  for (std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (contains(name, cpu)) return true;
  }
  return false;
}

}  // namespace trevola::backends
