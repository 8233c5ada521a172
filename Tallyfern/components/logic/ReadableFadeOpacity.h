#pragma once

// Fading a layer without losing its text: how opaque to lay each colour of a layer that fades
// over what lies beneath it, so that text which read before the fade still reads after it.

#include "Tallyfern/components/logic/InterfaceColor.h"

namespace tallyfern {

// How opaque to lay a colour of a layer that fades to `opacity` over `under`. A colour that reads
// on the layer's `base` (at least the minimum text contrast) keeps as much contrast against the
// faded base as it had, up to `floor`, fading less than the layer where the full fade would take
// it lower; any other colour (a fill, a faint line, the soft edge of a glyph) fades with the
// layer. 1 when the layer does not fade.
[[nodiscard]] double readableFadeOpacity(const Rgba& color, const Rgba& base, const Rgba& under,
                                         double opacity,
                                         double floor = kMinimumTextContrast +
                                                        kAntialiasingMargin);

} // namespace tallyfern
