#pragma once

// Whether an information popover is shown. The button toggles it (a press while it is shown
// closes it); a click outside closes it.

namespace tallyfern {

class InfoPopoverState {
public:
    void toggle() { m_presented = !m_presented; }
    void dismiss() { m_presented = false; }
    [[nodiscard]] bool isPresented() const { return m_presented; }

private:
    bool m_presented = false;
};

} // namespace tallyfern
