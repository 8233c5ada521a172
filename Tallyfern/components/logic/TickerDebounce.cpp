#include "Tallyfern/components/logic/TickerDebounce.h"

#include "Model/Records/UnicodeText.h"
#include "Tallyfern/components/logic/TickerSearchText.h"

namespace tallyfern {

void TickerDebounce::textChanged(std::string_view symbol) {
    m_wait.cancel();
    const std::string trimmed = trimmedSymbol(symbol);
    if (trimmed.empty())
        return;
    std::string upper = unicode_text::uppercased(trimmed);
    if (upper == m_lastLookedUp)
        return;
    // The wait keeps the callback of its own start, as the field held it then.
    m_wait.start(kDelaySeconds, [this, upper = std::move(upper), onLookup = m_onLookup] {
        m_lastLookedUp = upper;
        if (onLookup)
            onLookup();
    });
}

void TickerDebounce::lookupNow() const {
    if (m_onLookup)
        m_onLookup();
}

} // namespace tallyfern
